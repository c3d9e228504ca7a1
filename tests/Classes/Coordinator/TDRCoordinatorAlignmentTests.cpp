// Stacking the selection under its first note, aligning it to the first note's edges and
// distributing it with equal gaps.
#include "Classes/Coordinator/ArrangingTestSupport.h"

#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <gtest/gtest.h>

#include <map>

using namespace tdr;
using namespace tdrtest;

namespace {

// Note 0 at (10, 300) 121 × 30, the reference 1 at (100, 50) 200 × 40, note 2 at (400, 10) 80
// wide in the model but laid out 90 wide, 60 high; 1 selected first.
std::unique_ptr<CoordinatedBoard> alignmentBoard()
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::text, 0, QRectF(10, 300, 121, 30)),
        placedNote(Kind::text, 1, QRectF(100, 50, 200, 40)),
        placedNote(Kind::text, 2, QRectF(400, 10, 80, 60)),
    });
    // Heights are looked up by unique ID, and at() throws for an ID that is not listed, so a note
    // added to this board needs an entry here too.
    const std::map<qint64, double> heights{{0, 30}, {1, 40}, {2, 60}};
    layOutArranged(*board, [heights](const TDRNote& note, double) { return heights.at(note.uniqueID()); });
    // Widened after the layout, and in the canvas frame alone, so the model's 80 and the frame's
    // 90 differ. The cases for right and for horizontal centring depend on this difference to show
    // which width each one uses.
    board->canvas->frames[2].setWidth(90);
    board->canvas->selection = IndexSet{0, 1, 2};
    // The anchor is the index of the note selected first. It is set apart from the selection
    // because an index set has no record of the order of clicks.
    board->canvas->anchor = 1;
    return board;
}

// Notes 40 high (unless `heights` says otherwise) at the x and y given, 50 wide unless given.
std::unique_ptr<CoordinatedBoard> boardAt(const std::vector<QRectF>& frames)
{
    DataStore::Notes notes;
    std::map<qint64, double> heights;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Unique IDs equal the drawing indexes on these boards, so a test can use one number for
        // both.
        notes.push_back(placedNote(Kind::text, qint64(i), frames[i]));
        heights[qint64(i)] = frames[i].height();
    }
    auto board = std::make_unique<CoordinatedBoard>(std::move(notes));
    // The lambda keeps its own copy of the map, so it stays usable after this function has
    // returned.
    layOutArranged(*board, [heights](const TDRNote& note, double) { return heights.at(note.uniqueID()); });
    // The range includes both ends, hence the minus one: three frames select indexes 0 to 2. The
    // anchor is left for the test to set where it matters.
    board->canvas->selection = IndexSet::fromRange(0, qint64(frames.size()) - 1);
    return board;
}

} // namespace

// The tag picks the edge or centre line, and the other coordinate of each note stays as it was.
// Results may be fractional, such as 139.5, unlike in distribution, which rounds.
TEST(TDRCoordinatorAlignment, EachTagAlignsToTheFirstSelectedNoteWithoutRounding)
{
    struct Case {
        qint64 tag;
        QPointF note0;
        QPointF note2;
    };
    // The reference spans x 100 to 300 and y 50 to 90. Right: 300 - 121 = 179 and 300 - 80 = 220.
    // Bottom: 90 - 30 = 60 and 90 - 60 = 30. Centred across, about x 200: 200 - 60.5 = 139.5 and
    // 200 - 45 = 155. Centred down, about y 70: 70 - 15 = 55 and 70 - 30 = 40.
    const Case cases[] = {
        {0, {100, 300}, {100, 10}},   // left
        {1, {179, 300}, {220, 10}},   // right: the model widths 121 and 80, not the frames
        {2, {10, 50}, {400, 50}},     // top
        {3, {10, 60}, {400, 30}},     // bottom: the frame heights
        {4, {139.5, 300}, {155, 10}}, // centre horizontally: the frame widths 121 and 90
        {5, {10, 55}, {400, 40}},     // centre vertically
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
        const CommandSender sender = menuItem(c.tag);
        board->coordinator->alignSelectedNotes(&sender);
        EXPECT_EQ(positionAt(*board, 0), c.note0);
        EXPECT_EQ(positionAt(*board, 2), c.note2);
        EXPECT_EQ(positionAt(*board, 1), QPointF(100, 50)) << "the reference never moves";
        EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Align Notes"));

        board->undo->undo();
        EXPECT_EQ(positionAt(*board, 0), QPointF(10, 300));
        EXPECT_EQ(positionAt(*board, 2), QPointF(400, 10));
        EXPECT_FALSE(board->undo->canUndo()) << "one step";
        board->undo->redo();
        EXPECT_EQ(positionAt(*board, 0), c.note0);
    }
}

