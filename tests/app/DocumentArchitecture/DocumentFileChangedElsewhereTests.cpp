// A board whose file another program (another running copy, a sync tool) changed after it was read
// or saved: no save writes over that unasked, and nothing the user did is lost.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "DocumentArchitecture/AutosavedContents.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
