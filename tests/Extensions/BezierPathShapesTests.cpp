#include "Extensions/BezierPathShapes.h"

#include "Platform/BezierPath.h"

#include <QPainterPath>
#include <QRectF>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tdr;
using Type = BezierPath::ElementType;

namespace {

void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-3)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "expected (" << expected.x() << ", " << expected.y() << ")";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "expected (" << expected.x() << ", " << expected.y() << ")";
}

// The arcs of a path: each run of curves after a move or line, from its start to its end.
struct Arc {
    QPointF start;
    QPointF end;
    int curves;
};

std::vector<Arc> arcs(const BezierPath& path)
{
    std::vector<Arc> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).type != Type::curveTo)
            continue;
        const QPointF from = path.elementAt(i - 1).endPoint();
        // Every arc begins with a move or a line, so a curve after a curve continues its arc.
        if (path.elementAt(i - 1).type == Type::curveTo) {
            result.back().end = path.elementAt(i).endPoint();
            ++result.back().curves;
        } else {
            result.push_back({from, path.elementAt(i).endPoint(), 1});
        }
    }
    return result;
}

double radiusOf(const Arc& arc) { return std::hypot(arc.end.x() - arc.start.x(), arc.end.y() - arc.start.y()) / 2; }
QPointF centreOf(const Arc& arc) { return (arc.start + arc.end) / 2; }

} // namespace

TEST(RoundedCornerOptions, BehavesAsASetOfCorners)
{
    EXPECT_EQ(RoundedCornerOptions::topLeft.rawValue(), 1);
    EXPECT_EQ(RoundedCornerOptions::topRight.rawValue(), 2);
    EXPECT_EQ(RoundedCornerOptions::bottomLeft.rawValue(), 4);
    EXPECT_EQ(RoundedCornerOptions::bottomRight.rawValue(), 8);

    RoundedCornerOptions top{RoundedCornerOptions::topLeft, RoundedCornerOptions::topRight};
    EXPECT_EQ(top, RoundedCornerOptions(3));
    EXPECT_TRUE(top.contains(RoundedCornerOptions::topLeft));
    EXPECT_FALSE(top.contains(RoundedCornerOptions::bottomLeft));
    EXPECT_TRUE(RoundedCornerOptions().isEmpty());

    const RoundedCornerOptions left{RoundedCornerOptions::topLeft, RoundedCornerOptions::bottomLeft};
    EXPECT_EQ(top.unionWith(left).rawValue(), 7);
    EXPECT_EQ(top.intersection(left), RoundedCornerOptions::topLeft);
    EXPECT_EQ(top.symmetricDifference(left).rawValue(), 6);
    EXPECT_EQ(top.subtracting(left), RoundedCornerOptions::topRight);
    EXPECT_TRUE(RoundedCornerOptions::topLeft.isSubset(top));
    EXPECT_TRUE(top.isSuperset(RoundedCornerOptions::topRight));
    EXPECT_FALSE(top.isDisjoint(left));
    EXPECT_TRUE(top.isDisjoint(RoundedCornerOptions::bottomRight));

    EXPECT_FALSE(top.insert(RoundedCornerOptions::topLeft));
    EXPECT_TRUE(top.insert(RoundedCornerOptions::bottomRight));
    EXPECT_EQ(top.remove(RoundedCornerOptions::bottomRight), RoundedCornerOptions::bottomRight);
    EXPECT_EQ(top.remove(RoundedCornerOptions::bottomRight), std::nullopt);
    EXPECT_EQ(top.update(RoundedCornerOptions::topLeft), RoundedCornerOptions::topLeft);
    EXPECT_EQ(top.update(RoundedCornerOptions::bottomLeft), std::nullopt);
    EXPECT_EQ(top.rawValue(), 7);
}

