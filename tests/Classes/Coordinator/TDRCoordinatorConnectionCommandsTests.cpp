// The menu commands that connect and disconnect the selected notes: which lines and arrows they
// keep, add or cut, the labels that go and come back with one undo, and when they refuse.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using namespace tdrtest;

namespace {

using Command = std::function<void(TDRCoordinator&)>;

// The name is passed to SCOPED_TRACE, so a failure inside a loop over several commands says which
// one was running.
struct NamedCommand {
    const char* name;
    Command run;
};

// The commands take the coordinator as an argument because the loops below build a new board for
// each pass, and so no command is tied to one board.
const NamedCommand connect{"connect", [](TDRCoordinator& c) { c.connectSelectedNotes(); }};
const NamedCommand connectWithArrow{"connect with arrow", [](TDRCoordinator& c) { c.connectSelectedNotesWithArrow(); }};
const NamedCommand connectAll{"connect all", [](TDRCoordinator& c) { c.connectAllSelectedNotes(); }};
const NamedCommand removeArrows{"remove arrows", [](TDRCoordinator& c) { c.removeArrowsFromSelectedNotes(); }};
const NamedCommand disconnect{"disconnect", [](TDRCoordinator& c) { c.disconnectSelectedNotes(); }};

// A (0), B (1), C (2) and the outsider D (3), ids 10 to 13, no links.
CoordinatedBoard fourNotes() { return CoordinatedBoard(textNotesWithIDs({10, 11, 12, 13})); }

// The index is the note's place in the store, not its id: on the board of fourNotes, index 1 is
// the note with id 11. The result is dereferenced unchecked, so the index must have a note.
TDRNote& note(const CoordinatedBoard& board, qint64 index) { return *board.store().noteAt(index); }

// A line between the notes at the indexes, recorded on both.
void join(const CoordinatedBoard& board, qint64 a, qint64 b)
{
    // The notes are written directly, past the coordinator, so setting up links leaves no undo
    // step and the tests can expect canUndo() to be false afterwards. Each set is read, extended
    // and written back, which keeps the links made by earlier calls. On an unlinked board,
    // join(board, 0, 1) leaves {11} on the first note and {10} on the second.
    TDRNote& first = note(board, a);
    TDRNote& second = note(board, b);
    IndexSet ofFirst = first.connectedNoteIDs();
    ofFirst.insert(second.uniqueID());
    first.setConnectedNoteIDs(ofFirst);
    IndexSet ofSecond = second.connectedNoteIDs();
    ofSecond.insert(first.uniqueID());
    second.setConnectedNoteIDs(ofSecond);
}

// A line with an arrow from `from` to `to`.
void arrow(const CoordinatedBoard& board, qint64 from, qint64 to)
{
    // The line comes first, so the target's id is already among the connected ids when the arrow
    // is written. Only the note at `from` records the arrow, while the line is on both.
    join(board, from, to);
    IndexSet pointsTo = note(board, from).pointsToNoteIDs();
    pointsTo.insert(note(board, to).uniqueID());
    note(board, from).setPointsToNoteIDs(pointsTo);
}

// The index goes in as a position but the result holds ids, so a line from A to B reads as {11} at
// index 0.
IndexSet lines(const CoordinatedBoard& board, qint64 index) { return note(board, index).connectedNoteIDs(); }
IndexSet arrows(const CoordinatedBoard& board, qint64 index) { return note(board, index).pointsToNoteIDs(); }

// The selection and the anchor are indexes, unlike the ids in the notes' sets. Leaving the anchor
// out clears the one from an earlier call, so no test step inherits it.
void select(CoordinatedBoard& board, const IndexSet& selection, std::optional<qint64> anchor = std::nullopt)
{
    board.canvas->selection = selection;
    board.canvas->anchor = anchor;
}

} // namespace

