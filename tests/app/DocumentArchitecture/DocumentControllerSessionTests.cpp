// What the document controller remembers across launches: Open Recent, the last session's windows
// and the untitled boards in the autosave folder.
#include "DocumentArchitecture/DocumentController.h"

#include "app/AppTestSupport.h"
#include "Application/ORLApplication.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/Document.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/DataSizeText.h"
#include "Platform/StagedSettings.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tdr;

namespace {

// Ends the test program if a test waits for ever (on a FIFO opened as files usually are), so the
// wait fails the test instead of hanging the run.
struct SessionTestHangGuard {
    SessionTestHangGuard() { ::alarm(60); }
    ~SessionTestHangGuard() { ::alarm(0); }
    SessionTestHangGuard(const SessionTestHangGuard&) = delete;
    SessionTestHangGuard& operator=(const SessionTestHangGuard&) = delete;
};

class DocumentControllerSessionTest : public ::testing::Test {
protected:
    QString boardFile(const QString& name)
    {
        return tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), name);
    }
    std::shared_ptr<Document> open(DocumentController& controller, const QString& path)
    {
        std::shared_ptr<Document> document;
        tdrtest::captureStdout([&] { document = controller.openDocumentWithContentsOfFile(path, false); });
        return document;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentControllerSessionTest, OpeningAndSavingPutBoardsFirstInTheRecentList)
{
    const QString a = boardFile(QStringLiteral("a.tand"));
    const QString b = boardFile(QStringLiteral("b.tand"));
    EXPECT_TRUE(app.controller.recentDocumentPaths().isEmpty());
    open(app.controller, a);
    open(app.controller, b);
    EXPECT_EQ(app.controller.recentDocumentPaths(), (QStringList{b, a}));

    // Save As names a new file.
    const QString c = folder.filePath(QStringLiteral("c.tand"));
    const std::shared_ptr<Document> untitled = app.controller.openUntitledDocumentAndDisplay(false);
    Document::setSavePanel([&](const Document&) { return std::optional<QString>(c); });
    tdrtest::captureStdout([&] { untitled->saveDocumentAs(); });
    Document::setSavePanel(nullptr);
    EXPECT_EQ(app.controller.recentDocumentPaths(), (QStringList{c, b, a}));

    // Opened again, a file moves to the top; the list keeps the latest ten.
    app.controller.noteNewRecentDocumentPath(a);
    EXPECT_EQ(app.controller.recentDocumentPaths(), (QStringList{a, c, b}));
    for (int index = 0; index < 12; ++index)
        app.controller.noteNewRecentDocumentPath(folder.filePath(QStringLiteral("%1.tand").arg(index)));
    EXPECT_EQ(app.controller.recentDocumentPaths().size(), DocumentController::maximumRecentDocumentCount);
    EXPECT_EQ(app.controller.recentDocumentPaths().front(), folder.filePath(QStringLiteral("11.tand")));

    // The list is the program's, not the controller's.
    ORLDocumentController another;
    EXPECT_EQ(another.recentDocumentPaths(), app.controller.recentDocumentPaths());
    app.controller.clearRecentDocuments();
    EXPECT_TRUE(another.recentDocumentPaths().isEmpty());
}

