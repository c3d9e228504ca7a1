// The menu commands that grow the selection: the stacks below the selected notes, one step of
// connections, what lies in the selected shapes, and whole clusters.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

// Remembers whether each stuck-items question took every shape as magnetic.
class StuckRecordingCanvas : public FakeCoordinatorCanvas {
public:
    // Notes the flag and then hands the question on to the base class, so the answer is the same
    // as without the recording.
    std::optional<IndexSet> indexesOfItemsStuckToBackgroundShape(qint64 index, bool allSticky) const override
    {
        askedAllSticky.push_back(allSticky);
        return FakeCoordinatorCanvas::indexesOfItemsStuckToBackgroundShape(index, allSticky);
    }
    // Mutable because the overridden query is const. Holds one entry per question, in the order
    // asked.
    mutable std::vector<bool> askedAllSticky;
};

// Takes indexes but stores unique ids, and writes the connection on both notes: joining 0 and 2
// gives note 10 the id 12 and note 12 the id 10.
void join(DataStore& store, qint64 a, qint64 b)
{
    TDRNote& first = *store.noteAt(a);
    TDRNote& second = *store.noteAt(b);
    // Starts from the ids already there, since setting the set replaces it. Note 2 is joined twice
    // and would otherwise lose its connection to note 0.
    IndexSet ofFirst = first.connectedNoteIDs();
    ofFirst.insert(second.uniqueID());
    first.setConnectedNoteIDs(ofFirst);
    IndexSet ofSecond = second.connectedNoteIDs();
    ofSecond.insert(first.uniqueID());
    second.setConnectedNoteIDs(ofSecond);
}

// A (0) with A' (1) stacked under it; B (2) joined to A, C (3) joined to B; D (4) joined only to
// A'; a shape (5) with E (6) on it and E' (7) stacked under E; a lone note (8). Ids 10 to 18.
std::unique_ptr<CoordinatedBoard> clusterBoard()
{
    // Ids are the index plus 10, so code that mixes up the two finds wrong notes or none. Stacked
    // notes are 6 apart: 10 + 40 + 6 = 56, and 420 + 40 + 6 = 466.
    auto board = std::make_unique<CoordinatedBoard>(
        DataStore::Notes{
            placedNote(Kind::text, 10, QRectF(10, 10, 100, 40)),
            placedNote(Kind::text, 11, QRectF(10, 56, 100, 40)),
            placedNote(Kind::text, 12, QRectF(300, 10, 100, 40)),
            placedNote(Kind::text, 13, QRectF(600, 10, 100, 40)),
            placedNote(Kind::text, 14, QRectF(300, 200, 100, 40)),
            placedNote(Kind::shape, 15, QRectF(0, 400, 300, 200)),
            placedNote(Kind::text, 16, QRectF(20, 420, 100, 40)),
            placedNote(Kind::text, 17, QRectF(20, 466, 100, 40)),
            placedNote(Kind::text, 18, QRectF(900, 900, 100, 40)),
        },
        std::make_shared<StuckRecordingCanvas>());
    DataStore& store = board->store();
    join(store, 0, 2);
    join(store, 2, 3);
    join(store, 1, 4);
    layOutFromStore(*board);
    // What lies on the shape is told to the fake canvas by hand, keyed by the shape's index.
    board->canvas->stuck[5] = IndexSet{6, 7};
    return board;
}

using Command = std::function<void(TDRCoordinator&)>;

// Pairs a command with a readable name for the failure trace, as a std::function cannot be
// printed.
struct NamedCommand {
    const char* name;
    Command run;
};

// These take the coordinator as an argument because every case builds its own board.
const NamedCommand stacked{"stacked below", [](TDRCoordinator& c) { c.selectNotesStackedBelow(); }};
const NamedCommand connected{"connected", [](TDRCoordinator& c) { c.selectConnectedNotes(); }};
const NamedCommand shapes{"shapes", [](TDRCoordinator& c) { c.selectShapesAndEnclosedNotes(); }};
const NamedCommand cluster{"cluster", [](TDRCoordinator& c) { c.selectCurrentCluster(); }};

} // namespace

TEST(TDRCoordinatorSelectionCommands, EachCommandAddsWhatItFindsToTheSelection)
{
    struct Case {
        NamedCommand command;
        IndexSet selection;
        IndexSet grown;
    };
    // Connections are followed from each selected note: from 1 and 3 they add 4 and 2. A cluster
    // follows them to the end, 3 to 2 to 0, and then adds note 1 from the stack under 0. Note 6
    // has no connections, so its cluster is just its own stack.
    for (const Case& c : {
             Case{stacked, IndexSet(0), IndexSet{0, 1}},
             Case{stacked, IndexSet(1), IndexSet(1)}, // the note stacked above is not added
             Case{stacked, IndexSet{0, 6}, IndexSet{0, 1, 6, 7}},
             Case{connected, IndexSet(0), IndexSet{0, 2}},
             Case{connected, IndexSet{1, 3}, IndexSet{1, 2, 3, 4}},
             Case{shapes, IndexSet(5), IndexSet{5, 6, 7}},
             // The cluster's stacks come along; D, joined only to the stacked A', does not.
             Case{cluster, IndexSet(3), IndexSet{0, 1, 2, 3}},
             Case{cluster, IndexSet{2, 8}, IndexSet{0, 1, 2, 3, 8}},
             Case{cluster, IndexSet(6), IndexSet{6, 7}},
         }) {
        SCOPED_TRACE(c.command.name);
        std::unique_ptr<CoordinatedBoard> board = clusterBoard();
        board->canvas->selection = c.selection;
        BeepCounter beeps;
        c.command.run(*board->coordinator);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(board->canvas->selection, c.grown);
        // Stops the case here if nothing was requested, since back() on an empty container is
        // undefined.
        ASSERT_FALSE(board->canvas->selectRequests.empty());
        EXPECT_TRUE(board->canvas->selectRequests.back().extend) << "the selection is extended";
        EXPECT_FALSE(board->undo->canUndo()) << "selecting is no edit";
    }
}

