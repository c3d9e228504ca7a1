// The growable arrays and the plane geometry of the helpers' C functions.
#include "Functions/HXArrays.h"
#include "Functions/HXGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool operator==(const HXPoint& a, const HXPoint& b) { return a.x == b.x && a.y == b.y; }
bool operator==(const HXRect& a, const HXRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Every kind through the same steps: add three, remove down to nothing and past it, empty.
template <typename Record, typename Element>
void exerciseArray(void (*init)(Record*), void (*empty)(Record*), bool (*add)(Record*, Element),
                   bool (*removeLast)(Record*), const Element (&elements)[3])
{
    Record record;
    record.array = reinterpret_cast<Element*>(0x1); // Init leaves the pointer alone
    init(&record);
    EXPECT_EQ(record.count, 0);
    EXPECT_FALSE(removeLast(&record));
    EXPECT_EQ(record.count, 0);
    for (const Element& element : elements)
        EXPECT_TRUE(add(&record, element));
    ASSERT_EQ(record.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(record.array[i] == elements[i]);
    EXPECT_TRUE(removeLast(&record));
    EXPECT_EQ(record.count, 2);
    EXPECT_TRUE(record.array[1] == elements[1]);
    EXPECT_TRUE(removeLast(&record));
    // The last element goes with its storage.
    EXPECT_TRUE(removeLast(&record));
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.array, nullptr);
    EXPECT_FALSE(removeLast(&record));
    EXPECT_EQ(record.count, 0);

    EXPECT_TRUE(add(&record, elements[2]));
    EXPECT_TRUE(add(&record, elements[0]));
    empty(&record);
    EXPECT_EQ(record.count, 0);
    empty(&record); // nothing to free
    EXPECT_TRUE(add(&record, elements[1]));
    EXPECT_TRUE(record.array[0] == elements[1]);
    empty(&record);
}

} // namespace

TEST(HXArrays, EveryKindGrowsAndShrinksByOne)
{
    const int32_t ints[3] = {7, -1, 2147483647};
    exerciseArray<HXIntArray, int32_t>(HXInitIntArray, HXEmptyIntArray, HXAddIntToArray, HXRemoveLastIntFromArray, ints);
    const float floats[3] = {0.5f, -2.0f, 1e30f};
    exerciseArray<HXFloatArray, float>(HXInitFloatArray, HXEmptyFloatArray, HXAddFloatToArray,
                                       HXRemoveLastFloatFromArray, floats);
    const HXPoint points[3] = {{1, 2}, {-3, 4.5}, {0, 0}};
    exerciseArray<HXPointArray, HXPoint>(HXInitPointArray, HXEmptyPointArray, HXAddPointToArray,
                                         HXRemoveLastPointFromArray, points);
    const HXRect rects[3] = {{0, 0, 10, 20}, {5, 5, 1, 1}, {-1, -2, 3, 4}};
    exerciseArray<HXRectArray, HXRect>(HXInitRectArray, HXEmptyRectArray, HXAddRectToArray,
                                       HXRemoveLastRectFromArray, rects);
}

TEST(HXGeometry, DistancesAndHits)
{
    EXPECT_EQ(HXDistanceBetweenPoints({0, 0}, {3, 4}), 5.0);
    EXPECT_EQ(HXDist2({1, 1}, {4, 5}), 25.0);
    const HXPoint a{0, 0};
    const HXPoint b{10, 0};
    const struct {
        HXPoint p;
        double distance;
    } rows[] = {{{5, 3}, 3.0}, {{-3, 4}, 5.0}, {{13, -4}, 5.0}, {{10, 0}, 0.0}, {{0, 0}, 0.0}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(HXDistanceBetweenPointAndLine(row.p, a, b), row.distance);
    // A segment of no length: the distance to its point.
    EXPECT_EQ(HXDistanceBetweenPointAndLine({3, 4}, {0, 0}, {0, 0}), 5.0);

    // Width 0.5: tolerance 1; width 5: 2; width 7: 3 (cut, not rounded).
    EXPECT_TRUE(HXHitTestForLine({5, 1}, a, b, 0.5));
    EXPECT_FALSE(HXHitTestForLine({5, 1.5}, a, b, 0.5));
    EXPECT_TRUE(HXHitTestForLine({5, 2}, a, b, 5));
    EXPECT_FALSE(HXHitTestForLine({5, 2.5}, a, b, 5));
    EXPECT_TRUE(HXHitTestForLine({5, 3}, a, b, 7));
    EXPECT_FALSE(HXHitTestForLine({5, 3.1}, a, b, 7));

    EXPECT_TRUE((HXScaledRect({1, 2, 3, 4}, 2) == HXRect{2, 4, 6, 8}));
}

TEST(HXGeometry, IntersectionWithTheRectanglesEdge)
{
    const HXRect rect{0, 0, 100, 100};
    // From the centre of the rectangle out to a point on the left: the edge on the left's side.
    EXPECT_TRUE((HXIntersectionPoint({-50, 50}, {50, 50}, rect) == HXPoint{0, 50}));
    EXPECT_TRUE((HXIntersectionPoint({150, 150}, {50, 50}, rect) == HXPoint{100, 100}));
    EXPECT_TRUE((HXIntersectionPoint({50, -100}, {50, 50}, rect) == HXPoint{50, 0}));
    // A point inside comes back unchanged.
    EXPECT_TRUE((HXIntersectionPoint({20, 30}, {50, 50}, rect) == HXPoint{20, 30}));
    // Lines along an axis (a zero divisor): never NaN or infinity.
    const struct {
        HXPoint a, b;
    } axisLines[] = {{{-50, 150}, {-50, 20}}, {{150, -20}, {300, -20}}, {{-10, -10}, {-10, -10}}, {{50, 200}, {50, 200}}};
    for (const auto& line : axisLines) {
        const HXPoint point = HXIntersectionPoint(line.a, line.b, rect);
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << point.x << ", " << point.y;
        EXPECT_GE(point.x, 0.0);
        EXPECT_LE(point.x, 100.0);
        EXPECT_GE(point.y, 0.0);
        EXPECT_LE(point.y, 100.0);
    }
}
