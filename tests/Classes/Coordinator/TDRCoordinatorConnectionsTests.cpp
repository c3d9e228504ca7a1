// Connections, arrows and connection labels as undoable steps.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/DataManager/DataStore/Label.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// A (id 10) — B (id 20) — C (id 30) in a row, A pointing to B; labels "ab" and "bc".
CoordinatedBoard threeLinkedNotes()
{
    // Each line is written on both of its notes, while the arrow from A to B is on A alone. The
    // connected ids of A are set before the ids it points to, so the arrow has a line to follow.
    DataStore::Notes notes = textNotesWithIDs({10, 20, 30});
    notes[0]->setConnectedNoteIDs(IndexSet(20));
    notes[0]->setPointsToNoteIDs(IndexSet(20));
    notes[1]->setConnectedNoteIDs(IndexSet{10, 30});
    notes[2]->setConnectedNoteIDs(IndexSet(20));
    CoordinatedBoard board(std::move(notes));
    // The labels go straight to the store and not through the coordinator, so each test starts
    // with an empty undo history.
    board.store().setLabels(
        {Label(QStringLiteral("ab"), IndexSet{10, 20}), Label(QStringLiteral("bc"), IndexSet{20, 30})});
    return board;
}

// The defaulted comparison goes by value, so the links of a whole board can be checked against an
// earlier copy in one expectation.
struct Links {
    IndexSet connected;
    IndexSet pointsTo;
    friend bool operator==(const Links&, const Links&) = default;
};

std::vector<Links> linksOf(const DataStore& store)
{
    return valuesOf(store, [](const TDRNote& note) { return Links{note.connectedNoteIDs(), note.pointsToNoteIDs()}; });
}

// The texts keep the order of the store's list, so a comparison also notices labels that come back
// in another order.
QStringList labelTexts(const DataStore& store)
{
    QStringList texts;
    for (const Label& label : store.labels())
        texts << label.string();
    return texts;
}

} // namespace