// Eight boards noted at once, each by a thread of its own (as eight launches would each note the
// board they open): the list keeps every one, round after round.
TEST_F(DocumentControllerSessionTest, BoardsNotedAtOnceAreAllKept)
{
    constexpr int boards = 8;
    static_assert(boards <= DocumentController::maximumRecentDocumentCount);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        app.controller.clearRecentDocuments();
        QSet<QString> expected;
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int index = 0; index < boards; ++index) {
            const QString path = folder.filePath(QStringLiteral("%1-%2.tand").arg(round).arg(index));
            expected.insert(path);
            threads.emplace_back([&, path] {
                ++ready;
                while (ready < boards)
                    std::this_thread::yield();
                app.controller.noteNewRecentDocumentPath(path);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        const QStringList recent = app.controller.recentDocumentPaths();
        EXPECT_EQ(QSet<QString>(recent.begin(), recent.end()), expected);
    }
}

// A FIFO where the lists are kept: they read as empty at once, what the controller would write is
// not written there, and the FIFO stays.
TEST_F(DocumentControllerSessionTest, AFIFOWhereTheListsAreKeptIsPassedOverAndStays)
{
    const SessionTestHangGuard guard;
    const QString lists = userSettingsFolder() + QLatin1Char('/') + QCoreApplication::applicationName()
        + QStringLiteral("/Documents.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lists).absolutePath()));
    QFile::remove(lists);
    ASSERT_TRUE(tdrtest::makeFIFO(lists));
    const QString a = boardFile(QStringLiteral("a.tand"));
    EXPECT_TRUE(open(app.controller, a));
    tdrtest::captureLogLines([&] {
        EXPECT_TRUE(app.controller.recentDocumentPaths().isEmpty());
        app.controller.saveSessionState();
        EXPECT_TRUE(app.controller.lastSessionDocumentPaths().isEmpty());
    });
    EXPECT_EQ(tdrtest::nodeAt(lists).kind, unsigned(S_IFIFO));
    QFile::remove(lists);
}

// The lists as an earlier version wrote them (QSettings' own file) read as they were; a change
// keeps the other list.
TEST_F(DocumentControllerSessionTest, ListsAnEarlierVersionWroteReadAsBefore)
{
    const QString a = boardFile(QStringLiteral("a, b.tand"));
    const QString elsewhere = folder.filePath(QStringLiteral("ünï/c.tand"));
    {
        // Where and how QSettings' native form in the user's scope kept them on this system.
        QSettings earlier(userSettingsFolder() + QLatin1Char('/') + QCoreApplication::applicationName()
                              + QStringLiteral("/Documents.conf"),
                          QSettings::IniFormat);
        earlier.setValue(QStringLiteral("RecentDocuments"), QStringList{elsewhere, a});
        earlier.setValue(QStringLiteral("LastSessionDocuments"), QStringList{a, elsewhere});
    }
    EXPECT_EQ(app.controller.recentDocumentPaths(), (QStringList{elsewhere, a}));
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), (QStringList{a, elsewhere}));
    app.controller.noteNewRecentDocumentPath(a);
    EXPECT_EQ(app.controller.recentDocumentPaths(), (QStringList{a, elsewhere}));
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), (QStringList{a, elsewhere}));
}

TEST_F(DocumentControllerSessionTest, ARecentFileThatIsGoneIsReportedAndLeavesTheList)
{
    const QString gone = folder.filePath(QStringLiteral("gone.tand"));
    const QString kept = boardFile(QStringLiteral("kept.tand"));
    app.controller.noteNewRecentDocumentPath(kept);
    app.controller.noteNewRecentDocumentPath(gone);
    tdrtest::captureStdout([&] {
        app.controller.performAction(QStringLiteral("openRecentDocument:"), CommandSender{.payload = gone});
    });
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.controller.recentDocumentPaths(), QStringList{kept});

    tdrtest::captureStdout([&] {
        app.controller.performAction(QStringLiteral("openRecentDocument:"), CommandSender{.payload = kept});
    });
    ASSERT_EQ(app.controller.documents().size(), 1u);
    EXPECT_EQ(app.controller.documents().front()->filePath(), kept);
}

// The list follows the windows as they open and close, so even a crash leaves it right; a quit
// freezes it before closing them.
TEST_F(DocumentControllerSessionTest, TheLastSessionIsTheBoardsOpenWithAFile)
{
    const QString a = boardFile(QStringLiteral("a.tand"));
    const QString b = boardFile(QStringLiteral("b.tand"));
    open(app.controller, a);
    const std::shared_ptr<Document> second = open(app.controller, b);
    app.controller.openUntitledDocumentAndDisplay(false);
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), (QStringList{a, b}));
    second->close();
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{a});

    app.controller.setSessionStateFrozen(true);
    app.controller.closeAllDocuments();
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{a});

    // The next launch reopens what is still there.
    ORLDocumentController nextLaunch;
    tdrtest::captureStdout([&] { nextLaunch.reopenLastSession(); });
    ASSERT_EQ(nextLaunch.documents().size(), 1u);
    EXPECT_EQ(nextLaunch.documents().front()->filePath(), a);
    nextLaunch.closeAllDocuments();
    app.controller.setSessionStateFrozen(false);
}

