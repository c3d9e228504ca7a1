// Notes entering the board: one step each, undone by removing the same indexes and redone with
// copies that carry the same unique ids.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/DataManager/DataStore/Label.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

// A single added note lands at the top index, 5 on a board of five, and the store holds the
// caller's own object until undo. The window's count behaves differently here than with addNotes:
// the direct add sends no count update, but undo and redo send one each.
TEST(TDRCoordinatorAdding, ANoteGoesOnTopAndComesBackAsACopyOnRedo)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3, 4}));
    auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    const int reloads = board.canvas->reloadCount;
    auto note = makeNote(Kind::text, 5);
    board.coordinator->addNote(note, true);
    // This compares shared pointers, so it checks that the very object passed in was stored, not a
    // copy with equal contents.
    EXPECT_EQ(board.store().noteAt(5), note);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Note"));
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    EXPECT_EQ(delegate->countUpdates, 0);

    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2, 3, 4}));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Add Note"));
    EXPECT_EQ(delegate->countUpdates, 1);
    board.undo->redo();
    // This has to be an ASSERT: the lines below dereference the note at index 5, which does not
    // exist if redo failed.
    ASSERT_EQ(board.store().notes().size(), 6u);
    // The note given back by redo reaches the window's count too.
    EXPECT_EQ(delegate->countUpdates, 2);
    EXPECT_EQ(board.store().noteAt(5)->uniqueID(), 5);
    EXPECT_NE(board.store().noteAt(5), note); // a copy
}

// The step's name follows the number of notes in the call: three give "Add Notes", one gives "Add
// Note". The window hears of the whole batch in one update, whether or not the canvas reloads.
TEST(TDRCoordinatorAdding, SeveralNotesGoOnTopInOrderAndTheWindowIsToldOnce)
{
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload);
        CoordinatedBoard board(textNotesWithIDs({0}));
        auto delegate = std::make_shared<CountingUIDelegate>();
        board.coordinator->setUiDelegate(delegate);
        const int reloads = board.canvas->reloadCount;
        board.coordinator->addNotes(textNotesWithIDs({7, 8, 9}), reload);
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 7, 8, 9}));
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Notes"));
        EXPECT_EQ(delegate->countUpdates, 1);
        EXPECT_EQ(board.canvas->reloadCount, reloads + (reload ? 1 : 0));

        board.coordinator->addNotes(textNotesWithIDs({10}), reload);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Note"));
        // Each addNotes call is one step however many notes it brought, so the first undo takes
        // away 10 and the second takes 7, 8 and 9 together.
        board.undo->undo();
        board.undo->undo();
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0}));
    }
}

// An empty list must not register a step, or the user would get an Undo that does nothing. The
// window gets no update either, as the count has not changed.
TEST(TDRCoordinatorAdding, NoNotesAddNothing)
{
    CoordinatedBoard board(textNotesWithIDs({0}));
    auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    board.coordinator->addNotes({}, true);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(delegate->countUpdates, 0);
}

TEST(TDRCoordinatorAdding, WithTheUIDelegateGoneAddingStillWorks)
{
    CoordinatedBoard board;
    auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    // The delegate is released after being set but before the call, so a batch that would normally
    // update the window must reach the store without one.
    delegate.reset();
    board.coordinator->addNotes(textNotesWithIDs({3, 4}), true);
    EXPECT_EQ(board.store().notes().size(), 2u);
}

// The shape takes the lowest index in the set, and the notes from there on shift up by one. For
// items 4 and 7 it lands at index 4, so the old notes 4 to 7 end at 5 to 8. Without a usable
// lowest index, the shape goes on top.
TEST(TDRCoordinatorAdding, ABackgroundShapeGoesBelowTheLowestItem)
{
    struct Case {
        const char* behind;
        std::optional<IndexSet> items;
        std::vector<qint64> order;
    };
    // IndexSet(40) holds the single index 40, not forty indexes. On a board of eight it names no
    // note, so it gives the same order as no items at all.
    const Case cases[] = {
        {"items 4 and 7", IndexSet{4, 7}, {0, 1, 2, 3, 99, 4, 5, 6, 7}},
        {"no items", std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7, 99}},
        {"an empty set", IndexSet(), {0, 1, 2, 3, 4, 5, 6, 7, 99}},
        {"an item past the end", IndexSet(40), {0, 1, 2, 3, 4, 5, 6, 7, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3, 4, 5, 6, 7}));
        board.coordinator->addBackgroundShape(makeNote(Kind::shape, 99), c.items, true);
        EXPECT_EQ(idsInOrder(board.store()), c.order);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Background Shape"));
        board.undo->undo();
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

