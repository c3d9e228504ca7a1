// Stacking notes into a column under a note, closing the gaps leaving notes open in their stacks,
// and carrying a stack along to another note.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>

using namespace tdr;
using namespace tdrtest;

namespace {

// Lays the board out at each note's position and width, now and on every reload, with the
// height kept for its unique id (a shape: its shape height).
void layOutWithHeights(CoordinatedBoard& board, std::map<qint64, double> heights)
{
    // The lambda holds pointers to the canvas and the store, not a reference to board:
    // targetAndThree() returns its board by value, and a reference to the local could dangle. The
    // heights are copied into the lambda for the same reason.
    FakeCoordinatorCanvas* canvas = board.canvas.get();
    DataStore* store = board.manager->dataStore().get();
    canvas->onReload = [canvas, store, heights]() {
        // The frames are rebuilt from the store on each reload, so they follow the positions that
        // a command has just set.
        canvas->frames.clear();
        qint64 index = 0;
        for (const std::shared_ptr<TDRNote>& note : store->notes()) {
            const bool shape = note->itemType() == TDRNote::NoteType::shape;
            // Heights are looked up by unique id, not by index, so they stay with their notes when
            // the two differ. at() throws for an id that is not listed, so a text note needs an
            // entry while a shape does not.
            const double height = shape ? note->shapeHeight() : heights.at(note->uniqueID());
            canvas->frames[index++] = QRectF(note->position(), QSizeF(note->width(), height));
        }
    };
    // The first layout is run by hand, so that frames exist before a test calls the coordinator.
    canvas->onReload();
}

// The position in the store, not the frame on the canvas.
QPointF at(const CoordinatedBoard& board, qint64 index) { return board.store().noteAt(index)->position(); }

// T (0) at (100, 50), 200 × 40; A (1), B (2), C (3) scattered, 30, 45 and 30 high, A nearest.
CoordinatedBoard targetAndThree()
{
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 200, 40)),
                            placedNote(Kind::text, 1, QRectF(400, 300, 120, 30)),
                            placedNote(Kind::text, 2, QRectF(500, 400, 150, 45)),
                            placedNote(Kind::text, 3, QRectF(600, 500, 80, 30))});
    layOutWithHeights(board, {{0, 40}, {1, 30}, {2, 45}, {3, 30}});
    return board;
}

} // namespace

TEST(TDRCoordinatorStacking, NotesStackUnderTheTargetNearestFirstAsOneStep)
{
    CoordinatedBoard board = targetAndThree();
    board.coordinator->stackNotes(IndexSet{1, 2, 3}, 0);
    // Each top is the bottom of the note above plus 6: 50 + 40 + 6 = 96, then 96 + 30 + 6 = 132,
    // then 132 + 45 + 6 = 183.
    EXPECT_EQ(at(board, 1), QPointF(100, 96));
    EXPECT_EQ(at(board, 2), QPointF(100, 132));
    EXPECT_EQ(at(board, 3), QPointF(100, 183));
    EXPECT_EQ(board.store().noteAt(2)->width(), 150) << "each keeps its width";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Stack Notes"));

    board.undo->undo();
    EXPECT_EQ(at(board, 1), QPointF(400, 300));
    EXPECT_EQ(at(board, 2), QPointF(500, 400));
    EXPECT_EQ(at(board, 3), QPointF(600, 500));
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    // The redo is checked on the lowest note, whose place depends on the heights of all the notes
    // above it.
    board.undo->redo();
    EXPECT_EQ(at(board, 3), QPointF(100, 183));
}

