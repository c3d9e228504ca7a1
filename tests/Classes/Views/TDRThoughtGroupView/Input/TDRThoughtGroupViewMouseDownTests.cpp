// A left-button press on the board followed through Qt's events: clicks and the drag threshold,
// note drags handed over, marquees with their selection types and final announcement, resizing by
// a handle inside the delegate's bracket, the connection-line pickup, double clicks and the
// scrolling along of a drag past the visible edge.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/MouseTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

} // namespace

TEST(ThoughtGroupViewMouseDown, ThePlainClickOnTheEmptyBoardClearsButNotWithAltOrCtrl)
{
    for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(int(keys));
        MouseBoard board;
        board.canvas.selectNoteIndexes(IndexSet{0, 1});
        click(board.canvas, emptyBoard, keys);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), keys == Qt::NoModifier ? IndexSet() : (IndexSet{0, 1}));
        EXPECT_FALSE(board.canvas.isTrackingMousePress());
        EXPECT_FALSE(board.canvas.isInMacOSMarqueeSelection());
    }
}

TEST(ThoughtGroupViewMouseDown, MovesOfTwoPointsAreAClickAndMoreStartTheDragAtOnce)
{
    {
        // 2.0 along both axes, then released there: a click selecting the note.
        MouseBoard board;
        press(board.canvas, onZero);
        moveTo(board.canvas, onZero + QPointF(2.0, 2.0));
        release(board.canvas, onZero + QPointF(2.0, 2.0));
        EXPECT_TRUE(board.canvas.drags.empty());
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
    }
    {
        // 2.5 along x: the drag starts on that move, with the press event and location.
        MouseBoard board;
        press(board.canvas, onZero);
        moveTo(board.canvas, onZero + QPointF(2.5, 0.0));
        ASSERT_EQ(board.canvas.drags.size(), 1u);
        EXPECT_FALSE(board.canvas.isTrackingMousePress());
        const DragRecord& drag = board.canvas.drags.front();
        EXPECT_EQ(drag.indexes, IndexSet{0});
        EXPECT_EQ(drag.draggedIndex, 0);
        EXPECT_EQ(drag.eventType, QEvent::MouseButtonPress);
        EXPECT_EQ(drag.eventPosition, onZero);
        EXPECT_EQ(drag.location, onZero);
        // The rest of the gesture is not the canvas's any more: no click, no hover.
        release(board.canvas, onZero + QPointF(2.5, 0.0));
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
        EXPECT_EQ(board.canvas.drags.size(), 1u);
    }
    {
        // Out past the threshold and back within it before the release: still a click.
        MouseBoard board;
        board.canvas.selectNoteIndexes(IndexSet{1});
        press(board.canvas, emptyBoard);
        moveTo(board.canvas, emptyBoard + QPointF(1.0, 1.0));
        release(board.canvas, emptyBoard + QPointF(-1.5, 2.0));
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
    }
}

TEST(ThoughtGroupViewMouseDown, DraggingAnUnselectedNoteDragsItAloneAndKeepsTheSelection)
{
    MouseBoard board;
    board.canvas.selectNoteIndexes(IndexSet{1, 3});
    const int changes = board.source->selectionChanges;
    drag(board.canvas, onZero, onZero + QPointF(30, 30));
    ASSERT_EQ(board.canvas.drags.size(), 1u);
    EXPECT_EQ(board.canvas.drags.front().indexes, IndexSet{0});
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{1, 3}));
    EXPECT_EQ(board.source->selectionChanges, changes);

    // A selected note takes the whole selection along.
    drag(board.canvas, onOne, onOne + QPointF(0, 10));
    ASSERT_EQ(board.canvas.drags.size(), 2u);
    EXPECT_EQ(board.canvas.drags.back().indexes, (IndexSet{1, 3}));
    EXPECT_EQ(board.canvas.drags.back().draggedIndex, 1);
}

TEST(ThoughtGroupViewMouseDown, ADraggedStickyShapeTakesWhatLiesOnIt)
{
    MouseBoard board;
    board.source->sticky = IndexSet{2};
    drag(board.canvas, onShape, onShape + QPointF(20, 0));
    ASSERT_EQ(board.canvas.drags.size(), 1u);
    EXPECT_EQ(board.canvas.drags.front().indexes, (IndexSet{2, 3}));
}

