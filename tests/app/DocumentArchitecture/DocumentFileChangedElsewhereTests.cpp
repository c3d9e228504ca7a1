// A board whose file another program (another running copy, a sync tool) changed after it was read
// or saved: no save writes over that unasked, and nothing the user did is lost.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "DocumentArchitecture/WindowPlacement.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

namespace {

class FileChangedElsewhereTest : public ::testing::Test {
protected:
    FileChangedElsewhereTest()
    {
        path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("board.tand"));
        theirs = tdrtest::readFile(path).replace("First idea", "Their idea");
    }

    ORLMainDocument* open() { return tdrtest::openBoardFile(app.controller, path); }

    // Another program saves the board as its own copy holds it.
    void saveTheirs()
    {
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(theirs);
        ASSERT_TRUE(file.commit());
    }

    static void autosaveAndFinish(Document& document)
    {
        tdrtest::captureStdout([&] {
            document.autosaveDocument();
            document.finishRunningSave();
        });
    }

    // Quitting keeps the document's changes aside without a question; then a next launch reopens
    // what the Autosave folder holds (none when quitting did not go through).
    std::vector<std::shared_ptr<Document>> quitAndReopen(ORLMainDocument& document, ORLDocumentController& nextLaunch,
                                                         bool display)
    {
        bool quits = false;
        tdrtest::captureStdout([&] { quits = document.preserveChangesBeforeQuitting(); });
        EXPECT_TRUE(quits);
        if (!quits)
            return {};
        app.controller.closeAllDocuments();
        std::vector<std::shared_ptr<Document>> reopened;
        tdrtest::captureStdout([&] { reopened = nextLaunch.reopenAutosavedDocuments(display); });
        return reopened;
    }

    // The board opened, changed by the user, then saved by another program; an autosave has kept
    // the user's change aside.
    ORLMainDocument* openChangedAndKeptAside()
    {
        ORLMainDocument* document = open();
        if (!document)
            return nullptr;
        tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine"));
        saveTheirs();
        autosaveAndFinish(*document);
        EXPECT_EQ(keptAside().size(), 1u);
        return document;
    }

    // The texts of the board files in the Autosave folder.
    static std::vector<QStringList> keptAside()
    {
        std::vector<QStringList> files;
        const QDir autosaves(*AutosavedContents::folder());
        for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
            if (const std::optional<QStringList> texts = tdrtest::noteTextsInFile(autosaves.filePath(name)))
                files.push_back(*texts);
        return files;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    QString path;
    QByteArray theirs;
};

} // namespace

TEST_F(FileChangedElsewhereTest, AutosavesLeaveTheFileAndKeepTheChangesAsideTellingOnce)
{
    ORLMainDocument* document = open();
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine"));
    saveTheirs();

    autosaveAndFinish(*document);
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    EXPECT_TRUE(document->isFileChangedElsewhere());
    EXPECT_TRUE(document->isDocumentEdited()) << "the window shows the changes as unsaved";
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors.front().localizedDescription,
              QStringLiteral("The file “board.tand” has been changed by another application."));
    std::vector<QStringList> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.front().contains(QStringLiteral("mine")));

    // Later autosaves go the same way without saying it again.
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine too"));
    autosaveAndFinish(*document);
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    EXPECT_EQ(app.errors.size(), 1u);
    aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.front().contains(QStringLiteral("mine")) && aside.front().contains(QStringLiteral("mine too")));

    // Closing asks rather than saving in place; Cancel keeps the window.
    EXPECT_EQ(document->closeStep(), Document::CloseStep::ask);
    bool closes = true;
    tdrtest::captureStdout([&] { closes = document->canCloseDocument(); });
    EXPECT_FALSE(closes);
    ASSERT_FALSE(app.alerts.empty());
    EXPECT_EQ(app.alerts.back().buttons, (QStringList{"Save As…", "Cancel", "Don't Save"}));
    EXPECT_EQ(tdrtest::readFile(path), theirs);

    // Quitting keeps them in the Autosave folder, for the next launch.
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("at quit"));
    bool quits = false;
    tdrtest::captureStdout([&] { quits = document->preserveChangesBeforeQuitting(); });
    EXPECT_TRUE(quits);
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.front().contains(QStringLiteral("at quit")));
}

