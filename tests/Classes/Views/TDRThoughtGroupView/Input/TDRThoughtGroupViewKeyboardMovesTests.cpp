// The arrow keys on the canvas: movement mode moving the selection and its stuck items as one
// step through the data source (clipped and refused at the board's origin, right and down from
// the laid-out frames), scrolling with nothing selected, and selection mode's choice of the next
// note with its fallbacks.
#include "Classes/Views/TDRThoughtGroupView/MovingBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"
#include "support/BeepCounter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Direction = View::TextDirection;

FakeNote textAt(QRectF rect) { return FakeNote{.rect = rect, .text = QStringLiteral("Note")}; }
FakeNote shapeAt(QRectF rect) { return FakeNote{.kind = FakeNote::Kind::shape, .rect = rect}; }

// A 400 × 300 scroll view, shown, over a board of 3000 × 3000 points.
struct ShownScrollView {
    explicit ShownScrollView(View& canvas) : inScrollView(canvas, QSize(400, 300))
    {
        canvas.setBoardFrame(QRectF(0, 0, 3000, 3000));
        inScrollView.scrollView.show();
        shown = QTest::qWaitForWindowExposed(&inScrollView.scrollView);
    }
    InScrollView inScrollView;
    bool shown = false;
};

struct MovementModeBoard {
    explicit MovementModeBoard(std::vector<FakeNote> notes) : source(installMoving(canvas, std::move(notes)))
    {
        canvas.setArrowKeysMoveNotes(true);
    }
    View canvas;
    std::shared_ptr<MovingBoardSource> source;
};

} // namespace

TEST(ThoughtGroupViewKeyboardMoves, UpAndLeftStopAtTheOriginOrAreRefusedWhole)
{
    struct Case {
        const char* name;
        QPointF stored;
        Direction direction;
        bool shift;
        std::optional<QPointF> landsAt; // none: nothing moves
    };
    const Case cases[] = {
        {"a long step up shrinks to reach 0", QPointF(50, 4), Direction::top, true, QPointF(50, 0)},
        {"a long step left shrinks to reach 0", QPointF(6, 50), Direction::left, true, QPointF(0, 50)},
        {"a long step within the board is whole", QPointF(50, 40), Direction::top, true, QPointF(50, 30)},
        {"at y 0 a long step up is refused", QPointF(50, 0), Direction::top, true, std::nullopt},
        {"at y 0.5 a plain step up is refused", QPointF(50, 0.5), Direction::top, false, std::nullopt},
        {"at x 0.5 a plain step left is refused", QPointF(0.5, 50), Direction::left, false, std::nullopt},
        {"a plain step up from 1 reaches 0", QPointF(50, 1), Direction::top, false, QPointF(50, 0)},
    };
    for (const Case& c : cases) {
        MovementModeBoard board({textAt(QRectF(c.stored, QSizeF(100, 30)))});
        board.source->storedPositions.insert(0, c.stored);
        board.canvas.selectNoteIndexes(IndexSet{0});
        BeepCounter beeps;
        board.canvas.move(c.direction, c.shift);
        if (!c.landsAt) {
            EXPECT_TRUE(board.source->moves.empty()) << c.name;
        } else {
            ASSERT_EQ(board.source->moves.size(), 1u) << c.name;
            EXPECT_EQ(board.source->moves[0].positions, std::vector<QPointF>{*c.landsAt}) << c.name;
            EXPECT_EQ(board.source->moves[0].indexes, IndexSet{0}) << c.name;
        }
        EXPECT_EQ(beeps.count(), 0) << c.name << ": a refused move is silent";
    }
}

TEST(ThoughtGroupViewKeyboardMoves, RightAndDownStartFromTheLaidOutFrameLeftAndUpFromTheStoredPosition)
{
    MovementModeBoard board({textAt(QRectF(12, 30, 100, 30))});
    board.source->storedPositions.insert(0, QPointF(12.4, 29.6));
    board.canvas.selectNoteIndexes(IndexSet{0});

    board.canvas.move(Direction::right);
    board.canvas.move(Direction::left);
    board.canvas.move(Direction::bottom, true);
    board.canvas.move(Direction::top);
    ASSERT_EQ(board.source->moves.size(), 4u);
    EXPECT_EQ(board.source->moves[0].positions, std::vector<QPointF>{QPointF(13, 30)});
    EXPECT_EQ(board.source->moves[1].positions, std::vector<QPointF>{QPointF(11.4, 29.6)});
    EXPECT_EQ(board.source->moves[2].positions, std::vector<QPointF>{QPointF(12, 40)});
    EXPECT_EQ(board.source->moves[3].positions[0].y(), 29.6 - 1.0);
}