// For a shape the store already holds, the call is a move and the note count stays at three. Undo
// therefore has to restore the old index; removing the shape, as for a new one, would lose it from
// the board.
TEST(TDRCoordinatorAdding, AShapeAlreadyOnTheBoardMovesAndUndoMovesItBack)
{
    auto shape = makeNote(Kind::shape, 9);
    CoordinatedBoard board({makeNote(Kind::text, 0), makeNote(Kind::text, 1), shape});
    board.coordinator->addBackgroundShape(shape, IndexSet(1), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 9, 1}));
    // Passing no items sends the shape from index 1 back to the top, which makes a second step.
    // The two undos below reverse the moves in the opposite order.
    board.coordinator->addBackgroundShape(shape, std::nullopt, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 9}));

    // Undo moves it back each time; the shape is never lost.
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 9, 1}));
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 9}));
    EXPECT_FALSE(board.undo->canUndo());
    board.undo->redo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 9, 1}));

    // Where it already is, nothing changes and no step is left.
    board.undo->removeAllActions();
    // The shape is read from the store instead of through `shape`, so the check holds whichever
    // object redo left at index 1. It already sits at the requested index, so the call must
    // register nothing.
    board.coordinator->addBackgroundShape(board.store().noteAt(1), IndexSet(1), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 9, 1}));
    EXPECT_FALSE(board.undo->canUndo());
}

// Indexes refer to the order as it grows, not to the board before the call. Note 1 goes in at 1,
// giving 20, 1, 21, 22; then note 2 goes in at 3 of that row, between 21 and 22.
TEST(TDRCoordinatorAdding, InsertedNotesTakeTheirIndexesInTurn)
{
    CoordinatedBoard board(textNotesWithIDs({20, 21, 22})); // x, y, z
    board.coordinator->insertNotes(textNotesWithIDs({1, 2}), IndexSet{1, 3}, false, std::nullopt, std::nullopt, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{20, 1, 21, 2, 22}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Insert Notes"));
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{20, 21, 22}));

    // An index equal to the note count is still valid and appends: 3 on a board of three.
    board.coordinator->insertNotes(textNotesWithIDs({5}), IndexSet(3), false, std::nullopt, std::nullopt, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{20, 21, 22, 5}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Insert Note"));
}

// Both checks come before any change: there must be one index for each note, and no index may lie
// beyond the end. A refused call writes exactly one log line and leaves store, undo, selection and
// canvas alone.
TEST(TDRCoordinatorAdding, InsertionsThatDoNotFitChangeNothing)
{
    struct Case {
        const char* input;
        DataStore::Notes notes;
        IndexSet indexes;
        const char* line;
    };
    const Case cases[] = {
        {"two notes, one index", textNotesWithIDs({1, 2}), IndexSet(0), "Error: Note count / index mismatch"},
        {"an index past the end", textNotesWithIDs({1}), IndexSet(4), "Error: Note index out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        CoordinatedBoard board(textNotesWithIDs({20, 21}));
        // With a note selected, an insertion that got as far as adjusting the selection would show
        // up in selectRequests.
        board.canvas->selection = IndexSet(1);
        const int reloads = board.canvas->reloadCount;
        const QStringList lines = captureLogLines([&] {
            board.coordinator->insertNotes(c.notes, c.indexes, false, std::nullopt, std::nullopt, true);
        });
        EXPECT_EQ(lines, QStringList{QString::fromLatin1(c.line)});
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{20, 21}));
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_TRUE(board.canvas->selectRequests.empty());
        EXPECT_EQ(board.canvas->reloadCount, reloads);
    }
}