TEST_F(FileChangedElsewhereTest, ASaveTheUserAsksForAsksFirst)
{
    ORLMainDocument* document = open();
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine"));
    saveTheirs();

    // Cancel: nothing written, the changes still unsaved.
    bool saved = true;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    EXPECT_FALSE(saved);
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts.front().title, QStringLiteral("The file “board.tand” has been changed by another application."));
    EXPECT_EQ(app.alerts.front().buttons, (QStringList{"Save As…", "Cancel", "Overwrite"}));
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    EXPECT_TRUE(document->isDocumentEdited());

    // Save As…: the board goes to the chosen file, the other program's file stays as it is.
    const QString chosen = folder.filePath(QStringLiteral("mine.tand"));
    Document::setSavePanel([&](const Document&) { return std::optional<QString>(chosen); });
    app.alertAnswer = NSAlertFirstButtonReturn;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    Document::setSavePanel(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_EQ(document->filePath(), chosen);
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    EXPECT_TRUE(tdrtest::noteTextsInFile(chosen)->contains(QStringLiteral("mine")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(app.errors.empty());
}

TEST_F(FileChangedElsewhereTest, OverwritingTakesTheFileBackAndDropsTheCopyKeptAside)
{
    ORLMainDocument* document = openChangedAndKeptAside();
    ASSERT_NE(document, nullptr);

    app.alertAnswer = NSAlertThirdButtonReturn;
    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("mine")));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->isFileChangedElsewhere());
    EXPECT_TRUE(keptAside().empty());

    // From then on its own saves go to the file again, unasked.
    const size_t alerts = app.alerts.size();
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("next"));
    autosaveAndFinish(*document);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("next")));
    EXPECT_EQ(app.alerts.size(), alerts);
}

// Touched, or written back with the same bytes: nobody changed the board, so nothing is asked.
TEST_F(FileChangedElsewhereTest, AFileWrittenBackAlikeIsSavedOverUnasked)
{
    ORLMainDocument* document = open();
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine"));
    theirs = tdrtest::readFile(path);
    saveTheirs();
    autosaveAndFinish(*document);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("mine")));
    EXPECT_FALSE(document->isFileChangedElsewhere());
    EXPECT_TRUE(app.errors.empty());
    EXPECT_TRUE(app.alerts.empty());
}

TEST_F(FileChangedElsewhereTest, RevertingTakesTheFileAsItIsNowAndDropsTheCopyKeptAside)
{
    ORLMainDocument* document = openChangedAndKeptAside();
    ASSERT_NE(document, nullptr);

    app.alertAnswer = NSAlertFirstButtonReturn;
    bool reverted = false;
    tdrtest::captureStdout([&] { reverted = document->revertDocumentToSaved(); });
    ASSERT_TRUE(reverted);
    EXPECT_FALSE(document->isFileChangedElsewhere());
    EXPECT_TRUE(keptAside().empty());
    EXPECT_EQ(document->notes()[1]->string(), QStringLiteral("Their idea"));
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("after"));
    autosaveAndFinish(*document);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("Their idea")));
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("after")));
}

// Opening a board this process already has open through another document sees no other copy.
TEST_F(FileChangedElsewhereTest, OpeningABoardNoOtherCopyHoldsAsksNothing)
{
    ORLMainDocument* document = open();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(document->isOpenInAnotherCopy());
    EXPECT_TRUE(tdrtest::noteTextsInFile(path).has_value());
    EXPECT_TRUE(app.alerts.empty());
}

