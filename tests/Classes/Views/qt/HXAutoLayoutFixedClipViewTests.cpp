/*
 * Checks a viewport that can leave the scroll position alone while the document inside it is
 * resized. The fixture swaps this viewport into a prepared scroll view and scrolls to (300, 200).
 * The tests then shrink the canvas with and without the flag armed, and follow how the flag is
 * cleared by the event loop, a layout request or a direct call. The last test sends the same
 * request to a plain widget, where it has no effect.
 */
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/DragScrollTestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {
class FixedClipViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = prepareScrollView(view);
        clipView = new HXAutoLayoutFixedClipView;
        view.setViewport(clipView);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(canvas->parentWidget(), clipView); // the document moved into the new viewport
        // The rectangle has the viewport's own 200 × 150 size, so the scroll position must equal
        // its top-left corner.
        view.scrollRectToVisible(QRectF(300, 200, 200, 150));
        ASSERT_EQ(view.scrollPosition(), QPoint(300, 200));
    }

    MQDraggableScrollView view;
    // Both pointers belong to the widget tree under `view`: the clip view is its viewport and the
    // canvas a child of that, so the tests do not delete them.
    FakeCanvas* canvas = nullptr;
    HXAutoLayoutFixedClipView* clipView = nullptr;
};
} // namespace

TEST_F(FixedClipViewTest, AnArmedFlagKeepsTheVisibleAreaThroughReLayout)
{
    // The flag must be armed before the resize, which would otherwise move the view at once.
    setIgnoresNextDocumentViewFrameChange(canvas->parentWidget(), true);
    canvas->resize(400, 300); // smaller than the scrolled-to area
    canvas->resize(450, 320);
    EXPECT_EQ(view.scrollPosition(), QPoint(300, 200));
    EXPECT_EQ(canvas->pos(), QPoint(-300, -200));
    EXPECT_TRUE(clipView->ignoresNextDocumentViewFrameChange());
    EXPECT_TRUE(clipView->isResetPending()); // one reset, however many changes

    // The board may now scroll anywhere in its new size without a jump.
    canvas->resize(1400, 900);
    view.scrollRectToVisible(QRectF(700, 400, 200, 150));
    EXPECT_EQ(view.scrollPosition(), QPoint(700, 400));

    // The reset waits in the event queue, so the flag covers the resizes made before control
    // returns there.
    QCoreApplication::processEvents();
    EXPECT_FALSE(clipView->ignoresNextDocumentViewFrameChange());
    EXPECT_FALSE(clipView->isResetPending());
}

TEST_F(FixedClipViewTest, WithoutTheFlagTheVisibleAreaStaysInsideTheDocument)
{
    canvas->resize(400, 300);
    // The furthest scroll position is document minus viewport: 400 - 200 = 200 and 300 - 150 =
    // 150.
    EXPECT_EQ(view.scrollPosition(), QPoint(200, 150));
}

TEST_F(FixedClipViewTest, OnlyAScrolledViewReflectsAFrameChange)
{
    EXPECT_FALSE(clipView->shouldReflectDocumentViewFrameChange(QPointF(0, 0)));
    EXPECT_FALSE(clipView->shouldReflectDocumentViewFrameChange(QPointF(-20, -5)));
    // An origin above 0 on one axis is enough.
    EXPECT_TRUE(clipView->shouldReflectDocumentViewFrameChange(QPointF(0.5, 0)));
    EXPECT_TRUE(clipView->shouldReflectDocumentViewFrameChange(QPointF(0, 3)));
    EXPECT_FALSE(clipView->isResetPending());
}

TEST_F(FixedClipViewTest, ALayoutPassClearsTheFlag)
{
    clipView->setIgnoresNextDocumentViewFrameChange(true);
    QEvent layoutRequest(QEvent::LayoutRequest);
    // sendEvent delivers at once, so the flag is cleared without running the event loop.
    QCoreApplication::sendEvent(clipView, &layoutRequest);
    EXPECT_FALSE(clipView->ignoresNextDocumentViewFrameChange());

    clipView->setIgnoresNextDocumentViewFrameChange(true);
    clipView->resetIgnoreNextDocViewFrameChange();
    EXPECT_FALSE(clipView->ignoresNextDocumentViewFrameChange());
}

TEST(FixedClipView, OtherClipViewsIgnoreTheRequest)
{
    QWidget plainClipView;
    setIgnoresNextDocumentViewFrameChange(&plainClipView, true);
    // A null clip view is accepted and nothing happens.
    setIgnoresNextDocumentViewFrameChange(nullptr, true);

    // A plain viewport reflects every change: a scrolled view stays inside a shrunken document.
    MQDraggableScrollView view;
    FakeCanvas* canvas = prepareScrollView(view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.scrollRectToVisible(QRectF(300, 200, 200, 150));
    setIgnoresNextDocumentViewFrameChange(canvas->parentWidget(), true);
    canvas->resize(400, 300);
    EXPECT_EQ(view.scrollPosition(), QPoint(200, 150));
}