TEST(ThoughtGroupViewKeyboardMoves, ASelectedStickyShapeCarriesItsItemsInTheSameMove)
{
    for (const bool sticky : {true, false}) {
        MovementModeBoard board({shapeAt(QRectF(0, 0, 300, 200)), textAt(QRectF(50, 50, 100, 30)),
                                 textAt(QRectF(500, 500, 100, 30))});
        if (sticky)
            board.source->sticky = IndexSet{0};
        board.canvas.selectNoteIndexes(IndexSet{0});
        board.canvas.keyboardMoves().moveSelectedNotesRight(10);
        ASSERT_EQ(board.source->moves.size(), 1u) << "one step, sticky " << sticky;
        if (sticky) {
            EXPECT_EQ(board.source->moves[0].indexes, (IndexSet{0, 1}));
            EXPECT_EQ(board.source->moves[0].positions, (std::vector<QPointF>{QPointF(10, 0), QPointF(60, 50)}));
        } else {
            EXPECT_EQ(board.source->moves[0].indexes, IndexSet{0});
        }
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0}) << "the carried items are not selected";
    }
}

TEST(ThoughtGroupViewKeyboardMoves, SeveralItemsStopTogetherAtTheOriginAndOneAtZeroRefusesTheLongStep)
{
    MovementModeBoard board({textAt(QRectF(3, 40, 50, 20)), textAt(QRectF(7, 90, 50, 20)),
                             textAt(QRectF(0, 140, 50, 20))});
    board.canvas.selectNoteIndexes(IndexSet{0, 1});
    board.canvas.keyboardMoves().moveSelectedNotesLeft(10);
    ASSERT_EQ(board.source->moves.size(), 1u);
    EXPECT_EQ(board.source->moves[0].positions, (std::vector<QPointF>{QPointF(0, 40), QPointF(4, 90)}));

    // An item already at 0 does not shrink the step, so the others cannot move either.
    board.canvas.selectNoteIndexes(IndexSet{0, 2});
    board.canvas.keyboardMoves().moveSelectedNotesLeft(10);
    EXPECT_EQ(board.source->moves.size(), 1u);
    // Right and down have no limit.
    board.canvas.keyboardMoves().moveSelectedNotesDown(1e6);
    ASSERT_EQ(board.source->moves.size(), 2u);
    EXPECT_EQ(board.source->moves[1].positions, (std::vector<QPointF>{QPointF(3, 1e6 + 40), QPointF(0, 1e6 + 140)}));
}

TEST(ThoughtGroupViewKeyboardMoves, TheLeadingItemScrollsIntoView)
{
    MovementModeBoard board({textAt(QRectF(100, 100, 100, 30)), textAt(QRectF(2500, 2400, 100, 30))});
    ShownScrollView scroll(board.canvas);
    ASSERT_TRUE(scroll.shown);
    board.canvas.selectNoteIndexes(IndexSet{0, 1});

    board.canvas.keyboardMoves().moveSelectedNotesRight(1);
    EXPECT_TRUE(board.canvas.visibleRect().intersects(QRectF(2500, 2400, 100, 30)));
    board.canvas.keyboardMoves().moveSelectedNotesUp(1);
    EXPECT_TRUE(board.canvas.visibleRect().intersects(QRectF(100, 100, 100, 30)));
}

TEST(ThoughtGroupViewKeyboardMoves, WithNothingSelectedTheArrowsScrollTenPointsAndNeverPastTheOrigin)
{
    // The far note keeps the board large when showing the scroll view lays it out again.
    MovementModeBoard board({textAt(QRectF(20, 20, 100, 30)), textAt(QRectF(2700, 2700, 100, 30))});
    ShownScrollView scroll(board.canvas);
    ASSERT_TRUE(scroll.shown);

    // At the top-left corner left and up do nothing; a step that would pass 0 is not made at all.
    board.canvas.move(Direction::left);
    board.canvas.move(Direction::top, true);
    EXPECT_EQ(board.canvas.visibleRect().topLeft(), QPointF(0, 0));
    board.canvas.move(Direction::right);
    board.canvas.move(Direction::right, true);
    board.canvas.move(Direction::bottom, true);
    EXPECT_EQ(board.canvas.visibleRect().topLeft(), QPointF(20, 10)) << "always 10 points, Shift or not";
    board.canvas.scrollPoint(QPointF(5, 25));
    board.canvas.keyboardMoves().moveSelectedNotesLeft(37);
    board.canvas.keyboardMoves().moveSelectedNotesUp(37);
    EXPECT_EQ(board.canvas.visibleRect().topLeft(), QPointF(5, 15)) << "no partial step; the distance is ignored";
    EXPECT_TRUE(board.source->moves.empty());
}

