// Notes leaving the board with the arrows and labels that touch them, and back through undo; and
// reordering the drawing order.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace tdr;
using namespace tdrtest;

// Removes or reorders notes through the coordinator, then undoes and redoes, comparing the store's
// ids, links and labels with what they were. Connections, arrows and labels name notes by id while
// the coordinator's calls take indexes, so undo has to bring back the ids for the links to fit
// again. Removed and moved notes return as new objects, whereas the notes left in place stay the
// same objects and have their links edited. That is why the tests read a returned note through the
// store but may keep a handle to one that stayed.
TEST(TDRCoordinatorRemoving, RemovedNotesComeBackAsCopiesWithTheirIds)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3, 4}));
    // Kept to compare the object itself after the undo; the id alone would not tell a copy from
    // the original.
    const auto original = board.store().noteAt(2);
    board.coordinator->removeNotes(IndexSet(2), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 3, 4}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Remove Note"));

    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2, 3, 4}));
    EXPECT_NE(board.store().noteAt(2), original);
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Remove Note"));
    // The redo has to remove the copy the undo put in, not the object that was first removed.
    board.undo->redo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 3, 4}));

    // These are indexes into 0, 1, 3, 4, so index 3 is the note with id 4 and the notes with ids 1
    // and 3 remain.
    board.coordinator->removeNotes(IndexSet{0, 3}, true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Remove Notes"));
    board.undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 3, 4}));
}

TEST(TDRCoordinatorRemoving, AnArrowToARemovedNoteGoesAndComesBack)
{
    auto n0 = makeNote(Kind::text, 0), n1 = makeNote(Kind::text, 1), n2 = makeNote(Kind::text, 2);
    // The link is set on one side only; note 2 is not told of it here.
    n0->setConnectedNoteIDs(IndexSet(2));
    n0->setPointsToNoteIDs(IndexSet(2));
    CoordinatedBoard board({n0, n1, n2});
    // Building the board makes the connection mutual. The test stops here if it does not, as the
    // checks after the undo rely on it.
    ASSERT_TRUE(n2->connectedNoteIDs().contains(0));

    board.coordinator->removeNotes(IndexSet(2), true);
    // Note 0 stays on the board, so the removed id must go from both of its sets; otherwise it
    // would point to a note that no longer exists.
    EXPECT_TRUE(n0->connectedNoteIDs().isEmpty());
    EXPECT_TRUE(n0->pointsToNoteIDs().isEmpty());

    board.undo->undo();
    // Fetched again because n2 is the removed object and the board now holds a copy; n0 never
    // left, so its handle is still good.
    const auto back = board.store().noteAt(2);
    EXPECT_EQ(back->uniqueID(), 2);
    EXPECT_EQ(back->connectedNoteIDs(), IndexSet(0));
    EXPECT_EQ(n0->connectedNoteIDs(), IndexSet(2));
    EXPECT_EQ(n0->pointsToNoteIDs(), IndexSet(2));
}

TEST(TDRCoordinatorRemoving, AnArrowFromARemovedNoteComesBackWithItsCopy)
{
    auto n0 = makeNote(Kind::text, 0), n2 = makeNote(Kind::text, 2);
    // The arrow now belongs to the note being removed, so the copy has to bring it back, and note
    // 0 must regain only the connection.
    n2->setConnectedNoteIDs(IndexSet(0));
    n2->setPointsToNoteIDs(IndexSet(0));
    CoordinatedBoard board({n0, makeNote(Kind::text, 1), n2});
    board.coordinator->removeNotes(IndexSet(2), true);
    EXPECT_TRUE(n0->connectedNoteIDs().isEmpty());
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(2)->pointsToNoteIDs(), IndexSet(0));
    EXPECT_EQ(n0->connectedNoteIDs(), IndexSet(2));
    // Connections are mutual but arrows are not: the arrow from 2 to 0 must not come back as one
    // from 0 to 2 as well.
    EXPECT_TRUE(n0->pointsToNoteIDs().isEmpty());
}

TEST(TDRCoordinatorRemoving, LabelsTouchingARemovedNoteGoAndTheWholeListComesBack)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2}));
    // Labels a and c name note 2 and go with it; b names only 0 and 1 and stays.
    const std::vector<Label> labels{Label(QStringLiteral("a"), IndexSet{0, 2}),
                                    Label(QStringLiteral("b"), IndexSet{0, 1}),
                                    Label(QStringLiteral("c"), IndexSet{1, 2})};
    board.store().setLabels(labels);
    board.coordinator->removeNotes(IndexSet(2), true);
    EXPECT_EQ(board.store().labels(), std::vector<Label>{Label(QStringLiteral("b"), IndexSet{0, 1})});
    board.undo->undo();
    // The order counts as well. Adding the removed labels back at the end would give b, a, c.
    EXPECT_EQ(board.store().labels(), labels);
}

