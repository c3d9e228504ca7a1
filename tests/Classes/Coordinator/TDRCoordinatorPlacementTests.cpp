// Free places for new notes and background shapes, and the stack that follows a note placed
// under another.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The default note (200 × 22 on the fake) in an 800 × 600 visible area at (100, 50).
QPointF visibleStart() { return QPointF(100 + (800 - 200) / 2.0, 50 + (600 - 22) / 3.0); }

} // namespace

TEST(TDRCoordinatorPlacement, AnEmptyBoardCentresAcrossAndAThirdDown)
{
    CoordinatedBoard board;
    board.canvas->visible = QRectF(100, 50, 800, 600);
    EXPECT_EQ(board.coordinator->positionForNewNote(), visibleStart());
    EXPECT_EQ(board.coordinator->positionForNewNote(QSizeF(100, 100), QRectF(0, 0, 300, 300), true), QPointF(100, 100));
    // A note larger than the area starts left of and above it.
    EXPECT_EQ(board.coordinator->positionForNewNote(QSizeF(200, 22), QRectF(10, 10, 100, 20)),
              QPointF(-40, 10 + (20 - 22) / 3.0));
}

TEST(TDRCoordinatorPlacement, ACandidateGoesBelowTheLowestNoteItMeets)
{
    const QPointF start = visibleStart(); // (400, 242.67)
    // Notes lay out 40 tall. 0 meets the start; from below it, 1 and 2 meet and 2 starts lower;
    // below 2 a shape and a picture lie in the way but never block.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(450, 230, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(440, 280, 100, 40)),
                            placedNote(Kind::text, 2, QRectF(600, 290, 100, 40)),
                            placedNote(Kind::shape, 3, QRectF(550, 300, 400, 400)),
                            placedNote(Kind::image, 4, QRectF(620, 340, 50, 40))});
    board.canvas->visible = QRectF(100, 50, 800, 600);
    layOutFromStore(board);
    ASSERT_TRUE(board.canvas->frames[0].intersects(QRectF(start, QSizeF(200, 22))));
    EXPECT_EQ(board.coordinator->positionForNewNote(), QPointF(600, 336));
}

TEST(TDRCoordinatorPlacement, InsideABackgroundShape)
{
    struct Case {
        double shapeWidth;
        double x; // of the answer, the shape starting at 40
    };
    // Narrower than 50: a 50-point note in an area widened to 50; narrower than the default
    // width: a note as wide as the shape; wider: the default note centred.
    for (const Case c : {Case{30, 40}, Case{120, 40}, Case{400, 140}}) {
        SCOPED_TRACE(c.shapeWidth);
        CoordinatedBoard board({placedNote(Kind::shape, 0, QRectF(40, 60, c.shapeWidth, 300))});
        layOutFromStore(board);
        EXPECT_EQ(board.coordinator->positionForNewNoteInBackgroundShape(0), QPointF(c.x, 60 + (300 - 22) / 2.0));
    }
}

TEST(TDRCoordinatorPlacement, NewShapesStepPastShapesExactlyInTheirPlace)
{
    // The default shape is 300 × 200: centred in 800 × 600 at (250, 200).
    struct Case {
        const char* what;
        DataStore::Notes notes;
        QPointF expected;
    };
    const Case cases[] = {
        {"empty board", {}, QPointF(250, 200)},
        {"two shapes in a row", {placedNote(Kind::shape, 0, QRectF(250, 200, 300, 200)),
                                 placedNote(Kind::shape, 1, QRectF(270, 220, 300, 200))}, QPointF(290, 240)},
        {"a shape half a point off", {placedNote(Kind::shape, 0, QRectF(250.5, 200, 300, 200))}, QPointF(250, 200)},
        {"a note at the centre", {placedNote(Kind::text, 0, QRectF(250, 200, 300, 40))}, QPointF(250, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoordinatedBoard board(c.notes);
        layOutFromStore(board);
        EXPECT_EQ(board.coordinator->positionForNewBackgroundShape(), c.expected);
    }
    CoordinatedBoard board;
    EXPECT_EQ(board.coordinator->positionForNewBackgroundNote(QSizeF(100, 100)), QPointF(350, 250));
}

TEST(TDRCoordinatorPlacement, WithoutACanvasEveryPlaceIsTheOrigin)
{
    const std::shared_ptr<TDRCoordinator> unbound = TDRCoordinator::create(nullptr);
    EXPECT_EQ(unbound->positionForNewNote(), QPointF());
    EXPECT_EQ(unbound->positionForNewNoteInBackgroundShape(0), QPointF());
    EXPECT_EQ(unbound->positionForNewBackgroundShape(), QPointF());
}

TEST(TDRCoordinatorPlacement, AStackFollowsTheNoteItIsCarriedBelow)
{
    // 1 and 2 hang under 0; 3, the note placed under 0, sits where 1 starts and is left out.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(100, 96, 150, 40)),
                            placedNote(Kind::text, 2, QRectF(100, 142, 150, 40)),
                            placedNote(Kind::text, 3, QRectF(100, 96, 200, 40))});
    layOutFromStore(board);
    board.coordinator->moveNotesCurrentlyStackedBelowNote(0, 3, true);
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 142)) << "by 3's bottom minus 0's: 46";
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(100, 188));
    EXPECT_EQ(board.store().noteAt(3)->position(), QPointF(100, 96));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));

    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(100, 96));

    // Nothing hangs under 3: nothing moves and nothing is registered.
    CoordinatedBoard alone({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40)),
                            placedNote(Kind::text, 1, QRectF(400, 50, 150, 40))});
    layOutFromStore(alone);
    alone.coordinator->moveNotesCurrentlyStackedBelowNote(0, 1, true);
    EXPECT_FALSE(alone.undo->canUndo());
}
