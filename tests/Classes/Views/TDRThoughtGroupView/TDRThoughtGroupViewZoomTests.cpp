/*
 * Checks that a new scale resizes the canvas widget to its board frame times that scale, and what
 * is announced, clamped, refused or scrolled on the way. The plain cases work on a canvas without
 * a window and compare sizes and notification counts. The last two put it in a shown scroll view
 * or window, because the visible rectangle and the focus depend on its surroundings. Notification
 * recorders are made before the call they measure, so their counts cover that call and what
 * follows it.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/BoardGeometry.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

TEST(ThoughtGroupViewZoom, TheWidgetIsTheBoardFrameTimesTheScale)
{
    View canvas(QRectF(0, 0, 400, 300));
    EXPECT_EQ(canvas.size(), QSize(400, 300));
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    NotificationRecorder reloaded(View::didReloadNotification, canvas);

    canvas.setScaleFactor(2.5);
    EXPECT_EQ(canvas.scaleFactor(), 2.5);
    EXPECT_EQ(canvas.size(), QSize(1000, 750));
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 1);

    // The same scale again changes nothing.
    canvas.setScaleFactor(2.5, true, true);
    // The repeated call also asks for limits and centring, yet both counts stay at 1, so the
    // unchanged scale alone ends the work.
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 1);

    canvas.setBoardFrame(QRectF(0, 0, 100.2, 40));
    EXPECT_EQ(canvas.boardFrame(), QRectF(0, 0, 100.2, 40));
    // A fractional size goes up to a whole pixel here: 100.2 × 2.5 = 250.5 gives 251, while 40 ×
    // 2.5 is exactly 100.
    EXPECT_EQ(canvas.size(), QSize(251, 100));
    EXPECT_FALSE(canvas.isTiling());
}

TEST(ThoughtGroupViewZoom, TheWidgetStaysWithinQtsLargestSize)
{
    View canvas;
    canvas.setBoardFrame(QRectF(0, 0, maximumBoardCoordinate, 10));
    canvas.setScaleFactor(6.0);
    // Width and height are capped separately: the width stops at QWIDGETSIZE_MAX while the height
    // is still 10 × 6 = 60.
    EXPECT_EQ(canvas.size(), QSize(QWIDGETSIZE_MAX, 60));

    // A width that is not a number and a negative height both become 0.
    canvas.setBoardFrame(QRectF(0, 0, std::nan(""), -5));
    EXPECT_EQ(canvas.boardFrame().size(), QSizeF(0, 0));
    EXPECT_EQ(canvas.size(), QSize(0, 0));
}

TEST(ThoughtGroupViewZoom, ScalesAreClampedToTheLimitsWhenAsked)
{
    View canvas(QRectF(0, 0, 10, 10));
    struct Case {
        double requested;
        bool maintainLimits;
        double applied;
    };
    // The limits are 0.2 and 6.0, and they apply when the flag is true: 7.0 becomes 6.0 with it
    // and stays 7.0 without. The last case must leave the scale at 3.0, which the refusals below
    // compare with.
    for (const Case& c : {Case{7.0, true, 6.0}, Case{0.1, true, 0.2}, Case{7.0, false, 7.0}, Case{0.1, false, 0.1},
                          Case{3.0, true, 3.0}}) {
        canvas.setScaleFactor(c.requested, c.maintainLimits);
        EXPECT_EQ(canvas.scaleFactor(), c.applied) << c.requested;
    }

    // A scale that is not a positive number is never applied.
    for (double scale : {0.0, -2.0, std::nan("")}) {
        canvas.setScaleFactor(scale, false);
        EXPECT_EQ(canvas.scaleFactor(), 3.0);
    }
    canvas.setScaleFactor(std::nan(""));
    EXPECT_EQ(canvas.scaleFactor(), 3.0);
}

TEST(ThoughtGroupViewZoom, PreviewsDoNotZoomAndPrintingCanvasesOnlyStoreTheScale)
{
    View preview(QRectF(0, 0, 10, 10));
    preview.setIsStaticPreview(true);
    preview.setScaleFactor(2.0);
    EXPECT_EQ(preview.scaleFactor(), 1.0);

    View printing(QRectF(0, 0, 10, 10));
    printing.setIsForPrinting(true);
    NotificationRecorder scaled(View::scaleDidChangeNotification, printing);
    NotificationRecorder reloaded(View::didReloadNotification, printing);
    // 9.0 lies above the upper limit of 6.0 and is stored as given, while the widget keeps its 10
    // × 10 size.
    printing.setScaleFactor(9.0);
    EXPECT_EQ(printing.scaleFactor(), 9.0);
    EXPECT_EQ(printing.size(), QSize(10, 10));
    EXPECT_EQ(scaled.count(), 0);
    EXPECT_EQ(reloaded.count(), 0);
}

TEST(ThoughtGroupViewZoom, KeepingTheCentreScrollsTheScrollView)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 200);
    auto* canvas = new View(QRectF(0, 0, 1000, 1000));
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(storeHoldingBoard(1000, 1000)));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    ASSERT_EQ(canvas->enclosingScrollView(), &scrollView);

    // The viewport is read back because a frame or scroll bars may take part of the 200 × 200
    // widget.
    const QSizeF viewport = scrollView.documentVisibleRect().size();
    scrollView.scrollRectToVisible(QRectF(QPointF(300, 300), viewport));
    const QPointF centre = canvas->visibleRect().center();

    canvas->setScaleFactor(2.0, true, true);
    EXPECT_EQ(canvas->size(), QSize(2000, 2000));
    const QRectF visible = canvas->visibleRect();
    EXPECT_NEAR(visible.center().x(), centre.x(), 1.0);
    EXPECT_NEAR(visible.center().y(), centre.y(), 1.0);
    // At scale 2 the same viewport spans half as many board points. The centre may be off by up to
    // 1.
    EXPECT_NEAR(visible.width(), viewport.width() / 2.0, 0.5);

    // Near the origin the view stops at 0, never before it.
    scrollView.scrollRectToVisible(QRectF(QPointF(0, 0), viewport));
    // At scale 2 a viewport of width w at the origin has its centre at w/4. At 0.5 half the
    // visible width is w, so keeping that centre would need a left edge of w/4 - w, below 0.
    canvas->setScaleFactor(0.5, true, true);
    EXPECT_EQ(canvas->visibleRect().topLeft(), QPointF(0, 0));
}

TEST(ThoughtGroupViewZoom, ZoomingEndsAnEditInProgress)
{
    QWidget window;
    auto* canvas = new View(QRectF(0, 0, 300, 200), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->setEditedNoteIndex(0);
    canvas->noteEditor()->setParent(canvas);
    canvas->noteEditor()->show();
    canvas->noteEditor()->setFocus();
    // The window's own focus widget is compared, which does not need the window to be active.
    ASSERT_EQ(window.focusWidget(), canvas->noteEditor());
    canvas->setScaleFactor(1.5);
    EXPECT_EQ(window.focusWidget(), canvas);
}

} // namespace