namespace {

// Every note's id, connections and arrows, in order, and the labels: what undo and redo must give back.
struct LinkState {
    std::vector<std::tuple<qint64, IndexSet, IndexSet>> notes;
    std::vector<Label> labels;
    friend bool operator==(const LinkState&, const LinkState&) = default;
};

LinkState linkState(const DataStore& store)
{
    LinkState state;
    // The sets are copied into tuples, so a state taken earlier does not change when the
    // coordinator later edits the notes.
    for (const auto& note : store.notes())
        state.notes.emplace_back(note->uniqueID(), note->connectedNoteIDs(), note->pointsToNoteIDs());
    state.labels = store.labels().toVector();
    return state;
}

} // namespace

// A ring of notes each connected to its neighbours, arrows along the ring and across it, a label on
// every other connection and some on more notes: removing any few, undoing, redoing and undoing
// again gives back every link and label where it was.
TEST(TDRCoordinatorRemoving, ArrowsAndLabelsComeBackThroughUndoAndRedo)
{
    constexpr qint64 count = 12;
    DataStore::Notes notes;
    for (qint64 id = 0; id < count; ++id) {
        auto note = makeNote(Kind::text, id);
        // Adding count - 1 instead of subtracting 1 keeps the remainder from going negative at id
        // 0. For id 0 the three are 1, 11 and 6.
        const qint64 next = (id + 1) % count, previous = (id + count - 1) % count, across = (id + count / 2) % count;
        // The links are mutual from the start: a note's next has it as previous, and going across
        // twice, 6 + 6, leads back to the same note.
        note->setConnectedNoteIDs(IndexSet{next, previous, across});
        // Gives a mix of arrows: 0 points to 1 and 6, 1 points back to 0, and 2 points nowhere.
        // Connections with arrows both ways, one way and none all have to survive.
        note->setPointsToNoteIDs(id % 3 == 0 ? IndexSet{next, across} : id % 3 == 1 ? IndexSet(previous) : IndexSet());
        notes.push_back(note);
    }
    std::vector<Label> labels;
    // Labels the connections 0-1, 2-3 and so on up to 10-11.
    for (qint64 id = 0; id < count; id += 2)
        labels.emplace_back(QStringLiteral("l%1").arg(id), IndexSet{id, (id + 1) % count});
    labels.emplace_back(QStringLiteral("wide"), IndexSet::fromRange(3, 8));
    // No note has id 40, so no removal below touches this label.
    labels.emplace_back(QStringLiteral("none"), IndexSet(40));

    // The sets cover a single note, two neighbours, two notes linked across the ring, three
    // scattered notes and the whole board. Where removed notes are linked to each other, both ends
    // of a link have to come back together.
    for (const IndexSet& removed : {IndexSet(0), IndexSet{1, 2}, IndexSet{0, 6}, IndexSet{3, 7, 11}, IndexSet::fromRange(0, count - 1)}) {
        SCOPED_TRACE(::testing::Message() << "removing " << ::testing::PrintToString(removed));
        // Removing notes edits the links of those that stay, so each round starts from its own
        // copies; sharing one list would let a round begin with links already changed.
        DataStore::Notes fresh;
        for (const auto& note : notes) {
            auto copy = makeNote(Kind::text, note->uniqueID());
            copy->setConnectedNoteIDs(note->connectedNoteIDs());
            copy->setPointsToNoteIDs(note->pointsToNoteIDs());
            fresh.push_back(copy);
        }
        CoordinatedBoard board(fresh);
        board.store().setLabels(labels);
        // Taken once the board is built, so anything the store does to the links on loading is
        // part of the state to get back.
        const LinkState before = linkState(board.store());

        board.coordinator->removeNotes(removed, true);
        const LinkState after = linkState(board.store());
        for (const Label& label : after.labels)
            EXPECT_FALSE(label.connectedNoteIDs().intersects(removed)) << "ids here are the indexes";
        board.undo->undo();
        EXPECT_EQ(linkState(board.store()), before);
        board.undo->redo();
        EXPECT_EQ(linkState(board.store()), after);
        // This second undo follows a redo, which removed the copies made by the first undo, so
        // their links must have been recorded as fully as the originals'.
        board.undo->undo();
        EXPECT_EQ(linkState(board.store()), before);
    }
}

TEST(TDRCoordinatorRemoving, TheWindowIsToldOnceAndNothingForAnEmptySet)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2}));
    auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    const int reloads = board.canvas->reloadCount;
    // An empty set is no removal, so neither the window nor the history may hear of it.
    board.coordinator->removeNotes(IndexSet(), false);
    EXPECT_EQ(delegate->countUpdates, 0);
    EXPECT_FALSE(board.undo->canUndo());
    board.coordinator->removeNotes(IndexSet(1), false);
    EXPECT_EQ(delegate->countUpdates, 1);
    // The second argument was false, so the window is told but the canvas is not reloaded.
    EXPECT_EQ(board.canvas->reloadCount, reloads);
}