// The message that says the changes are kept comes once they are, never before: what is in the
// Autosave folder is looked at the moment the message comes (a crash while it is up loses nothing
// it promised). Where the folder cannot be made, the message says the changes could not be kept.
TEST_F(FileChangedElsewhereTest, TheUserIsToldOfChangesKeptOnlyOnceTheyAre)
{
    struct Case {
        const char* name;
        bool quits;          // found by the quit's save, else by an autosave
        bool folderRefused;  // a file stands where the Autosave folder goes
    };
    for (const Case& aCase : {Case{"autosave", false, false}, Case{"quit", true, false}, Case{"no folder", false, true}}) {
        SCOPED_TRACE(aCase.name);
        app.controller.closeAllDocuments();
        app.errors.clear();
        QDir(*AutosavedContents::folder()).removeRecursively();
        QFile::remove(*AutosavedContents::folder());
        if (aCase.folderRefused) {
            ASSERT_FALSE(PerUserFolders::makeFolderPath(*PerUserFolders::processFolder()).has_value());
            tdrtest::writeFile(*AutosavedContents::folder(), "not a folder");
        }
        tdrtest::writeFile(path, tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))));
        // The bytes of the board files there (read as they are: output is being captured).
        std::vector<std::vector<QByteArray>> keptWhenTold;
        app.controller.setErrorPresenter([&](const Error& error) {
            app.errors.push_back(error);
            const QDir autosaves(*AutosavedContents::folder());
            std::vector<QByteArray> files;
            for (const QString& name : autosaves.entryList({QStringLiteral("*.tand")}, QDir::Files))
                files.push_back(tdrtest::readFile(autosaves.filePath(name)));
            keptWhenTold.push_back(files);
        });

        ORLMainDocument* document = open();
        ASSERT_NE(document, nullptr);
        tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("mine"));
        saveTheirs();
        if (aCase.quits) {
            bool quits = false;
            tdrtest::captureStdout([&] { quits = document->preserveChangesBeforeQuitting(); });
            EXPECT_TRUE(quits);
        } else {
            autosaveAndFinish(*document);
        }
        EXPECT_EQ(tdrtest::readFile(path), theirs);
        ASSERT_EQ(app.errors.size(), 1u);
        EXPECT_EQ(app.errors.front().localizedDescription,
                  QStringLiteral("The file “board.tand” has been changed by another application."));
        const QString reason = app.errors.front().localizedFailureReason.value_or(QString());
        if (aCase.folderRefused) {
            EXPECT_TRUE(keptWhenTold.front().empty());
            EXPECT_TRUE(reason.contains(QStringLiteral("could not be kept"))) << reason.toStdString();
            // The folder named, with the true reason.
            EXPECT_TRUE(reason.contains(QStringLiteral("The folder for autosaved documents, “%1”, could not be used: the "
                                                       "folder could not be made: Not a directory.")
                                            .arg(*AutosavedContents::folder())))
                << reason.toStdString();
        } else {
            ASSERT_EQ(keptWhenTold.front().size(), 1u) << "told before the changes were kept";
            const QString copy = folder.filePath(QStringLiteral("kept when told.tand"));
            tdrtest::writeFile(copy, keptWhenTold.front().front());
            EXPECT_TRUE(tdrtest::noteTextsInFile(copy).value_or(QStringList()).contains(QStringLiteral("mine")));
            EXPECT_TRUE(reason.contains(QStringLiteral("they are kept in Tandrel's Autosave folder"))) << reason.toStdString();
        }
    }
    app.controller.closeAllDocuments();
    QFile::remove(*AutosavedContents::folder());
}

