// Shift-click inside a stack and the arrow keys' next note, answered by the coordinator from the
// stacks and exact connected-note gaps of a real canvas's frames.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Direction = TDRThoughtGroupViewConstants::TextDirection;

// A board of text notes with the frames given (no layout from the store).
struct FramedBoard : RealCanvasBoard {
    // The note count is read from frames in the base initialiser, which runs before the body moves
    // the vector into the canvas.
    explicit FramedBoard(std::vector<QRectF> frames) : RealCanvasBoard(textNotes(int(frames.size())))
    {
        canvas->setAllNoteRects(std::move(frames));
    }

    // Selects on the canvas first, then asks the coordinator; the answer is returned and not
    // applied here. std::nullopt means the coordinator leaves the click to the canvas.
    std::optional<IndexSet> shiftClick(const IndexSet& selection, qint64 clicked)
    {
        canvas->selectNoteIndexes(selection);
        return coordinator->shiftClickSelectionForClickOnNoteAtIndex(*canvas, clicked);
    }
    // The coordinator gets only the canvas and a direction, so the selection has to be in place
    // before the question. -1 means it names no note.
    qint64 next(const IndexSet& selection, Direction direction)
    {
        canvas->selectNoteIndexes(selection);
        return coordinator->nextNoteToSelectInDirection(*canvas, direction);
    }
};

// Notes 0 to 4 stacked top to bottom (40 high, 6 apart) at x 10, and note 5 alone.
FramedBoard stackOfFive()
{
    std::vector<QRectF> frames;
    // The step of 46 is the height 40 plus the gap 6: tops at 10, 56, 102, 148 and 194, so note 0
    // ends at 50 and note 1 starts at 56.
    for (int k = 0; k < 5; ++k)
        frames.emplace_back(10, 10 + 46 * k, 100, 40);
    frames.emplace_back(400, 10, 100, 40);
    return FramedBoard(std::move(frames));
}

} // namespace

TEST(TDRCoordinatorNavigation, ShiftClickInAStackSelectsTheRunToTheNearestSelectedNote)
{
    FramedBoard board = stackOfFive();
    struct Case {
        const char* click;
        IndexSet selection;
        qint64 clicked;
        IndexSet expected;
    };
    // With 0 and 4 selected, a click on 2 is two notes away from both; the tie goes upwards, so 1
    // and 2 join and 3 stays out. In a fully selected stack the click shortens the selection
    // instead: on 2, notes 0 and 1 go and the clicked note stays; on 0 there is no run above, so 1
    // to 4 go.
    const Case cases[] = {
        {"below a selected note", IndexSet(1), 3, IndexSet{1, 2, 3}},
        {"above a selected note", IndexSet(4), 1, IndexSet{1, 2, 3, 4}},
        {"between selected notes: upwards", IndexSet{0, 4}, 2, IndexSet{0, 1, 2, 4}},
        {"the rest of the selection stays", IndexSet{1, 5}, 3, IndexSet{1, 2, 3, 5}},
        {"on a selected note of a full stack: the run above goes", IndexSet{0, 1, 2, 3, 4}, 2, IndexSet{2, 3, 4}},
        {"on the selected top of a full stack: the run below goes", IndexSet{0, 1, 2, 3, 4}, 0, IndexSet(0)},
    };
    // One board can serve every case because shiftClick sets the selection anew before each
    // question.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        EXPECT_EQ(board.shiftClick(c.selection, c.clicked), std::optional<IndexSet>(c.expected));
    }
}

TEST(TDRCoordinatorNavigation, ShiftClickOutsideAStackRunIsTheCanvassOwn)
{
    FramedBoard board = stackOfFive();
    EXPECT_EQ(board.shiftClick(IndexSet(), 2), std::nullopt) << "nothing selected";
    EXPECT_EQ(board.shiftClick(IndexSet(1), 5), std::nullopt) << "a note in no stack";
    EXPECT_EQ(board.shiftClick(IndexSet(5), 2), std::nullopt) << "no note of its stack selected";
}

