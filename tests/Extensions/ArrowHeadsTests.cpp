/*
 * Compares the arrow head paths computed for a line with point lists worked out beforehand. Each
 * test asks arrowHeadsForLine for a style at the start and one at the end, then passes the
 * optional paths to expectPoints, which reads them through points. The order of the points counts
 * as well as their place. Steep lines, a line of no length and a start that is not a number are
 * covered as edge cases.
 */
#include "Extensions/ArrowHeads.h"

#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace tdr;
using Type = BezierPath::ElementType;

namespace {

// The path's points in order; asserts it is a move followed by lines, with no close.
std::vector<QPointF> points(const BezierPath& path)
{
    std::vector<QPointF> result;
    for (int i = 0; i < path.elementCount(); ++i) {
        // An EXPECT, since googletest allows ASSERT only in functions returning void. The first
        // entry in points is the end point of a move or a line.
        EXPECT_EQ(path.elementAt(i).type, i == 0 ? Type::moveTo : Type::lineTo);
        result.push_back(path.elementAt(i).points[0]);
    }
    return result;
}

void expectPoints(const std::optional<BezierPath>& path, const std::vector<QPointF>& expected)
{
    ASSERT_TRUE(path.has_value());
    const std::vector<QPointF> actual = points(*path);
    // Equal sizes are required before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected figures are rounded to three or four decimals, hence the tolerance.
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-3);
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-3);
    }
}

} // namespace

TEST(ArrowStyle, RawValues)
{
    EXPECT_EQ(arrowStyleFromRawValue(0), ArrowStyle::none);
    EXPECT_EQ(arrowStyleFromRawValue(1), ArrowStyle::closed);
    EXPECT_EQ(arrowStyleFromRawValue(2), ArrowStyle::open);
    EXPECT_EQ(arrowStyleFromRawValue(3), ArrowStyle::notched);
    EXPECT_EQ(arrowStyleFromRawValue(4), std::nullopt);
    EXPECT_EQ(arrowStyleFromRawValue(-1), std::nullopt);
}

TEST(ArrowHeads, HorizontalLineClosedAtBothEnds)
{
    const ArrowHeads heads = arrowHeadsForLine({0, 0}, {100, 0}, ArrowStyle::closed, ArrowStyle::closed, 1, 4);
    // The base lies 5 from the tip and its corners 2.5 to either side. The head visits the corner
    // at +2.5 first and the tail the one at -2.5.
    expectPoints(heads.head, {{0, 0}, {5, 2.5}, {5, -2.5}, {0, 0}});
    expectPoints(heads.tail, {{100, 0}, {95, -2.5}, {95, 2.5}, {100, 0}});
    EXPECT_EQ(heads.head->lineWidth(), 1.0);
    // The outline returns to its tip with an ordinary line, so it has no close element.
    EXPECT_EQ(heads.head->count(Type::closePath), 0);
}

TEST(ArrowHeads, SteepLinesFollowTheClampAndItsSignInversion)
{
    struct Case { QPointF end; QPointF corner1; QPointF corner2; };
    // The m values below fit the height divided by the width plus 0.1: 100 / 0.1 = 1000, 30 / 0.1
    // = 300 and 100 / 0.15 = 666.7. The middle of the two corners shows the side of the base:
    // about y = 95 for the first tip at 100, but about y = 35 for the second tip at 30.
    const Case cases[] = {
        // Vertical: m = 1000 is clamped to -350; the base sits between tip and start.
        {{0, 100}, {2.4857, 95.0071}, {-2.5142, 95.0214}},
        // m = 300 is not clamped; the base lies beyond the tip.
        {{0, 30}, {-2.5166, 34.9751}, {2.4834, 34.9917}},
        // Going slightly left (side right): m ~ 666.7 becomes -350, base beyond the tip.
        {{-0.05, 100}, {2.4642, 104.9786}, {-2.5357, 104.9929}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end.x() << ", " << c.end.y());
        const ArrowHeads heads = arrowHeadsForLine({0, 0}, c.end, ArrowStyle::none, ArrowStyle::closed, 1, 4);
        EXPECT_FALSE(heads.head.has_value());
        expectPoints(heads.tail, {c.end, c.corner1, c.corner2, c.end});
    }
}

TEST(ArrowHeads, DiagonalNotchedAndOpen)
{
    const ArrowHeads heads = arrowHeadsForLine({0, 0}, {100, 100}, ArrowStyle::notched, ArrowStyle::open, 1, 4);
    // The third point is the notch, halfway from the tip to the middle of the base: (0.730 +
    // 4.267) / 2 = 2.4985, and half of that is 1.249.
    expectPoints(heads.head, {{0, 0}, {0.730, 4.268}, {1.249, 1.251}, {4.267, 0.734}, {0, 0}});
    // An open head goes back to the tip between its corners, so no line is drawn along the base.
    expectPoints(heads.tail, {{100, 100}, {99.270, 95.732}, {100, 100}, {95.733, 99.266}, {100, 100}});
}

TEST(ArrowHeads, NoneMeansNoPath)
{
    const ArrowHeads neither = arrowHeadsForLine({0, 0}, {10, 10}, ArrowStyle::none, ArrowStyle::none, 1, 4);
    EXPECT_FALSE(neither.head.has_value());
    EXPECT_FALSE(neither.tail.has_value());
    const ArrowHeads startOnly = arrowHeadsForLine({0, 0}, {10, 10}, ArrowStyle::open, ArrowStyle::none, 1, 4);
    EXPECT_TRUE(startOnly.head.has_value());
    EXPECT_FALSE(startOnly.tail.has_value());
    // A line of no length is computed by the same formulas.
    const ArrowHeads point = arrowHeadsForLine({5, 5}, {5, 5}, ArrowStyle::closed, ArrowStyle::closed, 1, 4);
    // The base falls 5 to the left of the tip, at x = 0, as it does for a line running to the
    // right.
    expectPoints(point.tail, {{5, 5}, {0, 2.5}, {0, 7.5}, {5, 5}});
}

TEST(ArrowHeads, NonNumericStartReportsOnceAndGivesNoHeads)
{
    ArrowHeads heads;
    const QStringList lines = tdrtest::captureLogLines([&] {
        heads = arrowHeadsForLine({std::nan(""), 0}, {10, 10}, ArrowStyle::closed, ArrowStyle::closed, 1, 4);
    });
    // One line is logged for the whole call, although heads were asked for at both ends.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error calculating starting side")});
    EXPECT_FALSE(heads.head.has_value());
    EXPECT_FALSE(heads.tail.has_value());
}
