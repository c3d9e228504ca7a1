// Note widths and shape sizes as undoable steps, the stacks that follow a width's baseline
// change, the interactive resize and auto-fit protocols, and the direct vertical shifts.
#include "Classes/Coordinator/StoreLaidOutCanvas.h"

#include "support/TestSupport.h"

#include <QSizeF>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Pairs what a width step writes back, so one comparison covers both values. The defaulted
// operator compares the width exactly, while the position goes through QPointF's own comparison,
// which allows for rounding.
struct WidthAndPosition {
    double width;
    QPointF position;
    friend bool operator==(const WidthAndPosition&, const WidthAndPosition&) = default;
};

// A snapshot of each note in store order. Tests take one before an edit and compare it after
// undoing, which catches a note that was moved along with the edited one and not put back.
std::vector<WidthAndPosition> widthsAndPositions(const DataStore& store)
{
    return valuesOf(store, [](const TDRNote& note) { return WidthAndPosition{note.width(), note.position()}; });
}

// Describes note 0 as stackedColumn lays it out, 100 wide at (10, 10). It is built anew on each
// call, so a test can hand one to the coordinator and compare what the coordinator still holds
// with a fresh one.
TDRCoordinator::ResizingUndoInfo aResizeInProgress()
{
    return {IndexSet(0), {100.0}, {QPointF(10, 10)}};
}

} // namespace

// Follows one edit through undo, redo and undo again. Width, position and the shifted notes below
// must travel together in each direction, so full snapshots are compared and not just note 0.
TEST(TDRCoordinatorWidths, ABaselineChangeMovesTheStackAndOneUndoRestoresAll)
{
    LaidOutBoard board(stackedColumn(3));
    const auto before = widthsAndPositions(board.store());
    // The arguments are the width, the position, the index, the baseline change and whether to
    // reload. Only x differs in the new position, 5 for 10, so the 12 the lower notes move comes
    // from the baseline change alone.
    board.coordinator->setWidth(140, QPointF(5, 10), 0, 12, false);

    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(5, 10));
    // The stack moves by the change itself: 43 becomes 55 here, and 76 becomes 88 for the note
    // below.
    EXPECT_EQ(board.y(1), 43.0 + 12);
    EXPECT_EQ(board.y(2), 76.0 + 12);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Width"));

    board.undo->undo();
    EXPECT_EQ(widthsAndPositions(board.store()), before);
    // Nothing is left after a single undo, so the shift of the stack was registered inside the
    // width's step and not as a second one.
    EXPECT_FALSE(board.undo->canUndo());
    board.undo->redo();
    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    EXPECT_EQ(board.y(1), 43.0 + 12);
    EXPECT_EQ(board.y(2), 76.0 + 12);
    board.undo->undo(); // and the redo step undoes the same way
    EXPECT_EQ(widthsAndPositions(board.store()), before);
}

// A change of 0 leaves the lower notes alone even though the note gets 40 wider. Width by itself
// never decides whether the stack here moves.
TEST(TDRCoordinatorWidths, WithoutABaselineChangeTheStackStays)
{
    LaidOutBoard board(stackedColumn(3));
    board.coordinator->setWidth(140, QPointF(10, 10), 0, 0, true);
    EXPECT_EQ(board.y(1), 43.0);
    EXPECT_EQ(board.y(2), 76.0);
    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(0)->width(), 100.0);
}