TEST(TDRCoordinatorAlignment, AControlsTagCountsAndTheReferenceIsTheFirstSelectedNotTheLowest)
{
    std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
    // Index 2 is the highest of the three selected, so taking the lowest index as reference would
    // give x 10 instead of 400.
    board->canvas->anchor = 2;
    const CommandSender slider{.kind = CommandSender::Kind::control, .tag = 0};
    board->coordinator->alignSelectedNotes(&slider);
    EXPECT_EQ(positionAt(*board, 0).x(), 400);
    EXPECT_EQ(positionAt(*board, 1).x(), 400);
    EXPECT_EQ(positionAt(*board, 2).x(), 400);
}

// Each refusal gives one beep and leaves the undo stack empty. Tags outside 0 to 5 are refused, as
// are a missing sender, a selection of one note and a board that is not editable.
TEST(TDRCoordinatorAlignment, RefusalsBeepAndChangeNothing)
{
    // Tag 0 would mean left for a menu item or control. The sender's kind has to be checked before
    // its tag, or this one would align the notes.
    const CommandSender program{.kind = CommandSender::Kind::program, .tag = 0};
    const CommandSender tagSix = menuItem(6);
    const CommandSender tagMinusOne = menuItem(-1);
    const CommandSender left = menuItem(0);
    struct Case {
        const char* what;
        const CommandSender* sender;
        std::function<void(CoordinatedBoard&)> setUp;
    };
    const Case cases[] = {
        {"no sender", nullptr, {}},
        {"a sender of the program's own has no tag", &program, {}},
        {"tag 6", &tagSix, {}},
        {"tag -1", &tagMinusOne, {}},
        {"one note", &left, [](CoordinatedBoard& b) { b.canvas->selection = IndexSet(1); }},
        {"a locked board", &left, [](CoordinatedBoard& b) { b.canvas->editable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
        // The first four cases have no setup, and calling an empty std::function throws.
        if (c.setUp)
            c.setUp(*board);
        BeepCounter beeps;
        board->coordinator->alignSelectedNotes(c.sender);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(positionAt(*board, 0), QPointF(10, 300));
        EXPECT_FALSE(board->undo->canUndo());
    }
}

// Board indexes end at 2, so 7 has no note. The whole command stops, and note 0 stays put although
// it could have been aligned. Unlike the refusals above, this makes no sound.
TEST(TDRCoordinatorAlignment, ASelectedIndexWithoutANoteStopsSilently)
{
    std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
    board->canvas->selection = IndexSet{0, 1, 7};
    BeepCounter beeps;
    const CommandSender left = menuItem(0);
    board->coordinator->alignSelectedNotes(&left);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(positionAt(*board, 0), QPointF(10, 300));
    EXPECT_FALSE(board->undo->canUndo());
}

TEST(TDRCoordinatorAlignment, AlreadyAlignedRegistersNoMoveAndRenamesNoEarlierStep)
{
    std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
    // Puts notes 0 and 2 on the reference's left edge, x 100, as a step of its own. Aligning left
    // then has nothing to move, and must not set its action name either, since that would relabel
    // this earlier step.
    board->coordinator->setPositions({QPointF(100, 300), QPointF(100, 10)}, IndexSet{0, 2}, true);
    ASSERT_EQ(board->undo->undoActionName(), QStringLiteral("Move Notes"));
    const CommandSender left = menuItem(0);
    board->coordinator->alignSelectedNotes(&left);
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Move Notes"));
    board->undo->undo();
    EXPECT_FALSE(board->undo->canUndo()) << "the alignment left no step of its own";
}

// The command asks the canvas once for first responder, which ends editing in place before the
// notes move.
TEST(TDRCoordinatorAlignment, AnEditInPlaceEndsFirst)
{
    std::unique_ptr<CoordinatedBoard> board = alignmentBoard();
    board->canvas->editedIndex = 0;
    const CommandSender left = menuItem(0);
    board->coordinator->alignSelectedNotes(&left);
    EXPECT_EQ(board->canvas->firstResponderRequests.size(), 1u);
}

// A note on a magnetic shape follows by the shape's own offset, though it is not selected. Shape 0
// goes from x 200 to 20, an offset of -180, so note 2 goes from 210 to 30. Undo has to bring the
// carried note back as well.
TEST(TDRCoordinatorAlignment, AMovedMagneticShapeTakesItsItemsAlongAndOthersStay)
{
    // Shape 0 is magnetic with note 2 on it; shape 3 is not, with note 4 on it.
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::shape, 0, QRectF(200, 200, 100, 100)),
        placedNote(Kind::text, 1, QRectF(20, 20, 100, 40)),
        placedNote(Kind::text, 2, QRectF(210, 210, 50, 40)),
        placedNote(Kind::shape, 3, QRectF(500, 200, 100, 100)),
        placedNote(Kind::text, 4, QRectF(510, 210, 50, 40)),
    });
    layOutArranged(*board);
    // The map runs from a shape's index to the indexes of the items on it. Shape 3 gets no entry,
    // so note 4 stays behind even though it lies within that shape's frame.
    board->canvas->stuck.insert(0, IndexSet(2));
    board->canvas->selection = IndexSet{0, 1, 3};
    board->canvas->anchor = 1;
    const CommandSender left = menuItem(0);
    board->coordinator->alignSelectedNotes(&left);
    EXPECT_EQ(positionAt(*board, 0), QPointF(20, 200));
    EXPECT_EQ(positionAt(*board, 2), QPointF(30, 210)) << "moved with its shape";
    EXPECT_EQ(positionAt(*board, 3), QPointF(20, 200));
    EXPECT_EQ(positionAt(*board, 4), QPointF(510, 210)) << "not magnetic: stays";
    board->undo->undo();
    EXPECT_EQ(positionAt(*board, 2), QPointF(210, 210));
}

