/*
 * Checks the rectangle relations by hand and then the index against a plain scan. Most index tests
 * keep a vector of rectangles beside the index, make the same edits to both and require the same
 * answers; the scan mostly decides with rectsIntersect, so the first test is the ground the others
 * stand on. Answers are positions in that vector, in ascending order, so an edit that shifts
 * positions has to be matched exactly. erase takes places as they are before the removal,
 * insertEmpty takes them as they will be after the insertion.
 */
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tdr;

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();

// Walks the vector from the front, so the result is ascending and free of duplicates. Whole
// vectors are compared, which holds the index to the same order.
std::vector<qint64> bruteForce(const std::vector<QRectF>& rects, const QRectF& area)
{
    std::vector<qint64> result;
    for (size_t i = 0; i < rects.size(); ++i)
        if (rectsIntersect(rects[i], area))
            result.push_back(qint64(i));
    return result;
}

} // namespace

TEST(RectRelations, EdgesAndPoints)
{
    const QRectF a(0, 0, 10, 10);
    EXPECT_TRUE(rectsIntersect(a, QRectF(10, 0, 5, 5))) << "touching along an edge meets";
    EXPECT_TRUE(rectsIntersect(a, QRectF(10, 10, 5, 5))) << "touching at a corner meets";
    EXPECT_FALSE(rectsIntersect(a, QRectF(10.001, 0, 5, 5)));
    EXPECT_TRUE(rectsIntersect(a, QRectF(5, 5, 0, 0))) << "a point inside";
    EXPECT_TRUE(rectsIntersect(a, QRectF(10, 3, 0, 0))) << "a point on the edge";
    // Width and height of -15 from 20 cover 5 to 20 both ways, and the other rectangle, 6 to 7,
    // lies within that.
    EXPECT_TRUE(rectsIntersect(QRectF(20, 20, -15, -15), QRectF(6, 6, 1, 1))) << "negative sizes count backwards";
    EXPECT_FALSE(rectsIntersect(a, QRectF(notANumber, 0, 5, 5)));
    EXPECT_FALSE(rectsIntersect(QRectF(0, 0, 10, notANumber), QRectF(1, 1, 1, 1)));

    EXPECT_FALSE(rectsOverlap(a, QRectF(10, 0, 5, 5))) << "touching is no overlap";
    EXPECT_TRUE(rectsOverlap(a, QRectF(9.5, 9.5, 5, 5)));
    // Lies inside a and so would pass rectsIntersect. rectsOverlap asks for a shared area, which a
    // width of 0 cannot give.
    EXPECT_FALSE(rectsOverlap(a, QRectF(5, 5, 0, 3))) << "no width, no area";
    EXPECT_FALSE(rectsOverlap(a, QRectF(2, 2, notANumber, 3)));
    EXPECT_FALSE(rectsOverlap(QRectF(notANumber, notANumber, notANumber, notANumber), a));

    EXPECT_TRUE(rectContainsRect(a, a));
    EXPECT_TRUE(rectContainsRect(a, QRectF(0, 5, 10, 5)));
    // Down it reaches 5 + 5.5 = 10.5, past the edge at 10; the rectangle before it ends exactly at
    // 10 and is still contained.
    EXPECT_FALSE(rectContainsRect(a, QRectF(0, 5, 10, 5.5)));
    EXPECT_FALSE(rectContainsRect(a, QRectF(1, 1, notANumber, 1)));
}

