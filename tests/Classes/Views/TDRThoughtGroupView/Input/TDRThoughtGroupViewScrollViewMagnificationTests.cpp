// The canvas follows a magnification set on its scroll view by anything but itself.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/ZoomTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

TEST(ThoughtGroupViewScrollViewMagnification, AnOutsideMagnificationBecomesTheScaleOnce)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 200)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    NotificationRecorder reloaded(View::didReloadNotification, canvas);

    zoom.scrollView->setMagnification(1.5);
    EXPECT_EQ(canvas.scaleFactor(), 1.5);
    EXPECT_EQ(canvas.size(), (canvas.boardFrame().size() * 1.5).toSize());
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 0); // the layout is in board points: a scale lays nothing out

    // Scrolling changes the viewport's bounds too, not their ratio to its frame.
    zoom.scrollView->scrollRectToVisible(QRectF(200, 150, 300, 200));
    EXPECT_EQ(canvas.scaleFactor(), 1.5);
    EXPECT_EQ(scaled.count(), 1);

    // Beyond the maximum: the limit, which the scroll view then shows.
    zoom.scrollView->setMagnification(10.0);
    EXPECT_EQ(canvas.scaleFactor(), 6.0);
    EXPECT_EQ(zoom.scrollView->magnification(), 6.0);
    EXPECT_EQ(scaled.count(), 2);
}

TEST(ThoughtGroupViewScrollViewMagnification, TheCanvasesOwnScaleDoesNotComeBack)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 200)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    NotificationRecorder reloaded(View::didReloadNotification, canvas);
    canvas.setScaleFactor(2.25, true, true);
    EXPECT_EQ(zoom.scrollView->magnification(), 2.25);
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 0); // the layout is in board points: a scale lays nothing out
}

TEST(ThoughtGroupViewScrollViewMagnification, OnlyAChangeInThousandthsIsFollowed)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 200)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    zoom.scrollView->setMagnification(1.0004);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    zoom.scrollView->setMagnification(1.0005);
    EXPECT_EQ(canvas.scaleFactor(), 1.0005);
}

TEST(ThoughtGroupViewScrollViewMagnification, ScalesMatchInThousandthsRoundedHalfAwayFromZero)
{
    View canvas;
    struct Case {
        double scale;
        bool matches;
    };
    for (const Case& c : {Case{1.0, true}, Case{1.0004, true}, Case{1.0005, false}, Case{0.9995, true},
                          Case{0.99949, false}, Case{1.1, false}}) {
        EXPECT_EQ(canvas.scaleMatchesCurrentScaleFactor(c.scale), c.matches) << c.scale;
    }
}

TEST(ThoughtGroupViewScrollViewMagnification, OnlyTheScrollViewTheCanvasIsInIsFollowed)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 200)}));
    ASSERT_TRUE(zoom.ready());
    View* canvas = zoom.canvas;
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const int inFirst = centre.observerCount();

    // A zoomed canvas moves: the new scroll view takes its scale, and scrolling there keeps it.
    canvas->setScaleFactor(2.0);
    auto* second = new MQDraggableScrollView(&zoom.window);
    second->setGeometry(0, 0, 200, 150);
    second->show();
    second->setDocumentView(canvas);
    ASSERT_EQ(canvas->enclosingScrollView(), second);
    EXPECT_EQ(centre.observerCount(), inFirst) << "one registration, moved";
    EXPECT_EQ(second->magnification(), 2.0);
    second->scrollRectToVisible(QRectF(300, 300, 100, 100));
    EXPECT_EQ(canvas->scaleFactor(), 2.0);

    zoom.scrollView->setMagnification(3.0);
    EXPECT_EQ(canvas->scaleFactor(), 2.0) << "the old scroll view is not heard";
    second->setMagnification(2.5);
    EXPECT_EQ(canvas->scaleFactor(), 2.5);

    // Out of every scroll view, nothing is heard.
    canvas->setParent(nullptr);
    EXPECT_EQ(centre.observerCount(), inFirst - 1);
    second->setMagnification(4.0);
    EXPECT_EQ(canvas->scaleFactor(), 2.5);
    delete canvas;
}

} // namespace