TEST(TDRCoordinatorStacking, RightToLeftTheRightEdgesLineUp)
{
    CoordinatedBoard board = targetAndThree();
    board.coordinator->setUsesRightToLeftTextDirection(true);
    // Leaves the undo stack empty after the change of direction, so that the stacking starts from
    // a clean one.
    board.undo->removeAllActions();
    board.coordinator->stackNotes(IndexSet{1, 2, 3}, 0);
    // The target's right edge is 100 + 200 = 300, and each note's left is that less its own width:
    // 180, 150 and 220. The tops are the same as from left to right.
    EXPECT_EQ(at(board, 1), QPointF(300 - 120, 96));
    EXPECT_EQ(at(board, 2), QPointF(300 - 150, 132));
    EXPECT_EQ(at(board, 3), QPointF(300 - 80, 183));
}

TEST(TDRCoordinatorStacking, TheStackCommandKeepsTheTargetAndTheTopMostIsTheTargetForMinusOne)
{
    // The target among the notes stays where it is.
    CoordinatedBoard board = targetAndThree();
    // The target is in the set too. It must not be placed under itself, so only 1 and 2 form the
    // column.
    board.coordinator->stackNotes(IndexSet{0, 1, 2}, 0);
    EXPECT_EQ(at(board, 0), QPointF(100, 50));
    EXPECT_EQ(at(board, 1), QPointF(100, 96));
    EXPECT_EQ(at(board, 2), QPointF(100, 132));

    CoordinatedBoard topMost = targetAndThree();
    // With -1 the target is chosen among the given notes. Note 0 lies higher, but it is not in the
    // set, so 1 at y 300 is taken and 2 goes to 300 + 30 + 6 = 336.
    topMost.coordinator->stackNotes(IndexSet{1, 2}, -1);
    EXPECT_EQ(at(topMost, 1), QPointF(400, 300)) << "1 is the top-most and stays";
    EXPECT_EQ(at(topMost, 2), QPointF(400, 336));
}

TEST(TDRCoordinatorStacking, TheTargetsOldStackContinuesBelowTheNewNotes)
{
    // D (3) and E (4) hang under T, E listed first but lower; A (1) and B (2) elsewhere.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 200, 40)),
                            placedNote(Kind::text, 1, QRectF(400, 300, 200, 30)),
                            placedNote(Kind::text, 2, QRectF(400, 400, 200, 30)),
                            placedNote(Kind::text, 4, QRectF(100, 132, 200, 20)),
                            placedNote(Kind::text, 3, QRectF(100, 96, 200, 30))});
    // The keys are unique ids. Index 3 has id 4 and is 20 high, while index 4 has id 3 and is 30
    // high, so a mix-up of index and id would change the places below.
    layOutWithHeights(board, {{0, 40}, {1, 30}, {2, 30}, {3, 30}, {4, 20}});
    board.coordinator->stackNotes(IndexSet{1, 2}, 0);
    // The new notes take 96 and 132, directly under the target. The old stack follows from 132 +
    // 30 + 6 = 168 in its order on the board, so index 4 comes before index 3.
    EXPECT_EQ(at(board, 1), QPointF(100, 96));
    EXPECT_EQ(at(board, 2), QPointF(100, 132));
    EXPECT_EQ(at(board, 4), QPointF(100, 168)) << "D, the upper of the old stack";
    EXPECT_EQ(at(board, 3), QPointF(100, 204)) << "then E";
    board.undo->undo();
    // Undo also returns the old stack, which was moved without being among the notes given.
    EXPECT_EQ(at(board, 3), QPointF(100, 132));
    EXPECT_EQ(at(board, 4), QPointF(100, 96));
}

TEST(TDRCoordinatorStacking, ANoteAlreadyUnderTheTargetIsPlacedOnceInTheColumn)
{
    // D (2) and E (3) hang under T; A (1) elsewhere. Stacking A and D: D stays first (nearest),
    // A follows, and only E continues the column, with no hole and no note twice.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 200, 40)),
                            placedNote(Kind::text, 1, QRectF(400, 300, 200, 30)),
                            placedNote(Kind::text, 2, QRectF(100, 96, 200, 30)),
                            placedNote(Kind::text, 3, QRectF(100, 132, 200, 30))});
    layOutWithHeights(board, {{0, 40}, {1, 30}, {2, 30}, {3, 30}});
    // D is both a note to stack and part of the target's old stack. If it were taken in both
    // roles, it would be placed twice and leave a hole at one of the places.
    board.coordinator->stackNotes(IndexSet{1, 2}, 0);
    EXPECT_EQ(at(board, 2), QPointF(100, 96));
    EXPECT_EQ(at(board, 1), QPointF(100, 132));
    // E follows A: 132 + 30 + 6 = 168.
    EXPECT_EQ(at(board, 3), QPointF(100, 168));
}