TEST(TDRCoordinatorSelectionCommands, ConnectedNotesGrowOneStepAtATimeAndTheClusterAtOnce)
{
    std::unique_ptr<CoordinatedBoard> board = clusterBoard();
    board->canvas->selection = IndexSet(0);
    board->coordinator->selectConnectedNotes();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(board->canvas->selection, (IndexSet{0, 2}));
    board->coordinator->selectConnectedNotes();
    // The chain 0, 2, 3 takes two steps because 3 is joined only to 2. Note 1 stays out: being
    // stacked under 0 is not a connection.
    EXPECT_EQ(board->canvas->selection, (IndexSet{0, 2, 3}));
    board->coordinator->selectConnectedNotes();
    EXPECT_EQ(board->canvas->selection, (IndexSet{0, 2, 3})) << "nothing new";
}

TEST(TDRCoordinatorSelectionCommands, IdsWithoutANoteAddNothing)
{
    std::unique_ptr<CoordinatedBoard> board = clusterBoard();
    TDRNote& lone = *board->store().noteAt(8);
    // Id 77 belongs to no note, while 12 is the note at index 2. The link is one-sided, as note 2
    // does not list id 18 in return, and it must still be followed.
    lone.setConnectedNoteIDs(IndexSet{77, 12});
    board->canvas->selection = IndexSet(8);
    board->coordinator->selectConnectedNotes();
    EXPECT_EQ(board->canvas->selection, (IndexSet{2, 8}));
    // Starts again from the lone note, so the cluster has to find everything itself: 8 to 2, on to
    // 0 and 3, then the stacked 1.
    board->canvas->selection = IndexSet(8);
    board->coordinator->selectCurrentCluster();
    EXPECT_EQ(board->canvas->selection, (IndexSet{0, 1, 2, 3, 8}));
}

TEST(TDRCoordinatorSelectionCommands, ShapesAreAllTakenAsMagnetic)
{
    std::unique_ptr<CoordinatedBoard> board = clusterBoard();
    // With the shape's own stickiness off, it can only be treated as magnetic through the flag the
    // command passes.
    board->store().noteAt(5)->setIsStickyShape(false);
    board->canvas->selection = IndexSet(5);
    board->coordinator->selectShapesAndEnclosedNotes();
    // The cast holds because clusterBoard always creates this canvas type.
    const auto& asked = static_cast<StuckRecordingCanvas&>(*board->canvas).askedAllSticky;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked.front());
    EXPECT_EQ(board->canvas->selection, (IndexSet{5, 6, 7}));
}

TEST(TDRCoordinatorSelectionCommands, RefusalsLeaveTheSelectionAsItWas)
{
    struct Case {
        NamedCommand command;
        IndexSet selection;
    };
    // Besides the empty selections, a shape among the notes refuses the stack command, and a text
    // note among the shapes refuses the shapes command.
    for (const Case& c : {Case{stacked, IndexSet()}, Case{connected, IndexSet()}, Case{shapes, IndexSet()},
                          Case{cluster, IndexSet()}, Case{stacked, IndexSet{0, 5}}, Case{shapes, IndexSet{5, 6}}}) {
        SCOPED_TRACE(c.command.name);
        std::unique_ptr<CoordinatedBoard> board = clusterBoard();
        board->canvas->selection = c.selection;
        BeepCounter beeps;
        c.command.run(*board->coordinator);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(board->canvas->selection, c.selection);
        // No request at all may reach the canvas; selecting the same notes again would leave the
        // selection equal and go unnoticed above.
        EXPECT_TRUE(board->canvas->selectRequests.empty());
    }
}

// Selecting changes no note, so a locked board is no reason to refuse. The running edit of note 1
// is still ended, by exactly one first responder request.
TEST(TDRCoordinatorSelectionCommands, ALockedBoardStillSelectsAndAnEditEndsFirst)
{
    struct Case {
        NamedCommand command;
        IndexSet selection;
    };
    for (const Case& c : {Case{stacked, IndexSet(0)}, Case{connected, IndexSet(0)}, Case{shapes, IndexSet(5)},
                          Case{cluster, IndexSet(0)}}) {
        SCOPED_TRACE(c.command.name);
        std::unique_ptr<CoordinatedBoard> board = clusterBoard();
        board->canvas->editable = false;
        board->canvas->editedIndex = 1;
        board->canvas->selection = c.selection;
        BeepCounter beeps;
        c.command.run(*board->coordinator);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_EQ(board->canvas->firstResponderRequests.size(), 1u);
        // Each case starts with one selected note and has something to find, so more than one
        // proves that the command ran.
        EXPECT_GT(board->canvas->selection.count(), 1);
    }
}