TEST(TDRCoordinatorWidths, WithoutAStackTheInverseCarriesTheChangeNegated)
{
    // Note 1 stands apart: a change of 12 moves nothing.
    DataStore::Notes notes = stackedColumn(2);
    // Takes note 1 out of the column, so the edit finds nothing under note 0 and its step records
    // no stacked note.
    notes[1]->setPosition(QPointF(300, 300));
    LaidOutBoard board(std::move(notes));
    board.coordinator->setWidth(140, QPointF(10, 10), 0, 12, true);
    EXPECT_EQ(board.y(1), 300.0);

    // Put note 1 under note 0 before undoing: an inverse with a change of its own (−12) finds
    // that stack, and so its redo step puts the stacked note back too. (A change of 0 would look
    // for no stack.) Stacks never move while undoing or redoing.
    board.store().noteAt(1)->setPosition(QPointF(10, 43));
    // Note 1 was moved straight in the store, so the board is laid out again before the undo looks
    // for what lies under note 0.
    board.laidOut().layOut();
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(0)->width(), 100.0);
    // Undoing carries −12, but that only serves to find the stack. Had it also been applied, note
    // 1 would stand at 31.
    EXPECT_EQ(board.y(1), 43.0);
    // Displaces note 1 on purpose. The redo step recorded it at 43, so finding it there afterwards
    // shows that redo wrote the position; left in place, the test could not tell.
    board.store().noteAt(1)->setPosition(QPointF(10, 50));
    board.undo->redo();
    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    EXPECT_EQ(board.store().noteAt(1)->position(), QPointF(10, 43));
}

// While a resize record is set, the writes and the stack's shift happen at once but nothing is
// registered, so a drag made of many small writes does not fill the undo stack with steps.
TEST(TDRCoordinatorWidths, AResizeInProgressWritesAndMovesButAddsNoStep)
{
    LaidOutBoard board(stackedColumn(3));
    board.coordinator->setResizingUndoInfo(aResizeInProgress());
    board.coordinator->setWidth(140, QPointF(10, 10), 0, 12, false);
    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    EXPECT_EQ(board.y(1), 43.0 + 12);
    EXPECT_FALSE(board.undo->canUndo());

    // Covers the call for several notes under the same record. Note 1 is given y = 55, where the
    // first call left it, and the empty list of changes moves no stack.
    board.coordinator->setWidths({150, 90}, {QPointF(10, 10), QPointF(10, 55)}, IndexSet{0, 1}, {}, true);
    EXPECT_EQ(board.store().noteAt(1)->width(), 90.0);
    EXPECT_FALSE(board.undo->canUndo());
    // The record is only read.
    EXPECT_EQ(board.coordinator->resizingUndoInfo(), aResizeInProgress());
}

TEST(TDRCoordinatorWidths, AnAutoFitKeepsThePreviousName)
{
    LaidOutBoard board(stackedColumn(1));
    // The group joins the move and both width writes into one step, so there is one action name
    // for them to compete over.
    board.undo->beginUndoGrouping();
    board.coordinator->setPositions({QPointF(20, 20)}, IndexSet(0), false);
    // The flag has to be on during both width calls and off again afterwards. It holds back their
    // action names only, which leaves the name that setPositions gave the group.
    board.canvas->setIsAutoSizingNote(true);
    board.coordinator->setWidth(60, QPointF(20, 20), 0, 0, false);
    board.coordinator->setWidths({70}, {QPointF(20, 20)}, IndexSet(0), {}, false);
    board.canvas->setIsAutoSizingNote(false);
    board.undo->endUndoGrouping();
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Move Note"));

    // The widths are still part of the step.
    board.undo->undo();
    // One undo passes over both widths, 70 and 60, back to the 100 from before the group.
    EXPECT_EQ(board.store().noteAt(0)->width(), 100.0);
    EXPECT_EQ(board.store().noteAt(0)->position(), QPointF(10, 10));
}