TEST(SpatialRectIndex, AnswersWhatLookingAtEveryRectangleAnswers)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> position(-500, 20000);
    std::uniform_real_distribution<double> size(0, 400);
    std::vector<QRectF> rects;
    for (int i = 0; i < 3000; ++i)
        rects.push_back(QRectF(std::round(position(random)), std::round(position(random)), size(random), size(random)));
    // The awkward ones: huge, board-sized, zero-sized, not numbers, infinite, backwards.
    rects.push_back(QRectF(0, 0, 16777215, 16777215));
    rects.push_back(QRectF(100, 100, 0, 0));
    rects.push_back(QRectF(notANumber, 5, 10, 10));
    rects.push_back(QRectF(5, 5, infinite, 10));
    // Covers 500 to 800 across and 600 to 800 down.
    rects.push_back(QRectF(800, 800, -300, -200));
    rects.push_back(QRectF(256, 256, 256, 256)); // exactly on cell lines

    SpatialRectIndex index;
    index.rebuild(rects);
    ASSERT_EQ(index.count(), rects.size());

    // Zero-sized areas act as points: (512, 512) is the far corner of the rectangle that starts at
    // 256. The area at 255.5 ends exactly on 256. The last one is backwards, covers 550 to 600 by
    // 650 to 700, and lies inside the backwards rectangle above.
    std::vector<QRectF> areas = {QRectF(512, 512, 0, 0), QRectF(512, 300, 0, 0), QRectF(255.5, 255.5, 0.5, 0.5),
                                 QRectF(-1e9, -1e9, 2e9, 2e9), QRectF(notANumber, 0, 1, 1), QRectF(100, 100, 0, 0),
                                 QRectF(600, 700, -50, -50)};
    // The factors run through 0 to 3 for the width and 0 to 2 for the height, so some areas are
    // flat one way and every twelfth is a point.
    for (int i = 0; i < 400; ++i)
        areas.push_back(QRectF(position(random), position(random), size(random) * (i % 4), size(random) * (i % 3)));
    for (const QRectF& area : areas)
        EXPECT_EQ(index.intersecting(area), bruteForce(rects, area)) << area.x() << "," << area.y();

    // Moving rectangles about keeps the answers right.
    for (int i = 0; i < 2000; ++i) {
        const size_t which = size_t(random() % rects.size());
        // 40 of the 2000 moves give a rectangle 90000 wide and high, so an update also has to
        // carry entries from small extents to very large ones.
        const QRectF moved = i % 50 == 0 ? QRectF(0, 0, 90000, 90000)
                                         : QRectF(position(random), position(random), size(random), size(random));
        rects[which] = moved;
        index.update(which, moved);
    }
    index.update(rects.size() + 4, QRectF(0, 0, 10, 10)); // beyond the rectangles: nothing
    EXPECT_EQ(index.count(), rects.size());
    for (const QRectF& area : areas)
        EXPECT_EQ(index.intersecting(area), bruteForce(rects, area)) << area.x() << "," << area.y();
    for (int i = 0; i < 300; ++i) {
        const QPointF point(position(random), position(random));
        EXPECT_EQ(index.containing(point), bruteForce(rects, QRectF(point, QSizeF(0, 0))));
    }
    // Across the whole board: the rectangles reaching a vertical line, edges included.
    const auto reachingByLooking = [&rects](double x) {
        std::vector<qint64> result;
        for (size_t i = 0; i < rects.size(); ++i) {
            const QRectF r = rects[i].normalized();
            // A left edge or width that is not a number fails the two comparisons by itself. Top
            // and height take no part in them, so they are tested separately to keep such
            // rectangles out here too.
            if (r.left() <= x && x <= r.right() && !std::isnan(r.top()) && !std::isnan(r.height()))
                result.push_back(qint64(i));
        }
        return result;
    };
    // -0.0 has to answer as 0 does. NaN reaches nothing, since comparisons with it fail, and
    // infinity is met only by a rectangle whose right edge is infinite.
    std::vector<double> lines = {0, 256, 512, 500, 800, 100, -500, 1e12, -0.0, notANumber, infinite};
    for (size_t i = 0; i < 100; ++i) { // edges of rectangles, where the answers change
        lines.push_back(rects[i * 7].normalized().left());
        lines.push_back(rects[i * 7].normalized().right());
    }
    for (const double x : lines)
        EXPECT_EQ(index.reachingX(x), reachingByLooking(x)) << x;
    // And only down a stretch of it: those among them whose extent down meets top … bottom (a
    // stretch upside down meets nothing).
    const std::vector<std::pair<double, double>> stretches = {
        {0, 0}, {100, 356}, {-500, 20}, {255, 257}, {300, 299}, {-infinite, 40}, {600, infinite},
        {-infinite, infinite}, {notANumber, 10}, {rects[3].normalized().bottom(), rects[3].normalized().bottom()}};
    for (const double x : lines) {
        for (const auto& [top, bottom] : stretches) {
            std::vector<qint64> expected;
            for (const qint64 i : reachingByLooking(x)) {
                const QRectF r = rects[size_t(i)].normalized();
                // The first comparison is needed: for the stretch 300 to 299 the other two alone
                // would accept a rectangle from 0 to 1000, as 0 <= 299 and 300 <= 1000.
                if (top <= bottom && r.top() <= bottom && top <= r.bottom())
                    expected.push_back(i);
            }
            EXPECT_EQ(index.reachingX(x, top, bottom), expected) << x << " from " << top << " to " << bottom;
        }
    }
    SpatialRectIndex empty;
    EXPECT_TRUE(empty.reachingX(10).empty());
    EXPECT_TRUE(empty.reachingX(10, 0, 100).empty());
}

