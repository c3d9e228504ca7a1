/*
 * Checks intersection points, scaling, distances and line hit tests against values that can be
 * worked out by hand. The tests call free functions with literal shapes and share no state, so
 * their order does not matter.
 */
#include "Extensions/GeometryUtilities.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

TEST(IntersectionPoint, SlidesTheStartOntoTheEdge)
{
    const QRectF rect(0, 0, 100, 50);
    const QPointF end(50, 25);
    EXPECT_EQ(intersectionPoint(rect, QPointF(150, 25), end), QPointF(100, 25));
    EXPECT_EQ(intersectionPoint(rect, QPointF(50, 100), end), QPointF(50, 50));
    // The line falls 50 over 200, a slope of 0.25; at the edge x = 100 it is 50 right of the end,
    // so y = 25 + 0.25 * 50 = 37.5.
    EXPECT_EQ(intersectionPoint(rect, QPointF(250, 75), end), QPointF(100, 37.5));
    EXPECT_EQ(intersectionPoint(rect, QPointF(-50, 25), end), QPointF(0, 25));
    EXPECT_EQ(intersectionPoint(rect, QPointF(50, -25), end), QPointF(50, 0));
}

TEST(IntersectionPoint, StartInsideOrOnTheEdgeIsUnchanged)
{
    const QRectF rect(0, 0, 100, 50);
    for (QPointF start : {QPointF(10, 10), QPointF(0, 0), QPointF(100, 50), QPointF(100, 20)})
        EXPECT_EQ(intersectionPoint(rect, start, QPointF(50, 25)), start);
}

TEST(IntersectionPoint, ZeroDivisorKeepsTheClippedCoordinate)
{
    // Start and end on one vertical line, with the end outside too: no division by zero.
    EXPECT_EQ(intersectionPoint(QRectF(0, 0, 100, 50), QPointF(-10, 20), QPointF(-10, 30)), QPointF(0, 20));
    // Clipped, y becomes 50; x stays 20 because the line has no height to divide by.
    EXPECT_EQ(intersectionPoint(QRectF(0, 0, 100, 50), QPointF(20, 80), QPointF(40, 80)), QPointF(20, 50));
    // Here both coordinates lie outside, and only a finite result is asked for.
    const QPointF p = intersectionPoint(QRectF(0, 0, 100, 50), QPointF(-10, 80), QPointF(-10, 60));
    EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(Geometry, ScaleMovesOriginAndSize)
{
    QRectF r(10, 20, 30, 40);
    // Changes the rectangle passed in, while HXScaledRect returns its result.
    scale(r, 2);
    EXPECT_EQ(r, QRectF(20, 40, 60, 80));
    EXPECT_EQ(HXGeography::HXScaledRect(QRectF(1, 1, 1, 1), 3), QRectF(3, 3, 3, 3));
}

TEST(Geometry, Distances)
{
    EXPECT_DOUBLE_EQ(distance(QPointF(0, 0), QPointF(3, 4)), 5.0);
    // Passing false leaves out the square root: 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(distance(QPointF(0, 0), QPointF(3, 4), false), 25.0);
    EXPECT_DOUBLE_EQ(HXGeography::HXDistanceBetweenPoints(QPointF(1, 1), QPointF(4, 5)), 5.0);
    const QLineF segment(QPointF(0, 0), QPointF(10, 0));
    EXPECT_DOUBLE_EQ(distance(QPointF(5, 3), segment), 3.0);
    EXPECT_DOUBLE_EQ(distance(QPointF(-3, 4), segment), 5.0);  // before the start
    EXPECT_DOUBLE_EQ(distance(QPointF(13, 4), segment), 5.0);  // beyond the end
    EXPECT_DOUBLE_EQ(distance(QPointF(3, 4), QLineF(QPointF(0, 0), QPointF(0, 0))), 5.0);
}

TEST(Geometry, HitTestTolerance)
{
    const QPointF s(0, 0), e(100, 0);
    // The results in this test fit a tolerance of half the thickness cut to a whole number, but at
    // least 1: 5 allows 2, while 1, 2 and 3.9 allow 1.
    EXPECT_TRUE(HXGeography::HXHitTestForLine(QPointF(50, 2), s, e, 5));
    EXPECT_FALSE(HXGeography::HXHitTestForLine(QPointF(50, 2.5), s, e, 5));
    EXPECT_TRUE(isHitting(QPointF(50, 1), QLineF(s, e), 1));
    EXPECT_FALSE(isHitting(QPointF(50, 1.5), QLineF(s, e), 2));
    EXPECT_FALSE(isHitting(QPointF(50, 1.5), QLineF(s, e), 3.9));
    // A non-finite thickness counts as 1.
    EXPECT_TRUE(isHitting(QPointF(50, 1), QLineF(s, e), std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(isHitting(QPointF(50, 1.5), QLineF(s, e), std::nan("")));
}