TEST(RoundedCorners, AllCornersCutTheRadiusToHalfTheShorterSide)
{
    const BezierPath path = pathWithRoundedRect({0, 0, 100, 40}, RoundedCornerOptions(15), 30, false);
    const auto found = arcs(path);
    ASSERT_EQ(found.size(), 4u);
    // The first arc runs from 180 to 270 about (20, 20).
    expectNear(path.elementAt(0).points[0], {0, 20});
    expectNear(found[0].end, {20, 0});
    expectNear(found[1].start, {80, 0});
    expectNear(found[1].end, {100, 20});
    EXPECT_EQ(path.elementAt(path.elementCount() - 1).type, Type::closePath);
    EXPECT_EQ(path.bounds(), QRectF(0, 0, 100, 40));
}

TEST(RoundedCorners, NoCornersIsThePlainRectangle)
{
    const BezierPath path = pathWithRoundedRect({0, 0, 100, 40}, {}, 10, true);
    EXPECT_EQ(path, BezierPath::withRect({0, 0, 100, 40}));
}

TEST(RoundedCorners, CornerNamesFollowTheFlip)
{
    // Unflipped, minY is the bottom, so top-left is the (minX, maxY) corner; flipped, (minX, minY).
    struct Case { bool flipped; QPointF cutOff; QPointF keptSquare; };
    for (const Case& c : {Case{false, {1, 39}, {1, 1}}, Case{true, {1, 1}, {1, 39}}}) {
        SCOPED_TRACE(c.flipped);
        const QPainterPath path =
            pathWithRoundedRect({0, 0, 100, 40}, RoundedCornerOptions::topLeft, 10, c.flipped).toQPainterPath();
        EXPECT_FALSE(path.contains(c.cutOff));
        EXPECT_TRUE(path.contains(c.keptSquare));
        EXPECT_TRUE(path.contains(QPointF(99, 1)));
        EXPECT_TRUE(path.contains(QPointF(99, 39)));
    }
}

TEST(RoundedCorners, ZeroOrNegativeRadiusGivesTheRectangleOutline)
{
    for (double radius : {0.0, -8.0}) {
        const BezierPath path = pathWithRoundedRect({0, 0, 100, 40}, RoundedCornerOptions(15), radius, true);
        EXPECT_EQ(path.bounds(), QRectF(0, 0, 100, 40)) << radius;
        for (const auto& element : path.elements()) {
            for (const QPointF& p : element.points)
                EXPECT_TRUE((p.x() == 0 || p.x() == 100) && (p.y() == 0 || p.y() == 40));
        }
    }
    EXPECT_EQ(pathWithRoundedRect({0, 0, 100, 40}, -8), BezierPath::withRect({0, 0, 100, 40}));
}

TEST(JaggedOutline, HundredByFifty)
{
    const BezierPath path = pathWithZigZagRect({0, 0, 100, 50}, 12, 4);
    ASSERT_EQ(path.elementCount(), 50);
    EXPECT_EQ(path.count(Type::moveTo), 1);
    EXPECT_EQ(path.count(Type::lineTo), 48);
    EXPECT_EQ(path.elementAt(49).type, Type::closePath);

    const double a = std::sqrt(72.0), d = std::sqrt(2.0);
    expectNear(path.elementAt(0).points[0], {-d, -d});
    expectNear(path.elementAt(1).points[0], {a, 0});
    expectNear(path.elementAt(2).points[0], {a + 11.86 / 2, -4}); // first tooth tip, outside the top
    expectNear(path.elementAt(3).points[0], {a + 11.86, 0});
    expectNear(path.elementAt(15).points[0], {a + 7 * 11.86, 0}); // seventh and last tooth ends
    expectNear(path.elementAt(16).points[0], {100 + d, -d});
    expectNear(path.elementAt(18).points[0], {104, a + 11.01 / 2}); // right side tooth, outside
    expectNear(path.elementAt(24).points[0], {100 + d, 50 + d});
    expectNear(path.elementAt(26).points[0], {100 - a - 11.86 / 2, 54});
    expectNear(path.elementAt(40).points[0], {-d, 50 + d});
    expectNear(path.elementAt(42).points[0], {-4, 50 - a - 11.01 / 2});
    expectNear(path.elementAt(48).points[0], {-d, -d});
}

