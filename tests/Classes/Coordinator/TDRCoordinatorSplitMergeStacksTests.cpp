// Split and merge on a real canvas among stacks: the written board after the command, after one
// undo and after redo.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"
#include "Classes/Coordinator/BoardFileBytes.h"

#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Alpha, "Beta longer" and Gamma stacked (0-2); Delta with "New Note" under it (3, 4) further
// down the same column; One and Two stacked elsewhere (5, 6).
struct StackedBoard {
    StackedBoard()
        : board([] {
              // The notes are prepared before the board is built from them, so the canvas's first
              // layout already has their texts and widths.
              DataStore::Notes notes = textNotes(7);
              const char* texts[] = {"Alpha\n", "Beta longer\n", "Gamma\n", "Delta", "New Note", "One", "Two"};
              const double widths[] = {51, 86, 64, 48, 200, 41, 39};
              for (int i = 0; i < 7; ++i) {
                  notes[size_t(i)]->setString(QString::fromUtf8(texts[i]));
                  notes[size_t(i)]->setWidth(widths[i]);
                  // All seven start at y 125, five at x 96 and two at x 696. Their real heights
                  // are known only after a layout, so the stackUnder() calls below set the final
                  // tops.
                  notes[size_t(i)]->setPosition(QPointF(i < 5 ? 96 : 696, 125));
              }
              notes[1]->setIndentLevel(1);
              return notes;
          }())
    {
        board.canvas->setUndoManager(board.undo);
        board.canvas->resize(1000, 700);
        board.canvas->show();
        board.canvas->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(board.canvas.get()));
        // stackUnder() reads laid-out frames, so the canvas must have laid out once before the
        // first call.
        board.canvas->reloadData();
        // The calls run from top to bottom: each takes the bottom of the note above, which must
        // already be in its final place. A gap of 6 joins two notes into a stack, while the 16
        // between Gamma and Delta keeps the two stacks of this column apart.
        stackUnder(0, 1, 6);
        stackUnder(1, 2, 6);
        stackUnder(2, 3, 16);
        stackUnder(3, 4, 6);
        stackUnder(5, 6, 6);
        // The undo stack starts empty, so canUndo() being false after one undo() proves that the
        // command was one step.
        board.undo->removeAllActions();
        // As in the application: one event is one step.
        board.undo->setGroupsByEvent(true);
        board.canvas->setFocus();
    }
    void stackUnder(qint64 above, qint64 below, double gap)
    {
        // The bottom comes from the canvas's frame, since a text note's height follows from its
        // layout. The reload afterwards gives the next call a fresh frame.
        const QRectF frame = board.canvas->rectOfNoteAtIndex(above);
        board.store().noteAt(below)->setPosition(QPointF(frame.left(), frame.bottom() + gap));
        board.canvas->reloadData();
    }
    // The whole board as file bytes, or an empty array if none could be made.
    QByteArray written() const
    {
        return boardFileBytes(*board.manager).value_or(QByteArray());
    }
    QRectF frame(qint64 index) const { return board.canvas->rectOfNoteAtIndex(index); }

    RealCanvasBoard board;
};

} // namespace

TEST(TDRCoordinatorMergeInStacks, TheStackClosesItsGapOtherStacksStayAndOneUndoRestores)
{
    StackedBoard stacked;
    RealCanvasBoard& board = stacked.board;
    const QByteArray before = stacked.written();
    // Taken before the merge because the indexes shift: once "Beta longer" is gone, Delta is 2
    // instead of 3 and "New Note" is 3 instead of 4.
    const QRectF delta = stacked.frame(3);
    const QRectF newNote = stacked.frame(4);

    board.canvas->setSelectedNoteIndexes(IndexSet{0, 1});
    board.coordinator->mergeSelectedNotes();
    // No event loop runs between these calls, so the event's group is closed by hand to make the
    // merge a finished step before undo().
    board.undo->closeEventGroup();
    const QByteArray merged = stacked.written();
    ASSERT_EQ(board.store().notes().size(), 6u);
    // A line feed is put between the texts even though "Alpha\n" already ends in one, which gives
    // the blank line.
    EXPECT_EQ(board.store().noteAt(0)->string(), QStringLiteral("Alpha\n\nBeta longer\n"));
    EXPECT_NEAR(stacked.frame(1).top(), stacked.frame(0).bottom() + 6, 0.5) << "Gamma closes up under the survivor";
    EXPECT_EQ(stacked.frame(2), delta) << "the other stack stays";
    EXPECT_EQ(stacked.frame(3), newNote);

    board.undo->undo();
    EXPECT_EQ(QString::fromUtf8(stacked.written()), QString::fromUtf8(before));
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    board.undo->redo();
    EXPECT_EQ(QString::fromUtf8(stacked.written()), QString::fromUtf8(merged));
}

TEST(TDRCoordinatorSplitInStacks, TheNewNoteCarriesTheStackAndOneUndoRestores)
{
    StackedBoard stacked;
    RealCanvasBoard& board = stacked.board;
    const QByteArray before = stacked.written();
    const QRectF delta = stacked.frame(3);

    board.canvas->editNote(1, nullptr, true, false);
    ASSERT_EQ(board.canvas->editedNoteIndex(), 1);
    QTextCursor cursor(board.canvas->noteEditor()->document());
    // Position 5 in "Beta longer\n" lies after the space, before the "l". The kept text is
    // nevertheless "Beta", as the space at the cut is dropped.
    cursor.setPosition(5);
    board.canvas->noteEditor()->setTextCursor(cursor);
    // Closes the group before the split, so that nothing from starting the edit falls into the
    // split's step.
    board.undo->closeEventGroup();
    board.coordinator->splitNote();
    board.undo->closeEventGroup();
    // The new note is appended to the store, so in a board of seven it gets index 7 although it
    // lies between 1 and 2 on the canvas.
    ASSERT_EQ(board.canvas->editedNoteIndex(), 7);
    // Escape ends the edit of the new note. Nothing was typed, so "Split Note" must still be the
    // latest step below.
    QTest::keyClick(board.canvas->noteEditor(), Qt::Key_Escape);
    board.undo->closeEventGroup();
    ASSERT_EQ(board.canvas->editedNoteIndex(), -1);
    const QByteArray split = stacked.written();
    ASSERT_EQ(board.store().notes().size(), 8u);
    EXPECT_EQ(board.store().noteAt(1)->string(), QStringLiteral("Beta"));
    EXPECT_NEAR(stacked.frame(7).top(), stacked.frame(1).bottom() + 6, 0.5);
    EXPECT_NEAR(stacked.frame(2).top(), stacked.frame(7).bottom() + 6, 0.5) << "Gamma stays stacked, under the new note";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Split Note"));

    board.undo->undo();
    EXPECT_EQ(QString::fromUtf8(stacked.written()), QString::fromUtf8(before));
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    board.undo->redo();
    EXPECT_EQ(QString::fromUtf8(stacked.written()), QString::fromUtf8(split));
    EXPECT_EQ(stacked.frame(3), delta);
}
