// A shapes' drawing order with its places: each entry's first and last place, and the entries a
// set holds, in order, found through the set's members or the order's entries.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

TEST(CanvasShapeDrawingOrder, PlacesOfEntriesNamedOnceTwiceOrNot)
{
    const TDRCanvasShapeDrawingOrder order({7, 3, 2, 7, 9});
    EXPECT_EQ(order.firstPlace(7), 0);
    EXPECT_EQ(order.lastPlace(7), 3);
    EXPECT_EQ(order.firstPlace(2), 2);
    EXPECT_EQ(order.lastPlace(2), 2);
    EXPECT_EQ(order.lastPlace(9), 4);
    EXPECT_EQ(order.firstPlace(5), std::nullopt);
    EXPECT_EQ(order.lastPlace(5), std::nullopt);
    EXPECT_EQ(order.lastPlace(-1), std::nullopt);
    EXPECT_EQ(TDRCanvasShapeDrawingOrder({}).firstPlace(0), std::nullopt);
}

TEST(CanvasShapeDrawingOrder, TheEntriesASetHoldsComeInTheOrdersOrder)
{
    const std::vector<qint64> entries{7, 3, 2, 7, 9};
    const TDRCanvasShapeDrawingOrder order(entries);
    struct Case {
        IndexSet set;
        std::vector<qint64> expected;
    };
    // Sets of fewer members than the order has entries are looked up member by member; larger
    // ones walk the entries.
    const Case cases[] = {
        {IndexSet(), {}},
        {IndexSet{5}, {}},
        {IndexSet{7}, {7, 7}},
        {IndexSet{9, 2}, {2, 9}},
        {IndexSet{3, 5}, {3}},
        {IndexSet{2, 3, 7, 9}, {7, 3, 2, 7, 9}},
        {IndexSet::fromRange(0, 100), {7, 3, 2, 7, 9}},
        {IndexSet::fromRange(3, 8), {7, 3, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(order.entriesIn(c.set), c.expected) << c.set.count() << " members";
        std::vector<qint64> walked;
        for (const qint64 entry : entries)
            if (c.set.contains(entry))
                walked.push_back(entry);
        EXPECT_EQ(order.entriesIn(c.set), walked);
    }
    EXPECT_TRUE(TDRCanvasShapeDrawingOrder({}).entriesIn(IndexSet{1, 2}).empty());
}

} // namespace