TEST(TDRCoordinatorConnections, TheSetsTheNotesHaveChangeNothing)
{
    CoordinatedBoard board = threeLinkedNotes();
    const int reloads = board.canvas->reloadCount;
    // Both lists have one set for each of the two indexes and match what A and B hold. The empty
    // label list alone would be a change, but equal links end the call before labels are
    // considered.
    board.coordinator->setConnections({IndexSet(20), IndexSet{10, 30}}, {IndexSet(20), IndexSet()}, IndexSet{0, 1},
                                      std::vector<Label>{}, true);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"ab", "bc"})); // the labels were not applied

    // No notes and no sets: nothing either.
    board.coordinator->setConnections({}, {}, IndexSet(), true);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorConnections, ABadRequestChangesNothingAndKeepsTheHistory)
{
    // The board without notes is needed by one case only, so the flag has a default and the others
    // leave it out.
    struct Case {
        const char* input;
        std::vector<IndexSet> connections;
        IndexSet indexes;
        bool emptyBoard = false;
    };
    // With three notes the last index is 2, so 3 is the first one past the end. The huge range
    // holds 9223372036854775807 indexes, the most a qint64 can count, so a check that walked
    // through them one by one would never finish in practice.
    const Case cases[] = {
        {"two sets for three indexes", {IndexSet(), IndexSet()}, IndexSet{0, 1, 2}},
        {"an index equal to the count", {IndexSet()}, IndexSet(3)},
        {"a huge set", {IndexSet()}, IndexSet::fromRange(0, 9223372036854775806)},
        {"a set for no index", {IndexSet()}, IndexSet()},
        {"a set for no index on a board without notes", {IndexSet()}, IndexSet(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        CoordinatedBoard board = c.emptyBoard ? CoordinatedBoard() : threeLinkedNotes();
        // Something to undo and something to redo.
        board.coordinator->setLabels(board.store().labels().toVector(), false);
        // Setting labels is a step even when the list stays the same. Two steps with one of them
        // undone leave one to undo and one to redo.
        board.coordinator->setLabels(board.store().labels().toVector(), false);
        board.undo->undo();
        ASSERT_TRUE(board.undo->canUndo() && board.undo->canRedo());
        const auto links = linksOf(board.store());
        const QStringList labels = labelTexts(board.store());
        const int reloads = board.canvas->reloadCount;
        const QStringList lines = captureLogLines(
            [&] { board.coordinator->setConnections(c.connections, {}, c.indexes, std::nullopt, true); });
        EXPECT_EQ(lines, QStringList{"Error: Error. Changing connections refused: the values do not match the notes."});
        // The redo half is the sharper check: recording a new step discards what could be redone,
        // so even an empty step would show here.
        EXPECT_TRUE(board.undo->canUndo() && board.undo->canRedo()) << "the history is kept";
        EXPECT_EQ(linksOf(board.store()), links);
        EXPECT_EQ(labelTexts(board.store()), labels);
        EXPECT_EQ(board.canvas->reloadCount, reloads);
    }

    // No indexes and no sets on a board without notes: nothing, quietly, and the history stays.
    CoordinatedBoard empty;
    // This leaves one step in the history, so the end of the test can tell that the quiet call did
    // not clear it.
    empty.coordinator->setLabels(empty.store().labels().toVector(), false);
    EXPECT_TRUE(captureLogLines([&] { empty.coordinator->setConnections({}, {}, IndexSet(), true); }).isEmpty());
    EXPECT_TRUE(empty.undo->canUndo());
}

TEST(TDRCoordinatorConnections, ArrowListsOfAnotherLengthKeepTheArrows)
{
    const std::vector<IndexSet> noArrows;
    const std::vector<IndexSet> twoArrowSets{IndexSet(), IndexSet()};
    // One index is given below, so both a list of none and a list of two have the wrong length.
    // Neither is an error: the arrows of the note are kept instead.
    for (const std::vector<IndexSet>& arrows : {noArrows, twoArrowSets}) {
        SCOPED_TRACE(arrows.size());
        CoordinatedBoard board = threeLinkedNotes();
        // Nothing changes, and it is a step all the same: the arrow list used (none) is not the
        // notes' list.
        board.coordinator->setConnections({IndexSet(20)}, arrows, IndexSet(0), true);
        EXPECT_EQ(board.store().noteAt(0)->pointsToNoteIDs(), IndexSet(20));
        EXPECT_TRUE(board.undo->canUndo());
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Connections"));

        // A kept arrow is trimmed to the new connections, without the note's own error line.
        const QStringList lines =
            captureLogLines([&] { board.coordinator->setConnections({IndexSet(30)}, arrows, IndexSet(0), true); });
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), IndexSet(30));
        // A's kept arrow went to 20, and 20 is not in the new connections {30}, so nothing is left
        // of it.
        EXPECT_EQ(board.store().noteAt(0)->pointsToNoteIDs(), IndexSet());
    }
}

TEST(TDRCoordinatorConnections, GivenArrowsAreTrimmedAndWrittenAfterTheConnections)
{
    CoordinatedBoard board = threeLinkedNotes();
    // A newly connected note can be pointed to at once; an arrow to a note not connected goes.
    const QStringList lines = captureLogLines([&] {
        // Of the arrows {30, 99} only 30 is among the new connections {20, 30}. A was not
        // connected to 30 before, so writing the arrows first would have pointed to a note without
        // a line.
        board.coordinator->setConnections({IndexSet{20, 30}}, {IndexSet{30, 99}}, IndexSet(0), false);
    });
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), (IndexSet{20, 30}));
    EXPECT_EQ(board.store().noteAt(0)->pointsToNoteIDs(), IndexSet(30));
    // Only the notes given are written.
    EXPECT_EQ(board.store().noteAt(2)->connectedNoteIDs(), IndexSet(20));
}

TEST(TDRCoordinatorConnections, DisconnectingBothEndsDropsTheLabel)
{
    CoordinatedBoard board = threeLinkedNotes();
    const auto links = linksOf(board.store());
    const int reloads = board.canvas->reloadCount;
    // A gets no connections and B keeps only C. Now neither A nor B lists the other, which is what
    // drops "ab", while B and C still list each other and keep "bc".
    board.coordinator->setConnections({IndexSet(), IndexSet(30)}, {IndexSet(), IndexSet()}, IndexSet{0, 1}, true);
    EXPECT_EQ(labelTexts(board.store()), QStringList{"bc"});
    // Notes and labels change together and cost one reload, not one each.
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);

    // Undo brings back the connection, its arrow and its label; redo removes them again.
    board.undo->undo();
    EXPECT_EQ(linksOf(board.store()), links);
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"ab", "bc"}));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Connections"));
    board.undo->redo();
    EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), IndexSet());
    EXPECT_EQ(labelTexts(board.store()), QStringList{"bc"});
}

