// The canvas's reports while notes change size, on a real canvas laid out from the store: a width
// spread over the selection, the growth of the edited note, and the resize bracket that makes a
// whole drag one undo step.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Platform/Image.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

// A text note of the width at x; its y is set when the board is laid out.
std::shared_ptr<TDRNote> textNote(qint64 id, double x, double width, const QString& text = QStringLiteral("note"))
{
    auto note = makeNote(Kind::text, id);
    note->setString(text);
    note->setWidth(width);
    // Notes given the same x start on top of one another until stack() spreads them out.
    note->setPosition(QPointF(x, 10));
    return note;
}

// Used where the height has to depend on the width; a one-word note could keep its height when
// narrowed.
const QString longText = QStringLiteral("several words that wrap onto more lines when the note is narrower");

// Notes laid out on a real canvas, with its reloads counted.
struct Board : RealCanvasBoard {
    explicit Board(DataStore::Notes notes, std::shared_ptr<UndoManager> undo = stepPerRegistrationUndoManager())
        : RealCanvasBoard(std::move(notes), std::move(undo))
    {
        // Laid out first because stack() reads frames from the canvas, and before the observer is
        // added so that this reload is not counted.
        canvas->reloadData();
        // The callback holds this board's address, so a Board has to be built in place and not
        // copied or moved. Reloads made by stack() do count, which is why tests take the count
        // again before they act.
        reloads = NotificationCenter::defaultCenter().observe(TDRThoughtGroupView::didReloadNotification,
                                                              static_cast<const void*>(canvas.get()),
                                                              [this](const Notification&) { ++reloadCount; });
    }

    // Each note of `column` (in order) 6 points below the one before it, at its laid-out height.
    void stack(const std::vector<qint64>& column)
    {
        // The first note of the column stays where it is and sets the left edge and top for the
        // rest.
        for (size_t k = 1; k < column.size(); ++k) {
            const QRectF above = canvas->rectOfNote(column[k - 1]);
            store().noteAt(column[k])->setPosition(QPointF(above.left(), above.bottom() + 6.0));
            // The next round reads this note's frame; without a reload it would still see the old
            // place and put the following note under that.
            canvas->reloadData();
        }
    }

    // Width and position come from the store, not from the layout, whose tops are rounded to whole
    // points.
    double width(qint64 index) const { return store().noteAt(index)->width(); }
    QPointF position(qint64 index) const { return store().noteAt(index)->position(); }

    struct Geometry {
        std::vector<double> widths;
        std::vector<QPointF> positions;
        // Widths compare exactly, while QPointF's own comparison allows a tiny relative difference
        // in the positions.
        friend bool operator==(const Geometry&, const Geometry&) = default;
    };
    Geometry geometry() const
    {
        Geometry g;
        for (const auto& note : store().notes()) {
            g.widths.push_back(note->width());
            g.positions.push_back(note->position());
        }
        return g;
    }

    TDRCoordinator& coordinated() const { return *coordinator; }

    int reloadCount = 0;
    // Members are destroyed in reverse order, so the token goes before the counter its callback
    // writes to; keep it below.
    NotificationCenter::Token reloads;
};

} // namespace

// ---- A width spread over the selection ---------------------------------------------------------