TEST(TDRCoordinatorStacking, AGapLeftInAnotherStackClosesWithinTheSameStep)
{
    // X (1), Y (2), A (3), Z (4) stacked at x = 500; T (0) elsewhere.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 200, 40)),
                            placedNote(Kind::text, 1, QRectF(500, 10, 100, 30)),
                            placedNote(Kind::text, 2, QRectF(500, 46, 100, 30)),
                            placedNote(Kind::text, 3, QRectF(500, 82, 100, 50)),
                            placedNote(Kind::text, 4, QRectF(500, 138, 100, 30)),
                            placedNote(Kind::text, 5, QRectF(800, 600, 100, 30))});
    layOutWithHeights(board, {{0, 40}, {1, 30}, {2, 30}, {3, 50}, {4, 30}, {5, 30}});
    // Note 5 is there because stacking needs at least two notes. It lies farther from the target
    // than A, so A gets the first place in the column.
    board.coordinator->stackNotes(IndexSet{3, 5}, 0);
    // A is 50 high, so Z rises by 56 to 82, the place A had. Z is not among the stacked notes, yet
    // its move belongs to the same undo step.
    EXPECT_EQ(at(board, 4), QPointF(500, 138 - 56)) << "Z moves up by A's height + 6";
    EXPECT_EQ(at(board, 3), QPointF(100, 96));
    board.undo->undo();
    EXPECT_EQ(at(board, 4), QPointF(500, 138));
    EXPECT_EQ(at(board, 3), QPointF(500, 82));
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorStacking, AnOrderNamingExactlyTheNotesIsFollowed)
{
    struct Case {
        const char* name;
        // The order passed to stackNotes(). It counts only if, with repeats dropped, it names
        // exactly the notes being stacked.
        std::vector<qint64> order;
        std::vector<qint64> column; // top to bottom
    };
    // In {2, 3, 2, 1} the first mention decides, giving 2, 3, 1. An order that lacks a note, or
    // names 0 which is not being stacked, is ignored as a whole and the nearest note comes first.
    const Case cases[] = {
        {"its own order", {3, 1, 2}, {3, 1, 2}},
        {"listed twice counts once", {2, 3, 2, 1}, {2, 3, 1}},
        {"one lacking", {3, 1}, {1, 2, 3}},
        {"one more", {3, 1, 2, 0}, {1, 2, 3}},
        {"empty", {}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CoordinatedBoard board = targetAndThree();
        board.coordinator->stackNotes(IndexSet{1, 2, 3}, 0, c.order);
        // Starts at the target's own top. Strictly growing tops prove the order without repeating
        // the exact places, which other tests check.
        double lastY = 50;
        for (qint64 index : c.column) {
            EXPECT_GT(at(board, index).y(), lastY) << c.name << " " << index;
            lastY = at(board, index).y();
        }
    }
}

TEST(TDRCoordinatorStacking, RefusalsLeaveTheBoardAndTheUndoStackAlone)
{
    struct Case {
        const char* name;
        IndexSet notes;
        bool editable;
        // A selection that cannot be stacked beeps once, while a locked board refuses silently.
        int beeps;
    };
    const Case cases[] = {
        {"one note", IndexSet{1}, true, 1},
        {"no note", IndexSet{}, true, 1},
        {"a shape among them", IndexSet{1, 4}, true, 1},
        {"a locked board", IndexSet{1, 2}, false, 0},
    };
    for (const Case& c : cases) {
        CoordinatedBoard board = targetAndThree();
        DataStore::Notes notes = board.store().notes().toVector();
        // The shape becomes index 4, which is not its unique id 9. The layout takes its height
        // from the note, so the heights map needs no entry for 9.
        notes.push_back(placedNote(Kind::shape, 9, QRectF(0, 600, 300, 200)));
        board.store().setNotes(notes);
        // The notes were replaced in the store directly, so the layout is run by hand to give the
        // shape a frame.
        board.canvas->onReload();
        board.canvas->editable = c.editable;
        // Read after the setup, so that a reload made by the refused command would show.
        const int reloads = board.canvas->reloadCount;
        BeepCounter beeps;
        // The notes of the locked case, 1 and 2, would stack on an editable board, so there the
        // lock is the one reason to refuse.
        board.coordinator->stackNotes(c.notes, 0);
        EXPECT_EQ(beeps.count(), c.beeps) << c.name;
        EXPECT_FALSE(board.undo->canUndo()) << c.name;
        EXPECT_EQ(board.canvas->reloadCount, reloads) << c.name;
        EXPECT_EQ(at(board, 1), QPointF(400, 300)) << c.name;
    }
}

TEST(TDRCoordinatorStacking, AnEditInPlaceEndsBeforeAnythingMoves)
{
    CoordinatedBoard board = targetAndThree();
    QWidget canvasWidget;
    board.canvas->widget = &canvasWidget;
    // The fake canvas reports note 2, one of the notes to stack, as being edited.
    board.canvas->editedIndex = 2;
    board.coordinator->stackNotes(IndexSet{1, 2}, 0);
    // The edit is ended by asking once for the focus to go to the canvas's own widget.
    ASSERT_EQ(board.canvas->firstResponderRequests.size(), 1u);
    EXPECT_EQ(board.canvas->firstResponderRequests.front(), &canvasWidget);
    EXPECT_EQ(at(board, 1), QPointF(100, 96));
}

TEST(TDRCoordinatorStacking, InsideACallersGroupStackingIsPartOfItsStep)
{
    CoordinatedBoard board = targetAndThree();
    // The outer group holds the move of note 3 and the stacking. If the stacking closed a step of
    // its own, a single undo would leave note 3 at (1, 1).
    board.undo->beginUndoGrouping();
    board.coordinator->setPositions({QPointF(1, 1)}, IndexSet(3), false);
    board.coordinator->stackNotes(IndexSet{1, 2}, 0);
    board.undo->endUndoGrouping();
    // The whole group takes the name given by the stacking.
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Stack Notes"));
    board.undo->undo();
    EXPECT_EQ(at(board, 3), QPointF(600, 500));
    EXPECT_EQ(at(board, 1), QPointF(400, 300));
    EXPECT_FALSE(board.undo->canUndo());
}

// Counts the inverses registered and the names given to the step (each name retitles the
// window's undo item).
class CountingUndoManager : public UndoManager {
public:
    // Counts the call and passes it on, so undo still works as in the base class and the test can
    // check both the numbers and the result.
    void registerUndo(const void* target, std::function<void()> inverse) override
    {
        ++registered;
        UndoManager::registerUndo(target, std::move(inverse));
    }
    void setActionName(const QString& actionName) override
    {
        ++named;
        UndoManager::setActionName(actionName);
    }
    int registered = 0;
    int named = 0;
};

// A column of any length takes its notes' widths and places as one change, named once: a long
// paste stacked under a note does not register and name a width step per note.
TEST(TDRCoordinatorStacking, AColumnTakesItsWidthsAndPlacesInOneChangeNamedOnce)
{
    struct Counts {
        int registered = 0;
        int named = 0;
    };
    // Stacks count notes under a target on a new board, checks the column and its undo, and
    // returns how many inverses and names that took.
    const auto stack = [](int count) {
        DataStore::Notes notes{placedNote(Kind::text, 0, QRectF(100, 50, 200, 40))};
        std::map<qint64, double> heights{{0, 40}};
        for (int k = 1; k <= count; ++k) {
            // The places move away from the target as k grows, so the nearest-first order is the
            // index order. Widths and heights differ from note to note, so a value taken from the
            // wrong note would show.
            notes.push_back(placedNote(Kind::text, k, QRectF(400 + 7 * k, 300 + 11 * k, 100 + k, 30)));
            heights[k] = 20 + k;
        }
        CoordinatedBoard board(std::move(notes));
        layOutWithHeights(board, heights);
        const auto undo = std::make_shared<CountingUndoManager>();
        // Without grouping by event the step does not wait for the end of an event, so undo() can
        // follow directly.
        undo->setGroupsByEvent(false);
        // Replaces the board's own undo manager before the command runs, so the counts cover the
        // whole stacking.
        board.coordinator->setUndoManager(undo);
        const std::vector<QPointF> positionsBefore = valuesOf(board.store(), &TDRNote::position);
        board.coordinator->stackNotes(IndexSet::fromRange(1, count), 0);
        // Copied before undo(), so that nothing registered while undoing is counted.
        const Counts counts{undo->registered, undo->named};
        // Every note under the one before, 6 points apart, keeping its width.
        double y = 96;
        for (qint64 k = 1; k <= count; ++k) {
            EXPECT_EQ(at(board, k), QPointF(100, y)) << k;
            EXPECT_EQ(board.store().noteAt(k)->width(), 100 + k) << k;
            // Note k is 20 + k high: the tops run 96, then 96 + 21 + 6 = 123, then 123 + 22 + 6 =
            // 151.
            y += 20 + double(k) + 6;
        }
        EXPECT_EQ(undo->undoActionName(), QStringLiteral("Stack Notes"));
        undo->undo();
        EXPECT_EQ(valuesOf(board.store(), &TDRNote::position), positionsBefore);
        EXPECT_FALSE(undo->canUndo());
        return counts;
    };
    // The numbers for 3 and 40 notes are compared with each other, not with a fixed value: the
    // cost of a step may change, but it must not grow with the column.
    const Counts few = stack(3);
    const Counts many = stack(40);
    EXPECT_EQ(many.registered, few.registered);
    EXPECT_EQ(many.named, few.named);
}

// ---- Closing gaps and carrying stacks ------------------------------------------------------------------

TEST(TDRCoordinatorStacking, AShortListOfNewPositionsCountsAsNoNewPosition)
{
    // 0 and 1 each head a stack; one new position, overlapping 0's frame, for two leaving notes.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(10, 10, 100, 30)),
                            placedNote(Kind::text, 1, QRectF(300, 10, 100, 30)),
                            placedNote(Kind::text, 2, QRectF(10, 46, 100, 30)),
                            placedNote(Kind::text, 3, QRectF(300, 46, 100, 30))});
    layOutWithHeights(board, {{0, 30}, {1, 30}, {2, 30}, {3, 30}});
    // The single position belongs to note 0, the first of the set, and note 1 is left without one.
    // At (12, 12) note 0 would still overlap its frame from (10, 10) to (110, 40), so it does not
    // count as leaving.
    board.coordinator->adjustStackedPositionsForNotesBeingRemoved(IndexSet{0, 1}, std::vector<QPointF>{QPointF(12, 12)},
                                                                  true);
    EXPECT_EQ(at(board, 2), QPointF(10, 46)) << "0 stays in its place";
    // Note 1 leaves a gap of 30 + 6, so the note under it rises from 46 to 10.
    EXPECT_EQ(at(board, 3), QPointF(300, 10)) << "1 has no new position: its gap closes";
}

