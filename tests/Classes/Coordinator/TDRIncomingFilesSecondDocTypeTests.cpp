// Drops and pastes of files on a machine whose MIME database gives one of our extensions a second
// type, as an office suite's package does for *.doc: they read and name the same files, and open
// none past its bound. Qt reads the database once in a process, so the tests run again in one of
// their own under it.
#include "support/ScratchMimeDatabase.h"

#include <QMimeDatabase>
#include <gtest/gtest.h>

using namespace tdrtest;

namespace {

const QString underIt = QStringLiteral("TANDREL_TEST_SECOND_DOC_TYPE");

const QByteArray secondDocType = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-test-second-doc">
    <comment>Another program's document</comment>
    <glob pattern="*.doc"/>
  </mime-type>
</mime-info>
)";

TEST(TDRIncomingFilesUnderASecondDocType, DropsAndPastesOfFilesPassUnderIt)
{
    if (qEnvironmentVariableIsSet(qPrintable(underIt))) {
        // In the run below: the database is the one made for it.
        EXPECT_EQ(QMimeDatabase().mimeTypesForFileName(QStringLiteral("report.doc")).size(), 2);
        return;
    }
    const ScratchMimeDatabase database(secondDocType);
    if (!database.isValid())
        GTEST_SKIP() << database.whyNot().toStdString();
    const TestRun run = runTestsUnder(
        database,
        QStringLiteral("TDRIncomingFiles*:TDRCoordinatorDropFiles.*:TDRCoordinatorPasteForeign.*:TDRDroppedFileReader*"),
        underIt);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("[       OK ] TDRCoordinatorDropFiles.FilesPastTheirBoundsAreLinkedUnreadAndOneAlertSaysWhy")))
        << run.output.toStdString();
}

} // namespace
