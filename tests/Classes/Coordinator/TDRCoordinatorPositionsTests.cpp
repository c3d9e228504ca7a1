// Moving notes as one undoable step, widening a planned move by what is stuck to moved shapes,
// and closing the gaps deleted notes leave in stacks.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Runs a coordinator against a small board whose canvas and undo manager can be inspected, and
// reads the outcome back from the store. A test builds a board, makes its call, then compares
// positions by index with the undo manager's action names and the canvas's reload count. Planning
// and moving are separate calls: the planner returns positions with matching indexes, and the move
// takes that pair as it stands. Stacks and stuck items come from tables the tests fill on the
// canvas, so a board starts with nothing stuck to a shape unless a test says so.
std::vector<QPointF> positionsOf(const DataStore& store)
{
    return valuesOf(store, &TDRNote::position);
}

// Notes 0, 1, 2 at (0, 0), (100, 0), (200, 0).
CoordinatedBoard threeNotes()
{
    // Ids equal indexes here, so either can be read for the other. The positions are written
    // straight to the notes, which leaves the undo history empty when a test starts.
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2}));
    for (qint64 i = 0; i < 3; ++i)
        board.store().noteAt(i)->setPosition(QPointF(100.0 * double(i), 0));
    return board;
}

} // namespace

TEST(TDRCoordinatorPositions, AMoveIsOneStepUndoneWithAReload)
{
    CoordinatedBoard board = threeNotes();
    // Setting the board up may already have reloaded the canvas, so the tests count from this
    // value and not from zero.
    const int reloads = board.canvas->reloadCount;
    board.coordinator->setPositions({QPointF(5, 6)}, IndexSet(1), true);
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{QPointF(0, 0), QPointF(5, 6), QPointF(200, 0)}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note"));
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);

    // Positions pair with the indexes in ascending order: (1, 1) goes to note 0 and (2, 2) to note
    // 2.
    board.coordinator->setPositions({QPointF(1, 1), QPointF(2, 2)}, IndexSet{0, 2}, false);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1); // stored only; the caller updates the canvas

    board.undo->undo();
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{QPointF(0, 0), QPointF(5, 6), QPointF(200, 0)}));
    EXPECT_EQ(board.canvas->reloadCount, reloads + 2); // the inverse reloads
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Move Notes"));
    // The first undo took back only the move of notes 0 and 2; this one takes back note 1's move,
    // so the two calls were separate steps.
    board.undo->undo();
    EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{QPointF(0, 0), QPointF(100, 0), QPointF(200, 0)}));
    board.undo->redo();
    // One redo replays only the older step, so note 1 is at (5, 6) again and the name to undo is
    // the singular one.
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(5, 6));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note"));
}

TEST(TDRCoordinatorPositions, TheCurrentPositionsChangeNothing)
{
    CoordinatedBoard board = threeNotes();
    const int reloads = board.canvas->reloadCount;
    // Both positions equal the stored ones. Registering a step here would give the user an undo
    // that visibly does nothing.
    board.coordinator->setPositions({QPointF(0, 0), QPointF(200, 0)}, IndexSet{0, 2}, true);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    // A hair's move is a move.
    board.coordinator->setPositions({QPointF(0, 1e-9)}, IndexSet(0), true);
    // A comparison with a tolerance of, say, a millionth of a point would take 1e-9 for no change
    // and register no step.
    EXPECT_TRUE(board.undo->canUndo());
}