TEST(TDRCoordinatorConnectionCommands, ConnectingKeepsTheLineAndDropsAnArrowTowardsTheFirstNote)
{
    CoordinatedBoard board = fourNotes();
    // The arrow runs from B to A, against the direction in which the command works when A is the
    // anchor. The line is already there, so losing the arrow is the only change the command can
    // make.
    arrow(board, 1, 0);
    select(board, IndexSet{0, 1}, 0);
    board.coordinator->connectSelectedNotes();
    EXPECT_EQ(lines(board, 0), IndexSet(11));
    EXPECT_EQ(lines(board, 1), IndexSet(10));
    EXPECT_TRUE(arrows(board, 1).isEmpty()) << "the line is plain now";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Connections"));
    EXPECT_EQ(board.canvas->selection, (IndexSet{0, 1})) << "the selection stays";
}

TEST(TDRCoordinatorConnectionCommands, ConnectingFansOutFromTheFirstNoteAndKeepsTheOthersLines)
{
    // Both commands must leave the same lines, so the expected arrows of A are all that differs
    // between the two cases.
    struct Case {
        const char* name;
        bool withArrow;
        IndexSet arrowsOfA;
    };
    for (const Case& c : {Case{"lines", false, IndexSet()}, Case{"arrows", true, IndexSet{11, 12}}}) {
        SCOPED_TRACE(c.name);
        CoordinatedBoard board = fourNotes();
        arrow(board, 1, 2); // B → C
        arrow(board, 2, 0); // C → A
        arrow(board, 1, 3); // B → D, outside the selection
        // Before the command A is joined to C, B to C and D, and C to A and B. With A as the
        // anchor only the line A–B is new, and the line B–C is neither made nor cut by the
        // command.
        select(board, IndexSet{0, 1, 2}, 0);
        if (c.withArrow)
            board.coordinator->connectSelectedNotesWithArrow();
        else
            board.coordinator->connectSelectedNotes();
        EXPECT_EQ(lines(board, 0), (IndexSet{11, 12}));
        EXPECT_EQ(lines(board, 1), (IndexSet{10, 12, 13})) << "B keeps its line to C and to D";
        EXPECT_EQ(lines(board, 2), (IndexSet{10, 11}));
        EXPECT_EQ(arrows(board, 0), c.arrowsOfA);
        // B starts with arrows to 12 and 13. The one to C (12) goes because both ends are
        // selected, and the one to D (13) stays because D is outside.
        EXPECT_EQ(arrows(board, 1), IndexSet(13)) << "no arrow between selected notes but the first's";
        EXPECT_TRUE(arrows(board, 2).isEmpty());
        EXPECT_EQ(lines(board, 3), IndexSet(11)) << "the outsider is not written";
    }
}

TEST(TDRCoordinatorConnectionCommands, TheLinesStartAtTheSelectionsAnchorWhereverItStands)
{
    CoordinatedBoard board = fourNotes();
    // The anchor is the last index of the selection here, so a command that simply took the lowest
    // index would draw from A and fail.
    select(board, IndexSet{0, 1, 2}, 2);
    board.coordinator->connectSelectedNotesWithArrow();
    EXPECT_EQ(lines(board, 2), (IndexSet{10, 11}));
    EXPECT_EQ(arrows(board, 2), (IndexSet{10, 11}));
    // A and B each get the anchor's id 12 and not each other's: the lines fan out from one note
    // and do not join every pair.
    EXPECT_EQ(lines(board, 0), IndexSet(12));
    EXPECT_EQ(lines(board, 1), IndexSet(12));
}

TEST(TDRCoordinatorConnectionCommands, AnAnchorOutsideTheSelectionIsRefused)
{
    for (const NamedCommand& command : {connect, connectWithArrow}) {
        SCOPED_TRACE(command.name);
        CoordinatedBoard board = fourNotes();
        // Index 3 has a note, so the refusal comes from its not being selected and not from an
        // index without a note.
        select(board, IndexSet{0, 1}, 3);
        BeepCounter beeps;
        command.run(*board.coordinator);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_TRUE(lines(board, 0).isEmpty());
        // D is checked as well, because a fan-out that trusted the anchor would have written lines
        // on it.
        EXPECT_TRUE(lines(board, 3).isEmpty());
    }
}