TEST(JaggedOutline, ShortSidesBendTheCornerTipsFurtherOut)
{
    const BezierPath path = pathWithZigZagRect({0, 0, 20, 20}, 12, 4);
    ASSERT_EQ(path.elementCount(), 10);
    const double d = 2.0607, m = 11.0303;
    const QPointF expected[] = {{-d, -d}, {m, 0}, {20 + d, -d}, {20, m}, {20 + d, 20 + d},
                                {m, 20}, {-d, 20 + d}, {0, m}, {-d, -d}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(path.elementAt(i).type, i == 0 ? Type::moveTo : Type::lineTo);
        expectNear(path.elementAt(i).points[0], expected[i]);
    }
    EXPECT_EQ(path.elementAt(9).type, Type::closePath);
}

TEST(JaggedOutline, ZeroZigOrZagIsTheRectangle)
{
    EXPECT_EQ(pathWithZigZagRect({5, 5, 100, 50}, 0, 4), BezierPath::withRect({5, 5, 100, 50}));
    EXPECT_EQ(pathWithZigZagRect({5, 5, 100, 50}, 12, 0), BezierPath::withRect({5, 5, 100, 50}));
}

TEST(JaggedOutline, OddInputsStillFinish)
{
    // A negative tooth width would make rows that never reach their end.
    EXPECT_GT(pathWithZigZagRect({0, 0, 100, 50}, -12, 4).elementCount(), 0);
    EXPECT_GT(pathWithZigZagRect({0, 0, -100, -50}, 12, 4).elementCount(), 0);
    EXPECT_GT(pathWithZigZagRect({1e17, 0, 100, 50}, 12, 4).elementCount(), 0);
    EXPECT_GT(pathWithCloudRect({0, 0, 100, 50}, -10).elementCount(), 0);
    EXPECT_GT(pathWithCloudRect({1e17, 1e17, 100, 50}, 10).elementCount(), 0);
}

TEST(CloudOutline, HundredByFifty)
{
    const BezierPath path = pathWithCloudRect({0, 0, 100, 50}, 10);
    const double a = std::sqrt(50.0);
    expectNear(path.elementAt(0).points[0], {a, 0});
    EXPECT_EQ(path.elementAt(0).type, Type::moveTo);
    ASSERT_EQ(path.elementAt(path.elementCount() - 1).type, Type::closePath);
    expectNear(path.elementAt(path.elementCount() - 2).endPoint(), {a, 0});

    // Nine bubbles a side on top and bottom, four on each end, and four corner bubbles, each a
    // half circle of two curves; every arc begins with a line from the previous point.
    const auto found = arcs(path);
    ASSERT_EQ(found.size(), 9u + 1 + 4 + 1 + 9 + 1 + 4 + 1);
    EXPECT_EQ(path.elementCount(), 1 + 30 * 3 + 1);
    for (const Arc& arc : found)
        EXPECT_EQ(arc.curves, 2);
    EXPECT_NEAR(radiusOf(found[0]), 4.77, 1e-9);
    expectNear(centreOf(found[0]), {a + 4.77, 0});
    EXPECT_NEAR(radiusOf(found[9]), 5, 1e-3); // top-right corner bubble
    expectNear(centreOf(found[9]), {100 - a / 2, a / 2});
    EXPECT_NEAR(radiusOf(found[10]), 4.48, 1e-9);
    expectNear(centreOf(found[10]), {100, a + 4.48});
    // Top bubbles bulge up (outwards), the right ones to the right.
    expectNear(path.elementAt(2).endPoint(), {a + 4.77, -4.77});
    EXPECT_NEAR(path.bounds().top(), -4.77, 1e-3);
    EXPECT_NEAR(path.bounds().right(), 104.48, 1e-3);
    EXPECT_NEAR(path.bounds().bottom(), 54.77, 1e-3);
    EXPECT_NEAR(path.bounds().left(), -4.48, 1e-3);
}