// The notes take the reference's x and are placed downwards from its bottom edge: 20 + 40 + 6 = 66
// for note 0, then 66 + 40 + 6 = 112 for note 2. Note 0 comes first because it is nearer, although
// note 2 lies higher on the board.
TEST(TDRCoordinatorStackSelected, StacksUnderTheFirstSelectedNote)
{
    std::unique_ptr<CoordinatedBoard> board = boardAt({QRectF(300, 300, 50, 40), QRectF(20, 20, 80, 40),
                                                       QRectF(500, 100, 60, 30)});
    board->canvas->anchor = 1;
    board->coordinator->stackSelectedNotes();
    EXPECT_EQ(positionAt(*board, 1), QPointF(20, 20));
    // Nearest first, each 6 points under the one above.
    EXPECT_EQ(positionAt(*board, 0), QPointF(20, 66));
    EXPECT_EQ(positionAt(*board, 2), QPointF(20, 112));
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Stack Notes"));
}

// Stacking needs at least two selected notes, no shape among them and an editable board. Note 1
// already sits 6 points under note 0, at 20 + 40 + 6 = 66; such a neighbour does not make up for a
// selection of one.
TEST(TDRCoordinatorStackSelected, RefusalsBeepOnceAndMoveNothing)
{
    struct Case {
        const char* what;
        std::function<void(CoordinatedBoard&)> setUp;
    };
    const Case cases[] = {
        {"one note, even with a note stacked under it", [](CoordinatedBoard& b) { b.canvas->selection = IndexSet(0); }},
        {"a shape among them", [](CoordinatedBoard& b) { b.canvas->selection = IndexSet{0, 2}; }},
        {"a locked board", [](CoordinatedBoard& b) { b.canvas->editable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
            placedNote(Kind::text, 0, QRectF(20, 20, 100, 40)), placedNote(Kind::text, 1, QRectF(20, 66, 100, 40)),
            placedNote(Kind::shape, 2, QRectF(300, 300, 100, 100))});
        layOutArranged(*board);
        // This is the default selection. The first two cases replace it, while the locked board
        // keeps it, so there the lock alone is the cause of the refusal.
        board->canvas->selection = IndexSet{0, 1};
        c.setUp(*board);
        BeepCounter beeps;
        board->coordinator->stackSelectedNotes();
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(positionAt(*board, 1), QPointF(20, 66));
        EXPECT_FALSE(board->undo->canUndo());
    }
}