TEST(TDRCoordinatorConnectionCommands, ConnectingAllJoinsEveryPairWithPlainLinesWhateverTheKind)
{
    CoordinatedBoard board(DataStore::Notes{makeNote(Kind::text, 10), makeNote(Kind::image, 11),
                                            makeNote(Kind::shape, 12), makeNote(Kind::text, 13)});
    arrow(board, 1, 2);
    arrow(board, 0, 3);
    // No anchor is set: joining every pair has no starting note, and the command works without
    // one.
    select(board, IndexSet{0, 1, 2});
    board.coordinator->connectAllSelectedNotes();
    // Three selected notes make three pairs, 10–11, 10–12 and 11–12. The 13 in A's set is the line
    // to D from the set-up, which the command must carry over when it writes A's new set.
    EXPECT_EQ(lines(board, 0), (IndexSet{11, 12, 13}));
    EXPECT_EQ(lines(board, 1), (IndexSet{10, 12}));
    EXPECT_EQ(lines(board, 2), (IndexSet{10, 11}));
    EXPECT_TRUE(arrows(board, 1).isEmpty());
    EXPECT_EQ(arrows(board, 0), IndexSet(13)) << "an arrow to a note outside stays";
}

TEST(TDRCoordinatorConnectionCommands, RemovingArrowsLeavesPlainLinesAmongTheSelectedNotesOnly)
{
    CoordinatedBoard board = fourNotes();
    arrow(board, 0, 1);
    arrow(board, 2, 0);
    arrow(board, 1, 3);
    // The selection has the arrows A → B and C → A inside it, and B → D leading out. B and C have
    // no line between them, and removing arrows must not make one.
    select(board, IndexSet{0, 1, 2});
    board.coordinator->removeArrowsFromSelectedNotes();
    EXPECT_EQ(lines(board, 0), (IndexSet{11, 12}));
    EXPECT_TRUE(arrows(board, 0).isEmpty());
    EXPECT_TRUE(arrows(board, 2).isEmpty());
    // Only the ids of selected notes are taken out of B's arrows, so 13 remains.
    EXPECT_EQ(arrows(board, 1), IndexSet(13));
}

TEST(TDRCoordinatorConnectionCommands, DisconnectingOneNoteCutsItLooseFromEveryNoteAndUndoBringsTheLabelsBack)
{
    CoordinatedBoard board = fourNotes();
    arrow(board, 0, 1);
    arrow(board, 3, 0); // from an unselected note
    join(board, 0, 2);
    join(board, 1, 2);
    // One label belongs to a link that the command cuts (A–D) and one to a link it leaves alone
    // (B–C), so the test can tell dropping the right label from clearing the list.
    board.store().setLabels({Label(QStringLiteral("a-d"), IndexSet{10, 13}), Label(QStringLiteral("b-c"), IndexSet{11, 12})});
    // A selection of one note has no links within itself, so the command cuts each link of that
    // note. With several notes selected it cuts only the links among them, as the next test shows.
    select(board, IndexSet(0));
    board.coordinator->disconnectSelectedNotes();
    EXPECT_TRUE(lines(board, 0).isEmpty());
    EXPECT_TRUE(arrows(board, 0).isEmpty());
    EXPECT_EQ(lines(board, 1), IndexSet(12));
    EXPECT_EQ(lines(board, 2), IndexSet(11));
    EXPECT_TRUE(lines(board, 3).isEmpty());
    // The arrow from D to A is recorded on D, so the command has to write a note that is not
    // selected. Leaving it would keep an arrow along a line that is gone.
    EXPECT_TRUE(arrows(board, 3).isEmpty());
    // This has to be an ASSERT: front() on an empty list would be undefined, and the next line
    // calls it.
    ASSERT_EQ(board.store().labels().size(), 1u);
    EXPECT_EQ(board.store().labels().front().connectedNoteIDs(), (IndexSet{11, 12}));

    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Connections"));
    board.undo->undo();
    // The set-up wrote to the notes and the store without steps, so an empty stack after one undo
    // proves that lines, arrows and labels were changed in a single step.
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    EXPECT_EQ(lines(board, 0), (IndexSet{11, 12, 13}));
    EXPECT_EQ(arrows(board, 0), IndexSet(11));
    EXPECT_EQ(arrows(board, 3), IndexSet(10));
    EXPECT_EQ(board.store().labels().size(), 2u);
}