TEST(CloudOutline, LowRectangleEndsAreTwoBubblesHangingFromTheRows)
{
    const BezierPath path = pathWithCloudRect({0, 0, 100, 20}, 10);
    const auto found = arcs(path);
    const double a = std::sqrt(50.0);
    std::vector<Arc> ends;
    for (const Arc& arc : found) {
        if (std::abs(radiusOf(arc) - 5) < 1e-6 && std::abs(arc.start.x() - arc.end.x()) < 1e-6)
            ends.push_back(arc);
    }
    ASSERT_EQ(ends.size(), 4u); // no corner bubbles; two vertical arcs at each end
    // The right end hangs where the ninth top bubble ended, about maxX - a; the left end where
    // the bottom row came back to, about x + a.
    const double rowEnd = a + 9 * 9.54;
    EXPECT_NEAR(rowEnd, 92.93, 2e-3);
    EXPECT_NEAR(centreOf(ends[0]).x(), rowEnd, 1e-9);
    EXPECT_NEAR(centreOf(ends[1]).x(), rowEnd, 1e-9);
    EXPECT_NEAR(centreOf(ends[2]).x(), a, 1e-9);
    EXPECT_NEAR(centreOf(ends[3]).x(), a, 1e-9);
    EXPECT_NEAR(centreOf(ends[0]).y(), 5, 1e-9);
    EXPECT_NEAR(centreOf(ends[1]).y(), 15, 1e-9);
}

TEST(CloudOutline, NarrowRectangle)
{
    const BezierPath path = pathWithCloudRect({0, 0, 12, 30}, 10);
    const auto found = arcs(path);
    ASSERT_EQ(found.size(), 1u + 3 + 1 + 2);
    EXPECT_NEAR(radiusOf(found[0]), 6, 1e-9);
    expectNear(found[0].start, {0, 0});
    expectNear(found[1].start, {12, 0}); // the right side starts at y = 0
    EXPECT_NEAR(radiusOf(found[1]), 7.93 / 2, 1e-9);
    expectNear(centreOf(found[4]), {6, 23.79}); // bottom arc at the row's end, not at maxY
    expectNear(found[6].end, {0, 7.93});
    // The close draws the straight line back to (0, 0).
    EXPECT_EQ(path.elementAt(path.elementCount() - 1).points[0], QPointF(0, 0));
}

TEST(CloudOutline, ShortSideSplitsOnlyAboveOnePointSixBubbles)
{
    // A 16-wide side is exactly 1.6 bubble widths: one arc. 16.5 gives two.
    struct Case { double width; int topArcs; };
    for (const Case& c : {Case{16, 1}, Case{16.5, 2}}) {
        const auto found = arcs(pathWithCloudRect({0, 0, c.width, 60}, 10));
        int top = 0;
        for (const Arc& arc : found)
            top += std::abs(arc.start.y()) < 1e-9 && std::abs(arc.end.y()) < 1e-9 && arc.end.x() > arc.start.x();
        EXPECT_EQ(top, c.topArcs) << c.width;
    }
}

TEST(CloudOutline, ZeroBubbleWidthIsTheRectangle)
{
    EXPECT_EQ(pathWithCloudRect({5, 5, 100, 50}, 0), BezierPath::withRect({5, 5, 100, 50}));
}

namespace {

// The step the outlines' rule gives a side with `inner` points between its corner insets.
double nominalStep(double inner, double unit)
{
    if (inner < unit)
        return 0;
    return std::round(inner / std::round(inner / unit) * 100) / 100;
}

// How many units the rule's row puts between `start` and `limit` with that step.
int nominalRowLength(double start, double limit, double step)
{
    int units = 0;
    for (double along = start; std::floor(limit) > std::ceil(along); along += step)
        ++units;
    return units;
}

} // namespace

