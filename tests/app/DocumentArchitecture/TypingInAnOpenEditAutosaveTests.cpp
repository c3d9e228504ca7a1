// Text typed into a note whose edit stays open is autosaved like any change: typing starts the
// autosave's timer, and the autosave writes the typed text to the board's file (or an untitled
// board's file in the Autosave folder) without ending the edit, moving the caret or the view, or
// touching either undo stack. An edit whose text a save took and that then ends without it (its
// typing undone, or thrown away) leaves the board changed until the file no longer holds it.
#include "DocumentArchitecture/Document.h"

#include "app/AppTestSupport.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace tdr;

namespace {

const QString typed = QStringLiteral(" typed and left open");

class TypingInAnOpenEditAutosaveTest : public ::testing::Test {
protected:
    // Opened as the user opens it, its window shown, nothing left to save.
    ORLMainDocument* openCopyOfBoard()
    {
        path = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"),
                                      QStringLiteral("board.tand"));
        std::shared_ptr<Document> opened;
        tdrtest::captureStdout([&] { opened = app.controller.openDocumentWithContentsOfFile(path, true); });
        auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
        if (document) {
            QApplication::processEvents();
            document->undoManager()->closeEventGroup();
        }
        return document;
    }
    // A new board with the fixture's note texts, kept in its autosave file already.
    ORLMainDocument* untitledBoardAutosaved()
    {
        const std::shared_ptr<Document> opened = app.controller.openUntitledDocumentAndDisplay(false);
        auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
        if (!document)
            return nullptr;
        document->undoManager()->closeEventGroup();
        for (const QString& text : {QStringLiteral("First idea"), QStringLiteral("Second idea")})
            tdrtest::addNoteAsTheUserWould(*document, text);
        autosaveAndFinish(*document);
        path = document->autosavedContentsPath();
        return document;
    }
    static void autosaveAndFinish(Document& document)
    {
        tdrtest::captureStdout([&] {
            document.autosaveDocument();
            document.finishRunningSave();
        });
    }
    // The note texts the board's file holds now.
    QStringList inFile() const { return tdrtest::noteTextsInFile(path).value_or(QStringList{"(unreadable)"}); }
    static QStringList onBoard(const ORLMainDocument& document)
    {
        QStringList texts;
        for (const std::shared_ptr<TDRNote>& note : document.notes())
            texts << note->string().value_or(QString());
        return texts;
    }
    // The first note with text, edited, the caret put at the end of its text and the words typed
    // as keys; its index.
    static qint64 typeIntoFirstNote(ORLMainDocument& document, const QString& words)
    {
        TDRThoughtGroupView& canvas = *document.thoughtGroupView();
        qint64 index = 0;
        while (index < qint64(document.notes().size())
               && document.notes()[size_t(index)]->string().value_or(QString()).isEmpty())
            ++index;
        canvas.editNote(index, nullptr, true, false);
        QTest::keyClick(canvas.noteEditor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(canvas.noteEditor(), words);
        return index;
    }

    tdrtest::AppTestEnvironment app;
    QTemporaryDir folder;
    QString path;
};

} // namespace

TEST_F(TypingInAnOpenEditAutosaveTest, TypingStartsTheAutosaveWhichKeepsTheTextAndLeavesTheEditAsItIs)
{
    for (const bool untitled : {false, true}) {
        SCOPED_TRACE(untitled ? "untitled board" : "board with a file");
        ORLMainDocument* document = untitled ? untitledBoardAutosaved() : openCopyOfBoard();
        ASSERT_NE(document, nullptr);
        ASSERT_FALSE(path.isEmpty());
        TDRThoughtGroupView& canvas = *document->thoughtGroupView();
        const bool edited = document->isDocumentEdited();
        const QStringList before = onBoard(*document);
        const int changes = document->undoManager()->changeCount();
        ASSERT_EQ(inFile(), before);
        ASSERT_FALSE(document->isAutosaveScheduled());

        const qint64 index = typeIntoFirstNote(*document, typed);
        TDRNoteEditor& editor = *canvas.noteEditor();
        EXPECT_TRUE(document->isAutosaveScheduled()) << "typing is a change to autosave";
        QTextCursor selection = editor.textCursor();
        selection.setPosition(2);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        editor.setTextCursor(selection);
        const int undoSteps = editor.document()->availableUndoSteps();
        const QPointF scrolled = canvas.visibleRect().topLeft();

        autosaveAndFinish(*document);
        QStringList expected = before;
        expected[index] += typed;
        EXPECT_EQ(inFile(), expected);
        EXPECT_EQ(onBoard(*document), before) << "the board holds the text once the edit ends";
        EXPECT_EQ(canvas.editedNoteIndex(), index);
        EXPECT_EQ(canvas.noteEditor()->parentWidget(), &canvas);
        EXPECT_EQ(editor.textCursor().anchor(), 2);
        EXPECT_EQ(editor.textCursor().position(), 5);
        EXPECT_EQ(editor.document()->availableUndoSteps(), undoSteps);
        EXPECT_EQ(canvas.visibleRect().topLeft(), scrolled);
        EXPECT_EQ(document->undoManager()->changeCount(), changes) << "nothing reached the document's history";
        EXPECT_EQ(document->isDocumentEdited(), edited);
        EXPECT_FALSE(document->hasUnautosavedChanges());

        // More typing is saved again; ending the edit stores it and the file stays as saved.
        QTest::keyClick(canvas.noteEditor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(canvas.noteEditor(), QStringLiteral("!"));
        EXPECT_TRUE(document->hasUnautosavedChanges());
        canvas.endEditingByTakingFocus();
        document->undoManager()->closeEventGroup();
        autosaveAndFinish(*document);
        EXPECT_EQ(onBoard(*document)[index], before[index] + typed + QStringLiteral("!"));
        EXPECT_EQ(inFile(), onBoard(*document));
        tdrtest::captureStdout([&] { document->close(); });
    }
}

// The text a save took is taken back out of the file once the edit ends without it.
TEST_F(TypingInAnOpenEditAutosaveTest, AnEditEndedWithoutTheAutosavedTextIsSavedAgain)
{
    const struct {
        const char* name;
        std::function<void(TDRThoughtGroupView&)> end;
    } cases[] = {
        {"its typing undone, then ended",
         [](TDRThoughtGroupView& canvas) {
             QTextDocument& text = *canvas.noteEditor()->document();
             while (text.isUndoAvailable())
                 text.undo();
             canvas.endEditingByTakingFocus();
         }},
        {"thrown away", [](TDRThoughtGroupView& canvas) { canvas.discardEditing(); }},
    };
    for (const auto& c : cases) {
        for (const bool untitled : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(untitled ? "untitled board" : "board with a file");
            ORLMainDocument* document = untitled ? untitledBoardAutosaved() : openCopyOfBoard();
            ASSERT_NE(document, nullptr);
            const QStringList before = onBoard(*document);
            typeIntoFirstNote(*document, typed);
            autosaveAndFinish(*document);
            ASSERT_NE(inFile(), before);

            c.end(*document->thoughtGroupView());
            document->undoManager()->closeEventGroup();
            EXPECT_EQ(onBoard(*document), before);
            EXPECT_TRUE(document->isDocumentEdited()) << "the file holds text the board does not";
            EXPECT_TRUE(document->isAutosaveScheduled());
            autosaveAndFinish(*document);
            EXPECT_EQ(inFile(), before);
            EXPECT_FALSE(document->hasUnautosavedChanges());
            EXPECT_EQ(document->isDocumentEdited(), untitled);
            tdrtest::captureStdout([&] { document->close(); });
        }
    }
}
