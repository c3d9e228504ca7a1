#include "Classes/Views/qt/DragScrollTracker.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {
const QPointF start(100, 100);
const QRectF startVisible(300, 200, 80, 60);
} // namespace

TEST(DragScrollTracker, TheBoardFollowsThePointerAtTheZoom)
{
    DragScrollTracker tracker(start, startVisible, 2.0);
    // Pointer 10 window points right: the view moves 5 board points left.
    EXPECT_EQ(tracker.visibleRectFor(QPointF(110, 100)), startVisible.translated(-5, 0));
    // Pointer 10 up: the view moves 5 points down the board (towards larger y).
    EXPECT_EQ(tracker.visibleRectFor(QPointF(100, 90)), startVisible.translated(0, 5));
    // Every step is measured from the start.
    EXPECT_EQ(tracker.visibleRectFor(QPointF(100, 90)), startVisible.translated(0, 5));
    EXPECT_EQ(tracker.visibleRectFor(start), startVisible);
    EXPECT_EQ(tracker.visibleRectFor(QPointF(90, 120)).size(), startVisible.size());
}

TEST(DragScrollTracker, MovedMeansMoreThanOneBoardPointAtSomeStep)
{
    DragScrollTracker still(start, startVisible, 1.0);
    still.visibleRectFor(QPointF(101, 99)); // exactly one point: not more
    still.visibleRectFor(QPointF(100.5, 100.5));
    EXPECT_FALSE(still.moved());

    DragScrollTracker zoomed(start, startVisible, 2.0);
    zoomed.visibleRectFor(QPointF(102, 98)); // two window points are one board point at zoom 2
    EXPECT_FALSE(zoomed.moved());

    DragScrollTracker wandered(start, startVisible, 1.0);
    wandered.visibleRectFor(QPointF(100, 101.5));
    wandered.visibleRectFor(start); // back where it began: moved stays set
    EXPECT_TRUE(wandered.moved());
}

TEST(DragScrollTracker, AnUnusableZoomCountsAsActualSize)
{
    for (double zoom : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        DragScrollTracker tracker(start, startVisible, zoom);
        EXPECT_EQ(tracker.scaleFactor(), 1.0);
        EXPECT_EQ(tracker.visibleRectFor(QPointF(90, 100)), startVisible.translated(10, 0)) << zoom;
    }
}
