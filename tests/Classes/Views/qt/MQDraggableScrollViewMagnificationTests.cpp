// The scroll view's magnification and the announcements of its viewport's bounds.
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include "Classes/Views/qt/DragScrollTestSupport.h"
#include "Platform/NotificationCenter.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

// Counts the bounds announcements of the viewport the view has at construction; one installed
// later would go uncounted. The subject is matched by address, so the pointer is turned into a
// QWidget pointer before it becomes untyped. The callback holds `this`, so a copy or a moved
// object would leave the counting with the first one.
class BoundsChanges {
public:
    explicit BoundsChanges(const MQDraggableScrollView& view)
        : m_token(NotificationCenter::defaultCenter().observe(
              MQDraggableScrollView::viewBoundsDidChangeNotification,
              static_cast<const void*>(static_cast<const QWidget*>(view.viewport())),
              [this](const Notification&) { ++count; }))
    {
    }
    int count = 0;

private:
    NotificationCenter::Token m_token;
};

TEST(DraggableScrollViewMagnification, ANewMagnificationIsKeptAndAnnounced)
{
    MQDraggableScrollView view;
    prepareScrollView(view);
    EXPECT_EQ(view.magnification(), 1.0);
    // Made after prepareScrollView, so the resizing done there is not counted.
    BoundsChanges changes(view);

    view.setMagnification(2.5);
    EXPECT_EQ(view.magnification(), 2.5);
    EXPECT_EQ(changes.count, 1);
    view.setMagnification(2.5);
    EXPECT_EQ(changes.count, 1) << "unchanged";

    // Zero, negative, NaN and infinite values leave the 2.5 in place and announce nothing.
    for (double refused : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        view.setMagnification(refused);
        EXPECT_EQ(view.magnification(), 2.5) << refused;
    }
    EXPECT_EQ(changes.count, 1);
}

TEST(DraggableScrollViewMagnification, ScrollingAndResizingAnnounceTheViewportsBounds)
{
    MQDraggableScrollView view;
    prepareScrollView(view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    BoundsChanges changes(view);

    view.scrollRectToVisible(QRectF(300, 200, 200, 150));
    // The scroll moves both axes, so more than one announcement is accepted.
    EXPECT_GE(changes.count, 1);
    const int afterScroll = changes.count;
    view.resize(240, 180);
    EXPECT_GT(changes.count, afterScroll);
    EXPECT_EQ(view.magnification(), 1.0);
}

} // namespace
