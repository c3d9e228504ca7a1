// Centring notes in the background shape that encloses each of them.
#include "Classes/Coordinator/ArrangingTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Shape 0 (0, 0) and shape 1 (600, 0), both 300 × 200; note 2 over the lower right corner of
// shape 0, note 3 inside shape 1, note 4 in no shape. Notes are 40 high.
std::unique_ptr<CoordinatedBoard> shapesBoard()
{
    // The second argument of placedNote repeats the note's place in the list, and the tests use
    // that number as the note's index.
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 200)),
        placedNote(Kind::shape, 1, QRectF(600, 0, 300, 200)),
        placedNote(Kind::text, 2, QRectF(280, 190, 100, 40)),
        placedNote(Kind::text, 3, QRectF(620, 20, 50, 40)),
        placedNote(Kind::text, 4, QRectF(20, 500, 50, 40)),
    });
    // Heights come from the layout, and centring on the vertical axis works with them, so the
    // board must be laid out before a command runs.
    layOutArranged(*board);
    return board;
}

} // namespace

// Only 20 by 10 points of note 2 lie over shape 0, and the note's middle (330, 210) is outside it.
// The shape still counts as the one to centre in.
TEST(TDRCoordinatorCentreInShape, ANoteOverTheEdgeIsCentredOnBothAxes)
{
    std::unique_ptr<CoordinatedBoard> board = shapesBoard();
    board->canvas->selection = IndexSet(2);
    board->coordinator->centerInBackgroundShape();
    // x is (300 - 100) / 2 = 100 and y is (200 - 40) / 2 = 80.
    EXPECT_EQ(positionAt(*board, 2), QPointF(100, 80));
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Center in Background Shape"));
    // A single undo brings back both coordinates and leaves the stack empty, so the two axes are
    // registered as one step.
    board->undo->undo();
    EXPECT_EQ(positionAt(*board, 2), QPointF(280, 190));
    EXPECT_FALSE(board->undo->canUndo());
}

// The note lies inside both shapes. Shape 1, with the higher index, is the one used, and half
// points are kept.
TEST(TDRCoordinatorCentreInShape, TheTopmostOfOverlappingShapesWinsWithoutRounding)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 300, 200)),
        placedNote(Kind::shape, 1, QRectF(100, 0, 301, 200)),
        placedNote(Kind::text, 2, QRectF(150, 50, 50, 20)),
    });
    // The layout callback makes the height 21, not the 20 of the rectangle. Together with the
    // shape's odd width of 301 this gives a half point on both axes.
    layOutArranged(*board, [](const TDRNote&, double) { return 21.0; });
    board->canvas->selection = IndexSet(2);
    board->coordinator->centerInBackgroundShape();
    // x is 100 + (301 - 50) / 2 = 225.5 and y is (200 - 21) / 2 = 89.5. Shape 0 would have given x
    // = 125.
    EXPECT_EQ(positionAt(*board, 2), QPointF(225.5, 89.5));
}

// A selected shape is centred in the shape around it, and the items stuck to it travel by the same
// distance instead of being centred themselves.
TEST(TDRCoordinatorCentreInShape, AShapeInALargerOneIsCentredWithItsMagneticItems)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 400, 400)),
        placedNote(Kind::shape, 1, QRectF(10, 10, 100, 100)),
        placedNote(Kind::text, 2, QRectF(20, 20, 50, 40)),
    });
    layOutArranged(*board);
    // Tells the test canvas that note 2 is stuck to shape 1. Note 2 is not selected, so this entry
    // is what makes it move.
    board->canvas->stuck.insert(1, IndexSet(2));
    board->canvas->selection = IndexSet(1);
    board->coordinator->centerInBackgroundShape();
    // (400 - 100) / 2 = 150 on both axes, which moves the shape by 140.
    EXPECT_EQ(positionAt(*board, 1), QPointF(150, 150));
    // Note 2 moves by the same 140, from 20 to 160, and so keeps its offset of 10 within the
    // shape.
    EXPECT_EQ(positionAt(*board, 2), QPointF(160, 160));
    // One undo must take back the stuck note together with its shape, or the two would drift
    // apart.
    board->undo->undo();
    EXPECT_EQ(positionAt(*board, 2), QPointF(20, 20));
}