TEST(TDRCoordinatorConnections, DisconnectingOneEndKeepsTheLabel)
{
    CoordinatedBoard board = threeLinkedNotes();
    // The empty arrow list means that A's arrows are kept and then trimmed to its connections. As
    // there are none, the arrow to B goes too.
    board.coordinator->setConnections({IndexSet()}, {}, IndexSet(0), true);
    EXPECT_EQ(board.store().noteAt(0)->pointsToNoteIDs(), IndexSet());
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"ab", "bc"})); // B still lists A
}

TEST(TDRCoordinatorConnections, GivenLabelsReplaceTheList)
{
    CoordinatedBoard board = threeLinkedNotes();
    // Labels as given, even one whose notes are no longer connected.
    const std::vector<Label> given{Label(QStringLiteral("new"), IndexSet{10, 20})};
    // A and B are separated here just as in the test that drops "ab", but a list given by the
    // caller is stored without being cleaned against the connections.
    board.coordinator->setConnections({IndexSet(), IndexSet(30)}, {}, IndexSet{0, 1}, given, false);
    EXPECT_EQ(labelTexts(board.store()), QStringList{"new"});
    board.undo->undo();
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"ab", "bc"}));
}

TEST(TDRCoordinatorConnections, WithoutAnUndoManagerTheConnectionsChange)
{
    CoordinatedBoard board = threeLinkedNotes();
    // The board still holds its own undo manager, so the last line can check that nothing was
    // recorded there after the coordinator let go of it.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setConnections({IndexSet(30)}, {}, IndexSet(0), true);
    EXPECT_EQ(board.store().noteAt(0)->connectedNoteIDs(), IndexSet(30));
    EXPECT_FALSE(board.undo->canUndo());
}

// ---- Labels ---------------------------------------------------------------------------------------

TEST(TDRCoordinatorConnections, EveryLabelUpdateIsAStep)
{
    CoordinatedBoard board = threeLinkedNotes();
    const int reloads = board.canvas->reloadCount;
    // No list at all empties the labels, just as an empty list does, so the next call finds
    // nothing different and must still record a step.
    board.coordinator->setLabels(std::nullopt, false);
    EXPECT_TRUE(board.store().labels().empty());
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Update Labels"));
    board.coordinator->setLabels(std::vector<Label>{}, true); // the same list
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);

    // This takes back the second call, whose lists before and after are both empty. It reloads all
    // the same, since an undo does not look for a difference.
    board.undo->undo();
    EXPECT_EQ(board.canvas->reloadCount, reloads + 2);
    board.undo->undo();
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"ab", "bc"}));
    // Its call did not reload (the caller draws), but its undo has no caller to do that.
    EXPECT_EQ(board.canvas->reloadCount, reloads + 3);
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Update Labels"));
    board.undo->redo();
    EXPECT_TRUE(board.store().labels().empty());
    EXPECT_EQ(board.canvas->reloadCount, reloads + 4);
}

TEST(TDRCoordinatorConnections, CleaningDropsOnlyLabelsOfNotesThatNoLongerListEachOther)
{
    CoordinatedBoard board = threeLinkedNotes();
    // The notes are written directly, because disconnecting through the coordinator would already
    // have dropped the labels. A and B now list nobody and only C still lists B.
    board.store().noteAt(0)->setConnectedNoteIDs(IndexSet());
    board.store().noteAt(1)->setConnectedNoteIDs(IndexSet());
    board.store().setLabels({
        Label(QStringLiteral("gone"), IndexSet{10, 20}),
        Label(QStringLiteral("one side"), IndexSet{20, 30}), // C still lists B
        Label(QStringLiteral("no ids")),
        Label(QStringLiteral("missing note"), IndexSet{10, 99}),
        Label(QStringLiteral("gone"), IndexSet{10, 20}), // equal to a dropped one
    });
    // A label goes only when both of its notes exist and neither lists the other. "no ids" and
    // "missing note" do not name two notes of the board, so there is nothing to judge them by and
    // they stay. Both copies of "gone" are dropped.
    board.coordinator->cleanLabelsFromConnections();
    EXPECT_EQ(labelTexts(board.store()), (QStringList{"one side", "no ids", "missing note"}));
    // Cleaning changes the list without a step of its own.
    EXPECT_FALSE(board.undo->canUndo());
}
