// Opening a file with the desktop's program: the opener's answer is awaited without blocking, and
// a failure (no program for the file) is told once.
#include "Categories/ORLWorkspaceAdditions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// An xdg-open of our own, first on the PATH for the test's length: it writes the file it was given
// beside itself and ends with `status`.
class FakeOpener {
public:
    explicit FakeOpener(int status) : m_path(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(given(), QString::number(status))
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QString given() const { return m_folder.filePath(QStringLiteral("given")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};

bool openersRunning() { return !qApp->findChildren<QProcess*>().isEmpty(); }

} // namespace

TEST(WorkspaceOpening, AFileNoProgramTookIsToldOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tandrel User Manual.pdf"));
    QFile(path).open(QIODevice::WriteOnly);
    const struct {
        int status;
        bool failed;
    } rows[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const FakeOpener opener(row.status);
        int failures = 0;
        hx::openFileWithDesktop(path, [&failures] { ++failures; });
        // Generous: only a machine stalled for that long would fail it.
        EXPECT_TRUE(QTest::qWaitFor([] { return !openersRunning(); }, 30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(failures, row.failed ? 1 : 0);
        QFile given(opener.given());
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(given.readAll()), path) << "the path, as one argument";
    }
}