TEST(TDRCoordinatorPositions, BadInputMovesNothingAndKeepsTheHistory)
{
    struct Case {
        const char* input;
        std::vector<QPointF> positions;
        IndexSet indexes;
    };
    // The counts disagree in the first case (3 for 2) and the last (1 for 0). Index 3 is one past
    // the last of three notes. The huge set ends one below the largest qint64, so it has to be
    // refused without visiting its indexes one by one.
    const Case cases[] = {
        {"three positions for two indexes", {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)}, IndexSet{0, 1}},
        {"an index equal to the count", {QPointF(1, 1)}, IndexSet(3)},
        {"a huge set", {QPointF(1, 1)}, IndexSet::fromRange(0, 9223372036854775806)},
        {"a position for no index", {QPointF(1, 1)}, IndexSet()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A new board for each case, so that a step or a move left by one case cannot show up in
        // the next.
        CoordinatedBoard board = threeNotes();
        // Puts one unrelated step in the history first; without it, a refusal that cleared the
        // history would go unnoticed.
        board.coordinator->setUsesRightToLeftTextDirection(true);
        const QStringList lines =
            captureLogLines([&] { board.coordinator->setPositions(c.positions, c.indexes, true); });
        EXPECT_EQ(lines, QStringList{"Error: Error. Moving notes refused: the values do not match the notes."});
        EXPECT_TRUE(board.undo->canUndo()) << "the history is kept";
        EXPECT_EQ(positionsOf(board.store()), (std::vector<QPointF>{QPointF(0, 0), QPointF(100, 0), QPointF(200, 0)}));
        board.undo->undo();
        // The undo took back the text direction, so the refused move had put no step of its own on
        // top.
        EXPECT_FALSE(board.manager->documentUISettings()->rightToLeft());
    }
}

TEST(TDRCoordinatorPositions, NothingToMove)
{
    CoordinatedBoard board = threeNotes();
    // No positions for no indexes is a matching pair, so unlike a position for no index it is not
    // logged as an error.
    EXPECT_TRUE(captureLogLines([&] { board.coordinator->setPositions({}, IndexSet(), true); }).isEmpty());
    EXPECT_FALSE(board.undo->canUndo());

    // Nor on an empty board, whose history stays.
    CoordinatedBoard empty;
    empty.coordinator->setUsesRightToLeftTextDirection(true);
    EXPECT_TRUE(captureLogLines([&] { empty.coordinator->setPositions({}, IndexSet(), true); }).isEmpty());
    EXPECT_TRUE(empty.undo->canUndo());
}

TEST(TDRCoordinatorPositions, WithoutAnUndoManagerNotesStillMove)
{
    CoordinatedBoard board = threeNotes();
    // Only the coordinator lets go of the manager; the board still holds it, so the last check can
    // show that no step reached it.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setPositions({QPointF(7, 7)}, IndexSet(2), true);
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(7, 7));
    EXPECT_FALSE(board.undo->canUndo());
}

// ---- Items stuck to moved background shapes --------------------------------------------------------

namespace {

// A shape at (0, 0) (index 0), notes 1 and 2 at (10, 10) and (20, 30), a second shape at
// (500, 500) (index 3) and a note 4 at (600, 600).
CoordinatedBoard shapesAndNotes()
{
    // Lying near a shape carries nothing by itself: a note follows a shape only if the test lists
    // it in the canvas's stuck table under that shape's index.
    CoordinatedBoard board({makeNote(Kind::shape, 0), makeNote(Kind::text, 1), makeNote(Kind::text, 2),
                            makeNote(Kind::shape, 3), makeNote(Kind::text, 4)});
    const QPointF at[] = {QPointF(0, 0), QPointF(10, 10), QPointF(20, 30), QPointF(500, 500), QPointF(600, 600)};
    for (qint64 i = 0; i < 5; ++i)
        board.store().noteAt(i)->setPosition(at[i]);
    return board;
}

} // namespace

TEST(TDRCoordinatorPositions, ItemsStuckToAMovedShapeMoveByItsOffset)
{
    CoordinatedBoard board = shapesAndNotes();
    board.canvas->stuck.insert(0, IndexSet{1, 2});
    // The offset is the new place less the stored one, (10, 20) - (0, 0). Note 1 goes from (10,
    // 10) to (20, 30) and note 2 from (20, 30) to (30, 50). The call only plans; the store keeps
    // the old positions until setPositions is called.
    const auto updated = board.coordinator->updatedPositionsIncludingEnclosedItems({QPointF(10, 20)}, IndexSet(0));
    EXPECT_EQ(updated.updatedIndexes, (IndexSet{0, 1, 2}));
    EXPECT_EQ(updated.updatedPositions, (std::vector<QPointF>{QPointF(10, 20), QPointF(20, 30), QPointF(30, 50)}));

    // Handed straight to setPositions, it is one step.
    board.coordinator->setPositions(updated.updatedPositions, updated.updatedIndexes, true);
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(30, 50));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
}

