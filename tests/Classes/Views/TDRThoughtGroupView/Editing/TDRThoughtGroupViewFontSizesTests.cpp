// Bigger and smaller on the selection: one undo group of the document, pictures resized, the
// edited note's runs brought to one size.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Size = TDRCanvasEditSession::TZRelativeSize;

// 0: a text note, 1: a picture 100 points wide.
struct Board {
    // The notes are filled in before the board takes them over, and the canvas is reloaded once
    // its undo manager is set. The picture has no text, so its size shows in its width alone.
    Board()
    {
        DataStore::Notes notes{makeNote(Kind::text, 0), makeNote(Kind::image, 1)};
        notes[0]->setString(QStringLiteral("Words"));
        notes[0]->setPosition(QPointF(20, 20));
        notes[1]->setPosition(QPointF(300, 20));
        notes[1]->setWidth(100);
        board = std::make_unique<RealCanvasBoard>(std::move(notes));
        board->canvas->setUndoManager(board->undo);
        board->canvas->reloadData();
    }
    TDRThoughtGroupView& canvas() const { return *board->canvas; }
    TDRNote& note(qint64 index) const { return *board->store().noteAt(index); }

    // Held by pointer because the constructor body has to prepare the notes before a board can be
    // made from them.
    std::unique_ptr<RealCanvasBoard> board;
};

} // namespace

// One command changes a picture's width and a text's font size together. A single undo must
// restore both and leave nothing further to undo.
TEST(ThoughtGroupViewFontSizes, TheWholeCommandIsOneUndoStep)
{
    Board b;
    const double size = b.note(0).fontSize();
    b.canvas().selectNoteIndexes(IndexSet{0, 1});
    b.canvas().makeFontBigger();
    EXPECT_EQ(b.note(1).width(), 110.0);
    EXPECT_EQ(b.note(0).fontSize(), size + 1);

    b.board->undo->undo();
    EXPECT_EQ(b.note(1).width(), 100.0);
    EXPECT_EQ(b.note(0).fontSize(), size);
    EXPECT_FALSE(b.board->undo->canUndo());
}

TEST(ThoughtGroupViewFontSizes, SmallerNeverTakesAPictureBelowTheNarrowestNote)
{
    Board b;
    // The width is set on the note itself, so the canvas is reloaded before the command runs.
    b.note(1).setWidth(25);
    b.canvas().reloadData();
    b.canvas().selectNoteIndexes(IndexSet{1});
    b.canvas().makeFontSmaller();
    // From 25 the step stops at 20, and the second command leaves the width there.
    EXPECT_EQ(b.note(1).width(), 20.0);
    b.canvas().makeFontSmaller();
    EXPECT_EQ(b.note(1).width(), 20.0);
}

// The notes are selected before locking, so the command has something to act on and is held back
// only by the lock.
TEST(ThoughtGroupViewFontSizes, ALockedBoardChangesNothing)
{
    Board b;
    b.canvas().selectNoteIndexes(IndexSet{0, 1});
    b.canvas().setIsEditable(false);
    b.canvas().makeFontBigger();
    EXPECT_EQ(b.note(1).width(), 100.0);
    EXPECT_FALSE(b.board->undo->canUndo());
}

TEST(ThoughtGroupViewFontSizes, TheEditedNotesMixedSizesBecomeOne)
{
    Board b;
    b.canvas().editNote(0, nullptr, true, false);
    ASSERT_EQ(b.canvas().editedNoteIndex(), 0);
    TDRNoteEditor& editor = *b.canvas().noteEditor();
    QTextCursor cursor(editor.document());
    // Only the first two letters of "Words" get size 30, so characters 0 and 4 differ. The check
    // below confirms the mix, without which ending at one size would show nothing.
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat big;
    big.setFont(wholePixelFont(fontWithSize(NSFont::defaultFont(12), 30)));
    cursor.mergeCharFormat(big);
    ASSERT_NE(fontSize(*fromTextDocument(*editor.document()).attributes(0).font),
              fontSize(*fromTextDocument(*editor.document()).attributes(4).font));

    b.canvas().makeFontBigger();
    ASSERT_EQ(b.canvas().editedNoteIndex(), 0);
    const AttributedString text = fromTextDocument(*editor.document());
    // Each character is compared with the size stored in the note, so the open editor and the
    // store have to agree.
    for (qsizetype i = 0; i < text.length(); ++i)
        EXPECT_EQ(fontSize(*text.attributes(i).font), b.note(0).fontSize()) << i;
    EXPECT_TRUE(b.canvas().noteEditorFontSizeDidChangeWhileEditing());
}

// An empty document has no characters to restyle, so the new size must be kept in the format for
// the next typed text. That is why the letter is inserted through the editor itself, which uses
// its own caret's format.
TEST(ThoughtGroupViewFontSizes, AnEmptyEditedNoteTypesAtTheNewSize)
{
    Board b;
    b.note(0).setString(QString());
    b.canvas().reloadData();
    b.canvas().editNote(0, nullptr, true, false);
    ASSERT_EQ(b.canvas().editedNoteIndex(), 0);
    b.canvas().editSession().updateNoteEditorFontToHaveSize(24);
    b.canvas().noteEditor()->insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(fontSize(*fromTextDocument(*b.canvas().noteEditor()->document()).attributes(0).font), 24.0);
}
