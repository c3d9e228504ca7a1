// Closing a board and quitting: what is saved, what is asked, and what is never dropped.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Application/ORLApplication.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/UndoManager.h"
#include "Support/SynchronousSheets.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

namespace {

// The file's identity on disk: a save puts a new file in its place.
ino_t inodeOf(const QString& path)
{
    // Value-initialised, so a failed stat() leaves nothing undefined behind. A missing file gives
    // 0, which can't equal the inode of an existing one.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Each test gets its own application environment and temporary folder. The helpers return raw
// pointers that stay good only while the controller's list holds the document, so whatever a test
// needs after closing, such as a path, is copied out first.
class DocumentClosingTest : public ::testing::Test {
protected:
    ORLMainDocument* open(const QString& path) { return tdrtest::openBoardFile(app.controller, path); }
    ORLMainDocument* openCopy(const QString& name)
    {
        // Works on a copy in the temporary folder, so saving on close never writes to the shared
        // fixture.
        return open(tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), name));
    }
    ORLMainDocument* openUntitled()
    {
        const std::shared_ptr<Document> document = app.controller.openUntitledDocumentAndDisplay(false);
        // Ends the undo group open since the board was made, so a note added next is undone on its
        // own by a single undo().
        document->undoManager()->closeEventGroup();
        // The local shared pointer ends here; the document lives on through the controller's list.
        // The cast gives null for any other kind of document.
        return dynamic_cast<ORLMainDocument*>(document.get());
    }
    // Compares addresses only and never reads through the pointer, so it may be asked about a
    // document that closing has already destroyed.
    bool isOpen(const Document* document) const
    {
        for (const std::shared_ptr<Document>& open : app.controller.documents())
            if (open.get() == document)
                return true;
        return false;
    }
    static void close(ORLMainDocument& document)
    {
        // Holds a reference of its own to the window controller, because performClose() may take
        // the document off the list and release it while the call is still running.
        const std::shared_ptr<WindowController> controller = document.mainWindowController();
        tdrtest::captureStdout([&] { controller->performClose(); });
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentClosingTest, ClosingAnUnchangedBoardWritesOnlyItsStateFile)
{
    ORLMainDocument* document = openCopy(QStringLiteral("board.tand"));
    ASSERT_NE(document, nullptr);
    const QString path = document->filePath();
    // A save would put a new file at this path, so an unchanged inode after closing shows that the
    // board itself was not written.
    const ino_t before = inodeOf(path);
    int stateWrites = 0;
    // Replaces the writer of the state file with a counter, so the number of writes can be checked
    // without looking for the file.
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    // Only asks what closing would do; the board is still open and unchanged for the real close
    // below.
    EXPECT_EQ(document->closeStep(), Document::CloseStep::close);
    close(*document);
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_EQ(stateWrites, 1);
    EXPECT_EQ(inodeOf(path), before);
    EXPECT_TRUE(app.alerts.empty());
}

TEST_F(DocumentClosingTest, ClosingAChangedBoardSavesItWithoutAsking)
{
    ORLMainDocument* document = openCopy(QStringLiteral("board.tand"));
    ASSERT_NE(document, nullptr);
    const QString path = document->filePath();
    int stateWrites = 0;
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("saved on closing"));
    EXPECT_EQ(document->closeStep(), Document::CloseStep::saveInPlace);
    close(*document);
    EXPECT_TRUE(app.controller.documents().empty());
    // A lower bound, since both the save and the window's clean-up can write the state.
    EXPECT_GE(stateWrites, 1);
    const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->contains(QStringLiteral("saved on closing")));
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_TRUE(app.errors.empty());
}

