/*
 * Pins down paths by their element lists: which moves, lines, curves and closes a building call
 * leaves, and where they end. Arc angles are in degrees with y pointing down, so growing angles
 * turn clockwise on screen. A cubic only approximates a circle, so arcs are sampled and measured
 * against the true radius. Later tests follow a path into Qt as a painter path, a pen and finally
 * painted pixels.
 */
#include "Platform/BezierPath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;
using Type = BezierPath::ElementType;

namespace {

QPointF cubicAt(const QPointF& p0, const BezierPath::Element& curve, double t)
{
    // Bernstein form of the cubic. A curve element stores two control points and its end, so the
    // start has to come from the element before it.
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * curve.points[0] + 3 * u * t * t * curve.points[1] + t * t * t * curve.points[2];
}

void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Every curve of the path, sampled, lies on the circle.
void expectOnCircle(const BezierPath& path, const QPointF& centre, double radius)
{
    // Starts at 1 because a curve needs a predecessor. A path without curves passes unchecked, so
    // callers count the curves separately.
    for (int i = 1; i < path.elementCount(); ++i) {
        const auto& element = path.elementAt(i);
        if (element.type != Type::curveTo)
            continue;
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const QPointF p = cubicAt(path.elementAt(i - 1).endPoint(), element, t);
            // The usual cubic for a quarter turn strays from the circle by about 2.7e-4 of the
            // radius, just within this bound. A longer sweep in one curve would miss it.
            EXPECT_NEAR(std::hypot(p.x() - centre.x(), p.y() - centre.y()), radius, radius * 3e-4);
        }
    }
}

} // namespace

TEST(BezierPathArc, StartsWithAMoveOnAnEmptyPathAndALineOtherwise)
{
    BezierPath empty;
    empty.appendArc({10, 10}, 5, 0, 90);
    ASSERT_EQ(empty.elementCount(), 2);
    EXPECT_EQ(empty.elementAt(0).type, Type::moveTo);
    EXPECT_EQ(empty.elementAt(0).points[0], QPointF(15, 10));
    EXPECT_EQ(empty.elementAt(1).type, Type::curveTo);
    EXPECT_EQ(empty.elementAt(1).points[2], QPointF(10, 15)); // +y is down: 90 degrees is below

    BezierPath continued;
    continued.moveTo({0, 0});
    continued.appendArc({10, 10}, 5, 0, 90);
    ASSERT_EQ(continued.elementCount(), 3);
    EXPECT_EQ(continued.elementAt(1).type, Type::lineTo);
    EXPECT_EQ(continued.elementAt(1).points[0], QPointF(15, 10));
}

TEST(BezierPathArc, AlwaysSweepsByIncreasingAngle)
{
    // From 180 to 0 passes through 270, which with y down is above the centre.
    BezierPath top;
    // The end angle is raised by a whole turn to 360, which gives a sweep of 180 in two curves
    // that meet at 270.
    top.appendArc({0, 0}, 10, 180, 0);
    ASSERT_EQ(top.count(Type::curveTo), 2);
    expectNear(top.elementAt(0).points[0], {-10, 0});
    expectNear(top.elementAt(1).endPoint(), {0, -10});
    expectNear(top.elementAt(2).endPoint(), {10, 0});
    expectOnCircle(top, {0, 0}, 10);
    EXPECT_LT(top.bounds().top(), -9.99);
    EXPECT_NEAR(top.bounds().bottom(), 0, 1e-9);

    // From 0 to 180 bulges the other way.
    BezierPath bottom;
    bottom.appendArc({0, 0}, 10, 0, 180);
    expectNear(bottom.elementAt(1).endPoint(), {0, 10});
    EXPECT_NEAR(bottom.bounds().top(), 0, 1e-9);
}

