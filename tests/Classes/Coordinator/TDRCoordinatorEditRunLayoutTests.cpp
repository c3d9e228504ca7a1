// A change made inside an edit run lays the board out once, when the run ends or when something
// reads the geometry first; a change of a few notes lays out only those.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// 40 notes in rows of 8, 250 points across and 200 down, laid out: a few of them are less than
// an eighth of the board.
struct LaidOutBoard {
    LaidOutBoard()
    {
        for (qint64 index = 0; index < 40; ++index)
            board.store().noteAt(index)->setPosition(QPointF(20.0 + 250.0 * double(index % 8), 40.0 + 200.0 * double(index / 8)));
        board.canvas->reloadData();
    }
    void move(qint64 index, QPointF by)
    {
        board.coordinator->setPositions({board.store().noteAt(index)->position() + by}, IndexSet(index), true);
    }
    // Layouts since the board was laid out.
    int layouts() const { return reloads.count() - 1; }
    RealCanvasBoard board{textNotes(40)};
    NotificationRecorder reloads{TDRThoughtGroupView::didReloadNotification, *board.canvas};
};

TEST(CoordinatorEditRunLayout, AReloadInsideAGroupIsMadeOnceWhenTheGroupEnds)
{
    LaidOutBoard laidOut;
    RealCanvasBoard& board = laidOut.board;
    board.undo->beginUndoGrouping();
    for (qint64 index = 0; index < 5; ++index)
        laidOut.move(index, QPointF(10, 260));
    EXPECT_TRUE(board.canvas->needsLayout());
    EXPECT_EQ(laidOut.layouts(), 0);
    board.undo->endUndoGrouping();
    EXPECT_FALSE(board.canvas->needsLayout());
    EXPECT_EQ(laidOut.layouts(), 1);
    EXPECT_EQ(board.canvas->allNoteRects()[4].topLeft(), QPointF(1030, 300));

    board.undo->undo();
    EXPECT_EQ(laidOut.layouts(), 2);
    EXPECT_EQ(board.canvas->allNoteRects()[4].topLeft(), QPointF(1020, 40));
}

TEST(CoordinatorEditRunLayout, ReadingTheGeometryInsideTheRunLaysOutAtOnce)
{
    LaidOutBoard laidOut;
    RealCanvasBoard& board = laidOut.board;
    board.undo->beginUndoGrouping();
    laidOut.move(2, QPointF(0, 500));
    EXPECT_TRUE(board.canvas->needsLayout());
    EXPECT_EQ(board.canvas->rectOfNoteAtIndex(2).top(), 540.0);
    EXPECT_FALSE(board.canvas->needsLayout());
    EXPECT_GE(board.canvas->boardFrame().bottom(), 540.0 + board.canvas->rectOfNoteAtIndex(2).height());
    board.undo->endUndoGrouping();
    EXPECT_EQ(laidOut.layouts(), 1);
}

TEST(CoordinatorEditRunLayout, RemovingNotesInsideARunTrimsTheSelectionAtOnce)
{
    LaidOutBoard laidOut;
    RealCanvasBoard& board = laidOut.board;
    board.canvas->selectNoteIndexes(IndexSet(39));
    board.undo->beginUndoGrouping();
    board.coordinator->removeNotes(IndexSet(39), true);
    EXPECT_TRUE(board.canvas->selectedNoteIndexes().isEmpty());
    board.undo->endUndoGrouping();
    EXPECT_EQ(board.canvas->allNoteRects().size(), 39u);
}

// The layout of the notes asked for is the layout of the whole board.
TEST(CoordinatorEditRunLayout, MovingAndWideningAFewNotesLaysOutOnlyThemAsAWholeLayoutWould)
{
    LaidOutBoard laidOut;
    RealCanvasBoard& board = laidOut.board;
    laidOut.move(1, QPointF(2000, 900));
    board.coordinator->setWidth(320, board.store().noteAt(3)->position(), 3, 0, true);
    const std::vector<QRectF> partial = board.canvas->allNoteRects().toVector();
    const QRectF partialFrame = board.canvas->boardFrame();
    board.canvas->reloadData();
    EXPECT_EQ(board.canvas->allNoteRects(), partial);
    EXPECT_EQ(board.canvas->boardFrame(), partialFrame);
    EXPECT_EQ(partial[1].topLeft(), QPointF(2270, 940));
    EXPECT_EQ(partial[3].width(), 320.0);
    // Found where they are now.
    EXPECT_TRUE(board.canvas->indexesOfNotes(QRectF(2270, 940, 5, 5)).contains(1));
    EXPECT_FALSE(board.canvas->indexesOfNotes(QRectF(270, 40, 5, 5)).contains(1));
}

// Stacking lays out the column, the target's old stack and the notes closing the gaps, as a
// whole layout would, and leaves the rest of the board as it was.
TEST(CoordinatorEditRunLayout, StackingLaysOutWhatItMovesAsAWholeLayoutWould)
{
    LaidOutBoard laidOut;
    RealCanvasBoard& board = laidOut.board;
    board.coordinator->stackNotes(IndexSet({9, 17}), 1, {9, 17});
    const QRectF ninthUnderFirst = board.canvas->rectOfNoteAtIndex(9);
    ASSERT_EQ(board.store().indexesOfNotesStackedBelowNote(1), IndexSet({9, 17}));

    // 9 leaves the column under 1 for the one under 0: 17 moves up into its place.
    board.coordinator->stackNotes(IndexSet({9, 3}), 0, {9, 3});
    EXPECT_FALSE(board.canvas->needsLayout());
    const std::vector<QRectF> partial = board.canvas->allNoteRects().toVector();
    EXPECT_NEAR(partial[17].top(), ninthUnderFirst.top(), 0.5);
    EXPECT_EQ(board.store().indexesOfNotesStackedBelowNote(1), IndexSet(17));
    EXPECT_EQ(board.store().indexesOfNotesStackedBelowNote(0), IndexSet({3, 9}));
    EXPECT_TRUE(board.canvas->indexesOfNotes(QRectF(partial[17].center(), QSizeF(1, 1))).contains(17));
    const QRectF partialFrame = board.canvas->boardFrame();
    board.canvas->reloadData();
    EXPECT_EQ(board.canvas->allNoteRects(), partial);
    EXPECT_EQ(board.canvas->boardFrame(), partialFrame);

    board.undo->undo();
    EXPECT_EQ(board.store().indexesOfNotesStackedBelowNote(1), IndexSet({9, 17}));
    EXPECT_EQ(board.canvas->rectOfNoteAtIndex(9), ninthUnderFirst);
}

} // namespace
