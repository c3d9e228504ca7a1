// A press of the middle (or another non-primary) button grabs the board; the press itself always
// goes on to the widgets.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The scroll view sits at (10, 10) in its window, so this is a point well inside the visible board.
const QPointF overTheBoard(110, 90);

TEST(ThoughtGroupViewOtherMouseDown, TheMiddleButtonDragsTheBoardAndThePressGoesOn)
{
    ScrolledCanvasWindow scrolled;
    ASSERT_TRUE(scrolled.ready());
    View* canvas = scrolled.canvas;
    // A scale other than 1 shows whether the drag distance gets wrongly scaled: the 40 by 30 move
    // below must scroll by just 40 by 30.
    canvas->setScaleFactor(2.0);
    EventCounter pressesOnCanvas(canvas, QEvent::MouseButtonPress);
    // Read after the scale is set, so that scrolling caused by the scaling can't count as part of
    // the drag.
    const QPoint start = scrolled.scrollView->scrollPosition();

    pressInWindow(scrolled.window, overTheBoard, Qt::MiddleButton);
    EXPECT_EQ(pressesOnCanvas.count, 1);
    EXPECT_TRUE(canvas->isDragScrolling());
    EXPECT_TRUE(scrolled.scrollView->isDraggingDocument());
    EXPECT_EQ(scrolled.scrollView->documentCursor(), Qt::OpenHandCursor);

    // The board follows the pointer at the canvas's scale, then the release ends the drag and,
    // being the middle button's, drag-scroll mode with it.
    QMouseEvent move(QEvent::MouseMove, overTheBoard - QPointF(40, 30), overTheBoard - QPointF(40, 30),
                     scrolled.window.mapToGlobal(overTheBoard - QPointF(40, 30)), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    // Sent to the native window's handle and not to the canvas, so the move takes Qt's normal
    // route from window to widget.
    QApplication::sendEvent(scrolled.window.windowHandle(), &move);
    // The pointer goes from (110, 90) to (70, 60), up and to the left. The board goes with it,
    // which means the scroll position grows by (40, 30).
    EXPECT_EQ(scrolled.scrollView->scrollPosition(), start + QPoint(40, 30));
    releaseInWindow(scrolled.window, overTheBoard - QPointF(40, 30), Qt::MiddleButton);
    EXPECT_FALSE(scrolled.scrollView->isDraggingDocument());
    EXPECT_FALSE(canvas->isDragScrolling());
}

TEST(ThoughtGroupViewOtherMouseDown, OtherButtonsCountTooButNotThePrimaryAndSecondaryOnes)
{
    for (Qt::MouseButton button : {Qt::BackButton, Qt::LeftButton, Qt::RightButton}) {
        // A new window for each button keeps a drag begun by one from being seen in the round of
        // the next.
        ScrolledCanvasWindow scrolled;
        ASSERT_TRUE(scrolled.ready());
        pressInWindow(scrolled.window, overTheBoard, button);
        // Of the three buttons the back button alone must start drag scrolling, so the expected
        // value is the comparison itself.
        EXPECT_EQ(scrolled.canvas->isDragScrolling(), button == Qt::BackButton) << button;
        releaseInWindow(scrolled.window, overTheBoard, button);
    }
}

TEST(ThoughtGroupViewOtherMouseDown, NoDragForPrintingPreviewsInactiveWindowsOrOutsideTheVisibleBoard)
{
    enum class Setting { printing, preview, inactiveWindow, outside };
    for (Setting setting : {Setting::printing, Setting::preview, Setting::inactiveWindow, Setting::outside}) {
        SCOPED_TRACE(int(setting));
        ScrolledCanvasWindow scrolled;
        ASSERT_TRUE(scrolled.ready());
        View* canvas = scrolled.canvas;
        // Made in each round but shown just for the inactive window setting, where it takes the
        // activation away.
        QWidget other;
        QPointF place = overTheBoard;
        // The widget expected to get the press. It is the canvas, except where the press lands
        // beside the scroll view.
        QObject* receiver = canvas;
        switch (setting) {
        case Setting::printing: canvas->setIsForPrinting(true); break;
        case Setting::preview: canvas->setIsStaticPreview(true); break;
        case Setting::inactiveWindow:
            other.resize(50, 50);
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            // Checked apart from the other window's activation, because the case means nothing
            // while the board's window still counts as active.
            ASSERT_FALSE(scrolled.window.isActiveWindow());
            break;
        case Setting::outside:
            // Beside the scroll view, in the window's own margin.
            place = QPointF(scrolled.window.width() - 20, 40);
            receiver = &scrolled.window;
            break;
        }
        EventCounter presses(receiver, QEvent::MouseButtonPress);

        pressInWindow(scrolled.window, place, Qt::MiddleButton);

        // Refusing the drag must not swallow the press: its receiver gets it exactly once in each
        // of the four settings.
        EXPECT_EQ(presses.count, 1);
        EXPECT_FALSE(canvas->isDragScrolling());
        EXPECT_FALSE(scrolled.scrollView->isDraggingDocument());
        // Pairs the press with its release before the window goes away, so no button is left held
        // for the next round.
        releaseInWindow(scrolled.window, place, Qt::MiddleButton);
    }
}

TEST(ThoughtGroupViewOtherMouseDown, OutsideADragScrollViewThePressOnlyGoesOn)
{
    QWidget window;
    window.resize(300, 300);
    // The canvas is a direct child of a plain widget here, with no scroll view around it that
    // could be dragged.
    auto* canvas = new View(QRectF(0, 0, 300, 300), &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EventCounter presses(canvas, QEvent::MouseButtonPress);

    pressInWindow(window, QPointF(50, 50), Qt::MiddleButton);
    EXPECT_EQ(presses.count, 1);
    EXPECT_FALSE(canvas->isDragScrolling());
    releaseInWindow(window, QPointF(50, 50), Qt::MiddleButton);

    // prepareForDragScroll asks for such a scroll view too.
    canvas->prepareForDragScroll();
    // The direct call skips the mouse handling, so this shows that the request itself is refused
    // and not just the press.
    EXPECT_FALSE(canvas->isDragScrolling());
}

} // namespace