// The answer decides; Cancel keeps everything, including the autosave file.
TEST_F(DocumentClosingTest, ClosingAChangedUntitledBoardAsksToSaveOrDiscard)
{
    const struct {
        const char* name;
        // The alert's return code for the button at that position: the buttons are "Save As…",
        // "Cancel", "Don't Save", so Cancel is the second and Don't Save the third.
        int answer;
        bool closes;
        bool autosaveFileStays;
        bool savedWithName;
    } rows[] = {
        {"Cancel", NSAlertSecondButtonReturn, false, true, false},
        {"Don't Save", NSAlertThirdButtonReturn, true, false, false},
        {"Save As…", NSAlertFirstButtonReturn, true, false, true},
    };
    const QString chosen = folder.filePath(QStringLiteral("named.tand"));
    // Answers the save panel with a fixed path, so no dialog opens. The panel is set on the class,
    // not on one document, and this function refers to a local variable, so it is taken out again
    // at the end of the test.
    Document::setSavePanel([&](const Document&) { return std::optional<QString>(chosen); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with no file at the chosen path and no recorded alerts, so the checks
        // below see only what this row's answer did.
        QFile::remove(chosen);
        app.alerts.clear();
        ORLMainDocument* document = openUntitled();
        tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("unsaved"));
        tdrtest::captureStdout([&] {
            document->autosaveDocument();
            // Waits for the autosave just started, so that its file is on disk before it is looked
            // for.
            document->finishRunningSave();
        });
        const QString copy = document->autosavedContentsPath();
        ASSERT_TRUE(QFile::exists(copy));
        EXPECT_EQ(document->closeStep(), Document::CloseStep::ask);

        // Has to be set before closing, because the alert is answered while performClose() runs.
        app.alertAnswer = row.answer;
        // Read from the document rather than written out, because the board of the Cancel row is
        // still open when the next untitled one is made. It is also read before closing, which may
        // destroy the document.
        const QString name = document->displayName();
        close(*document);
        ASSERT_EQ(app.alerts.size(), 1u);
        EXPECT_EQ(app.alerts.front().title,
                  QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(name));
        EXPECT_EQ(app.alerts.front().message, QStringLiteral("Your changes will be lost if you don't save them."));
        EXPECT_EQ(app.alerts.front().buttons, (QStringList{"Save As…", "Cancel", "Don't Save"}));
        EXPECT_EQ(isOpen(document), !row.closes);
        EXPECT_EQ(QFile::exists(copy), row.autosaveFileStays);
        EXPECT_EQ(QFile::exists(chosen), row.savedWithName);
        if (row.savedWithName) {
            // Equal only if the file could be read and holds exactly this one note.
            EXPECT_EQ(tdrtest::noteTextsInFile(chosen), QStringList{"unsaved"});
        }
    }
    Document::setSavePanel(nullptr);
    EXPECT_TRUE(app.errors.empty());
}

// An untitled board autosaved and then undone back to unchanged closes without asking, and its
// autosave file goes with it: the next launch brings back nothing the user closed.
TEST_F(DocumentClosingTest, ClosingAnUntitledBoardUndoneToUnchangedDropsItsAutosaveFile)
{
    ORLMainDocument* document = openUntitled();
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("undone"));
    tdrtest::captureStdout([&] {
        document->autosaveDocument();
        document->finishRunningSave();
    });
    const QString copy = document->autosavedContentsPath();
    ASSERT_TRUE(QFile::exists(copy));
    // Takes back the added note, which brings the board to its unedited state while the autosave
    // file still holds the note.
    document->undoManager()->undo();
    ASSERT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->closeStep(), Document::CloseStep::close);
    close(*document);
    EXPECT_FALSE(isOpen(document));
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_FALSE(QFile::exists(copy));

    // A second controller stands in for the next start of the program. It finds nothing to reopen
    // because closing removed the autosave file.
    ORLDocumentController nextLaunch;
    EXPECT_TRUE(nextLaunch.reopenAutosavedDocuments(false).empty());
    nextLaunch.closeAllDocuments();
}

// The window's clean-up commits the edit and saves before it closes: the typed text is in the file.
TEST_F(DocumentClosingTest, ClosingWithANoteInEditingCommitsTheTextAndSaves)
{
    ORLMainDocument* document = openCopy(QStringLiteral("board.tand"));
    ASSERT_NE(document, nullptr);
    const QString path = document->filePath();
    const ino_t before = inodeOf(path);
    int stateWrites = 0;
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    TDRThoughtGroupView& canvas = *document->thoughtGroupView();
    document->mainWindowController()->windowIfLoaded()->show();
    canvas.editNote(1, nullptr, true, false);
    // Stops the test unless editing really began, since the editor is dereferenced on the next
    // line.
    ASSERT_EQ(canvas.editedNoteIndex(), 1);
    TDRNoteEditor& editor = *canvas.noteEditor();
    // With everything selected, the insertion replaces the note's whole text. The new text is then
    // only in the editor, and closing has to commit it.
    editor.selectAll();
    editor.insertPlainText(QStringLiteral("typed before closing"));

    close(*document);
    EXPECT_TRUE(app.controller.documents().empty());
    // Saved (a new file in place of the old) and the state written, by the save and the clean-up.
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(stateWrites, 2);
    EXPECT_TRUE(app.alerts.empty());
    const std::optional<QStringList> texts = tdrtest::noteTextsInFile(path);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->contains(QStringLiteral("typed before closing"))) << texts->join(QLatin1Char('|')).toStdString();
}

