#pragma once
// A shared MIME database made in a temporary folder from the desktop's own types, ours and a
// test's own package, and a run of this test program under it. Qt reads the database once in a
// process, so a test that needs another machine's types runs the tests that show it in a process
// of their own. Header only, for the test programs that use it.
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tdrtest {

class ScratchMimeDatabase {
public:
    // Made from freedesktop's package, packaging/mime/tandrel.xml and `package` (a mime-info
    // document); invalid, with why, when the machine lacks what makes it.
    explicit ScratchMimeDatabase(const QByteArray& package)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        const QString desktopTypes = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
        if (tool.isEmpty() || !QFile::exists(desktopTypes)) {
            m_whyNot = QStringLiteral("update-mime-database or freedesktop.org.xml is missing (package shared-mime-info)");
            return;
        }
        const QString mime = m_folder.filePath(QStringLiteral("mime"));
        const QString packages = QDir(mime).filePath(QStringLiteral("packages"));
        QFile own(QDir(packages).filePath(QStringLiteral("test-own.xml")));
        if (!QDir().mkpath(packages) || !QFile::copy(desktopTypes, QDir(packages).filePath(QStringLiteral("freedesktop.org.xml")))
            || !QFile::copy(fixturePath(QStringLiteral("../../packaging/mime/tandrel.xml")),
                            QDir(packages).filePath(QStringLiteral("tandrel.xml")))
            || !own.open(QIODevice::WriteOnly) || own.write(package) != package.size()) {
            m_whyNot = QStringLiteral("the database's packages could not be written in ") + m_folder.path();
            return;
        }
        own.close();
        QProcess update;
        update.start(tool, {mime});
        if (!update.waitForFinished(120000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0)
            m_whyNot = QStringLiteral("update-mime-database failed: ") + QString::fromLocal8Bit(update.readAllStandardError());
    }

    bool isValid() const { return m_folder.isValid() && m_whyNot.isEmpty(); }
    const QString& whyNot() const { return m_whyNot; }
    // The folder to name in XDG_DATA_DIRS: it holds the database as mime/.
    QString dataFolder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_whyNot;
};

struct TestRun {
    int exitCode = -1;
    QString output; // standard output and error, as the run wrote them
};

// Runs this test program again with only the tests `filter` names (a --gtest_filter), the
// database as the only shared data folder, and the variable `marker` set, so a test run there
// knows it is.
inline TestRun runTestsUnder(const ScratchMimeDatabase& database, const QString& filter, const QString& marker)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), database.dataFolder());
    environment.insert(marker, QStringLiteral("1"));
    // Its report, if one is asked for, must not overwrite this run's.
    environment.remove(QStringLiteral("GTEST_OUTPUT"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    TestRun result;
    if (run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit)
        result.exitCode = run.exitCode();
    result.output = QString::fromLocal8Bit(run.readAll());
    return result;
}

} // namespace tdrtest
