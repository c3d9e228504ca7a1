// The end of the program with nobody to answer (SIGTERM): every board keeps its changes whatever
// it was doing (a sheet open, a note being edited, a save under way, its file changed by another
// program), nothing is asked or shown, and the list of the session's windows stays as it stood.
// Changes whose kept file another program replaced are kept anew, by a Quit too.
#include "Application/ORLApplication.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/UndoManager.h"
#include "Support/SynchronousSheets.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tdr;

namespace {

class QuittingUnattendedTest : public ::testing::Test {
protected:
    ORLMainDocument* openCopy(const QString& name)
    {
        return tdrtest::openBoardFile(app.controller,
                                      tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), name));
    }

    // The note texts of the board files in the Autosave folder.
    static std::vector<QStringList> keptInAutosaveFolder()
    {
        std::vector<QStringList> kept;
        const QDir autosaves(*AutosavedContents::folder());
        for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
            if (const std::optional<QStringList> texts = tdrtest::noteTextsInFile(autosaves.filePath(name)))
                kept.push_back(*texts);
        return kept;
    }

    static ino_t inodeOfFile(const QString& path)
    {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
};

} // namespace

TEST_F(QuittingUnattendedTest, EveryBoardKeepsItsChangesWhateverItWasDoingAndNothingIsAsked)
{
    ORLMainDocument* changed = openCopy(QStringLiteral("changed.tand"));
    ORLMainDocument* unchanged = openCopy(QStringLiteral("unchanged.tand"));
    ORLMainDocument* theirs = openCopy(QStringLiteral("theirs.tand"));
    ORLMainDocument* underSheet = openCopy(QStringLiteral("sheet.tand"));
    ORLMainDocument* typing = openCopy(QStringLiteral("typing.tand"));
    ORLMainDocument* saving = openCopy(QStringLiteral("saving.tand"));
    std::shared_ptr<Document> untitledDocument = app.controller.openUntitledDocumentAndDisplay(false);
    auto* untitled = dynamic_cast<ORLMainDocument*>(untitledDocument.get());
    ASSERT_TRUE(changed && unchanged && theirs && underSheet && typing && saving && untitled);
    QStringList session;
    for (ORLMainDocument* board : {changed, unchanged, theirs, underSheet, typing, saving})
        session << board->filePath();
    const ino_t unchangedBefore = inodeOfFile(unchanged->filePath());

    tdrtest::addNoteAsTheUserWould(*changed, QStringLiteral("kept in its file"));
    tdrtest::addNoteAsTheUserWould(*untitled, QStringLiteral("kept for the next launch"));
    // Another program saved this board since it was read, and the user's Save, running
    // elsewhere, will find that: the file is not written over and nobody is asked what to do.
    tdrtest::addNoteAsTheUserWould(*theirs, QStringLiteral("mine"));
    const QByteArray theirBytes = tdrtest::readFile(theirs->filePath()).replace("First idea", "Their idea");
    QSaveFile other(theirs->filePath());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(theirBytes);
    ASSERT_TRUE(other.commit());
    tdrtest::captureStdout([&] { EXPECT_TRUE(theirs->saveDocumentInBackground()); });
    // A sheet open: the board's saves wait for it.
    tdrtest::addNoteAsTheUserWould(*underSheet, QStringLiteral("waits for the sheet"));
    DocumentWindow& window = *underSheet->mainWindowController()->windowIfLoaded();
    auto* sheet = new QDialog(&window);
    std::optional<int> sheetEnd;
    beginSheetWithSynchronousWaiting(*sheet, window, underSheet, [&sheetEnd](int code) { sheetEnd = code; });
    // A note being edited in place, its text typed and not yet stored.
    typing->mainWindowController()->windowIfLoaded()->show();
    TDRThoughtGroupView& canvas = *typing->thoughtGroupView();
    canvas.editNote(1, nullptr, true, false);
    ASSERT_EQ(canvas.editedNoteIndex(), 1);
    canvas.noteEditor()->selectAll();
    canvas.noteEditor()->insertPlainText(QStringLiteral("typed before the end"));
    // A save running elsewhere, and a change after it began.
    tdrtest::addNoteAsTheUserWould(*saving, QStringLiteral("being saved"));
    tdrtest::captureStdout([&] { EXPECT_TRUE(saving->saveDocumentInBackground()); });
    tdrtest::addNoteAsTheUserWould(*saving, QStringLiteral("after the save began"));

    tdrtest::captureStdout([&] { ORLApplication::closeDocumentsUnattended(app.controller); });

    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_TRUE(app.errors.empty());
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), session);
    const auto holds = [](const QString& path, const QString& text) {
        return tdrtest::noteTextsInFile(path).value_or(QStringList()).contains(text);
    };
    EXPECT_TRUE(holds(session[0], QStringLiteral("kept in its file")));
    EXPECT_EQ(inodeOfFile(session[1]), unchangedBefore);
    EXPECT_EQ(tdrtest::readFile(session[2]), theirBytes);
    EXPECT_TRUE(holds(session[3], QStringLiteral("waits for the sheet")));
    EXPECT_EQ(sheetEnd, std::optional<int>(QDialog::Rejected));
    EXPECT_TRUE(holds(session[4], QStringLiteral("typed before the end")));
    EXPECT_TRUE(holds(session[5], QStringLiteral("being saved")));
    EXPECT_TRUE(holds(session[5], QStringLiteral("after the save began")));
    // The untitled board and the changes the other program's save kept out of their file wait in
    // the Autosave folder for the next launch.
    const std::vector<QStringList> kept = keptInAutosaveFolder();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const QStringList& texts) {
        return texts == QStringList{QStringLiteral("kept for the next launch")};
    }));
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const QStringList& texts) {
        return texts.contains(QStringLiteral("mine")) && texts.contains(QStringLiteral("First idea"));
    }));
}