// Quitting keeps every board's changes without a question: a board with a file is saved to it, an
// untitled one to its autosave file for the next launch. The list of the session's windows is
// the one before they closed.
TEST_F(DocumentClosingTest, QuittingKeepsTheChangesOfEveryBoard)
{
    ORLMainDocument* changed = openCopy(QStringLiteral("changed.tand"));
    ORLMainDocument* unchanged = openCopy(QStringLiteral("unchanged.tand"));
    ORLMainDocument* untitled = openUntitled();
    // All three are needed: one board to be saved, one to be left alone and one without a file.
    ASSERT_TRUE(changed && unchanged && untitled);
    const QString changedPath = changed->filePath();
    const QString unchangedPath = unchanged->filePath();
    const ino_t unchangedBefore = inodeOf(unchangedPath);
    int stateWrites = 0;
    // The three boards share one counter, so at least three writes are expected below.
    for (ORLMainDocument* document : {changed, unchanged, untitled})
        document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    tdrtest::addNoteAsTheUserWould(*changed, QStringLiteral("kept in its file"));
    tdrtest::addNoteAsTheUserWould(*untitled, QStringLiteral("kept for the next launch"));

    // Starts as the opposite of the expected answer, so the check can pass only on what the call
    // returned.
    bool quits = false;
    tdrtest::captureStdout([&] { quits = ORLApplication::closeDocumentsForQuitting(app.controller); });
    EXPECT_TRUE(quits);
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_TRUE(app.alerts.empty());
    EXPECT_TRUE(app.errors.empty());
    EXPECT_GE(stateWrites, 3);
    EXPECT_TRUE(tdrtest::noteTextsInFile(changedPath)->contains(QStringLiteral("kept in its file")));
    // Quitting saves only what changed: this board's file was not replaced.
    EXPECT_EQ(inodeOf(unchangedPath), unchangedBefore);
    // Lists the boards with a file in the order they were opened, though none is open any more.
    // The untitled board has no path and is left out.
    EXPECT_EQ(app.controller.lastSessionDocumentPaths(), (QStringList{changedPath, unchangedPath}));

    // The untitled board comes back at the next launch.
    ORLDocumentController nextLaunch;
    const std::vector<std::shared_ptr<Document>> reopened = nextLaunch.reopenAutosavedDocuments(false);
    ASSERT_EQ(reopened.size(), 1u);
    auto* board = dynamic_cast<ORLMainDocument*>(reopened.front().get());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->notes().size(), 1u);
    EXPECT_EQ(board->notes().front()->string(), QStringLiteral("kept for the next launch"));
    // Comes back as edited and without a path, since its contents are in no file the user chose;
    // closing it by hand would ask again.
    EXPECT_TRUE(board->isDocumentEdited());
    EXPECT_TRUE(board->filePath().isEmpty());
    EXPECT_EQ(board->displayName(), QStringLiteral("Untitled"));
    nextLaunch.closeAllDocuments();
}

// A sheet's end may still change the board: neither closing nor quitting goes ahead under it.
TEST_F(DocumentClosingTest, ASheetOpenOnTheWindowHoldsBackClosingAndQuitting)
{
    ORLMainDocument* document = openCopy(QStringLiteral("board.tand"));
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("waits for the sheet"));
    DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    auto* sheet = new QDialog(&window);
    // Returns with the sheet still open, so the attempts to close and quit below run while it is
    // up.
    beginSheetWithSynchronousWaiting(*sheet, window, document, nullptr);

    close(*document);
    EXPECT_TRUE(isOpen(document));
    // Starts as true, so that false can come only from the refusal to quit.
    bool quits = true;
    tdrtest::captureStdout([&] { quits = ORLApplication::closeDocumentsForQuitting(app.controller); });
    EXPECT_FALSE(quits);
    EXPECT_TRUE(isOpen(document));
    EXPECT_TRUE(document->isDocumentEdited());

    // Ends the sheet. The same close() that was held back now goes through, and saves the changed
    // board to its file without an alert.
    sheet->reject();
    close(*document);
    EXPECT_FALSE(isOpen(document));
    EXPECT_TRUE(app.alerts.empty());
}