// Inserting a note that is already there moves it, and the index counts in the finished order:
// note 1 leaves index 0 and ends at index 2, giving 2, 3, 1.
TEST(TDRCoordinatorAdding, AnInsertedNoteAlreadyOnTheBoardMovesAndUndoMovesItBack)
{
    auto a = makeNote(Kind::text, 1);
    CoordinatedBoard board({a, makeNote(Kind::text, 2), makeNote(Kind::text, 3)});
    // Notes 1 and 3 are tied by connections both ways, an arrow from 3 to 1 and a shared label.
    // Undoing by removal could break these ties, so they are checked again after the undo.
    board.store().noteAt(0)->setConnectedNoteIDs(IndexSet(3));
    board.store().noteAt(2)->setConnectedNoteIDs(IndexSet(1));
    board.store().noteAt(2)->setPointsToNoteIDs(IndexSet(1));
    board.store().setLabels({Label(QStringLiteral("kept"), IndexSet{1, 3})});
    board.coordinator->insertNotes({a}, IndexSet(2), false, std::nullopt, std::nullopt, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{2, 3, 1}));

    // Undo puts it back where it was, with its links and label; it is not removed.
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), IndexSet(3));
    EXPECT_EQ(board.store().noteAt(2)->pointsToNoteIDs(), IndexSet(1));
    ASSERT_EQ(board.store().labels().size(), 1u);
    EXPECT_EQ(board.store().labels().front().string(), QStringLiteral("kept"));
    board.undo->redo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{2, 3, 1}));

    // With a new note beside it: undo takes the new one away and moves the other back.
    board.undo->removeAllActions();
    const std::shared_ptr<TDRNote> moved = board.store().noteAt(2);
    // One call mixes both kinds of note. With note 1 lifted out, 2 and 3 remain; 7 goes in at 0
    // and 1 at index 1, giving 7, 1, 2, 3. The single undo must treat them differently, dropping 7
    // but returning 1 to the top.
    board.coordinator->insertNotes({makeNote(Kind::text, 7), moved}, IndexSet{0, 1}, false, std::nullopt,
                                   std::nullopt, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{7, 1, 2, 3}));
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{2, 3, 1}));
}

// The fourth argument names the notes that should point to the inserted ones, and the fifth is the
// label list to put back. Both take effect when the flag is set; without it the arrow is not made
// and the board keeps its own labels.
TEST(TDRCoordinatorAdding, BackLinksComeBackOnlyWhenAsked)
{
    for (const bool fixBackLinks : {true, false}) {
        SCOPED_TRACE(fixBackLinks);
        auto c = makeNote(Kind::text, 3);
        auto other = makeNote(Kind::text, 4);
        CoordinatedBoard board({c, other});
        board.store().setLabels({Label(QStringLiteral("old"), IndexSet{3, 4})});
        auto inserted = makeNote(Kind::text, 7);
        inserted->setConnectedNoteIDs(IndexSet{3, 4});
        const std::vector<Label> labels{Label(QStringLiteral("between"), IndexSet{3, 7})};
        // Note 7 is connected to 3 and 4, but just 3 is named as a source of an arrow. That is why
        // `other` gets its connection back and no arrow in either round.
        board.coordinator->insertNotes({inserted}, IndexSet(1), fixBackLinks, IndexSet(3), labels, true);

        // The store's repair gives the connections back either way; the arrow needs the fix.
        EXPECT_TRUE(c->connectedNoteIDs().contains(7));
        EXPECT_TRUE(other->connectedNoteIDs().contains(7));
        EXPECT_EQ(c->pointsToNoteIDs().contains(7), fixBackLinks);
        EXPECT_FALSE(other->pointsToNoteIDs().contains(7));
        EXPECT_EQ(board.store().labels(),
                  fixBackLinks ? labels : std::vector<Label>{Label(QStringLiteral("old"), IndexSet{3, 4})});
    }
}

// The selection is stored as indexes, so inserting below it must shift it: note 21 moves from
// index 1 to 2. This must happen even when the caller asks for no reload, as here.
TEST(TDRCoordinatorAdding, TheSelectionFollowsItsNotesAcrossAnInsertion)
{
    CoordinatedBoard board(textNotesWithIDs({20, 21, 22}));
    board.canvas->selection = IndexSet(1);
    const int reloads = board.canvas->reloadCount;
    board.coordinator->insertNotes(textNotesWithIDs({1}), IndexSet(0), false, std::nullopt, std::nullopt, false);
    EXPECT_EQ(board.canvas->selection, IndexSet(2));
    EXPECT_EQ(board.canvas->reloadCount, reloads);
}