TEST(TDRCoordinatorConnectionCommands, DisconnectingSeveralNotesCutsOnlyTheLinksAmongThem)
{
    CoordinatedBoard board = fourNotes();
    arrow(board, 0, 1);
    join(board, 1, 2);
    arrow(board, 0, 3);
    board.store().setLabels({Label(QStringLiteral("a-b"), IndexSet{10, 11}), Label(QStringLiteral("a-d"), IndexSet{10, 13})});
    // A–B and B–C lie inside the selection and A–D leads out of it. A therefore keeps its line and
    // arrow to 13, while B and C end with no lines at all.
    select(board, IndexSet{0, 1, 2});
    board.coordinator->disconnectSelectedNotes();
    EXPECT_EQ(lines(board, 0), IndexSet(13));
    EXPECT_EQ(arrows(board, 0), IndexSet(13));
    EXPECT_TRUE(lines(board, 1).isEmpty());
    EXPECT_TRUE(lines(board, 2).isEmpty());
    ASSERT_EQ(board.store().labels().size(), 1u);
    // The label survives with its link: A and D still list each other, whereas the two notes of
    // "a-b" were separated.
    EXPECT_EQ(board.store().labels().front().string(), QStringLiteral("a-d"));

    board.undo->undo();
    EXPECT_EQ(lines(board, 1), (IndexSet{10, 12}));
    EXPECT_EQ(board.store().labels().size(), 2u);
}

TEST(TDRCoordinatorConnectionCommands, DisconnectingSeveralNotesWithAnIndexWithoutANoteChangesNothing)
{
    CoordinatedBoard board = fourNotes();
    join(board, 0, 1);
    // The board has indexes 0 to 3, so 9 has no note. Disconnecting several notes then gives up as
    // a whole, leaving even the valid pair A–B joined, and does so without a beep.
    select(board, IndexSet{0, 1, 9});
    BeepCounter beeps;
    board.coordinator->disconnectSelectedNotes();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(lines(board, 0), IndexSet(11));
}

TEST(TDRCoordinatorConnectionCommands, ConnectingPassesOverAnIndexWithoutANoteAndKeepsTheUndoStack)
{
    CoordinatedBoard board = fourNotes();
    // This move puts a step on the undo stack before the command runs, which lets the end of the
    // test see whether connecting wiped older history.
    board.coordinator->setPositions({QPointF(5, 5)}, IndexSet(3), false);
    // Unlike disconnecting, connecting all skips index 9 and goes on with the two notes that
    // exist.
    select(board, IndexSet{0, 1, 9}, 0);
    board.coordinator->connectAllSelectedNotes();
    EXPECT_EQ(lines(board, 0), IndexSet(11));
    EXPECT_EQ(lines(board, 1), IndexSet(10));
    // One undo takes back the connecting alone. The move must then be on top of the stack.
    board.undo->undo();
    EXPECT_TRUE(board.undo->canUndo()) << "the earlier step is still there";
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note"));
}

TEST(TDRCoordinatorConnectionCommands, TooSmallASelectionIsRefused)
{
    struct Case {
        NamedCommand command;
        IndexSet selection;
    };
    // The connecting and arrow commands need at least two notes, so one is too few for them.
    // Disconnecting accepts a single note, which is why it appears only with the empty selection.
    for (const Case& c : {Case{connect, IndexSet(0)}, Case{connectWithArrow, IndexSet(0)},
                          Case{connectAll, IndexSet(0)}, Case{removeArrows, IndexSet(0)},
                          Case{connect, IndexSet()}, Case{disconnect, IndexSet()}}) {
        SCOPED_TRACE(c.command.name);
        CoordinatedBoard board = fourNotes();
        arrow(board, 0, 1);
        select(board, c.selection);
        // The count is taken after the set-up, so the later comparison sees only reloads caused by
        // the command.
        const int reloads = board.canvas->reloadCount;
        BeepCounter beeps;
        c.command.run(*board.coordinator);
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_EQ(board.canvas->reloadCount, reloads);
        EXPECT_EQ(arrows(board, 0), IndexSet(11));
    }
}