TEST(ThoughtGroupViewMouseDown, CtrlOnAShapeStartsAMarqueeAndOnATextNoteADrag)
{
    MouseBoard board;
    // From inside the shape around the note lying on it.
    const QPointF from(30, 230);
    press(board.canvas, from, Qt::ControlModifier);
    EXPECT_TRUE(board.canvas.isInMacOSMarqueeSelection());
    moveTo(board.canvas, QPointF(150, 300), Qt::ControlModifier);
    release(board.canvas, QPointF(150, 300), Qt::ControlModifier);
    EXPECT_TRUE(board.canvas.drags.empty());
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{3});
    EXPECT_FALSE(board.canvas.isInMacOSMarqueeSelection());
    EXPECT_EQ(board.canvas.marqueeSelectionBounds(), QRectF());

    drag(board.canvas, onZero, onZero + QPointF(10, 0), Qt::ControlModifier);
    ASSERT_EQ(board.canvas.drags.size(), 1u);
    EXPECT_EQ(board.canvas.drags.front().indexes, IndexSet{0});
}

TEST(ThoughtGroupViewMouseDown, MarqueesAddSubtractOrReplaceTheSelectionAtThePress)
{
    struct Case {
        Qt::KeyboardModifiers keys;
        IndexSet expected;
    };
    // The marquee covers notes 0 and 1; notes 1 and 3 are selected at the press.
    const std::vector<Case> cases = {
        {Qt::NoModifier, IndexSet{0, 1}},
        {Qt::ShiftModifier, IndexSet{0, 1, 3}},
        {Qt::AltModifier, IndexSet{3}},
        {Qt::ShiftModifier | Qt::AltModifier, IndexSet{0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.keys));
        MouseBoard board;
        board.canvas.selectNoteIndexes(IndexSet{1, 3});
        NotificationRecorder changes(View::selectionDidChangeNotification, board.canvas);
        drag(board.canvas, QPointF(5, 5), QPointF(350, 100), c.keys);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), c.expected);
        // One announcement at the release, against the selection at the press.
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.userInfos.front().value(QStringLiteral("OldSelection")).value<IndexSet>(), (IndexSet{1, 3}));
        EXPECT_TRUE(board.canvas.drags.empty());
    }
}

TEST(ThoughtGroupViewMouseDown, AMarqueeLeavingTheSelectionAsItWasPostsNothing)
{
    MouseBoard board;
    board.canvas.selectNoteIndexes(IndexSet{0});
    NotificationRecorder changes(View::selectionDidChangeNotification, board.canvas);
    // Shift over an empty stretch of the board keeps the selection.
    drag(board.canvas, QPointF(400, 100), QPointF(550, 180), Qt::ShiftModifier);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(board.canvas.isInMacOSMarqueeSelection());
    EXPECT_EQ(board.canvas.marqueeSelectionBounds(), QRectF());
}

TEST(ThoughtGroupViewMouseDown, AHandleResizesInsideTheBracketAndALockedBoardDragsInstead)
{
    MouseBoard board;
    const QRectF handle = board.canvas.resizingHandleRectForNote(View::ResizeType::right, 0);
    ASSERT_FALSE(handle.isEmpty());
    // The handle's outer part lies beyond the note's frame.
    const QPointF onHandle(handle.right() - 2, handle.center().y());
    ASSERT_EQ(board.canvas.indexOfNoteAtPoint(onHandle), -1);

    press(board.canvas, onHandle);
    ASSERT_EQ(board.source->brackets.size(), 1u);
    EXPECT_EQ(board.source->brackets.front(), std::make_pair(true, qint64(0)));
    EXPECT_EQ(board.canvas.resizingNoteIndex(), 0);
    moveTo(board.canvas, onHandle + QPointF(40, 0));
    release(board.canvas, onHandle + QPointF(40, 0));
    ASSERT_EQ(board.source->brackets.size(), 2u);
    EXPECT_EQ(board.source->brackets.back(), std::make_pair(false, qint64(0)));
    EXPECT_EQ(board.canvas.resizingNoteIndex(), -1);
    EXPECT_TRUE(board.canvas.drags.empty());
    EXPECT_FALSE(board.canvas.isInMacOSMarqueeSelection());

    // A press on the handle that never moves is bracketed too, and is a click.
    press(board.canvas, onHandle);
    release(board.canvas, onHandle);
    EXPECT_EQ(board.source->brackets.size(), 4u);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});

    // Locked: no handles; a press on the note's frame where the handle was drags the note.
    MouseBoard locked;
    locked.canvas.setIsEditable(false);
    layOut(locked.canvas, *locked.source);
    const QPointF inFrame(handle.left() + 1, handle.center().y());
    ASSERT_EQ(locked.canvas.indexOfNoteAtPoint(inFrame), 0);
    drag(locked.canvas, inFrame, inFrame + QPointF(40, 0));
    EXPECT_TRUE(locked.source->brackets.empty());
    ASSERT_EQ(locked.canvas.drags.size(), 1u);
    EXPECT_EQ(locked.canvas.drags.front().indexes, IndexSet{0});
}