TEST(SpatialRectIndex, PointsOnEdgesAndEmptyIndexes)
{
    SpatialRectIndex index;
    EXPECT_TRUE(index.intersecting(QRectF(0, 0, 100, 100)).empty());
    index.rebuild({QRectF(0, 0, 256, 100), QRectF(256, 0, 100, 100), QRectF(40, 40, 10, 10)});
    EXPECT_EQ(index.containing(QPointF(256, 50)), (std::vector<qint64>{0, 1})) << "a shared edge belongs to both";
    EXPECT_EQ(index.containing(QPointF(45, 45)), (std::vector<qint64>{0, 2})) << "ascending, whatever the filing";
    EXPECT_TRUE(index.containing(QPointF(400, 50)).empty());
    // A rebuild replaces what was there: the point (45, 45), which met two rectangles a moment
    // ago, now meets none.
    index.rebuild(std::vector<QRectF>{});
    EXPECT_EQ(index.count(), 0u);
    EXPECT_TRUE(index.containing(QPointF(45, 45)).empty());
}

TEST(SpatialRectIndex, TakingOutAndOpeningPlacesAnswersAsARebuild)
{
    std::mt19937 random(11);
    auto randomRect = [&random] {
        // Mostly small, now and then one over many cells.
        const double size = random() % 10 == 0 ? 9000.0 : double(random() % 300);
        return QRectF(double(random() % 5000) - 500.0, double(random() % 5000) - 500.0, size, size / 2.0 + 1.0);
    };
    std::vector<QRectF> rects;
    for (int k = 0; k < 400; ++k)
        rects.push_back(randomRect());
    SpatialRectIndex index;
    index.rebuild(rects);
    for (int round = 0; round < 30; ++round) {
        std::vector<size_t> places;
        if (round % 2 == 0) {
            for (size_t k = 0; k < rects.size(); ++k)
                if (random() % 15 == 0)
                    places.push_back(k);
            // Erasing from the back keeps the smaller places valid. The index gets the whole
            // ascending list in one call and must come to the same result.
            for (auto place = places.rbegin(); place != places.rend(); ++place)
                rects.erase(rects.begin() + qint64(*place));
            index.erase(places);
        } else {
            // Places count in the finished sequence, so the highest one allowed is the old count
            // plus the number already chosen. With 10 rectangles and none chosen that is 10, which
            // appends; with one chosen it is 11.
            for (size_t k = 0; k < rects.size() + 20; ++k)
                if (random() % 12 == 0 && k <= rects.size() + places.size())
                    places.push_back(k);
            index.insertEmpty(places);
            for (const size_t place : places)
                rects.insert(rects.begin() + qint64(place), QRectF());
            // Opened places hold no rectangle of their own yet, so each is given one on both sides
            // before any answers are compared.
            for (const size_t place : places) {
                rects[place] = randomRect();
                index.update(place, rects[place]);
            }
        }
        ASSERT_EQ(index.count(), rects.size());
        for (size_t k = 0; k < rects.size(); ++k)
            ASSERT_EQ(index.rect(k), rects[k]) << "round " << round << ", rectangle " << k;
        for (int probe = 0; probe < 20; ++probe) {
            const QRectF area(double(random() % 5000) - 600.0, double(random() % 5000) - 600.0, double(random() % 900),
                              double(random() % 900));
            EXPECT_EQ(index.intersecting(area), bruteForce(rects, area)) << "round " << round << ", area " << area.x() << "," << area.y() << " " << area.width() << "×" << area.height();
        }
    }
    index.append(QRectF(-2000, -2000, 5, 5));
    // The vector was not extended, so its size is the position of the appended rectangle. The
    // random ones start at -500 or later and cannot reach this area.
    EXPECT_EQ(index.intersecting(QRectF(-2001, -2001, 2, 2)), std::vector<qint64>{qint64(rects.size())});
}