// The changes of a board only its owner may read, kept aside: they and their tie are the owner's
// alone too, in an Autosave folder that is, whether the save made it or found it open to others.
// The board itself keeps its own permissions.
TEST_F(FileChangedElsewhereTest, TheKeptChangesOfAPrivateBoardArePrivate)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    for (const bool folderLeftOpen : {false, true}) {
        SCOPED_TRACE(folderLeftOpen ? "a folder open to others" : "a new folder");
        app.controller.closeAllDocuments();
        const QString autosaves = *AutosavedContents::folder();
        QDir(autosaves).removeRecursively();
        if (folderLeftOpen) {
            ASSERT_TRUE(QDir().mkpath(autosaves));
            ASSERT_TRUE(QFile::setPermissions(autosaves, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                             | QFile::ExeOther));
        }
        tdrtest::writeFile(path, tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))));
        ASSERT_EQ(tdrtest::permissionsOf(path), mode_t(0600));
        ASSERT_NE(openChangedAndKeptAside(), nullptr);

        EXPECT_EQ(tdrtest::permissionsOf(autosaves), mode_t(0700));
        const QStringList kept = QDir(autosaves).entryList(QDir::Files | QDir::Hidden);
        ASSERT_FALSE(kept.isEmpty());
        for (const QString& name : kept)
            EXPECT_EQ(tdrtest::permissionsOf(QDir(autosaves).filePath(name)), mode_t(0600)) << name.toStdString();
        EXPECT_EQ(kept.filter(QStringLiteral(".tand.board")).size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(tdrtest::permissionsOf(path), mode_t(0600));
    }
    app.controller.closeAllDocuments();
}

// Changes kept aside come back at the next launch as the kept changes of their board, beside the
// board as it is on disk, and are written over it only when the user says so.
TEST_F(FileChangedElsewhereTest, KeptChangesComeBackBesideTheirBoardAndAreSavedOverItOnlyWhenAsked)
{
    ORLMainDocument* document = openChangedAndKeptAside();
    ASSERT_NE(document, nullptr);
    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("at quit"));
    ORLDocumentController nextLaunch;
    std::vector<Error> errors;
    nextLaunch.setErrorPresenter([&errors](const Error& error) { errors.push_back(error); });
    const std::vector<std::shared_ptr<Document>> reopened = quitAndReopen(*document, nextLaunch, false);
    ASSERT_EQ(reopened.size(), 1u);
    auto* kept = dynamic_cast<ORLMainDocument*>(reopened.front().get());
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isKeptChangesOfFile());
    EXPECT_EQ(kept->filePath(), path);
    EXPECT_EQ(kept->displayName(), QStringLiteral("board.tand (Kept Changes)"));
    EXPECT_EQ(kept->mainWindowController()->windowIfLoaded()->windowTitle(), QStringLiteral("board.tand (Kept Changes)[*]"));
    EXPECT_TRUE(kept->isDocumentEdited());
    QStringList keptTexts;
    for (const std::shared_ptr<TDRNote>& note : kept->notes())
        keptTexts << note->string().value_or(QString());
    EXPECT_TRUE(keptTexts.contains(QStringLiteral("First idea")) && keptTexts.contains(QStringLiteral("mine"))
                && keptTexts.contains(QStringLiteral("at quit")) && !keptTexts.contains(QStringLiteral("Their idea")))
        << keptTexts.join(QLatin1Char(',')).toStdString();

    // Beside them, the board as the other program left it, which is the file's document.
    ASSERT_EQ(nextLaunch.documents().size(), 2u);
    auto* onDisk = dynamic_cast<ORLMainDocument*>(nextLaunch.documents()[1].get());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->displayName(), QStringLiteral("board.tand"));
    EXPECT_FALSE(onDisk->isDocumentEdited());
    EXPECT_EQ(onDisk->notes()[1]->string(), QStringLiteral("Their idea"));
    EXPECT_EQ(nextLaunch.documentForFile(path), onDisk);
    EXPECT_TRUE(errors.empty());

    // Their autosaves still go aside, unannounced.
    tdrtest::addNoteAsTheUserWould(*kept, QStringLiteral("after launch"));
    tdrtest::captureStdout([&] {
        kept->autosaveDocument();
        kept->finishRunningSave();
    });
    EXPECT_EQ(tdrtest::readFile(path), theirs);
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_TRUE(keptAside().front().contains(QStringLiteral("after launch")));
    EXPECT_TRUE(errors.empty());

    // Closing and Save both ask; Cancel writes nothing.
    const size_t alertsBefore = app.alerts.size();
    bool closes = true;
    tdrtest::captureStdout([&] { closes = kept->canCloseDocument(); });
    EXPECT_FALSE(closes);
    bool saved = true;
    tdrtest::captureStdout([&] { saved = kept->saveDocument(); });
    EXPECT_FALSE(saved);
    ASSERT_EQ(app.alerts.size(), alertsBefore + 2);
    EXPECT_EQ(app.alerts[alertsBefore].buttons, (QStringList{"Save As…", "Cancel", "Don't Save"}));
    EXPECT_EQ(app.alerts.back().title, QStringLiteral("The file “board.tand” has been changed by another application."));
    EXPECT_EQ(app.alerts.back().buttons, (QStringList{"Save As…", "Cancel", "Overwrite"}));
    EXPECT_EQ(tdrtest::readFile(path), theirs);

    // Overwrite: the file takes them, and the window is the board's own again.
    app.alertAnswer = NSAlertThirdButtonReturn;
    tdrtest::captureStdout([&] { saved = kept->saveDocument(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("after launch")));
    EXPECT_FALSE(kept->isKeptChangesOfFile());
    EXPECT_FALSE(kept->isDocumentEdited());
    EXPECT_EQ(kept->displayName(), QStringLiteral("board.tand"));
    EXPECT_TRUE(keptAside().empty());
    nextLaunch.closeAllDocuments();
}