TEST(TDRCoordinatorRemoving, IndexesWithoutANoteRemoveNothing)
{
    // In the first set index 1 has a note and index 3 is one past the end. The whole set is
    // refused, and the notes that do exist stay.
    for (const IndexSet& indexes : {IndexSet{1, 3}, IndexSet::fromRange(0, 9223372036854775806)}) {
        CoordinatedBoard board(textNotesWithIDs({0, 1, 2}));
        auto delegate = std::make_shared<CountingUIDelegate>();
        board.coordinator->setUiDelegate(delegate);
        // Note 2 is selected to show that a refused removal leaves the selection alone.
        board.canvas->selection = IndexSet(2);
        board.coordinator->removeNotes(indexes, true);
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2}));
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_EQ(delegate->countUpdates, 0);
        EXPECT_EQ(board.canvas->selection, IndexSet(2));
    }
}

TEST(TDRCoordinatorRemoving, TheSelectionKeepsTheRemainingNotes)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3}));
    board.canvas->selection = IndexSet{1, 3};
    board.coordinator->removeNotes(IndexSet{0, 1}, true);
    // Index 1 left with its note, and index 3 drops by the two notes removed below it.
    EXPECT_EQ(board.canvas->selection, IndexSet(1)); // note 3, now at index 1
}

TEST(TDRCoordinatorRemoving, WithoutAnUndoManagerNotesAreStillRemoved)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1}));
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->removeNotes(IndexSet(0), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{1}));
    EXPECT_FALSE(board.undo->canUndo());
}

// ---- Reordering ---------------------------------------------------------------------------------------

TEST(TDRCoordinatorReordering, NotesMoveToTheirTargetsAndUndoPutsEachBackInItsPlace)
{
    // The sets hold indexes and the lists hold ids in drawing order. Targets are places in the
    // finished order: taking 1 and 4 out leaves 0, 2, 3, and putting them at 2 and 3 gives 0, 2,
    // 1, 4, 3.
    struct Case {
        const char* move;
        IndexSet from;
        IndexSet to;
        std::vector<qint64> moved;
        std::vector<qint64> undone;
    };
    // a b c d e are ids 0 to 4.
    const Case cases[] = {
        {"1 and 3 to the front", IndexSet{1, 3}, IndexSet{3, 4}, {0, 2, 4, 1, 3}, {0, 1, 2, 3, 4}},
        {"3 and 4 to the back", IndexSet{3, 4}, IndexSet{0, 1}, {3, 4, 0, 1, 2}, {0, 1, 2, 3, 4}},
        {"1 and 4 to scattered places", IndexSet{1, 4}, IndexSet{2, 3}, {0, 2, 1, 4, 3}, {0, 1, 2, 3, 4}},
        // A target set of another count still takes the notes as one run from its smallest.
        {"one target for two notes", IndexSet{1, 2}, IndexSet(3), {0, 3, 4, 1, 2}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3, 4}));
        // Index 0 is in no case's source set, so this note is only shifted by the others and must
        // remain the same object through the move and its undo.
        const auto untouched = board.store().noteAt(0);
        board.coordinator->moveNotes(c.from, c.to, true);
        EXPECT_EQ(idsInOrder(board.store()), c.moved);
        EXPECT_TRUE(board.undo->undoActionName().isEmpty()); // the commands name it
        board.undo->undo();
        EXPECT_EQ(idsInOrder(board.store()), c.undone);
        EXPECT_EQ(board.store().noteWith(0), untouched);
    }
}

TEST(TDRCoordinatorReordering, MovedNotesAreNewObjectsAndTheSelectionFollows)
{
    CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3}));
    const auto moved = board.store().noteAt(2);
    board.canvas->selection = IndexSet(2);
    board.coordinator->moveNotes(IndexSet(2), IndexSet(3), true);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 3, 2}));
    EXPECT_NE(board.store().noteAt(3), moved);
    EXPECT_EQ(board.canvas->selection, IndexSet(3));

    // Without a reload the selection is left alone.
    board.coordinator->moveNotes(IndexSet(3), IndexSet(0), false);
    EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{2, 0, 1, 3}));
    // The selection is still the number 3, which now means note 3 and no longer the note that was
    // moved.
    EXPECT_EQ(board.canvas->selection, IndexSet(3));
}

TEST(TDRCoordinatorReordering, AReorderThatCannotTakePlaceLeavesNoStep)
{
    struct Case {
        const char* move;
        IndexSet from;
        IndexSet to;
    };
    // With four notes the last valid target is 3. In the third case note 1 exists, but the missing
    // index 9 keeps it from moving as well.
    const Case cases[] = {
        {"empty source", IndexSet(), IndexSet(0)},
        {"empty target", IndexSet(1), IndexSet()},
        {"a source without a note", IndexSet{1, 9}, IndexSet(0)},
        {"a target past the end", IndexSet(1), IndexSet(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        CoordinatedBoard board(textNotesWithIDs({0, 1, 2, 3}));
        board.coordinator->moveNotes(c.from, c.to, true);
        EXPECT_EQ(idsInOrder(board.store()), (std::vector<qint64>{0, 1, 2, 3}));
        EXPECT_FALSE(board.undo->canUndo());
    }
}