TEST(BezierPathArc, SplitsIntoSegmentsOfAtMostNinetyDegrees)
{
    // The curve count is the sweep divided by 90, rounded up. From 225 to 45 the end becomes 405,
    // a sweep of 180 and two curves; from 10 to 280 the sweep is 270 and takes three.
    struct Case { double from, to; int curves; QPointF end; };
    const Case cases[] = {
        {0, 90, 1, {0, 5}},
        {0, 100, 2, {5 * std::cos(100 * M_PI / 180), 5 * std::sin(100 * M_PI / 180)}},
        {225, 45, 2, {5 * std::cos(M_PI / 4), 5 * std::sin(M_PI / 4)}},
        {10, 280, 3, {5 * std::cos(280 * M_PI / 180), 5 * std::sin(280 * M_PI / 180)}},
        {0, 360, 4, {5, 0}},
        {0, 720, 4, {5, 0}},   // more than a turn is one turn
        {90, -270, 0, {0, 5}}, // a whole turn back is no sweep
        {30, 30, 0, {5 * std::cos(M_PI / 6), 5 * std::sin(M_PI / 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        BezierPath path;
        path.appendArc({0, 0}, 5, c.from, c.to);
        EXPECT_EQ(path.count(Type::curveTo), c.curves);
        // The extra element is the opening move. It is there even without a sweep, so the current
        // point is then the arc's start.
        EXPECT_EQ(path.elementCount(), c.curves + 1);
        expectNear(path.currentPoint(), c.end, 1e-9);
        expectOnCircle(path, {0, 0}, 5);
    }
}

TEST(BezierPathArc, NonFiniteAnglesDrawNoSweep)
{
    BezierPath path;
    path.appendArc({0, 0}, 5, 0, std::nan(""));
    EXPECT_EQ(path.count(Type::curveTo), 0);
}

TEST(BezierPath, RectangleRunsFromTheOriginCorner)
{
    const BezierPath path = BezierPath::withRect({10, 20, 30, 40});
    ASSERT_EQ(path.elementCount(), 5);
    const QPointF expected[] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(path.elementAt(i).type, i == 0 ? Type::moveTo : Type::lineTo);
        EXPECT_EQ(path.elementAt(i).points[0], expected[i]);
    }
    EXPECT_EQ(path.elementAt(4).type, Type::closePath);
    EXPECT_EQ(path.bounds(), QRectF(10, 20, 30, 40));
}

TEST(BezierPath, RoundedRectangleCutsItsRadiiToHalfTheSides)
{
    // Each radius is limited on its own: 30 stays below half the width of 50, but is cut to half
    // the height of 20.
    const BezierPath path = BezierPath::withRoundedRect({0, 0, 100, 40}, 30, 30);
    EXPECT_EQ(path.count(Type::curveTo), 4);
    // A side without a straight part still gets its line, here from (100, 20) to itself, so the
    // count stays at four.
    EXPECT_EQ(path.count(Type::lineTo), 4);
    expectNear(path.elementAt(0).points[0], {30, 0});
    // The vertical radius is 20: the right side has no straight part left.
    expectNear(path.elementAt(2).endPoint(), {100, 20});
    expectNear(path.elementAt(3).points[0], {100, 20});
    EXPECT_EQ(path.bounds(), QRectF(0, 0, 100, 40));

    // A zero, negative or NaN radius must give the plain rectangle, with no curves at all.
    for (double radius : {0.0, -5.0, std::nan("")})
        EXPECT_EQ(BezierPath::withRoundedRect({0, 0, 100, 40}, radius, radius), BezierPath::withRect({0, 0, 100, 40}));
}

TEST(BezierPath, LineOrCurveWithoutCurrentPointStartsThePath)
{
    BezierPath line;
    line.lineTo({3, 4});
    ASSERT_EQ(line.elementCount(), 1);
    EXPECT_EQ(line.elementAt(0).type, Type::moveTo);

    BezierPath curve;
    // With no current point, the path starts at the second argument (1, 1), so the curve has a
    // point to leave from.
    curve.curveTo({10, 0}, {1, 1}, {9, 1});
    ASSERT_EQ(curve.elementCount(), 2);
    EXPECT_EQ(curve.elementAt(0).points[0], QPointF(1, 1));

    BezierPath closed;
    closed.closePath();
    EXPECT_TRUE(closed.isEmpty());

    BezierPath points;
    points.appendPoints({{1, 1}, {2, 2}});
    EXPECT_EQ(points.elementAt(0).type, Type::moveTo);
    EXPECT_EQ(points.elementAt(1).type, Type::lineTo);
}

TEST(BezierPath, LineAfterCloseContinuesFromTheSubpathStart)
{
    BezierPath path;
    path.moveTo({10, 10});
    path.lineTo({20, 10});
    path.lineTo({20, 20});
    path.closePath();
    EXPECT_EQ(path.currentPoint(), QPointF(10, 10));
    path.lineTo({30, 30});

    const QPainterPath painted = path.toQPainterPath();
    // Six elements: a move, two lines, the line closing the triangle, a new move to its start, and
    // the last line. Without that second move the line would not visibly begin a new subpath at
    // (10, 10).
    ASSERT_EQ(painted.elementCount(), 6);
    EXPECT_TRUE(painted.elementAt(4).isMoveTo());
    EXPECT_EQ(QPointF(painted.elementAt(4)), QPointF(10, 10));
    EXPECT_EQ(path.bounds(), QRectF(10, 10, 20, 20));
}

TEST(BezierPath, ConvertsWindingRuleAndCurves)
{
    BezierPath path;
    path.appendArc({0, 0}, 10, 0, 360);
    EXPECT_EQ(path.toQPainterPath().fillRule(), Qt::WindingFill);
    path.setWindingRule(BezierPath::WindingRule::evenOdd);
    EXPECT_EQ(path.toQPainterPath().fillRule(), Qt::OddEvenFill);
    // Bounds follow the circle, not its control points.
    const QRectF b = path.bounds();
    EXPECT_NEAR(b.left(), -10, 1e-3);
    EXPECT_NEAR(b.top(), -10, 1e-3);
    EXPECT_NEAR(b.right(), 10, 1e-3);
    EXPECT_NEAR(b.bottom(), 10, 1e-3);
    EXPECT_EQ(BezierPath().bounds(), QRectF());
}

TEST(BezierPath, AppendAndTransformKeepElements)
{
    BezierPath path = BezierPath::withRect({0, 0, 10, 10});
    path.appendPath(BezierPath::withRect({20, 20, 5, 5}));
    EXPECT_EQ(path.elementCount(), 10);
    EXPECT_EQ(path.count(Type::moveTo), 2);

    // Points are scaled first and then moved: (20, 20) becomes (40, 40), then (140, 40). A
    // rectangle has five elements, so element 5 is the second one's move.
    path.transform(QTransform::fromTranslate(100, 0).scale(2, 2));
    EXPECT_EQ(path.elementAt(5).points[0], QPointF(140, 40));
    EXPECT_EQ(path.bounds(), QRectF(100, 0, 50, 50));

    path.removeAllPoints();
    EXPECT_TRUE(path.isEmpty());
}

TEST(BezierPath, PenCarriesStrokeAttributes)
{
    BezierPath path;
    const QPen plain = path.pen(Qt::red);
    EXPECT_EQ(plain.widthF(), 1.0);
    EXPECT_EQ(plain.capStyle(), Qt::FlatCap);
    EXPECT_EQ(plain.joinStyle(), Qt::SvgMiterJoin);
    EXPECT_EQ(plain.style(), Qt::SolidLine);

    path.setLineWidth(2);
    path.setLineCapStyle(BezierPath::LineCapStyle::round);
    path.setLineJoinStyle(BezierPath::LineJoinStyle::bevel);
    // At width 2 the lengths 6 and 2 become 3 and 1 for Qt, and the offset 4 becomes 2.
    path.setLineDash({6, 2}, 4);
    const QPen dashed = path.pen(Qt::red);
    EXPECT_EQ(dashed.capStyle(), Qt::RoundCap);
    EXPECT_EQ(dashed.joinStyle(), Qt::BevelJoin);
    // Qt counts dashes in line widths.
    EXPECT_EQ(dashed.dashPattern(), (QList<qreal>{3, 1}));
    EXPECT_EQ(dashed.dashOffset(), 2.0);

    path.setLineDash({4, 2, 1}, 0);
    // Qt wants pairs of dash and gap, so an odd pattern is written out twice. Dashes and gaps swap
    // roles in the second half.
    EXPECT_EQ(path.pen(Qt::red).dashPattern(), (QList<qreal>{2, 1, 0.5, 2, 1, 0.5}));
}

TEST(BezierPath, DashedStrokeLeavesGaps)
{
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    BezierPath line;
    line.moveTo({0, 5});
    line.lineTo({40, 5});
    line.setLineWidth(2);
    line.setLineDash({6, 4}, 0);
    {
        // The painter ends with this block, so the drawing is finished before pixels are read.
        QPainter painter(&image);
        line.stroke(painter, Qt::black);
    }
    // Dashes cover x from 0 to 6 and 10 to 16, with a gap between. The line of width 2 spans y
    // from 4 to 6, so row 5 is fully covered and the colours can be compared exactly.
    EXPECT_EQ(image.pixelColor(3, 5), QColor(Qt::black)); // inside the first dash
    EXPECT_EQ(image.pixelColor(8, 5), QColor(Qt::white)); // inside the first gap
    EXPECT_EQ(image.pixelColor(13, 5), QColor(Qt::black));
}