TEST(TDRCoordinatorResizingReports, AWidthSpreadsOverTheSelectionAndItsStacksFollowAsOneStep)
{
    // 0 with 1 stacked under it, 2 (long text) with 3 stacked under it, 4 alone; 0, 2 and 4 selected.
    Board board({textNote(0, 10, 100), textNote(1, 10, 100), textNote(2, 300, 200, longText), textNote(3, 300, 200),
                 textNote(4, 600, 100)});
    board.stack({0, 1});
    board.stack({2, 3});
    // Notes 1 and 3 are left out, so whatever happens to them comes from being stacked under a
    // selected note.
    board.canvas->selectNoteIndexes(IndexSet{0, 2, 4});
    const Board::Geometry before = board.geometry();
    // Measured before the change, since afterwards the frame would already have the new height and
    // the difference would be lost.
    const double growthOf2 = board.canvas->heightForNote(2, 150) - board.canvas->rectOfNote(2).height();
    ASSERT_GT(growthOf2, 0.0) << "the long text needs more lines at 150 points";
    const int reloadsBefore = board.reloadCount;

    // The left edge of 0 dragged 50 points to the right, with a baseline change of 3 of its own.
    const QPointF answer = board.coordinated().setWidth(*board.canvas, 50, 0, QPointF(60, 10), 3.0, true);

    // The answer is the position the dragged note should take, here the one passed in.
    EXPECT_EQ(answer, QPointF(60, 10));
    // The selection shares the change in width, not the width itself: 50 - 100 = -50 takes note 2
    // from 200 to 150 and note 4 from 100 to 50.
    EXPECT_EQ(board.width(0), 50.0);
    EXPECT_EQ(board.width(2), 150.0);
    EXPECT_EQ(board.width(4), 50.0);
    // The dragged left edge went from 10 to 60, so the left edges of the other selected notes move
    // 50 to the right as well.
    EXPECT_EQ(board.position(2), before.positions[2] + QPointF(50, 0));
    EXPECT_EQ(board.position(4), before.positions[4] + QPointF(50, 0));
    EXPECT_EQ(board.position(1), before.positions[1] + QPointF(0, 3)) << "the dragged note's own baseline change";
    // Each stack follows the note above it: note 1 takes the 3 points reported for the drag, note
    // 3 the growth measured for note 2.
    EXPECT_EQ(board.position(3), before.positions[3] + QPointF(0, growthOf2)) << "note 2's height change";
    EXPECT_GT(board.reloadCount, reloadsBefore);

    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Widths"));
    board.undo->undo();
    EXPECT_EQ(board.geometry(), before);
    // Three widths and several positions changed, yet a single undo took all of it back and left
    // nothing behind.
    EXPECT_FALSE(board.undo->canUndo()) << "one step";
    board.undo->redo();
    EXPECT_EQ(board.width(2), 150.0);
    EXPECT_EQ(board.position(3), before.positions[3] + QPointF(0, growthOf2));
}