// Sides up to 20,000 points keep the nominal teeth and bubbles, tooth for tooth.
TEST(Outlines, OrdinarySizesKeepTheirNominalSteps)
{
    const QSizeF sizes[] = {{100, 50}, {1000, 700}, {7777.7, 333}, {20000, 20000}, {20000, 40}};
    for (const QSizeF& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        {
            const double a = std::sqrt(72.0);
            const double sx = nominalStep(size.width() - 2 * a, 12), sy = nominalStep(size.height() - 2 * a, 12);
            const BezierPath path = pathWithZigZagRect({0, 0, size.width(), size.height()}, 12, 4);
            const int top = nominalRowLength(a, size.width() - a, sx);
            const int right = sy > 0 ? nominalRowLength(a, size.height() - a, sy) : 0;
            // A move, each side's first point and teeth (or its one point), four corner tips, a close.
            EXPECT_EQ(path.elementCount(), 1 + 2 * (1 + 2 * top) + 2 * (1 + 2 * right) + 4 + 1);
            expectNear(path.elementAt(2).points[0], {a + sx / 2, -4}, 1e-9);
            expectNear(path.elementAt(3).points[0], {a + sx, 0}, 1e-9);
        }
        {
            const double a = std::sqrt(50.0);
            const double sx = nominalStep(size.width() - 2 * a, 10), sy = nominalStep(size.height() - 2 * a, 10);
            const auto found = arcs(pathWithCloudRect({0, 0, size.width(), size.height()}, 10));
            const int top = nominalRowLength(a, size.width() - a, sx);
            if (sy > 0) {
                const int right = nominalRowLength(a, size.height() - a, sy);
                EXPECT_EQ(found.size(), size_t(2 * top + 2 * right + 4));
                EXPECT_NEAR(radiusOf(found[size_t(top) + 1]), sy / 2, 1e-9);
            } else {
                EXPECT_EQ(found.size(), size_t(2 * top + 4)); // two arcs bridge each end
            }
            EXPECT_NEAR(radiusOf(found[0]), sx / 2, 1e-9);
            expectNear(centreOf(found[1]), {a + 1.5 * sx, 0}, 1e-9);
        }
    }
}

// A note as large as the board gets wider teeth and bubbles, not millions of path elements, and
// its outline still runs all round it.
TEST(Outlines, HugeSidesGetBoundedElementCounts)
{
    const double board = 16777215; // the board's largest coordinate
    const QSizeF sizes[] = {{board, board}, {board, 50}, {30, board}, {1e6, 123456.7}, {20600, 20600}};
    // Per side: a first point and two lines a tooth, or a line and two curves a bubble; then the
    // corners (a tip, or a bubble of three elements), a move and a close.
    const int bound = 4 * (3 * maximumOutlineUnitsPerSide + 1) + 4 * 3 + 2;
    for (const QSizeF& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QRectF rect(0, 0, size.width(), size.height());

        const BezierPath jagged = pathWithZigZagRect(rect, 12, 4);
        EXPECT_LE(jagged.elementCount(), bound);
        // No tooth runs past a corner: the teeth stand 4 points out all round.
        EXPECT_NEAR(jagged.bounds().top(), -4, 1e-6);
        EXPECT_NEAR(jagged.bounds().left(), -4, 1e-6);
        EXPECT_NEAR(jagged.bounds().bottom(), size.height() + 4, 1e-6);
        EXPECT_NEAR(jagged.bounds().right(), size.width() + 4, 1e-6);

        const BezierPath cloud = pathWithCloudRect(rect, 10);
        EXPECT_LE(cloud.elementCount(), bound);
        EXPECT_LE(cloud.bounds().top(), 0);
        EXPECT_GE(cloud.bounds().bottom(), size.height());
        EXPECT_EQ(cloud.elementAt(cloud.elementCount() - 1).type, Type::closePath);
    }
    // The widened teeth fill the side exactly: the last one ends at the far corner's inset.
    const BezierPath path = pathWithZigZagRect({0, 0, board, board}, 12, 4);
    const double a = std::sqrt(72.0);
    int element = 2;
    while (path.elementAt(element).points[0].y() == -4)
        element += 2;
    EXPECT_EQ((element - 2) / 2, maximumOutlineUnitsPerSide);
    expectNear(path.elementAt(element - 1).points[0], {board - a, 0}, 1e-6);
}