TEST(TDRCoordinatorConnectionCommands, NothingToChangeMakesNoStepNoReloadAndNoBeep)
{
    struct Case {
        NamedCommand command;
        IndexSet selection;
    };
    // A and B already have a plain line, so connecting or removing arrows leaves them as they are.
    // C has no links, and neither do C and D between them. Connecting with an arrow is not among
    // the cases because it would turn the plain line into an arrow.
    for (const Case& c : {Case{connect, IndexSet{0, 1}}, Case{connectAll, IndexSet{0, 1}},
                          Case{removeArrows, IndexSet{0, 1}}, Case{disconnect, IndexSet(2)},
                          Case{disconnect, IndexSet{2, 3}}}) {
        SCOPED_TRACE(c.command.name);
        CoordinatedBoard board = fourNotes();
        join(board, 0, 1);
        // The first index serves as the anchor, 0 or 2 here. The dereference needs a selection
        // that is not empty, which holds for each case above; a new case with an empty one would
        // break it.
        select(board, c.selection, *c.selection.first());
        const int reloads = board.canvas->reloadCount;
        BeepCounter beeps;
        c.command.run(*board.coordinator);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_EQ(board.canvas->reloadCount, reloads);
    }
}

TEST(TDRCoordinatorConnectionCommands, OnALockedBoardEveryCommandBeepsAndTheEditGoesOn)
{
    for (const NamedCommand& command : {connect, connectWithArrow, connectAll, removeArrows, disconnect}) {
        SCOPED_TRACE(command.name);
        CoordinatedBoard board = fourNotes();
        arrow(board, 0, 1);
        // Three notes with the anchor among them would satisfy each of the commands on an editable
        // board, so the lock is the only reason left to refuse.
        select(board, IndexSet{0, 1, 2}, 0);
        board.canvas->editable = false;
        board.canvas->editedIndex = 1;
        BeepCounter beeps;
        command.run(*board.coordinator);
        EXPECT_EQ(beeps.count(), 1);
        // A request to the first responder is how an edit in place is ended. None may have been
        // made, so the lock has to be tested before the edit is touched.
        EXPECT_TRUE(board.canvas->firstResponderRequests.empty()) << "the edit is not ended";
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_EQ(arrows(board, 0), IndexSet(11));
        EXPECT_EQ(lines(board, 2), IndexSet());
    }
}

namespace {

// Ending the edit in place takes the edited note out of the selection, as the real canvas does
// with a new note left empty.
class EditEndingCanvas : public FakeCoordinatorCanvas {
public:
    // The base class runs first, so the request is still recorded and the tests can count it.
    void makeFirstResponderInWindow(QWidget* responder) override
    {
        FakeCoordinatorCanvas::makeFirstResponderInWindow(responder);
        // An index of -1 means that no note is being edited, and then the selection stays whole.
        // Setting -1 afterwards keeps a second request from removing anything more.
        if (editedIndex >= 0)
            selection.remove(editedIndex);
        editedIndex = -1;
    }
};

} // namespace

TEST(TDRCoordinatorConnectionCommands, TheEditEndsBeforeTheSelectionIsReadAndBeforeTheCountRefuses)
{
    {
        CoordinatedBoard board(textNotesWithIDs({10, 11, 12, 13}), std::make_shared<EditEndingCanvas>());
        select(board, IndexSet{0, 1, 2}, 0);
        // Ending the edit shrinks the selection from {0, 1, 2} to {0, 1}. A command that had read
        // it earlier would also join C, giving A the set {11, 12}.
        board.canvas->editedIndex = 2;
        board.coordinator->connectAllSelectedNotes();
        EXPECT_EQ(board.canvas->firstResponderRequests.size(), 1u);
        EXPECT_EQ(lines(board, 0), IndexSet(11)) << "the note whose edit ended is no longer selected";
        EXPECT_TRUE(lines(board, 2).isEmpty());
    }
    {
        CoordinatedBoard board(textNotesWithIDs({10, 11}), std::make_shared<EditEndingCanvas>());
        select(board, IndexSet{0, 1}, 0);
        // Two notes are selected when the command starts, enough to connect. Ending the edit
        // leaves one, so counting before that point would let the command through without the
        // beep.
        board.canvas->editedIndex = 1;
        BeepCounter beeps;
        board.coordinator->connectSelectedNotes();
        EXPECT_EQ(board.canvas->firstResponderRequests.size(), 1u);
        EXPECT_EQ(beeps.count(), 1) << "one note is left selected";
        EXPECT_FALSE(board.undo->canUndo());
    }
}