// Kept changes and their board open side by side, as a launch brings them back: the kept window
// is not hidden under the board's; once the kept changes are saved over the board (Overwrite),
// the board's other window shows the file as written and goes on saving to it unasked, and
// either window's later saves show in the other. A board window with changes of its own, or with
// text being typed, keeps them: its next save keeps them aside rather than writing over what the
// other window saved.
TEST_F(FileChangedElsewhereTest, TheWindowsOfKeptChangesAndTheirBoardFollowEachOther)
{
    enum class Board { unchanged, changed, typing };
    for (const Board state : {Board::unchanged, Board::changed, Board::typing}) {
        SCOPED_TRACE(int(state));
        app.errors.clear();
        tdrtest::writeFile(path, tdrtest::readFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand"))));
        ORLMainDocument* document = openChangedAndKeptAside();
        ASSERT_NE(document, nullptr);
        ORLDocumentController nextLaunch;
        std::vector<Error> errors;
        nextLaunch.setErrorPresenter([&errors](const Error& error) { errors.push_back(error); });
        const std::vector<std::shared_ptr<Document>> reopened = quitAndReopen(*document, nextLaunch, true);
        ASSERT_EQ(reopened.size(), 1u);
        ASSERT_EQ(nextLaunch.documents().size(), 2u);
        auto* kept = dynamic_cast<ORLMainDocument*>(reopened.front().get());
        auto* board = dynamic_cast<ORLMainDocument*>(nextLaunch.documents()[1].get());
        ASSERT_TRUE(kept && board && kept->isKeptChangesOfFile() && !board->isKeptChangesOfFile());
        // The launch's event has ended: what the user does next is a step of its own.
        kept->undoManager()->closeEventGroup();
        board->undoManager()->closeEventGroup();

        // Beside the board's window, on the screen.
        const QWidget* keptWindow = kept->mainWindowController()->windowIfLoaded();
        const QWidget* boardWindow = board->mainWindowController()->windowIfLoaded();
        ASSERT_TRUE(keptWindow && boardWindow);
        const QRect keptFrame = keptWindow->frameGeometry();
        const QRect boardFrame = boardWindow->frameGeometry();
        EXPECT_EQ(keptFrame.topLeft() - boardFrame.topLeft(), QPoint(windowCascadeOffset, windowCascadeOffset));
        EXPECT_TRUE(boardWindow->screen()->availableGeometry().contains(keptFrame));

        const QString own = QStringLiteral("on the board");
        if (state == Board::changed) {
            tdrtest::addNoteAsTheUserWould(*board, own);
        } else if (state == Board::typing) {
            TDRThoughtGroupView& canvas = *board->thoughtGroupView();
            canvas.editNote(1, nullptr, true, false);
            ASSERT_EQ(canvas.editedNoteIndex(), 1);
            canvas.noteEditor()->selectAll();
            canvas.noteEditor()->insertPlainText(own);
        }
        app.alertAnswer = NSAlertThirdButtonReturn;
        bool saved = false;
        tdrtest::captureStdout([&] { saved = kept->saveDocument(); });
        ASSERT_TRUE(saved);
        const QByteArray written = tdrtest::readFile(path);
        EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("mine")));
        const auto texts = [](const ORLMainDocument& shown) {
            QStringList all;
            for (const std::shared_ptr<TDRNote>& note : shown.notes())
                all << note->string().value_or(QString());
            return all;
        };

        if (state == Board::unchanged) {
            EXPECT_TRUE(texts(*board).contains(QStringLiteral("mine")));
            EXPECT_FALSE(board->isDocumentEdited());
            // Its own saves go to the file unasked, and the other window shows them.
            tdrtest::addNoteAsTheUserWould(*board, QStringLiteral("after the overwrite"));
            autosaveAndFinish(*board);
            EXPECT_TRUE(tdrtest::noteTextsInFile(path)->contains(QStringLiteral("after the overwrite")));
            EXPECT_FALSE(board->isFileChangedElsewhere());
            EXPECT_TRUE(texts(*kept).contains(QStringLiteral("after the overwrite")));
            EXPECT_TRUE(keptAside().empty());
            EXPECT_TRUE(errors.empty());
        } else {
            // Its change stays, and is not written over the file the other window saved.
            EXPECT_TRUE(texts(*board).contains(own));
            EXPECT_TRUE(board->isDocumentEdited());
            autosaveAndFinish(*board);
            EXPECT_EQ(tdrtest::readFile(path), written);
            ASSERT_EQ(keptAside().size(), 1u);
            EXPECT_TRUE(keptAside().front().contains(own));
            EXPECT_EQ(errors.size(), 1u);
        }
        nextLaunch.closeAllDocuments();
        QDir(*AutosavedContents::folder()).removeRecursively();
    }
}

// Another program's version of the board numbers a note above every id this window handed out;
// after Revert to Saved takes that version, new notes get ids of their own, so the board saves.
TEST_F(FileChangedElsewhereTest, NotesAddedAfterRevertingToAFileWithHigherIdsStillSave)
{
    ORLMainDocument* document = open();
    ASSERT_NE(document, nullptr);
    theirs = tdrtest::readFile(path).replace("ID=\"7\"", "ID=\"8\"").replace("4,7<", "4,8<").replace("IDs=\"3,7\"", "IDs=\"3,8\"");
    saveTheirs();
    app.alertAnswer = NSAlertFirstButtonReturn;
    bool reverted = false;
    tdrtest::captureStdout([&] { reverted = document->revertDocumentToSaved(); });
    ASSERT_TRUE(reverted);
    ASSERT_GE(tdrtest::indexOfNoteWithID(*document, 8), 0);

    tdrtest::addNoteAsTheUserWould(*document, QStringLiteral("after the revert"));
    bool saved = false;
    tdrtest::captureStdout([&] { saved = document->saveDocument(); });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(app.errors.empty());
    EXPECT_TRUE(tdrtest::noteTextsInFile(path).value_or(QStringList()).contains(QStringLiteral("after the revert")));
}