// An untitled board left by a run that ended without quitting (killed, crashed) comes back as it
// was last autosaved, once nobody holds it; closing it with "Don't Save" is what drops it.
TEST_F(DocumentControllerSessionTest, AnUntitledBoardLeftInTheAutosaveFolderComesBack)
{
    const std::shared_ptr<Document> document = app.controller.openUntitledDocumentAndDisplay(false);
    auto* board = dynamic_cast<ORLMainDocument*>(document.get());
    tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("left behind"));
    tdrtest::captureStdout([&] {
        board->autosaveDocument();
        board->finishRunningSave();
    });
    const QString copy = board->autosavedContentsPath();
    ASSERT_TRUE(QFile::exists(copy));

    ORLDocumentController nextLaunch;
    EXPECT_TRUE(nextLaunch.reopenAutosavedDocuments(false).empty()); // still held here
    app.controller.closeAllDocuments();
    EXPECT_TRUE(QFile::exists(copy));

    std::vector<std::shared_ptr<Document>> reopened;
    tdrtest::captureStdout([&] { reopened = nextLaunch.reopenAutosavedDocuments(false); });
    ASSERT_EQ(reopened.size(), 1u);
    auto* back = dynamic_cast<ORLMainDocument*>(reopened.front().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->autosavedContentsPath(), copy);
    EXPECT_TRUE(back->isDocumentEdited());
    EXPECT_FALSE(back->hasUnautosavedChanges());
    EXPECT_TRUE(back->mainWindowController()->windowIfLoaded()->isWindowModified());
    ASSERT_EQ(back->notes().size(), 1u);
    EXPECT_EQ(back->notes().front()->string(), QStringLiteral("left behind"));

    app.alertAnswer = NSAlertThirdButtonReturn;
    bool closes = false;
    tdrtest::captureStdout([&] { closes = back->canCloseDocument(); });
    EXPECT_TRUE(closes);
    EXPECT_EQ(app.alerts.size(), 1u);
    EXPECT_FALSE(QFile::exists(copy));
    nextLaunch.closeAllDocuments();
}

TEST_F(DocumentControllerSessionTest, AnAutosavedFileThatDoesNotReadIsLeftWhereItIs)
{
    const QString where = *AutosavedContents::folder();
    QDir().mkpath(where);
    const QString damaged = QDir(where).filePath(QStringLiteral("damaged.tand"));
    tdrtest::writeFile(damaged, "<TandrelDocument");
    std::vector<std::shared_ptr<Document>> reopened;
    const QString log = tdrtest::captureStdout([&] { reopened = app.controller.reopenAutosavedDocuments(false); });
    EXPECT_TRUE(reopened.empty());
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_TRUE(QFile::exists(damaged));
    EXPECT_TRUE(log.contains(QStringLiteral("An autosaved board could not be read: ") + damaged)) << log.toStdString();
    // The user is told, the folder named.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The changes kept in “damaged.tand” could not be opened."));
    EXPECT_TRUE(app.errors.front().localizedFailureReason.value_or(QString())
                    .endsWith(QStringLiteral("The file is left in %1.").arg(QDir::toNativeSeparators(where))));
}

// A launch reads the last session's list before it opens anything: the untitled boards it brings
// back first do not leave the list naming them alone.
TEST_F(DocumentControllerSessionTest, ALaunchBringsBackTheLastSessionsFilesAndItsUntitledBoardsBoth)
{
    const QString a = boardFile(QStringLiteral("a.tand"));
    open(app.controller, a);
    const std::shared_ptr<Document> untitled = app.controller.openUntitledDocumentAndDisplay(false);
    tdrtest::addNoteAsTheUserWould(*dynamic_cast<ORLMainDocument*>(untitled.get()), QStringLiteral("untitled"));
    bool quits = false;
    tdrtest::captureStdout([&] { quits = ORLApplication::closeDocumentsForQuitting(app.controller); });
    ASSERT_TRUE(quits);
    app.controller.setSessionStateFrozen(false);
    ASSERT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{a});

    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        ORLDocumentController nextLaunch;
        tdrtest::captureStdout([&] { nextLaunch.reopenDocumentsAtLaunch(true, true); });
        QStringList names;
        for (const std::shared_ptr<Document>& document : nextLaunch.documents())
            names << document->displayName();
        EXPECT_EQ(names, (QStringList{"Untitled", "a.tand"}));
        EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), QStringList{a});
        tdrtest::captureStdout([&] { ORLApplication::closeDocumentsForQuitting(nextLaunch); });
    }
}