TEST(TDRCoordinatorStacking, TheStackAboveANoteIsCarriedToANewNoteAboveIt)
{
    // 0 and 1 sit above 2 (a stack whose bottom is 2); 3, the new note, 35 points above 2.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 10, 100, 30)),
                            placedNote(Kind::text, 1, QRectF(100, 46, 100, 30)),
                            placedNote(Kind::text, 2, QRectF(100, 82, 100, 30)),
                            placedNote(Kind::text, 3, QRectF(100, 47, 100, 30))});
    layOutWithHeights(board, {{0, 30}, {1, 30}, {2, 30}, {3, 30}});
    // The shift is the new note's top less the old one's: 47 - 82 = -35. Note 1 then ends at 11 +
    // 30 = 41, which is 6 points above the new note.
    board.coordinator->moveNotesCurrentlyStackedAboveNote(2, 3, true);
    EXPECT_EQ(at(board, 0), QPointF(100, 10 - 35));
    EXPECT_EQ(at(board, 1), QPointF(100, 46 - 35));
    // The new note is the fixed point and must not move with the stack.
    EXPECT_EQ(at(board, 3), QPointF(100, 47));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
}

TEST(TDRCoordinatorStacking, TheStackAboveIsCarriedByTheTopEdgesOfNotesOfDifferentHeights)
{
    // 0 and 1 sit above 2 (30 high); 3, the new note, is 50 high: the stack keeps its 6 points
    // above the new note's top, whatever the two heights.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 10, 100, 30)),
                            placedNote(Kind::text, 1, QRectF(100, 46, 100, 30)),
                            placedNote(Kind::text, 2, QRectF(100, 82, 100, 30)),
                            placedNote(Kind::text, 3, QRectF(100, 400, 100, 50))});
    layOutWithHeights(board, {{0, 30}, {1, 30}, {2, 30}, {3, 50}});
    // The tops give 400 - 82 = 318. The bottoms would give 450 - 112 = 338 and push the stack 20
    // points too low, into the new note.
    board.coordinator->moveNotesCurrentlyStackedAboveNote(2, 3, true);
    EXPECT_EQ(at(board, 0), QPointF(100, 10 + 318));
    EXPECT_EQ(at(board, 1), QPointF(100, 46 + 318));
    EXPECT_EQ(at(board, 1).y() + 30 + 6, 400.0);
}