TEST(TDRCoordinatorPositions, AShapeThatIsNotStickyCarriesNothing)
{
    CoordinatedBoard board = shapesAndNotes();
    const auto updated = board.coordinator->updatedPositionsIncludingEnclosedItems({QPointF(10, 20)}, IndexSet(0));
    // With no entry in the stuck table the plan is the input itself, even though notes 1 and 2 lie
    // close to the shape.
    EXPECT_EQ(updated, (TDRCoordinator::UpdatedPositions{{QPointF(10, 20)}, IndexSet(0)}));
}

TEST(TDRCoordinatorPositions, UnchangedAndGivenItemsKeepTheirOwnPlan)
{
    CoordinatedBoard board = shapesAndNotes();
    board.canvas->stuck.insert(0, IndexSet{1, 2});
    board.canvas->stuck.insert(3, IndexSet{2, 4});
    // Shape 0 by (10, 20), note 1 given at its own planned place, shape 3 by (1, 1), note 4 given
    // unchanged: it stays, and note 2, stuck to both shapes, follows shape 0.
    const auto updated = board.coordinator->updatedPositionsIncludingEnclosedItems(
        {QPointF(10, 20), QPointF(70, 70), QPointF(501, 501), QPointF(600, 600)}, IndexSet{0, 1, 3, 4});
    // Note 4 is missing because its given place is its current one; being stuck to shape 3 does
    // not carry it to (601, 601). Note 2 appears once, at (20, 30) + (10, 20); shape 3 would have
    // put it at (21, 31).
    EXPECT_EQ(updated.updatedIndexes, (IndexSet{0, 1, 2, 3}));
    EXPECT_EQ(updated.updatedPositions,
              (std::vector<QPointF>{QPointF(10, 20), QPointF(70, 70), QPointF(30, 50), QPointF(501, 501)}));

    // Nothing moves at all: an empty plan.
    const auto none = board.coordinator->updatedPositionsIncludingEnclosedItems({QPointF(0, 0)}, IndexSet(0));
    EXPECT_TRUE(none.updatedPositions.empty());
    EXPECT_TRUE(none.updatedIndexes.isEmpty());
}

TEST(TDRCoordinatorPositions, StuckItemsTakeTheirPlaceByIndex)
{
    CoordinatedBoard board = shapesAndNotes();
    // Shape 3 carries 1 (below it in the list) and 4; note 2 is given on its own.
    board.canvas->stuck.insert(3, IndexSet{1, 4});
    // Shape 3 moves by (1, 1), which takes note 1 to (11, 11) and note 4 to (601, 601). Note 1 has
    // to be inserted ahead of both given items, or the positions would no longer pair with the
    // ascending indexes.
    const auto updated = board.coordinator->updatedPositionsIncludingEnclosedItems({QPointF(25, 35), QPointF(501, 501)},
                                                                                   IndexSet{2, 3});
    EXPECT_EQ(updated.updatedIndexes, (IndexSet{1, 2, 3, 4}));
    EXPECT_EQ(updated.updatedPositions,
              (std::vector<QPointF>{QPointF(11, 11), QPointF(25, 35), QPointF(501, 501), QPointF(601, 601)}));
}

TEST(TDRCoordinatorPositions, InputThatCannotBePlannedComesBackAsItWas)
{
    CoordinatedBoard board = shapesAndNotes();
    board.canvas->stuck.insert(0, IndexSet{1, 2});
    const std::vector<QPointF> two{QPointF(1, 1), QPointF(2, 2)};
    EXPECT_EQ(board.coordinator->updatedPositionsIncludingEnclosedItems(two, IndexSet(0)),
              (TDRCoordinator::UpdatedPositions{two, IndexSet(0)}));
    EXPECT_EQ(board.coordinator->updatedPositionsIncludingEnclosedItems({}, IndexSet()),
              (TDRCoordinator::UpdatedPositions{{}, IndexSet()}));
    // Declared outside the lambda so that the returned plan can still be checked once the log has
    // been captured.
    TDRCoordinator::UpdatedPositions missing;
    const QStringList lines = captureLogLines([&] {
        missing = board.coordinator->updatedPositionsIncludingEnclosedItems(two, IndexSet{0, 9});
    });
    EXPECT_EQ(lines, QStringList{"Error: Could not retrieve note."});
    // Index 9 has no note, so the whole input comes back, and not even the items stuck to shape 0
    // are added.
    EXPECT_EQ(missing, (TDRCoordinator::UpdatedPositions{two, IndexSet{0, 9}}));
}

