// The shipped program itself (build/app/tandrel, not the test program): started on a copy of a
// board with folders of its own, it opens and shows the board, and a SIGTERM (what a session's
// end sends) quits it cleanly: status 0, the board's window state kept, the board file as it was,
// nothing left behind.
#include "app/AppTestSupport.h"
#include "app/ProgramEnvironment.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls until `done` answers true or the process ends; whether it did.
template <typename Done>
bool waitUntil(QProcess& process, Done done, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(TandrelProgram, OpensACopyOfABoardAndQuitsCleanlyOnSIGTERM)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("boards")));
    const QString board = tdrtest::copyOfFixture(folder.filePath(QStringLiteral("boards")),
                                                 QStringLiteral("documents/board.tand"), QStringLiteral("b.tand"));
    const QByteArray before = bytesOf(board);
    ASSERT_FALSE(before.isEmpty());

    QProcess program;
    program.setProcessEnvironment(tdrtest::programEnvironment(folder.path()));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TANDREL_PROGRAM), {board});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Open: the board is in the session the program keeps (written once its window is made), and
    // read (its window shows it).
    const QString sessionFile = folder.filePath(QStringLiteral("config/Tandrel/Documents.conf"));
    ASSERT_TRUE(waitUntil(program, [&] {
        return bytesOf(sessionFile).contains(board.toUtf8()) && tdrtest::programHasReadBoard(folder.path(), board);
    })) << program.readAll().toStdString();

    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

    // The board as it was (nothing was changed, so nothing was written), alone in its folder.
    EXPECT_EQ(bytesOf(board), before);
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("boards"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("b.tand")});
    // Its window was shown and closed: the state file holds the frame it had.
    const QByteArray state = bytesOf(
        folder.filePath(QStringLiteral("data/Tandrel/States/6F9619FF-8B86-D011-B42D-00CF4FC964FF.state")));
    EXPECT_TRUE(state.contains("<WindowFrame>")) << state.toStdString();
    // Nothing kept aside as unsaved work.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("data/Tandrel/Autosave"))).entryList(QDir::Files).isEmpty());
}

// Without a desktop to show windows on, the program says so and leaves with status 1, where Qt
// alone would abort.
TEST(TandrelProgram, WithoutADesktopSessionItSaysSoAndLeaves)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home.path()).filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral("data")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TANDREL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.startsWith(QStringLiteral("Tandrel needs a desktop session"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("data/Tandrel"))));
}