TEST(TDRCoordinatorResizingReports, ANoteNarrowedBelow20PointsKeepsTheRightEdgeItWouldHaveHad)
{
    struct Case {
        const char* drag;
        QPointF newPosition; // of note 0, 100 wide at x 10
        double width;
        double expectedX; // of note 1, 92 wide at x 300
    };
    // Note 0 goes from 100 to 20, a change of -80. With the left edge dragged, note 1's right edge
    // belongs at 300 + 80 + 12 = 392, and 392 - 20 = 372. With the right edge dragged, its left
    // edge stays at 300 and the extra 8 points go to the right.
    const Case cases[] = {
        // 92 - 80 = 12 points: 20 wide, and 8 points further left than the drag.
        {"left edge", QPointF(90, 10), 20, 300 + 80 - 8},
        {"right edge", QPointF(10, 10), 20, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        Board board({textNote(0, 10, 100), textNote(1, 300, 92)});
        board.canvas->selectNoteIndexes(IndexSet{0, 1});
        board.coordinated().setWidth(*board.canvas, c.width, 0, c.newPosition, 0, true);
        EXPECT_EQ(board.width(1), 20.0);
        EXPECT_EQ(board.position(1).x(), c.expectedX);
        EXPECT_EQ(board.position(0), c.newPosition);
    }
}

TEST(TDRCoordinatorResizingReports, WithoutTheSelectionOnlyTheDraggedNoteChangesWithoutAReload)
{
    Board board({textNote(0, 10, 100), textNote(1, 300, 100), makeNote(Kind::shape, 2)});
    board.canvas->selectNoteIndexes(IndexSet{0, 1});
    const int reloads = board.reloadCount;
    // Both text notes are selected, but the last argument is false, so note 1 must keep its width
    // of 100.
    EXPECT_EQ(board.coordinated().setWidth(*board.canvas, 150, 0, QPointF(4, 5), 0, false), QPointF(4, 5));
    EXPECT_EQ(board.width(0), 150.0);
    EXPECT_EQ(board.width(1), 100.0);
    // Here the caller is left to bring the canvas up to date.
    EXPECT_EQ(board.reloadCount, reloads);
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Change Note Width"));
}

// ---- The edited note's growth ---------------------------------------------------------------------

TEST(TDRCoordinatorResizingReports, TheEditedNotesGrowthMovesOnlyTheNotesStackedBelowIt)
{
    Board board({textNote(0, 10, 100), textNote(1, 10, 100), textNote(2, 10, 100), textNote(3, 10, 100),
                 textNote(4, 300, 100)});
    board.stack({0, 1, 2, 3});
    const Board::Geometry before = board.geometry();
    const int reloads = board.reloadCount;

    // Index 3 is the bottom of the column, so its growth has nothing to push.
    board.coordinated().noteEditorDidChangeHeightAtIndex(*board.canvas, 3, 14);
    EXPECT_EQ(board.geometry(), before) << "nothing below the bottom note";

    // Growth goes downwards only: notes 2 and 3 move by 14, while note 0 above and note 4 in
    // another column stay.
    board.coordinated().noteEditorDidChangeHeightAtIndex(*board.canvas, 1, 14);
    for (qint64 index : {0, 1, 4})
        EXPECT_EQ(board.position(index), before.positions[index]) << index;
    EXPECT_EQ(board.position(2), before.positions[2] + QPointF(0, 14));
    EXPECT_EQ(board.position(3), before.positions[3] + QPointF(0, 14));
    // The push that follows typing leaves no step of its own.
    EXPECT_FALSE(board.undo->canUndo());
    // The moved notes are laid out where they went (stacks found meanwhile read them), and no others.
    EXPECT_EQ(board.reloadCount, reloads + 1);
    // The layout rounds a note's top to a whole point, so the stored y is rounded before the two
    // are compared.
    for (qint64 index : {2, 3})
        EXPECT_EQ(board.canvas->rectOfNote(index).top(), std::round(board.position(index).y())) << index;

    // Another canvas's report moves nothing here.
    const Board::Geometry pushed = board.geometry();
    // The coordinator is given a canvas that is not its own; index 1 exists on its board, so only
    // the canvas can tell the report apart.
    TDRThoughtGroupView other;
    board.coordinated().noteEditorDidChangeHeightAtIndex(other, 1, 14);
    EXPECT_EQ(board.geometry(), pushed);
}

// ---- The resize bracket ----------------------------------------------------------------------------

TEST(TDRCoordinatorResizingReports, TheBracketRecordsTheNoteAndItsStackOrTheSelectionAndTheirStacks)
{
    // 0 over 1 over 2; 3 over 4; 5 alone.
    Board board({textNote(0, 10, 100), textNote(1, 10, 100), textNote(2, 10, 100), textNote(3, 300, 100),
                 textNote(4, 300, 100), textNote(5, 600, 100)});
    board.stack({0, 1, 2});
    board.stack({3, 4});
    struct Case {
        const char* resize;
        IndexSet selection;
        qint64 index;
        IndexSet recorded;
    };
    // A stack counts from the resized note down: starting at 1 records 1 and 2 but not 0 above
    // them. For a selected note the record takes the whole selection with the notes below each, so
    // 1 brings 2 and 3 brings 4. A selection the note is not part of is ignored.
    const Case cases[] = {
        {"an unselected note with its stack", IndexSet(), 0, IndexSet{0, 1, 2}},
        {"a note outside the selection", IndexSet{3, 5}, 1, IndexSet{1, 2}},
        {"one of the selected notes", IndexSet{1, 3, 5}, 5, IndexSet{1, 2, 3, 4, 5}},
        {"a lone note", IndexSet(), 5, IndexSet(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resize);
        board.canvas->selectNoteIndexes(c.selection);
        board.coordinated().willStartResizingNoteAtIndex(*board.canvas, c.index);
        const TDRCoordinator::ResizingUndoInfo& info = board.coordinated().resizingUndoInfo();
        EXPECT_EQ(info.indexesAffectedByResizing, c.recorded);
        // The loop below reads both lists by position, so a short one has to stop the test here
        // before it is read past its end.
        ASSERT_EQ(qint64(info.widths.size()), c.recorded.count());
        ASSERT_EQ(qint64(info.positions.size()), c.recorded.count());
        size_t k = 0;
        // Widths and positions run parallel to the ascending indexes; putting them back relies on
        // that pairing.
        for (qint64 index : c.recorded) {
            EXPECT_EQ(info.widths[k], board.width(index));
            EXPECT_EQ(info.positions[k], board.position(index));
            ++k;
        }
    }
    // A second start replaced each record; the end clears the last.
    board.coordinated().didEndResizingNoteAtIndex(*board.canvas, 5);
    EXPECT_TRUE(board.coordinated().resizingUndoInfo().isEmpty());
}

TEST(TDRCoordinatorResizingReports, ADragIsOneStepThatPutsEveryRecordedWidthAndPositionBack)
{
    struct Case {
        const char* resize;
        IndexSet selection;
        qint64 index;
        QString name;
    };
    // The name follows the number of notes recorded: one for the lone note, four for the top of
    // the column, and the selection with its stack in the last case.
    const Case cases[] = {
        {"a lone note", IndexSet(), 4, QStringLiteral("Change Note Width")},
        {"a note with three stacked below", IndexSet(), 0, QStringLiteral("Change Note Widths")},
        {"a selection", IndexSet{0, 4}, 4, QStringLiteral("Change Note Widths")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resize);
        Board board({textNote(0, 10, 100, longText), textNote(1, 10, 100), textNote(2, 10, 100), textNote(3, 10, 100),
                     textNote(4, 300, 100)});
        board.stack({0, 1, 2, 3});
        board.canvas->selectNoteIndexes(c.selection);
        const Board::Geometry before = board.geometry();

        // The start has to come before the first width, because it records the state that the undo
        // returns to.
        board.coordinated().willStartResizingNoteAtIndex(*board.canvas, c.index);
        // The drag: two width requests, the stack following the first by its baseline change.
        TDRCoordinator& source = board.coordinated();
        // Positions are counted from where the drag began, not from the last request. The 9 points
        // go to the notes below once, and the second request adds 0.
        source.setWidth(*board.canvas, 150, c.index, QPointF(before.positions[c.index].x() - 20, before.positions[c.index].y()), 9,
                        true);
        source.setWidth(*board.canvas, 170, c.index, QPointF(before.positions[c.index].x() - 40, before.positions[c.index].y()), 0,
                        true);
        EXPECT_FALSE(board.undo->canUndo()) << "nothing registered during the drag";
        // Only here does the drag become a step, going from the recorded state to the present one.
        board.coordinated().didEndResizingNoteAtIndex(*board.canvas, c.index);
        const Board::Geometry after = board.geometry();
        // If the drag had changed nothing, the undo checks below would pass without proving
        // anything.
        ASSERT_NE(after, before);

        EXPECT_EQ(board.undo->undoActionName(), c.name);
        board.undo->undo();
        EXPECT_EQ(board.geometry(), before);
        EXPECT_FALSE(board.undo->canUndo()) << "one step";
        board.undo->redo();
        EXPECT_EQ(board.geometry(), after);
    }
}

TEST(TDRCoordinatorResizingReports, AResizedPictureEndsLaidOutAsAnyLayoutLaysItOut)
{
    // Three by two: most widths give a height with a fraction, which the drag shows as it goes.
    auto picture = makeNote(Kind::text, 0);
    // At a width of 41 a three by two picture is about 27.33 high, a fraction that a finished
    // layout does not keep.
    QImage pixels(3, 2, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    picture->setImage(Image(pixels));
    picture->setWidth(30);
    picture->setPosition(QPointF(10, 10));
    Board board({picture, textNote(1, 300, 100)});

    board.coordinated().willStartResizingNoteAtIndex(*board.canvas, 0);
    const QPointF placed = board.coordinated().setWidth(*board.canvas, 41, 0, QPointF(10, 10), 0, true);
    // Lays out this one note as a drag does, at the width just stored.
    board.canvas->reloadNote(0, placed, 41);
    // Makes sure the frame really has a fraction at this point; otherwise the comparison at the
    // end would hold without any new layout.
    ASSERT_NE(board.canvas->rectOfNoteAtIndex(0).height(), std::ceil(board.canvas->rectOfNoteAtIndex(0).height()));
    board.coordinated().didEndResizingNoteAtIndex(*board.canvas, 0);
    // Read before the full reload, so the comparison shows that the end of the drag had already
    // laid the note out in its final form.
    const QRectF ended = board.canvas->rectOfNoteAtIndex(0);

    board.canvas->reloadData();
    EXPECT_EQ(ended, board.canvas->rectOfNoteAtIndex(0));
}

TEST(TDRCoordinatorResizingReports, AnEndWithoutAStartOrWithoutAnUndoManagerRegistersNothing)
{
    Board board({textNote(0, 10, 100)});
    // With no start there is no recorded state, so the end has nothing to build a step from.
    board.coordinated().didEndResizingNoteAtIndex(*board.canvas, 0);
    EXPECT_FALSE(board.undo->canUndo());

    Board unrecorded({textNote(0, 10, 100)}, nullptr);
    unrecorded.coordinator->setUndoManager(nullptr);
    unrecorded.coordinated().willStartResizingNoteAtIndex(*unrecorded.canvas, 0);
    unrecorded.coordinated().setWidth(*unrecorded.canvas, 150, 0, QPointF(10, 10), 0, false);
    unrecorded.coordinated().didEndResizingNoteAtIndex(*unrecorded.canvas, 0);
    // The record is cleared even when no step can be registered, so it cannot leak into a later
    // drag; the new width stays.
    EXPECT_TRUE(unrecorded.coordinated().resizingUndoInfo().isEmpty());
    EXPECT_EQ(unrecorded.width(0), 150.0);
}

// In the application every mouse move is an event of its own, and a shape's size registers at each
// one; the bracket holds the whole drag in one step all the same.
TEST(TDRCoordinatorResizingReports, AShapeDraggedByItsCornerOverManyEventsIsOneStep)
{
    auto shape = makeNote(Kind::shape, 7);
    shape->setWidth(300);
    shape->setShapeHeight(200);
    shape->setPosition(QPointF(330, 220));
    auto undo = std::make_shared<UndoManager>();
    // Steps are grouped by event here, and each closeEventGroup() below stands for the end of one
    // event.
    undo->setGroupsByEvent(true);
    Board board({shape}, undo);
    const QSizeF size(shape->width(), shape->shapeHeight());
    const QPointF position = shape->position();

    board.coordinated().willStartResizingNoteAtIndex(*board.canvas, 0);
    // The start is an event of its own, so the bracket has to stay open after that event's group
    // is closed.
    undo->closeEventGroup();
    // The top left corner is dragged outwards, so size and position change by the same amount and
    // the opposite corner stays at (630, 420).
    for (const double grown : {20.0, 40.0}) {
        board.coordinated().setSize(*board.canvas, QSizeF(300 + grown, 200 + grown), 0, QPointF(330 - grown, 220 - grown));
        undo->closeEventGroup();
    }
    board.coordinated().didEndResizingNoteAtIndex(*board.canvas, 0);
    // The end of the drag is an event too, and its group is closed before the undo.
    undo->closeEventGroup();
    ASSERT_EQ(shape->shapeHeight(), 240.0);

    undo->undo();
    EXPECT_EQ(QSizeF(shape->width(), shape->shapeHeight()), size);
    EXPECT_EQ(shape->position(), position);
    EXPECT_FALSE(undo->canUndo()) << "one step";
    undo->redo();
    // The redo goes straight to the last size, 300 + 40 by 200 + 40, with no stop at the 20 points
    // in between.
    EXPECT_EQ(QSizeF(shape->width(), shape->shapeHeight()), QSizeF(340, 240));
    EXPECT_EQ(shape->position(), QPointF(290, 180));
    // Level 0 means that the group opened for the drag was closed again and the redo left none
    // open; a later step would otherwise fall into it.
    EXPECT_EQ(undo->groupingLevel(), 0);
}
