// The user's private files as the program finds and leaves them, the program a process of its own
// (the test program): folders an earlier version left open to other users are closed to them by
// a launch, and a kept board whose file another program replaced while it was open keeps its
// changes under a new name when the program ends.
#include "app/AppTestSupport.h"
#include "app/ProgramRun.h"
#include "Classes/DataManager/PrivateFolderTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

#include <sys/stat.h>

namespace {

using tdrtest::ProgramRun;

QString keptBoardsFolder(const QTemporaryDir& home) { return home.filePath(QStringLiteral("data/Tandrel/Autosave")); }

// An untitled board kept by an earlier run, which the next launch brings back; its path.
QString keptUntitledBoard(const QTemporaryDir& home)
{
    EXPECT_TRUE(QDir().mkpath(keptBoardsFolder(home)));
    return tdrtest::copyOfFixture(keptBoardsFolder(home), QStringLiteral("documents/board.tand"),
                                  QStringLiteral("5D0E7C1A-0000-4000-8000-00000000000A.tand"));
}

} // namespace

// The Autosave folder with a kept board in it, and the States folder with the states of other
// boards, as an earlier version left them (0755, the files 0644): after a launch that brings the
// kept board back, opens a board and quits, both folders and the user's files in them are the
// user's alone (0700, 0600); what is no regular file of the user's is as it was.
TEST(PrivateFilesProcess, FoldersFoundOpenAreTheUsersAloneAfterALaunch)
{
    QTemporaryDir home;
    const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QString kept = keptUntitledBoard(home);
    const tdrtest::PrivateFolderFoundOpen autosaves(keptBoardsFolder(home), {QFileInfo(kept).fileName()});
    const tdrtest::PrivateFolderFoundOpen states(home.filePath(QStringLiteral("data/Tandrel/States")),
                                                 {"0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3.state"});

    ProgramRun run(home.path(), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0)) << run.log().toStdString();

    const QStringList printed = run.remainingLines();
    EXPECT_EQ(printed.filter(QStringLiteral("document ")).size(), 2) << printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(autosaves.whatIsWrong(), QStringList());
    EXPECT_EQ(states.whatIsWrong(), QStringList());
}

// A kept board brought back by the launch, whose file in the Autosave folder another program
// replaces with a FIFO while the board is open; text is typed into it, then the program is told to
// end by SIGTERM, or quits: the FIFO is left as it is, the board's changes, typed text and all, are
// in a new file in the Autosave folder, nothing is asked and the program ends with status 0.
TEST(PrivateFilesProcess, AKeptBoardWhoseFileWasReplacedKeepsItsChangesUnderANewName)
{
    for (const bool quits : {false, true}) {
        SCOPED_TRACE(quits ? "Quit" : "SIGTERM");
        QTemporaryDir home;
        const QString kept = keptUntitledBoard(home);
        // Every alert answered "Don't Save": one asked would lose the board.
        ProgramRun run(home.path(), {QStringLiteral("--commands"), QStringLiteral("--answer-alerts=3")});
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForLine(QStringLiteral("launched"))) << run.lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFile::remove(kept));
        ASSERT_EQ(::mkfifo(QFile::encodeName(kept).constData(), 0600), 0);
        run.send("type typed at the end");
        ASSERT_TRUE(run.waitForLine(QStringLiteral("done type"))) << run.lines.join(QLatin1Char('\n')).toStdString();

        if (quits)
            run.send("quit");
        else
            run.terminate();
        EXPECT_EQ(run.exitStatus(), std::optional<int>(0)) << run.log().toStdString();

        EXPECT_EQ(run.remainingLines().filter(QStringLiteral("alert ")), QStringList());
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(kept).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
        const QDir folder(keptBoardsFolder(home));
        const QStringList files = folder.entryList({QStringLiteral("*.tand")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
        const QStringList texts = tdrtest::noteTextsInFile(folder.filePath(files.front())).value_or(QStringList());
        EXPECT_TRUE(texts.contains(QStringLiteral("typed at the end"))) << texts.join(QLatin1Char(',')).toStdString();
    }
}

// A board's state file that the user made a link to a file of their own (0644, elsewhere): after
// a launch that opens the board and Quit, the link is still a link and its file, holding the
// window's state now, is still as open as the user made it; only files the program makes are its
// owner's alone.
TEST(PrivateFilesProcess, AStateFileLinkedToAFileOfTheUsersKeepsThatFilesMode)
{
    QTemporaryDir home;
    const QString board = tdrtest::copyOfFixture(home.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
    const QString states = home.filePath(QStringLiteral("data/Tandrel/States"));
    ASSERT_TRUE(QDir().mkpath(states));
    const QString usersFile = home.filePath(QStringLiteral("my-window-state.xml"));
    {
        QFile file(usersFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(usersFile).constData(), 0644), 0);
    const QString link = QDir(states).filePath(QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF.state"));
    ASSERT_TRUE(QFile::link(usersFile, link));

    ProgramRun run(home.path(), {QStringLiteral("--list-documents"), QStringLiteral("--answer-alerts=1"), board});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.exitStatus(), std::optional<int>(0)) << run.log().toStdString();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(link), usersFile);
    EXPECT_EQ(tdrtest::permissionsOf(usersFile), 0644u);
    QFile written(usersFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("TandrelUISettings"));
}