// A tie that does not read as one (not a path, too long to be one, a link, a folder, a FIFO, no
// board file) is not followed, and the changes are no untitled board's: they are refused, named in
// the alert, and both files stay as they were.
TEST_F(DocumentControllerSessionTest, AnAutosavedFileWithAnUnreadableTieIsRefusedAndLeftWhereItIs)
{
    const SessionTestHangGuard guard;
    const QString board = boardFile(QStringLiteral("board.tand"));
    const auto written = [](const QByteArray& bytes) {
        return [bytes](const QString& tie) { tdrtest::writeFile(tie, bytes); };
    };
    const struct {
        const char* what;
        std::function<void(const QString& tie)> make;
        QString why;
    } cases[] = {
        {"relative", written("relative/board.tand"), "holds no path."},
        {"too long", written(QByteArray(AutosavedContents::maximumBoardFileTieBytes + 1, '/')),
         "could not be read: it is larger than " + dataSizeText(AutosavedContents::maximumBoardFileTieBytes) + "."},
        {"no board file", written(QFileInfo(board).absolutePath().toUtf8() + "/notes.txt"), "names no board (.tand) file."},
        {"a link", [&](const QString& tie) {
             const QString target = folder.filePath(QStringLiteral("tie"));
             tdrtest::writeFile(target, board.toUtf8());
             ASSERT_TRUE(QFile::link(target, tie));
         }, "could not be read: it is a symbolic link."},
        {"a folder", [](const QString& tie) { ASSERT_TRUE(QDir().mkpath(tie)); }, "could not be read: it is a folder."},
        {"a FIFO", [](const QString& tie) { ASSERT_EQ(::mkfifo(QFile::encodeName(tie).constData(), 0600), 0); },
         "could not be read: it is not a regular file."},
        // Opened from the folder already: tied to it too, it would open twice.
        {"the kept file itself", [](const QString& tie) { tdrtest::writeFile(tie, tie.chopped(6).toUtf8()); },
         "names a file in the folder of kept changes, not a board."},
        {"another file of the folder, reached through a link", [&](const QString& tie) {
             const QString link = folder.filePath(QStringLiteral("to-autosave"));
             QFile::remove(link);
             ASSERT_TRUE(QFile::link(QFileInfo(tie).absolutePath(), link));
             tdrtest::writeFile(tie, (link + QStringLiteral("/other.tand")).toUtf8());
         }, "names a file in the folder of kept changes, not a board."},
    };
    for (const auto& [what, make, why] : cases) {
        SCOPED_TRACE(what);
        const QString where = *AutosavedContents::folder();
        QDir(where).removeRecursively();
        QDir().mkpath(where);
        const QString copy = tdrtest::copyOfFixture(where, QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
        const QByteArray kept = tdrtest::readFile(copy);
        const QString tie = copy + QStringLiteral(".board");
        make(tie);
        const QFileInfo tieBefore(tie);
        app.errors.clear();
        std::vector<std::shared_ptr<Document>> reopened;
        const QString log = tdrtest::captureStdout([&] { reopened = app.controller.reopenAutosavedDocuments(false); });
        EXPECT_TRUE(reopened.empty());
        EXPECT_TRUE(app.controller.documents().empty());
        EXPECT_TRUE(log.contains(QStringLiteral("The board file of autosaved changes"))) << log.toStdString();
        ASSERT_EQ(app.errors.size(), 1u);
        EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The changes kept in “kept.tand” could not be opened."));
        EXPECT_EQ(app.errors.front().localizedFailureReason,
                  QStringLiteral("The file that names their board, “kept.tand.board”, %1 The file is left in %2.")
                      .arg(why, QDir::toNativeSeparators(where)));
        EXPECT_EQ(tdrtest::readFile(copy), kept);
        const QFileInfo tieAfter(tie);
        EXPECT_EQ(tieAfter.isSymLink(), tieBefore.isSymLink());
        EXPECT_EQ(tieAfter.isDir(), tieBefore.isDir());
        EXPECT_EQ(tieAfter.size(), tieBefore.size());
        // Refused again at the next launch, never lost.
        std::vector<std::shared_ptr<Document>> again;
        tdrtest::captureStdout([&] { again = app.controller.reopenAutosavedDocuments(false); });
        EXPECT_TRUE(again.empty());
        EXPECT_EQ(app.errors.size(), 2u);
        app.controller.closeAllDocuments();
    }
}

// A run that ended between writing a tie and the changes it ties left the tie alone: the next
// board whose changes take that file's name is not made the kept changes of the tied board.
TEST_F(DocumentControllerSessionTest, ATieLeftWithoutItsAutosavedFileIsNotTakenByTheNextOne)
{
    const QString board = boardFile(QStringLiteral("board.tand"));
    const QString where = *AutosavedContents::folder();
    QDir().mkpath(where);
    const QString identifier = QStringLiteral("6F1C2D3E-0000-4000-8000-00000000A11E");
    const QString left = QDir(where).filePath(identifier + QStringLiteral(".tand"));
    tdrtest::writeFile(left + QStringLiteral(".board"), board.toUtf8());

    std::unique_ptr<AutosaveClaim> claim = AutosavedContents::claimNewFile(identifier);
    ASSERT_NE(claim, nullptr);
    ASSERT_EQ(claim->path(), left);
    EXPECT_EQ(AutosavedContents::readBoardFileTie(left), std::nullopt);
    // The new board's changes, as its autosave leaves them, come back as its own.
    ASSERT_TRUE(QFile::copy(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), left));
    claim.reset();
    std::vector<std::shared_ptr<Document>> reopened;
    tdrtest::captureStdout([&] { reopened = app.controller.reopenAutosavedDocuments(false); });
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_FALSE(reopened.front()->isKeptChangesOfFile());
    EXPECT_TRUE(reopened.front()->filePath().isEmpty());
    EXPECT_EQ(reopened.front()->displayName(), QStringLiteral("Untitled"));
}