// Centring on both axes takes exactly one selected item that lies in a shape. The commands for one
// axis accept several, so they are tried here only with an empty selection and a locked board.
TEST(TDRCoordinatorCentreInShape, RefusalsBeepAndChangeNothing)
{
    struct Case {
        const char* what;
        IndexSet selection;
        bool editable;
        // The commands share one signature with a sender argument, so one table can hold all
        // three. The loop passes null as the sender.
        void (TDRCoordinator::*command)(const void*);
    };
    const Case cases[] = {
        {"two notes", IndexSet{2, 3}, true, &TDRCoordinator::centerInBackgroundShape},
        {"nothing", IndexSet(), true, &TDRCoordinator::centerInBackgroundShape},
        {"no enclosing shape", IndexSet(4), true, &TDRCoordinator::centerInBackgroundShape},
        {"a locked board", IndexSet(2), false, &TDRCoordinator::centerInBackgroundShape},
        {"nothing, horizontally", IndexSet(), true, &TDRCoordinator::centerHorizontallyInBackgroundShape},
        {"nothing, vertically", IndexSet(), true, &TDRCoordinator::centerVerticallyInBackgroundShape},
        {"locked, horizontally", IndexSet(2), false, &TDRCoordinator::centerHorizontallyInBackgroundShape},
        {"locked, vertically", IndexSet(2), false, &TDRCoordinator::centerVerticallyInBackgroundShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new board, so neither an undo step nor a selection can carry over from
        // the case before.
        std::unique_ptr<CoordinatedBoard> board = shapesBoard();
        board->canvas->selection = c.selection;
        board->canvas->editable = c.editable;
        BeepCounter beeps;
        ((*board->coordinator).*c.command)(nullptr);
        // Exactly one beep: a refusal must not be announced a second time further down.
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_FALSE(board->undo->canUndo());
    }
}

// The commands for one axis leave the other coordinate alone and look up the enclosing shape for
// each note separately, so notes in different shapes can be centred in one go.
TEST(TDRCoordinatorCentreInShape, OneAxisCentresOnlyTheNotesEachInItsOwnShape)
{
    struct Case {
        void (TDRCoordinator::*command)(const void*);
        QPointF note2;
        QPointF note3;
        const char* name;
    };
    // Horizontally, note 2 goes to (300 - 100) / 2 = 100 and note 3 to 600 + (300 - 50) / 2 = 725.
    // Vertically, both go to (200 - 40) / 2 = 80.
    const Case cases[] = {
        {&TDRCoordinator::centerHorizontallyInBackgroundShape, {100, 190}, {725, 20},
         "Center Horizontally in Background Shape"},
        {&TDRCoordinator::centerVerticallyInBackgroundShape, {280, 80}, {620, 80},
         "Center Vertically in Background Shape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CoordinatedBoard> board = shapesBoard();
        // A selected shape is left alone, and may be the one a note is centred in.
        board->canvas->selection = IndexSet{0, 2, 3, 4};
        BeepCounter beeps;
        ((*board->coordinator).*c.command)(nullptr);
        // Note 4 has no shape around it, but it is passed over in silence because other selected
        // notes can be centred.
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(positionAt(*board, 2), c.note2);
        EXPECT_EQ(positionAt(*board, 3), c.note3);
        EXPECT_EQ(positionAt(*board, 4), QPointF(20, 500)) << "in no shape: stays";
        // Shape 0 is selected too. As the selection also holds notes, it serves only as a
        // container and stays put.
        EXPECT_EQ(positionAt(*board, 0), QPointF(0, 0));
        EXPECT_EQ(board->undo->undoActionName(), QString::fromUtf8(c.name));
        board->undo->undo();
        EXPECT_EQ(positionAt(*board, 2), QPointF(280, 190));
        EXPECT_EQ(positionAt(*board, 3), QPointF(620, 20));
        EXPECT_FALSE(board->undo->canUndo()) << "one step";
    }
}

// With no other kind of note in the selection, the shapes themselves become the items to centre.
TEST(TDRCoordinatorCentreInShape, WithOnlyShapesSelectedTheShapesAreCentredInTheirContainers)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(0, 0, 400, 400)),
        placedNote(Kind::shape, 1, QRectF(10, 10, 100, 100)),
        placedNote(Kind::shape, 2, QRectF(1000, 0, 100, 100)),
    });
    layOutArranged(*board);
    board->canvas->selection = IndexSet{1, 2};
    board->coordinator->centerVerticallyInBackgroundShape();
    // y is (400 - 100) / 2 = 150, and x keeps its 10 because only the vertical axis was asked for.
    EXPECT_EQ(positionAt(*board, 1), QPointF(10, 150));
    // Shape 2 lies in no other shape, so it stays where it is while shape 1 is moved.
    EXPECT_EQ(positionAt(*board, 2), QPointF(1000, 0));
}

// A command that would move nothing must leave the undo stack as it found it, including the name
// of the step on top.
TEST(TDRCoordinatorCentreInShape, AnAlreadyCentredNoteRegistersNoMove)
{
    std::unique_ptr<CoordinatedBoard> board = shapesBoard();
    // Puts the note exactly where centring would put it. This registers the Move Note step whose
    // name is checked below.
    board->coordinator->setPositions({QPointF(100, 80)}, IndexSet(2), true);
    board->canvas->selection = IndexSet(2);
    board->coordinator->centerInBackgroundShape();
    board->coordinator->centerHorizontallyInBackgroundShape();
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Move Note")) << "no earlier step renamed";
    board->undo->undo();
    // One undo empties the stack, so neither centring command added a step of its own.
    EXPECT_FALSE(board->undo->canUndo());
}

// Repeats the overlapping case with the real canvas, whose own stacking order decides which shape
// is in front, rather than the test canvas.
TEST(TDRCoordinatorCentreInShape, OnARealCanvasTheFrontShapeOfTwoIsUsed)
{
    RealCanvasBoard board({placedNote(Kind::shape, 0, QRectF(0, 0, 300, 200)),
                           placedNote(Kind::shape, 1, QRectF(100, 0, 300, 200)),
                           placedNote(Kind::text, 2, QRectF(150, 50, 50, 20))});
    // The canvas has to load the notes before one can be selected or measured.
    board.canvas->reloadData();
    board.canvas->selectNoteIndexes(IndexSet(2));
    // The real canvas works out the note's size itself, so the width is read from it and not taken
    // from the 50 given above.
    const QRectF note = board.canvas->rectOfNoteAtIndex(2);
    board.coordinator->centerHorizontallyInBackgroundShape();
    // The 100 is the left edge of shape 1. If the rear shape were used, x would be smaller by 100.
    EXPECT_EQ(positionAt(board, 2), QPointF(100 + (300 - note.width()) / 2, 50));
}