TEST(TDRCoordinatorNavigation, UpAndDownWalkTheStack)
{
    FramedBoard board = stackOfFive();
    EXPECT_EQ(board.next(IndexSet(1), Direction::bottom), 2);
    EXPECT_EQ(board.next(IndexSet{1, 2}, Direction::bottom), 3) << "from the bottom-most selected note";
    EXPECT_EQ(board.next(IndexSet(4), Direction::bottom), -1) << "the bottom note";
    EXPECT_EQ(board.next(IndexSet(2), Direction::top), 1);
    EXPECT_EQ(board.next(IndexSet{2, 3}, Direction::top), 1) << "from the top-most selected note";
    EXPECT_EQ(board.next(IndexSet(0), Direction::top), -1) << "the top note";
    EXPECT_EQ(board.next(IndexSet(5), Direction::bottom), -1) << "no stack";
}

TEST(TDRCoordinatorNavigation, LeftAndRightGoOnlyToANoteExactly35PointsAway)
{
    // Note 0 at x 300; the others end (left) or start (right) at various gaps from it.
    struct Case {
        const char* gap;
        Direction direction;
        QRectF other;
        qint64 expected;
    };
    // The gap runs between facing edges: 300 - (165 + 100) = 35 on the left, 435 - (300 + 100) =
    // 35 on the right. Height on the board plays no part: the first note lies at y 200 and the
    // fourth ends at y -10, while note 0 spans 10 to 50.
    const Case cases[] = {
        {"35 to the left", Direction::left, QRectF(165, 200, 100, 40), 1},
        {"34.9 to the left", Direction::left, QRectF(165.1, 200, 100, 40), -1},
        {"35.1 to the left", Direction::left, QRectF(164.9, 200, 100, 40), -1},
        {"35 to the right", Direction::right, QRectF(435, -50, 80, 40), 1},
        {"35 to the right, asked to the left", Direction::left, QRectF(435, 10, 80, 40), -1},
        {"36 to the right", Direction::right, QRectF(436, 10, 80, 40), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        FramedBoard board({QRectF(300, 10, 100, 40), c.other});
        EXPECT_EQ(board.next(IndexSet(0), c.direction), c.expected);
    }
}

TEST(TDRCoordinatorNavigation, ARowOfConnectedNotesIsWalkedFromTheSelectionsOuterNote)
{
    // 0, 1 and 2 in a row 35 apart; 3 and 4 both 35 left of 0.
    FramedBoard board({QRectF(300, 10, 100, 40), QRectF(435, 10, 100, 40), QRectF(570, 10, 100, 40),
                       QRectF(165, 60, 100, 40), QRectF(165, 10, 100, 40)});
    // Note 1 ends at 535 and note 2 starts at 570, which is the gap of 35.
    EXPECT_EQ(board.next(IndexSet{0, 1}, Direction::right), 2) << "from the right-most selected note";
    // Notes 3 and 4 both end at 265, 35 before note 0. Note 4 is level with note 0, yet 3 wins, so
    // the index decides and not the vertical distance.
    EXPECT_EQ(board.next(IndexSet{0, 1}, Direction::left), 3) << "the lower index of two";
    EXPECT_EQ(board.next(IndexSet(2), Direction::right), -1);
}

TEST(TDRCoordinatorNavigation, NoDirectionOrNoSelectionLeavesTheChoiceToTheCanvas)
{
    FramedBoard board = stackOfFive();
    EXPECT_EQ(board.next(IndexSet(1), Direction::none), -1);
    // A direction cast from the bare number 4 must be answered like none, although note 1 has
    // stack neighbours both ways.
    EXPECT_EQ(board.next(IndexSet(1), static_cast<Direction>(4)), -1);
    EXPECT_EQ(board.next(IndexSet(), Direction::bottom), -1);
}