TEST(TDRCoordinatorWidths, ActionNames)
{
    // One call and the action name it must leave. The call's description goes into the trace, so a
    // failure says which row it belongs to.
    struct Case {
        const char* call;
        std::function<void(TDRCoordinator&)> edit;
        const char* name;
    };
    // Names are compared letter for letter, so the small n in the name for setWidths on one note
    // counts. The last row shows that a call without any note still leaves a named step, with the
    // plural name.
    const Case cases[] = {
        {"setWidth", [](TDRCoordinator& c) { c.setWidth(50, QPointF(1, 1), 0, 0, false); }, "Change Note Width"},
        {"setWidths on one note", [](TDRCoordinator& c) { c.setWidths({50}, {QPointF(1, 1)}, IndexSet(0), {}, false); },
         "Change note Width"},
        {"setWidths on two notes",
         [](TDRCoordinator& c) { c.setWidths({50, 60}, {QPointF(1, 1), QPointF(2, 2)}, IndexSet{0, 1}, {}, false); },
         "Change Note Widths"},
        {"setWidths on no note", [](TDRCoordinator& c) { c.setWidths({}, {}, IndexSet(), {}, false); },
         "Change Note Widths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new board for each row, so that no name can be left over from the row before.
        LaidOutBoard board(stackedColumn(2));
        c.edit(*board.coordinator);
        EXPECT_EQ(board.undo->undoActionName(), QString::fromLatin1(c.name));
        // Undoing does not rename: Redo shows the same name.
        board.undo->undo();
        EXPECT_EQ(board.undo->redoActionName(), QString::fromLatin1(c.name));
    }
}

TEST(TDRCoordinatorWidths, SeveralWidthsMoveEachStackByItsChangeWithOneReload)
{
    // Two columns: notes 0–2 at x = 10, notes 3–4 at x = 300.
    DataStore::Notes notes = stackedColumn(5);
    // stackedColumn puts all five notes in one column; these two moves make a second one whose
    // top, note 3, is level with note 0.
    notes[3]->setPosition(QPointF(300, 10));
    notes[4]->setPosition(QPointF(300, 43));
    LaidOutBoard board(std::move(notes));
    const auto before = widthsAndPositions(board.store());
    const int reloads = board.canvas->reloadCount;

    // Changes pair with indexes by place: 5 belongs to note 0 and −3 to note 3. Notes 1 and 2
    // therefore go down by 5, while note 4 goes from 43 up to 40.
    board.coordinator->setWidths({120, 130}, {QPointF(10, 10), QPointF(300, 10)}, IndexSet{0, 3}, {5, -3}, false);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1); // the shift's reload, reload false or not
    EXPECT_EQ(board.store().noteAt(0)->width(), 120.0);
    EXPECT_EQ(board.store().noteAt(3)->width(), 130.0);
    EXPECT_EQ(board.y(1), 43.0 + 5);
    EXPECT_EQ(board.y(2), 76.0 + 5);
    EXPECT_EQ(board.y(4), 43.0 - 3);

    // With reload true the board still reloads once.
    board.coordinator->setWidths({121, 131}, {QPointF(10, 10), QPointF(300, 10)}, IndexSet{0, 3}, {0, 0}, true);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 2);

    // Undo puts notes and stacks back without shifting them a second time.
    board.undo->undo();
    board.undo->undo();
    EXPECT_EQ(widthsAndPositions(board.store()), before);
}

TEST(TDRCoordinatorWidths, BaselineChangesThatDoNotPairMoveNoStack)
{
    // Two indexes are edited with no change or with one. Even the 12 that could pair with the
    // first index is not used: the list counts as a whole or not at all.
    for (const std::vector<double>& changes : {std::vector<double>{}, std::vector<double>{12}}) {
        SCOPED_TRACE(changes.size());
        LaidOutBoard board(stackedColumn(3));
        const int reloads = board.canvas->reloadCount;
        // Notes 0 and 1 get explicit positions, so note 2 is the one whose y would give a shift
        // away.
        board.coordinator->setWidths({120, 130}, {QPointF(10, 10), QPointF(10, 43)}, IndexSet{0, 1}, changes, false);
        EXPECT_EQ(board.y(2), 76.0);
        EXPECT_EQ(board.canvas->reloadCount, reloads); // reload false
        board.coordinator->setWidths({125, 135}, {QPointF(10, 10), QPointF(10, 43)}, IndexSet{0, 1}, changes, true);
        EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    }
}