TEST(TDRCoordinatorStacking, AVerticalShiftSkipsIndexesWithoutANote)
{
    CoordinatedBoard board = targetAndThree();
    // The set holds index 40 on a board of four notes. It is passed over, and 1 and 3 still move
    // by 12.5.
    board.coordinator->adjustVerticalPositionsOfNotes(IndexSet{1, 3, 40}, 12.5, true);
    EXPECT_EQ(at(board, 1), QPointF(400, 312.5));
    EXPECT_EQ(at(board, 2), QPointF(500, 400));
    EXPECT_EQ(at(board, 3), QPointF(600, 512.5));
    // This shift registers no undo step of its own.
    EXPECT_FALSE(board.undo->canUndo());

    const int reloads = board.canvas->reloadCount;
    // One set of notes but two offsets: the lists do not pair up, so the call neither moves a note
    // nor reloads the canvas.
    board.coordinator->adjustVerticalPositionsOfNotes(std::vector<IndexSet>{IndexSet(1)}, std::vector<double>{1, 2});
    EXPECT_EQ(at(board, 1), QPointF(400, 312.5)) << "lists of different lengths";
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    board.coordinator->adjustVerticalPositionsOfNotes(std::vector<IndexSet>{}, std::vector<double>{});
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1) << "empty lists still reload once";
}