// A board of the last session that is not there at launch (its disk not mounted yet) is not
// opened and stays in the list for a later launch, the log saying why; one that is there but is
// no file to read (a FIFO) is refused with its reason, which is shown once every board that opens
// is open. Opened later and closed, the missing one leaves the list as any other.
TEST_F(DocumentControllerSessionTest, ALaunchKeepsMissingBoardsInTheSessionAndRefusesWhatIsNoFile)
{
    const SessionTestHangGuard guard;
    const QString a = boardFile(QStringLiteral("a.tand"));
    const QString unmounted = boardFile(QStringLiteral("unmounted.tand"));
    const QString pipe = boardFile(QStringLiteral("pipe.tand"));
    const QString b = boardFile(QStringLiteral("b.tand"));
    for (const QString& path : {a, unmounted, pipe, b})
        open(app.controller, path);
    app.controller.setSessionStateFrozen(true);
    app.controller.closeAllDocuments();
    app.controller.setSessionStateFrozen(false);
    ASSERT_EQ(app.controller.lastSessionDocumentPaths(), (QStringList{a, unmounted, pipe, b}));
    const QByteArray unmountedBytes = tdrtest::readFile(unmounted);
    ASSERT_TRUE(QFile::remove(unmounted));
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    ORLDocumentController nextLaunch;
    std::vector<std::pair<Error, size_t>> shown; // each error with the boards open when it was shown
    nextLaunch.setErrorPresenter([&](const Error& error) { shown.emplace_back(error, nextLaunch.documents().size()); });
    const QString log = tdrtest::captureStdout([&] { nextLaunch.reopenDocumentsAtLaunch(true, true); });
    QStringList opened;
    for (const std::shared_ptr<Document>& document : nextLaunch.documents())
        opened << document->filePath();
    EXPECT_EQ(opened, (QStringList{a, b}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().first.localizedDescription, QStringLiteral("The file “pipe.tand” could not be opened."));
    EXPECT_EQ(shown.front().first.localizedFailureReason, QStringLiteral("It is not a regular file."));
    EXPECT_EQ(shown.front().second, 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("A board could not be opened: %1: It is not a regular file").arg(pipe)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("A board of the last session is not opened: there is nothing at %1").arg(unmounted)))
        << log.toStdString();
    EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), (QStringList{a, b, unmounted}));

    // Boards opening and closing keep it there.
    nextLaunch.documents().back()->close();
    EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), (QStringList{a, unmounted}));
    // Its disk mounted, the user opens it, then closes it: it goes.
    tdrtest::writeFile(unmounted, unmountedBytes);
    ASSERT_NE(open(nextLaunch, unmounted), nullptr);
    EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), (QStringList{a, unmounted}));
    nextLaunch.documents().back()->close();
    EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), QStringList{a});
    nextLaunch.closeAllDocuments();
}