TEST(TDRCoordinatorWidths, FewerWidthsOrPositionsThanIndexesChangeNothing)
{
    struct Case {
        const char* input;
        std::vector<double> widths;
        std::vector<QPointF> positions;
    };
    const Case cases[] = {
        {"one width for two indexes", {50}, {QPointF(1, 1), QPointF(2, 2)}},
        {"one position for two indexes", {50, 60}, {QPointF(1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        LaidOutBoard board(stackedColumn(2));
        // Gives the undo stack a step to lose. Without it, the check that nothing can be undone
        // would pass even if the failing call had not cleared the stack.
        board.coordinator->setPositions({QPointF(10, 11)}, IndexSet(0), false);
        // Taken after the move to y = 11. The failing call drops the step for that move but leaves
        // the note where the move put it.
        const auto before = widthsAndPositions(board.store());
        const QStringList lines = captureLogLines(
            [&] { board.coordinator->setWidths(c.widths, c.positions, IndexSet{0, 1}, {}, true); });
        EXPECT_EQ(lines, QStringList{"Error: Error. Clearing undo stack to avoid errors."});
        EXPECT_EQ(widthsAndPositions(board.store()), before);
        EXPECT_FALSE(board.undo->canUndo());
    }
    // More values than indexes: the extra ones are not used.
    LaidOutBoard board(stackedColumn(2));
    board.coordinator->setWidths({50, 60, 70}, {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)}, IndexSet{0, 1}, {}, true);
    EXPECT_EQ(board.store().noteAt(1)->width(), 60.0);
}

TEST(TDRCoordinatorWidths, MissingNotesAndNoUndoManager)
{
    LaidOutBoard board(stackedColumn(3));
    // Index 7 is past the three notes. A single width for a missing note is passed over without a
    // log line or a step, unlike lists that are too short.
    EXPECT_TRUE(captureLogLines([&] { board.coordinator->setWidth(50, QPointF(), 7, 12, true); }).isEmpty());
    EXPECT_FALSE(board.undo->canUndo());

    // Indexes without a note are skipped; the step restores the notes there are.
    board.coordinator->setWidths({50, 60}, {QPointF(1, 1), QPointF(2, 2)}, IndexSet{2, 9}, {}, true);
    EXPECT_EQ(board.store().noteAt(2)->width(), 50.0);
    board.undo->undo();
    EXPECT_EQ(board.store().noteAt(2)->width(), 100.0);

    // Without an undo manager the width is written and the stack does not follow.
    board.coordinator->setUndoManager(nullptr);
    board.coordinator->setWidth(140, QPointF(10, 10), 0, 12, true);
    EXPECT_EQ(board.store().noteAt(0)->width(), 140.0);
    EXPECT_EQ(board.y(1), 43.0);
    board.coordinator->setWidths({150}, {QPointF(10, 10)}, IndexSet(0), {12}, true);
    EXPECT_EQ(board.store().noteAt(0)->width(), 150.0);
    EXPECT_EQ(board.y(1), 43.0);
}

// ---- Shape sizes ---------------------------------------------------------------------------------------

TEST(TDRCoordinatorWidths, AShapeSizeIsOneStep)
{
    // The test keeps its own pointer to the shape, so it reads the values directly after each edit
    // and undo.
    auto shape = makeNote(Kind::shape, 0);
    shape->setWidth(300);
    shape->setShapeHeight(200);
    shape->setPosition(QPointF(5, 5));
    LaidOutBoard board({shape, makeNote(Kind::text, 1)});
    const int reloads = board.canvas->reloadCount;

    board.coordinator->setSize(QSizeF(320, 240), QPointF(1, 2), 0, false);
    EXPECT_EQ(shape->width(), 320.0);
    EXPECT_EQ(shape->shapeHeight(), 240.0);
    EXPECT_EQ(shape->position(), QPointF(1, 2));
    EXPECT_EQ(board.canvas->reloadCount, reloads);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Shape Height"));

    // The same size again is still a step.
    board.coordinator->setSize(QSizeF(320, 240), QPointF(1, 2), 0, true);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    // Two undos for two edits: the first takes back the edit that changed nothing, the second
    // brings the old size and position back.
    board.undo->undo();
    board.undo->undo();
    EXPECT_EQ(shape->width(), 300.0);
    EXPECT_EQ(shape->shapeHeight(), 200.0);
    EXPECT_EQ(shape->position(), QPointF(5, 5));
    EXPECT_EQ(board.undo->redoActionName(), QStringLiteral("Change Shape Height"));

    // A resize in progress does not hold a shape's steps back.
    board.coordinator->setResizingUndoInfo(aResizeInProgress());
    board.coordinator->setSize(QSizeF(10, 10), QPointF(), 0, true);
    // Both earlier steps were undone above, so a step to undo can only come from this last size.
    EXPECT_TRUE(board.undo->canUndo());
}

TEST(TDRCoordinatorWidths, OnlyAShapeTakesASize)
{
    // A text, an image, an index past the end and a negative one all end in the same message, with
    // nothing written and no step.
    for (qint64 index : {qint64(0), qint64(1), qint64(5), qint64(-1)}) {
        SCOPED_TRACE(index);
        LaidOutBoard board({makeNote(Kind::text, 0), makeNote(Kind::image, 1)});
        const QStringList lines =
            captureLogLines([&] { board.coordinator->setSize(QSizeF(50, 50), QPointF(), index, true); });
        EXPECT_EQ(lines, QStringList{"Error: Could not retrieve shape"});
        EXPECT_FALSE(board.undo->canUndo());
        EXPECT_NE(board.store().noteAt(0)->width(), 50.0);
    }
}

// ---- Vertical shifts ---------------------------------------------------------------------------------

TEST(TDRCoordinatorWidths, VerticalShiftsAreDirectWrites)
{
    LaidOutBoard board(stackedColumn(3));
    const int reloads = board.canvas->reloadCount;
    // Index 7 has no note and is passed over; the notes that exist still shift, in y only.
    board.coordinator->adjustVerticalPositionsOfNotes(IndexSet{1, 2, 7}, 4.5, false);
    EXPECT_EQ(board.y(1), 43.0 + 4.5);
    EXPECT_EQ(board.y(2), 76.0 + 4.5);
    EXPECT_EQ(board.store().noteAt(1)->position().x(), 10.0);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_EQ(board.canvas->reloadCount, reloads);

    board.coordinator->adjustVerticalPositionsOfNotes(IndexSet(), 4.5, true);
    EXPECT_EQ(board.canvas->reloadCount, reloads); // nothing to show
    // The range runs nearly to the largest 64-bit integer, so it must be limited to the notes
    // there are: visiting each index would not finish.
    board.coordinator->adjustVerticalPositionsOfNotes(IndexSet::fromRange(0, 9223372036854775806), -1, true);
    EXPECT_EQ(board.y(0), 9.0);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    EXPECT_FALSE(board.undo->canUndo());
}

TEST(TDRCoordinatorWidths, GroupsShiftByTheirOffsetsWithOneReload)
{
    LaidOutBoard board(stackedColumn(3));
    const int reloads = board.canvas->reloadCount;
    // Note 1 is in two groups and their offsets add up: 43 + 2 + 3 = 48. The three groups still
    // share one reload.
    board.coordinator->adjustVerticalPositionsOfNotes({IndexSet(0), IndexSet{1, 2}, IndexSet(1)}, {1, 2, 3});
    EXPECT_EQ(board.y(0), 11.0);
    EXPECT_EQ(board.y(1), 43.0 + 5);
    EXPECT_EQ(board.y(2), 76.0 + 2);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);

    // Counts that differ: nothing at all.
    board.coordinator->adjustVerticalPositionsOfNotes({IndexSet(0)}, {1, 2});
    EXPECT_EQ(board.y(0), 11.0);
    EXPECT_EQ(board.canvas->reloadCount, reloads + 1);
    EXPECT_FALSE(board.undo->canUndo());
}