// From the moment the program is told to end, the list of the session's windows stays as it is:
// a window that closes on the way out, or a board that would still open, changes nothing, and an
// error on the way is logged, not shown to a user who is not there.
TEST_F(QuittingUnattendedTest, TheSessionStaysAsItStoodWhenTheProgramWasToldToEnd)
{
    ORLMainDocument* first = openCopy(QStringLiteral("first.tand"));
    ORLMainDocument* second = openCopy(QStringLiteral("second.tand"));
    ASSERT_TRUE(first && second);
    const QStringList session{first->filePath(), second->filePath()};
    ASSERT_EQ(app.controller.lastSessionDocumentPaths(), session);

    app.controller.endSessionUnattended();
    second->close();
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), session);
    const QString third = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("third.tand"));
    std::shared_ptr<Document> opened;
    tdrtest::captureStdout([&] { opened = app.controller.openDocumentWithContentsOfFile(third); });
    EXPECT_EQ(opened, nullptr);
    tdrtest::captureStdout([&] { app.controller.presentError(Error{.localizedDescription = QStringLiteral("Nobody reads this")}); });
    EXPECT_TRUE(app.errors.empty());

    tdrtest::captureStdout([&] { ORLApplication::closeDocumentsUnattended(app.controller); });
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), session);
}