// A claim lets its lock file go with it: after a launch has refused what it could not read and the
// boards it reopened have closed, the folder holds the kept files and nothing else.
TEST_F(DocumentControllerSessionTest, NoLockFileOutlivesItsClaim)
{
    const QString where = *AutosavedContents::folder();
    QDir().mkpath(where);
    tdrtest::copyOfFixture(where, QStringLiteral("documents/board.tand"), QStringLiteral("kept.tand"));
    tdrtest::writeFile(QDir(where).filePath(QStringLiteral("damaged.tand")), "<TandrelDocument");
    std::vector<std::shared_ptr<Document>> reopened;
    tdrtest::captureStdout([&] { reopened = app.controller.reopenAutosavedDocuments(false); });
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(QDir(where).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.tand.lock")});
    // Held by this process: another claim of it is refused until it is let go.
    EXPECT_EQ(AutosaveClaim::claim(QDir(where).filePath(QStringLiteral("kept.tand"))), nullptr);
    app.controller.closeAllDocuments();
    EXPECT_EQ(QDir(where).entryList(QDir::Files | QDir::Hidden), (QStringList{"damaged.tand", "kept.tand"}));
    std::unique_ptr<AutosaveClaim> again = AutosaveClaim::claim(QDir(where).filePath(QStringLiteral("kept.tand")));
    EXPECT_NE(again, nullptr);
}

// With the program ending with its last board, the list keeps naming the board closed last, as the
// list a quit freezes would; a board opened again after that is the session once more.
TEST_F(DocumentControllerSessionTest, TheLastBoardClosedStaysInTheSessionWhenTheProgramEndsWithIt)
{
    const QString a = boardFile(QStringLiteral("a.tand"));
    const QString b = boardFile(QStringLiteral("b.tand"));
    int lastClosed = 0;
    app.controller.setLastDocumentClosedHandler([&lastClosed] { ++lastClosed; });
    const std::shared_ptr<Document> first = open(app.controller, a);
    const std::shared_ptr<Document> second = open(app.controller, b);
    first->close();
    EXPECT_EQ(lastClosed, 0);
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{b});
    second->close();
    EXPECT_EQ(lastClosed, 1);
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{b});
    open(app.controller, a);
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{a});
    app.controller.closeAllDocuments();
    EXPECT_EQ(lastClosed, 2);
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), QStringList{a});
    app.controller.setLastDocumentClosedHandler(nullptr);
}

// Asked to end while a launch opens its boards: it stops between two of them. The kept boards not
// opened yet stay as they were, their claims let go; the last session's list still names every
// board it named, the ones not opened too.
TEST_F(DocumentControllerSessionTest, ALaunchAskedToEndStopsBetweenBoardsAndLeavesTheRestUntouched)
{
    const QString a = boardFile(QStringLiteral("a.tand"));
    const QString b = boardFile(QStringLiteral("b.tand"));
    open(app.controller, a);
    open(app.controller, b);
    app.controller.setSessionStateFrozen(true);
    app.controller.closeAllDocuments();
    app.controller.setSessionStateFrozen(false);
    const QString where = *AutosavedContents::folder();
    QDir().mkpath(where);
    constexpr int keptCount = 6;
    QStringList kept;
    for (int index = 0; index < keptCount; ++index)
        kept << tdrtest::copyOfFixture(where, QStringLiteral("documents/board.tand"), QStringLiteral("kept%1.tand").arg(index));
    const QByteArray keptBytes = tdrtest::readFile(kept.front());

    ORLDocumentController nextLaunch;
    int asked = 0;
    nextLaunch.setEndAskedQuery([&asked] { return ++asked > 2; });
    tdrtest::captureStdout([&] { nextLaunch.reopenDocumentsAtLaunch(true, true); });
    EXPECT_EQ(nextLaunch.documents().size(), 2u);
    EXPECT_TRUE(nextLaunch.isSessionStateFrozen());
    nextLaunch.closeAllDocuments();
    EXPECT_EQ(nextLaunch.lastSessionDocumentPaths(), (QStringList{a, b}));
    for (const QString& path : kept)
        EXPECT_EQ(tdrtest::readFile(path), keptBytes) << path.toStdString();
    EXPECT_TRUE(QDir(where).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).isEmpty());
}