TEST(ThoughtGroupViewMouseDown, APressBesideAConnectionLineDragsItsTwoNotes)
{
    MouseBoard board;
    board.source->connections = {{0, IndexSet{1}}, {1, IndexSet{0}}};
    board.canvas.selectNoteIndexes(IndexSet{3});
    // Between the two notes, on the line joining their centres.
    const QPointF onLine(155, 30);
    ASSERT_EQ(board.canvas.indexOfNoteAtPoint(onLine), -1);
    ASSERT_TRUE(board.canvas.indexesOfNotesForConnectingLineClicked(onLine).connectedNoteIndexes);

    press(board.canvas, onLine);
    moveTo(board.canvas, onLine + QPointF(1, 0));
    ASSERT_EQ(board.canvas.drags.size(), 0u);
    moveTo(board.canvas, onLine + QPointF(10, 0));
    ASSERT_EQ(board.canvas.drags.size(), 1u);
    EXPECT_EQ(board.canvas.drags.front().indexes, (IndexSet{0, 1}));
    EXPECT_EQ(board.canvas.drags.front().draggedIndex, 0);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{3});
    EXPECT_FALSE(board.canvas.isInMacOSMarqueeSelection());

    // Without moving it is a click on the empty board.
    click(board.canvas, onLine);
    EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
}

TEST(ThoughtGroupViewMouseDown, ADoubleClickEditsAndOneWhoseSecondPressMovesIsADrag)
{
    {
        MouseBoard board;
        doubleClick(board.canvas, onZero);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
        EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
        board.canvas.endEditingByTakingFocus();
    }
    {
        MouseBoard board;
        click(board.canvas, onOne);
        sendMouse(board.canvas, QEvent::MouseButtonDblClick, onOne);
        moveTo(board.canvas, onOne + QPointF(0, 5));
        release(board.canvas, onOne + QPointF(0, 5));
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
        ASSERT_EQ(board.canvas.drags.size(), 1u);
        EXPECT_EQ(board.canvas.drags.front().eventType, QEvent::MouseButtonDblClick);
    }
    {
        // Quick zooming: the second click does nothing at all.
        MouseBoard board;
        board.canvas.setIsQuickZooming(true);
        click(board.canvas, emptyBoard);
        sendMouse(board.canvas, QEvent::MouseButtonDblClick, onZero);
        release(board.canvas, onZero);
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
    }
}

TEST(ThoughtGroupViewMouseDown, AStaticPreviewLetsPressesPass)
{
    MouseBoard board;
    board.canvas.setIsStaticPreview(true);
    QMouseEvent event(QEvent::MouseButtonPress, onZero, board.canvas.mapToGlobal(onZero), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&board.canvas, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_FALSE(board.canvas.isTrackingMousePress());
    release(board.canvas, onZero);
    EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
}

TEST(ThoughtGroupViewMouseDown, APressDraggedPastTheVisibleEdgeScrollsTheBoardAlong)
{
    MouseBoard board;
    InScrollView inScrollView(board.canvas, QSize(200, 150));
    MQDraggableScrollView& scrollView = inScrollView.scrollView;
    scrollView.show();
    QCoreApplication::processEvents();
    const QRectF visible = scrollView.documentVisibleRect();
    ASSERT_EQ(scrollView.scrollPosition(), QPoint(0, 0));
    ASSERT_GT(visible.width(), 100);

    // A marquee from the empty board: moves inside the view scroll nothing.
    press(board.canvas, QPointF(150, 100));
    moveTo(board.canvas, QPointF(visible.right() - 5, 110));
    EXPECT_EQ(scrollView.scrollPosition(), QPoint(0, 0));
    // Past the right edge: just far enough to bring the pointer into view.
    const QPointF pastRight(visible.right() + 40, 110);
    moveTo(board.canvas, pastRight);
    EXPECT_GE(scrollView.scrollPosition().x(), 40);
    EXPECT_LE(scrollView.scrollPosition().x(), 42);
    EXPECT_EQ(scrollView.scrollPosition().y(), 0);
    EXPECT_TRUE(scrollView.documentVisibleRect().contains(pastRight));
    // Past the bottom edge too.
    const QPointF pastBottom(pastRight.x(), visible.bottom() + 30);
    moveTo(board.canvas, pastBottom);
    EXPECT_GE(scrollView.scrollPosition().y(), 30);
    EXPECT_TRUE(scrollView.documentVisibleRect().contains(pastBottom));
    release(board.canvas, pastBottom);
    EXPECT_FALSE(board.canvas.isTrackingMousePress());
}