// A board whose own file cannot be written any more (here its folder became a file) keeps its
// changes in the Autosave folder, tied to the board for the next launch: nobody is there to choose
// another place. A board the user may still answer for is asked about instead.
TEST_F(QuittingUnattendedTest, ChangesItsFileRefusesAreKeptAsideTiedToTheBoard)
{
    const QString boards = folder.filePath(QStringLiteral("boards"));
    ASSERT_TRUE(QDir().mkpath(boards));
    ORLMainDocument* board =
        tdrtest::openBoardFile(app.controller, tdrtest::copyOfFixture(boards, QStringLiteral("documents/board.tand"),
                                                                      QStringLiteral("board.tand")));
    ASSERT_NE(board, nullptr);
    const QString path = board->filePath();
    tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("kept aside"));
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("boards"), QStringLiteral("moved")));
    tdrtest::writeFile(boards, "a file where the folder was");

    // Asked: the question comes, nothing is kept aside unasked.
    app.alertAnswer = NSAlertSecondButtonReturn;
    bool quits = true;
    tdrtest::captureStdout([&] { quits = board->preserveChangesBeforeQuitting(); });
    EXPECT_FALSE(quits);
    EXPECT_EQ(app.alerts.size(), 1u);
    EXPECT_TRUE(keptInAutosaveFolder().empty());

    tdrtest::captureStdout([&] { ORLApplication::closeDocumentsUnattended(app.controller); });
    EXPECT_TRUE(app.controller.documents().empty());
    const QDir autosaves(*AutosavedContents::folder());
    const QStringList kept = autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptPath = autosaves.filePath(kept.front());
    EXPECT_TRUE(tdrtest::noteTextsInFile(keptPath).value_or(QStringList()).contains(QStringLiteral("kept aside")));
    EXPECT_EQ(AutosavedContents::readBoardFileTie(keptPath), std::optional<QString>(path));
}

namespace {

// What another program may put in place of a file: made at the path (nothing must be there); its
// file type, or 0 when it cannot be made here (a device needs the superuser).
using ForeignNodeMaker = mode_t (*)(const QByteArray& path);

mode_t makeForeignFIFO(const QByteArray& path) { return tdrtest::makeFIFO(QFile::decodeName(path)) ? S_IFIFO : 0; }

mode_t makeForeignFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0 ? S_IFDIR : 0; }

mode_t makeForeignSocket(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return 0;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (socket >= 0)
        ::close(socket);
    return bound ? S_IFSOCK : 0;
}

mode_t makeForeignDevice(const QByteArray& path) { return tdrtest::makeNullDevice(QFile::decodeName(path)) ? 0 : S_IFCHR; }

// The file type and inode of what stands at the path, a link not followed; {0, 0} for nothing.
std::pair<mode_t, ino_t> foreignNodeAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {status.st_mode & S_IFMT, status.st_ino};
}

} // namespace