// Notes are sorted by their top edges, then spread so that the gaps are equal. The union runs from
// 0 to 340 and the heights add up to 100, which leaves 240 for two gaps. The middle note goes to 0
// + 40 + 120 = 160, and the next to 160 + 20 + 120 = 300, where it already was.
TEST(TDRCoordinatorDistribution, VerticallyOrdersByTopEdgesNotDrawingOrder)
{
    // In drawing order: bottom, top, middle.
    std::unique_ptr<CoordinatedBoard> board = boardAt({QRectF(10, 300, 50, 40), QRectF(20, 0, 50, 40),
                                                       QRectF(30, 100, 50, 20)});
    const CommandSender vertically = menuItem(1);
    board->coordinator->distributeSelectedNotes(&vertically);
    // Union 340 high, notes 100: gaps of 120.
    EXPECT_EQ(positionAt(*board, 1), QPointF(20, 0));
    EXPECT_EQ(positionAt(*board, 2), QPointF(30, 160));
    EXPECT_EQ(positionAt(*board, 0), QPointF(10, 300));
    // The name is singular because just the middle note changes place, although three are
    // selected.
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Move Note")) << "the move's own name";
    board->undo->undo();
    EXPECT_EQ(positionAt(*board, 2), QPointF(30, 100));
}

// The gap is the union's width less the sum of the widths, divided by the number of notes less
// one. It is negative when the notes are wider than the union, and they then overlap by equal
// amounts. A running coordinate carries on from note to note, and each placed value is rounded.
TEST(TDRCoordinatorDistribution, PositionsAlongTheAxis)
{
    struct Case {
        const char* what;
        std::vector<QRectF> frames;
        std::vector<double> xs;
    };
    // First row: the gap is (111 - 30) / 2 = 40.5, so the second note is at 50.5, placed at 51.
    // The third counts on from 50.5, not 51, and lands on 101; from 51 it would be 101.5 and round
    // to 102. Fourth row: the gap is (102 - 210) / 2 = -54, so the second note would be at 10 - 54
    // = -44. It keeps its own 1, and the third follows at 1 + 100 - 54 = 47.
    const Case cases[] = {
        {"a halfway coordinate rounds away from zero",
         {QRectF(0, 0, 10, 40), QRectF(30, 50, 10, 40), QRectF(101, 100, 10, 40)},
         {0, 51, 101}},
        {"two notes: the other's right edge on the union's", {QRectF(0, 0, 40, 40), QRectF(30, 50, 100, 40)}, {0, 30}},
        {"two notes in reverse", {QRectF(200, 0, 40, 40), QRectF(0.25, 50, 100, 40)}, {200, 0}},
        {"a computed coordinate below 0 keeps the note's own, the next from it",
         {QRectF(0, 0, 10, 40), QRectF(1, 50, 100, 40), QRectF(2, 100, 100, 40)},
         {0, 1, 47}},
        {"one note is made integral", {QRectF(10.5, 0, 10, 40)}, {11}},
        {"a negative half rounds down", {QRectF(-10.5, 0, 10, 40)}, {-11}},
        {"equal keys keep index order", {QRectF(0, 0, 20, 40), QRectF(0, 50, 30, 40), QRectF(100, 100, 20, 40)},
         {0, 45, 100}},
    };
    // In the last row both left edges are 0, so the sort must be stable. The gap is (120 - 70) / 2
    // = 25, which puts note 1 at 20 + 25 = 45; with the two swapped, note 0 would end at 55
    // instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CoordinatedBoard> board = boardAt(c.frames);
        const CommandSender horizontally = menuItem(0);
        board->coordinator->distributeSelectedNotes(&horizontally);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(positionAt(*board, qint64(i)).x(), c.xs[i]) << i;
            EXPECT_EQ(positionAt(*board, qint64(i)).y(), c.frames[i].y()) << "the other axis stays";
        }
    }
}