TEST(ThoughtGroupViewKeyboardMoves, ALockedBoardAlwaysSelectsAndAStaticPreviewIgnoresArrows)
{
    MovementModeBoard board({textAt(QRectF(0, 0, 100, 30)), textAt(QRectF(200, 0, 100, 30))});
    board.canvas.setIsEditable(false);
    board.canvas.selectNoteIndexes(IndexSet{0});
    board.canvas.move(Direction::right);
    EXPECT_TRUE(board.source->moves.empty());
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});

    board.canvas.setIsStaticPreview(true);
    BeepCounter beeps;
    board.canvas.move(Direction::left);
    board.canvas.keyboardMoves().moveSelectedNotesLeft(1);
    EXPECT_TRUE(board.source->directionsAsked.size() == 1u) << "the preview asks nothing";
    EXPECT_EQ(beeps.count(), 0);
}

TEST(ThoughtGroupViewKeyboardMoves, AnEmptyBoardBeeps)
{
    View canvas;
    auto source = installMoving(canvas, {});
    for (const bool movementMode : {false, true}) {
        canvas.setArrowKeysMoveNotes(movementMode);
        BeepCounter beeps;
        canvas.move(Direction::bottom);
        EXPECT_EQ(beeps.count(), 1);
    }
}

TEST(ThoughtGroupViewKeyboardMoves, SelectionModeTakesTheDelegatesNoteElseTheNextInTheDirectionsOrder)
{
    // Three notes in a row and one below them.
    View canvas;
    auto source = installMoving(canvas, {textAt(QRectF(0, 0, 100, 30)), textAt(QRectF(200, 0, 100, 30)),
                                         textAt(QRectF(400, 0, 100, 30)), textAt(QRectF(200, 300, 100, 30))});
    struct Case {
        const char* name;
        IndexSet selected;
        Direction direction;
        bool shift;
        qint64 delegateAnswer;
        IndexSet expected;
    };
    const Case cases[] = {
        {"the delegate's note", IndexSet{0}, Direction::bottom, false, 3, IndexSet{3}},
        {"the delegate's note added with Shift", IndexSet{0}, Direction::bottom, true, 3, IndexSet{0, 3}},
        {"the next note to the right", IndexSet{1}, Direction::right, false, -1, IndexSet{2}},
        {"the next note added with Shift", IndexSet{1}, Direction::right, true, -1, IndexSet{1, 2}},
        {"the furthest selected note, last in order, again", IndexSet{0, 2}, Direction::right, false, -1, IndexSet{2}},
        {"the last note kept with Shift", IndexSet{0, 2}, Direction::right, true, -1, IndexSet{0, 2}},
        {"nothing selected, right: the left-most note", IndexSet(), Direction::right, false, -1, IndexSet{0}},
        {"nothing selected, down: the top-most note", IndexSet(), Direction::bottom, false, -1, IndexSet{0}},
        {"nothing selected, up: the bottom-most note", IndexSet(), Direction::top, false, -1, IndexSet{3}},
        {"nothing selected, left: the right-most note", IndexSet(), Direction::left, false, -1, IndexSet{2}},
    };
    for (const Case& c : cases) {
        canvas.selectNoteIndexes(c.selected);
        source->nextNote = c.delegateAnswer;
        source->directionsAsked.clear();
        canvas.move(c.direction, c.shift);
        EXPECT_EQ(canvas.selectedNoteIndexes(), c.expected) << c.name;
        EXPECT_EQ(source->directionsAsked, std::vector<Direction>{c.direction}) << c.name;
    }
    EXPECT_TRUE(source->moves.empty());
}

TEST(ThoughtGroupViewKeyboardMoves, SelectionModeScrollsTheChosenNoteIntoView)
{
    View canvas;
    auto source = installMoving(canvas, {textAt(QRectF(2000, 1500, 100, 30)), textAt(QRectF(2400, 1500, 100, 30))});
    ShownScrollView scroll(canvas);
    ASSERT_TRUE(scroll.shown);
    canvas.move(Direction::right);
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{0});
    EXPECT_TRUE(canvas.visibleRect().intersects(QRectF(2000, 1500, 100, 30)));
}