// Another program puts a FIFO, a folder, a socket or a device in place of the file in the Autosave
// folder that a board keeps its changes in (an untitled board's, or the changes a file changed by
// another program could not take). Whether the program ends unattended or by Quit, with edits made
// since the last autosave or none: that node is left as it is, the board's changes are kept under
// a new name in the Autosave folder (tied to their board as before), nothing is asked, and the end
// counts as one that kept everything.
TEST(QuittingUnattended, ChangesWhoseKeptFileWasReplacedAreKeptUnderANewName)
{
    const struct {
        const char* name;
        ForeignNodeMaker make;
    } nodes[] = {{"FIFO", makeForeignFIFO}, {"folder", makeForeignFolder}, {"socket", makeForeignSocket}, {"device", makeForeignDevice}};
    const struct {
        const char* name;
        bool (*end)(DocumentController& controller);
    } ends[] = {
        {"unattended", ORLApplication::closeDocumentsUnattended},
        {"Quit", ORLApplication::closeDocumentsForQuitting},
    };
    QStringList notMade;
    for (const auto& node : nodes) {
        for (const auto& end : ends) {
            for (const bool tiedToABoard : {false, true}) {
                for (const bool editedSince : {true, false}) {
                    SCOPED_TRACE(node.name);
                    SCOPED_TRACE(end.name);
                    SCOPED_TRACE(tiedToABoard ? "kept changes of a board" : "untitled board");
                    SCOPED_TRACE(editedSince ? "edited since the last autosave" : "nothing new since");
                    // The end leaves the controller ended: a new one each time.
                    tdrtest::AppTestEnvironment app;
                    QTemporaryDir folder;
                    ORLMainDocument* board = nullptr;
                    QString boardPath;
                    if (tiedToABoard) {
                        board = tdrtest::openBoardFile(app.controller,
                                                       tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                                                              QStringLiteral("theirs.tand")));
                        ASSERT_NE(board, nullptr);
                        boardPath = board->filePath();
                    } else {
                        board = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
                        ASSERT_NE(board, nullptr);
                    }
                    tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("kept first"));
                    if (tiedToABoard) {
                        // Another program's save: the board's changes go to the Autosave folder.
                        const QByteArray theirs = tdrtest::readFile(boardPath).replace("First idea", "Their idea");
                        QSaveFile other(boardPath);
                        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
                        other.write(theirs);
                        ASSERT_TRUE(other.commit());
                    }
                    tdrtest::captureStdout([&] { EXPECT_TRUE(board->autosaveDocumentAndWait(nullptr)); });
                    const QString kept = board->autosavedContentsPath();
                    ASSERT_TRUE(QFileInfo(kept).isFile());
                    ASSERT_TRUE(QFile::remove(kept));
                    const mode_t type = node.make(QFile::encodeName(kept));
                    if (type == 0) {
                        notMade << QString::fromLatin1(node.name);
                        continue;
                    }
                    const std::pair<mode_t, ino_t> before = foreignNodeAt(kept);
                    if (editedSince)
                        tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("typed since"));

                    bool allKept = false;
                    tdrtest::captureStdout([&] { allKept = end.end(app.controller); });

                    EXPECT_TRUE(allKept);
                    EXPECT_TRUE(app.alerts.empty());
                    EXPECT_TRUE(app.controller.documents().empty());
                    EXPECT_EQ(foreignNodeAt(kept), before);
                    const QDir autosaves(*AutosavedContents::folder());
                    const QStringList files = autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files);
                    ASSERT_EQ(files.size(), 1);
                    const QString keptAnew = autosaves.filePath(files.front());
                    const QStringList texts = tdrtest::noteTextsInFile(keptAnew).value_or(QStringList());
                    EXPECT_TRUE(texts.contains(QStringLiteral("kept first"))) << texts.join(QLatin1Char(',')).toStdString();
                    EXPECT_EQ(texts.contains(QStringLiteral("typed since")), editedSince) << texts.join(QLatin1Char(',')).toStdString();
                    EXPECT_EQ(AutosavedContents::readBoardFileTie(keptAnew),
                              tiedToABoard ? std::optional<QString>(boardPath) : std::nullopt);
                    // What the other program put there goes with the test's folder.
                    if (type == S_IFDIR)
                        QDir().rmdir(kept);
                    else
                        ::unlink(QFile::encodeName(kept).constData());
                }
            }
        }
    }
    if (!notMade.isEmpty())
        GTEST_SKIP() << "not made here (a device needs the superuser): " << notMade.join(QStringLiteral(", ")).toStdString();
}

// A board whose kept file another program replaced is discarded (undone to unchanged, then the
// program quits): the node there is not the board's to remove, and stays.
TEST_F(QuittingUnattendedTest, ChangesDiscardedLeaveWhatReplacedTheirFile)
{
    ORLMainDocument* board = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
    ASSERT_NE(board, nullptr);
    tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("undone"));
    tdrtest::captureStdout([&] { EXPECT_TRUE(board->autosaveDocumentAndWait(nullptr)); });
    const QString kept = board->autosavedContentsPath();
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_EQ(makeForeignFIFO(QFile::encodeName(kept)), mode_t(S_IFIFO));
    board->undoManager()->undo();
    ASSERT_FALSE(board->isDocumentEdited());

    bool quits = false;
    tdrtest::captureStdout([&] { quits = ORLApplication::closeDocumentsForQuitting(app.controller); });
    EXPECT_TRUE(quits);
    EXPECT_EQ(foreignNodeAt(kept).first, mode_t(S_IFIFO));
}