TEST(TDRCoordinatorStacking, TheApplicationsFormsConvertTheirLists)
{
    CoordinatedBoard board = targetAndThree();
    // The order comes as a list of variants and has the same effect as the typed one: 3 at 96,
    // then 1 at 96 + 30 + 6 = 132, then 2 at 132 + 30 + 6 = 168.
    board.coordinator->bridgedStackNotes(IndexSet{1, 2, 3}, 0, QVariantList{3, 1, 2});
    EXPECT_EQ(at(board, 3), QPointF(100, 96));
    EXPECT_EQ(at(board, 1), QPointF(100, 132));
    EXPECT_EQ(at(board, 2), QPointF(100, 168));

    CoordinatedBoard unreadable = targetAndThree();
    // "x" cannot be read as an index, so the order names just 3 and 2. That lacks note 1, so it is
    // ignored as a whole.
    unreadable.coordinator->bridgedStackNotes(IndexSet{1, 2, 3}, 0, QVariantList{3, QStringLiteral("x"), 2});
    EXPECT_EQ(at(unreadable, 1), QPointF(100, 96)) << "an order short of a note: nearest first";

    CoordinatedBoard missing = targetAndThree();
    // Without a set of notes there is nothing to stack, and no undo step may appear.
    missing.coordinator->bridgedStackNotes(std::nullopt, 0, std::nullopt);
    EXPECT_FALSE(missing.undo->canUndo());

    // 0 heads a stack of 1; a new place overlapping 0's frame keeps the gap, none closes it.
    CoordinatedBoard stack({placedNote(Kind::text, 0, QRectF(10, 10, 100, 30)),
                            placedNote(Kind::text, 1, QRectF(10, 46, 100, 30))});
    layOutWithHeights(stack, {{0, 30}, {1, 30}});
    // The place is given as an integer QPoint inside a variant, and it must still be read as a
    // position.
    stack.coordinator->bridgedAdjustStackedPositionsForNotesBeingRemoved(IndexSet(0), QVariantList{QPoint(12, 12)},
                                                                         true);
    EXPECT_EQ(at(stack, 1), QPointF(10, 46));
    // The call above left note 1 at 46, so this one starts from the same board. Without new places
    // the gap of 30 + 6 closes and note 1 moves to 10.
    stack.coordinator->bridgedAdjustStackedPositionsForNotesBeingRemoved(IndexSet(0), std::nullopt, true);
    EXPECT_EQ(at(stack, 1), QPointF(10, 10));
}