// ---- Closing stack gaps -------------------------------------------------------------------------------

namespace {

// A (30 high) with B (40 high) and C stacked below it, 6 points apart; D elsewhere.
CoordinatedBoard stackOfThree()
{
    // Ids start at 10, so an id used where an index belongs cannot pass by chance.
    CoordinatedBoard board(textNotesWithIDs({10, 11, 12, 13}));
    // A ends at 10 + 30 = 40 and B starts at 46; B ends at 86 and C starts at 92.
    const QRectF frames[] = {QRectF(10, 10, 100, 30), QRectF(10, 46, 100, 40), QRectF(10, 92, 100, 20),
                             QRectF(400, 10, 100, 30)};
    for (qint64 i = 0; i < 4; ++i) {
        // The heights are given only in the canvas's frames, while the positions live in the
        // store, so both must describe the same layout.
        board.canvas->frames.insert(i, frames[i]);
        board.store().noteAt(i)->setPosition(frames[i].topLeft());
    }
    return board;
}

} // namespace

TEST(TDRCoordinatorPositions, DeletingAStackedNoteClosesTheGapAsOneStep)
{
    CoordinatedBoard board = stackOfThree();
    board.canvas->selection = IndexSet{0, 3};
    board.coordinator->deleteNotesAdjustingStackPositions(IndexSet(0), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{11, 12, 13}));
    // B is now index 0. Removing A frees its height and one gap, 30 + 6 = 36 points: B goes from
    // 46 to 10 and C from 92 to 56. D is in no stack with A and stays.
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(10, 10));
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(10, 56));
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(400, 10));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Remove Note"));
    // D was selected and is still on the board, yet this delete empties the whole selection.
    EXPECT_TRUE(board.canvas->selection.isEmpty());

    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{10, 11, 12, 13}));
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(10, 46));
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(10, 92));
    // One undo brought back the note and both positions, so the removal and the closing of the gap
    // share a step.
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorPositions, GapsOfSeveralDeletedNotesAddUp)
{
    CoordinatedBoard board = stackOfThree();
    board.coordinator->deleteNotesAdjustingStackPositions(IndexSet{0, 1}, false);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{12, 13}));
    // C loses A's 30 + 6 and B's 40 + 6 points, which puts it at 10, where the stack began.
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(10, 92 - 36 - 46));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Remove Notes"));
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(10, 92));
}

TEST(TDRCoordinatorPositions, ANewPlaceOverlappingTheOldFrameLeavesTheGapOpen)
{
    CoordinatedBoard board = stackOfThree();
    // At (20, 15) A would cover 20 to 120 by 15 to 45, overlapping its old 10 to 110 by 10 to 40,
    // so the notes below have no room to move up. At (800, 15) the old place is free.
    board.coordinator->adjustStackedPositionsForNotesBeingRemoved(IndexSet(0), std::vector<QPointF>{QPointF(20, 15)},
                                                                  true);
    EXPECT_FALSE(board.undo->canUndo());
    board.coordinator->adjustStackedPositionsForNotesBeingRemoved(IndexSet(0), std::vector<QPointF>{QPointF(800, 15)},
                                                                  true);
    // A is still in the store, as this call only closes the gap, so B and C keep indexes 1 and 2.
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(10, 10));
    EXPECT_EQ(board.store().noteAt(2)->position(), QPointF(10, 56));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Notes"));
}

TEST(TDRCoordinatorPositions, ADeleteWithoutAnUndoManagerStillDeletes)
{
    CoordinatedBoard board = stackOfThree();
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->deleteNotesAdjustingStackPositions(IndexSet(0), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{11, 12, 13}));
    // Closing the gap must not depend on a step being registered.
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(10, 10));
}

TEST(TDRCoordinatorPositions, ADeleteThatRemovesNothingMovesNothing)
{
    CoordinatedBoard board = stackOfThree();
    board.canvas->selection = IndexSet(3);
    // Index 0 has a note but index 9 does not, and one bad index refuses the whole set. The gap
    // must then stay open too, or B would move up over a note that is still there.
    board.coordinator->deleteNotesAdjustingStackPositions(IndexSet{0, 9}, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{10, 11, 12, 13}));
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(10, 46));
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_TRUE(board.canvas->selection.isEmpty());
}