// Unlike alignment, an unknown tag, a sender without a tag or no sender at all ends the command
// without a beep. A beep is kept for a valid tag that meets an empty selection or a locked board.
TEST(TDRCoordinatorDistribution, OtherTagsAreSilentAnEmptySelectionOrALockedBoardBeeps)
{
    std::unique_ptr<CoordinatedBoard> board = boardAt({QRectF(0, 0, 10, 40), QRectF(30, 50, 10, 40),
                                                       QRectF(101, 100, 10, 40)});
    BeepCounter beeps;
    const CommandSender two = menuItem(2);
    const CommandSender program{.kind = CommandSender::Kind::program, .tag = 0};
    board->coordinator->distributeSelectedNotes(&two);
    board->coordinator->distributeSelectedNotes(&program);
    board->coordinator->distributeSelectedNotes(nullptr);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(board->undo->canUndo());

    const CommandSender horizontally = menuItem(0);
    board->canvas->selection = IndexSet();
    board->coordinator->distributeSelectedNotes(&horizontally);
    EXPECT_EQ(beeps.count(), 1);
    // The selection is restored before locking, so the second beep comes from the lock and not
    // from the empty selection. The counter adds up over the whole test, hence 2.
    board->canvas->selection = IndexSet{0, 1, 2};
    board->canvas->editable = false;
    board->coordinator->distributeSelectedNotes(&horizontally);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(board->undo->canUndo());
}

// Distribution carries items along as alignment does. The shape goes to 50 + 125 = 175, an offset
// of 115, so note 2 on it goes from 70 to 185. Note 2 is not selected, so its width does not count
// towards the sum of 200.
TEST(TDRCoordinatorDistribution, AMovedMagneticShapeTakesItsItemsAlong)
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        placedNote(Kind::text, 0, QRectF(0, 0, 50, 40)),
        placedNote(Kind::shape, 1, QRectF(60, 100, 100, 100)),
        placedNote(Kind::text, 2, QRectF(70, 110, 50, 40)),
        placedNote(Kind::text, 3, QRectF(400, 0, 50, 40)),
    });
    layOutArranged(*board);
    board->canvas->stuck.insert(1, IndexSet(2));
    board->canvas->selection = IndexSet{0, 1, 3};
    const CommandSender horizontally = menuItem(0);
    board->coordinator->distributeSelectedNotes(&horizontally);
    // Union 450 wide, notes 200: gaps of 125; the shape goes to 175.
    EXPECT_EQ(positionAt(*board, 1), QPointF(175, 100));
    EXPECT_EQ(positionAt(*board, 2), QPointF(185, 110));
    // The name is plural although the shape is the one selected note that moves: notes 0 and 3
    // stay at the ends, and the carried note 2 counts as the second.
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Move Notes"));
}