TEST(TDRCoordinatorStacking, OnARealCanvasTheEditEndsWithItsTypedTextBeforeTheNotesMove)
{
    DataStore::Notes notes = textNotes(3);
    for (qint64 i = 0; i < 3; ++i) {
        notes[size_t(i)]->setString(QStringLiteral("note %1").arg(i));
        // The notes start at (20, 20), (220, 120) and (420, 220), so 1 is nearer to the target
        // than 2 and comes first in the column.
        notes[size_t(i)]->setPosition(QPointF(20 + 200 * i, 20 + 100 * i));
    }
    RealCanvasBoard board(notes);
    board.canvas->setUndoManager(board.undo);
    board.canvas->resize(900, 700);
    board.canvas->show();
    board.canvas->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board.canvas.get()));
    board.canvas->reloadData();
    board.canvas->editNote(2, nullptr, true, false);
    ASSERT_EQ(board.canvas->editedNoteIndex(), 2);
    QTextCursor cursor(board.canvas->noteEditor()->document());
    cursor.select(QTextCursor::Document);
    // The text is typed into the editor while the edit is still open. Stacking has to end the edit
    // first, so that the text reaches the store and the layout uses the new height.
    cursor.insertText(QStringLiteral("typed while stacking"));

    board.coordinator->stackNotes(IndexSet{0, 1, 2}, 0);
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
    EXPECT_EQ(board.store().noteAt(2)->string(), QStringLiteral("typed while stacking"));
    const QRectF target = board.canvas->rectOfNoteAtIndex(0);
    // The canvas lays frames out on whole points.
    EXPECT_NEAR(board.canvas->rectOfNoteAtIndex(1).top(), target.bottom() + 6.0, 0.5);
    // Measured from the frame of note 1 as laid out, since real text heights are not known
    // beforehand.
    EXPECT_NEAR(board.canvas->rectOfNoteAtIndex(2).top(), board.canvas->rectOfNoteAtIndex(1).bottom() + 6.0, 0.5);
    EXPECT_EQ(board.canvas->rectOfNoteAtIndex(2).left(), target.left());
}