// Many rectangles at one point share their cells: taking many out at once, or a few one by one,
// leaves exactly the others listed there.
TEST(SpatialRectIndex, RectanglesAtOnePointTakenOutLeaveTheOthers)
{
    std::vector<QRectF> rects(3000, QRectF(100, 100, 300, 200));
    for (size_t k = 0; k < rects.size(); k += 7)
        rects[k] = QRectF(5000, 100, 10, 10); // a few elsewhere, in other cells
    SpatialRectIndex index;
    index.rebuild(rects);
    // Of the 3000 rectangles, step 2 takes out 1500, step 500 then takes the three at 1, 501 and
    // 1001, and step 3 takes 499 of the remaining 1497, which leaves 998.
    for (const size_t step : {size_t(2), size_t(500), size_t(3)}) {
        std::vector<size_t> places;
        for (size_t k = 1; k < rects.size(); k += step)
            places.push_back(k);
        for (auto place = places.rbegin(); place != places.rend(); ++place)
            rects.erase(rects.begin() + qint64(*place));
        index.erase(places);
        ASSERT_EQ(index.count(), rects.size());
        // The first area meets the crowd at one point, the second the few placed elsewhere, the
        // third both.
        for (const QRectF& area : {QRectF(150, 150, 1, 1), QRectF(5000, 100, 1, 1), QRectF(0, 0, 6000, 400)})
            EXPECT_EQ(index.intersecting(area), bruteForce(rects, area)) << "every " << step;
    }
}

TEST(SpatialRectIndex, APlacePastTheEndOpensAtTheEnd)
{
    SpatialRectIndex index;
    index.rebuild({QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10)});
    // Place 0 moves both rectangles up to 1 and 2. Place 7 lies past the end, so it opens at the
    // next free position, 3.
    index.insertEmpty({0, 7});
    ASSERT_EQ(index.count(), 4u);
    index.update(3, QRectF(40, 0, 10, 10));
    // Place 0 was opened but never given a rectangle, and is not reported although the area starts
    // at the origin.
    EXPECT_EQ(index.intersecting(QRectF(0, 0, 50, 10)), (std::vector<qint64>{1, 2, 3}));
    // Takes out the open place and the first rectangle; 9 is past the end and changes nothing. The
    // rectangles at 20 and 40 become 0 and 1.
    index.erase({0, 1, 9});
    EXPECT_EQ(index.intersecting(QRectF(0, 0, 50, 10)), (std::vector<qint64>{0, 1}));
    EXPECT_EQ(index.rect(1), QRectF(40, 0, 10, 10));
}

TEST(SpatialRectIndex, AnEditUndoneAndRedoneAnswersAsARebuild)
{
    std::vector<QRectF> rects;
    for (int k = 0; k < 60; ++k)
        rects.push_back(QRectF(double(k % 10) * 300.0, double(k / 10) * 300.0, 100.0, 50.0));
    SpatialRectIndex index;
    index.rebuild(rects);
    const std::vector<size_t> places{4, 13, 14};
    for (int round = 0; round < 40; ++round) {
        // Taken out, then put back at the same places, as undo and redo of a removal do; now and
        // then one more rectangle in between, which keeps the edit before it.
        std::vector<QRectF> taken;
        for (const size_t place : places)
            taken.push_back(rects[place]);
        index.erase(places);
        for (auto place = places.rbegin(); place != places.rend(); ++place)
            rects.erase(rects.begin() + qint64(*place));
        // Happens in rounds 3, 10, 17, 24, 31 and 38. The extra rectangle goes to the end, behind
        // the places to be reopened, so these stay right.
        if (round % 7 == 3) {
            rects.push_back(QRectF(double(round) * 40.0, 3000.0, 30.0, 30.0));
            index.append(rects.back());
        }
        // The list used for erasing fits here unchanged: places before the removal are the same as
        // places after the return. They must be filled in ascending order, or the vector would
        // shift those already set.
        index.insertEmpty(places);
        for (size_t k = 0; k < places.size(); ++k) {
            rects.insert(rects.begin() + qint64(places[k]), taken[k]);
            index.update(places[k], taken[k]);
        }
        ASSERT_EQ(index.count(), rects.size());
        for (size_t k = 0; k < rects.size(); ++k)
            ASSERT_EQ(index.rect(k), rects[k]) << "round " << round << ", rectangle " << k;
        EXPECT_EQ(index.intersecting(QRectF(-10, -10, 4000, 4000)), bruteForce(rects, QRectF(-10, -10, 4000, 4000)))
            << "round " << round;
        // Meets the grid rectangles 11, 12, 21 and 22. Since 13 and 14 sit between them in the
        // order, a position left unshifted after the edit would show up here.
        EXPECT_EQ(index.intersecting(QRectF(250, 250, 400, 400)), bruteForce(rects, QRectF(250, 250, 400, 400)))
            << "round " << round;
    }
}