// A command that would give the board more connections than a board holds (the reader would not
// open it again) is refused before any change, with an alert that names the bound; up to the
// bound it connects. Only the lines it adds count.
TEST(TDRCoordinatorConnectionCommands, ConnectingPastWhatABoardHoldsIsRefusedNamingTheBound)
{
    CoordinatedBoard board(textNotes(1416)); // ids 0 to 1415
    const auto delegate = std::make_shared<CountingUIDelegate>();
    board.coordinator->setUiDelegate(delegate);
    // Each line is recorded on both of its notes, so summing the sets counts it twice and the sum
    // is halved.
    const auto connections = [&] {
        qint64 ends = 0;
        for (qint64 index = 0; index < 1416; ++index)
            ends += lines(board, index).count();
        return ends / 2;
    };
    // The number is passed as text with its separators, since the alert's wording is compared
    // exactly. The alerts are cleared at the end so that the next check starts from none and
    // cannot pass on an old one.
    const auto expectRefusal = [&](const char* wouldHold) {
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The notes could not be connected."));
        EXPECT_EQ(delegate->alerts[0].message,
                  QStringLiteral("The board would hold %1 connections, and a board can hold at most 1,000,000.")
                      .arg(QLatin1String(wouldHold)));
        delegate->alerts.clear();
    };

    // 1,415 notes all joined would make 1,000,405.
    select(board, IndexSet::fromRange(0, 1414), 0);
    board.coordinator->connectAllSelectedNotes();
    expectRefusal("1,000,405");
    EXPECT_EQ(connections(), 0);
    EXPECT_FALSE(board.undo->canUndo());

    // 1,414 make 998,991; the 1,415th joined to all of them again would add 1,414.
    select(board, IndexSet::fromRange(0, 1413), 0);
    board.coordinator->connectAllSelectedNotes();
    ASSERT_TRUE(delegate->alerts.empty());
    // The ASSERT matters because the sums that follow build on exactly this number of lines.
    ASSERT_EQ(connections(), 998991);
    select(board, IndexSet::fromRange(0, 1414), 0);
    board.coordinator->connectAllSelectedNotes();
    expectRefusal("1,000,405");
    EXPECT_EQ(connections(), 998991);

    // From note 1415 to 1,009 notes reaches the bound; one more line passes it.
    select(board, IndexSet::fromRange(0, 1008).united(IndexSet(1415)), 1415);
    board.coordinator->connectSelectedNotesWithArrow();
    ASSERT_TRUE(delegate->alerts.empty());
    EXPECT_EQ(connections(), 1000000);
    // Earlier commands left steps on the stack, so canUndo() would be true whatever happens next.
    // The change count shows whether the refused command recorded anything.
    const int changes = board.undo->changeCount();
    // Note 1414 was outside each selection that was connected, so its line to 1009 is new and
    // would be number 1,000,001.
    select(board, IndexSet{1009, 1414}, 1414);
    board.coordinator->connectSelectedNotes();
    expectRefusal("1,000,001");
    EXPECT_EQ(connections(), 1000000);
    EXPECT_EQ(board.undo->changeCount(), changes);
    // Lines the board already holds add nothing: within the bound.
    select(board, IndexSet{5, 1415}, 1415);
    // Notes 5 and 1415 were joined when the bound was reached. On a full board the command must
    // therefore count the lines it would add, here none, and not the pairs it was asked for.
    board.coordinator->connectSelectedNotes();
    EXPECT_TRUE(delegate->alerts.empty());
}
