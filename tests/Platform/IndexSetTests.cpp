/*
 * Exercises a set of non-negative integers that is held as sorted inclusive runs. Edits must keep
 * the runs apart and as few as possible: touching runs merge and removals split them. The algebra
 * is compared with std::set on generated data, and the other cases fix the results of neighbour
 * queries, shifting, iteration and runs that reach the largest index.
 */
#include "Platform/IndexSet.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>

using namespace tdr;
using Range = IndexSet::Range;
using Ranges = std::vector<Range>;

TEST(IndexSet, InsertMergesTouchingAndOverlappingRuns)
{
    IndexSet set{1, 2, 3, 7, 9, 10};
    EXPECT_EQ(set.ranges(), (Ranges{{1, 3}, {7, 7}, {9, 10}}));
    // 8 touches the run ending at 7 and the one starting at 9, so one insertion joins both into 7
    // to 10.
    set.insert(8);
    EXPECT_EQ(set.ranges(), (Ranges{{1, 3}, {7, 10}}));
    set.insert(0, 20);
    EXPECT_EQ(set.ranges(), (Ranges{{0, 20}}));
    set.insert(-1); // never a member
    set.insert(5, 4); // reversed: nothing
    // 0 to 20 with both ends included is 21 members; the two calls before this add none.
    EXPECT_EQ(set.count(), 21);
}

TEST(IndexSet, RemoveSplitsRuns)
{
    IndexSet set = IndexSet::fromRange(0, 9);
    // Cutting out the middle leaves two runs, whereas removing 0 and 9 below only shortens them at
    // their ends.
    set.remove(3, 5);
    EXPECT_EQ(set.ranges(), (Ranges{{0, 2}, {6, 9}}));
    set.remove(0);
    set.remove(9);
    EXPECT_EQ(set.ranges(), (Ranges{{1, 2}, {6, 8}}));
    EXPECT_FALSE(set.contains(0));
    EXPECT_TRUE(set.contains(7));
}

TEST(IndexSet, SetAlgebraMatchesAReferenceSet)
{
    // A few pseudo-random sets, compared with std::set.
    unsigned seed = 12345;
    // A fixed seed makes each run of the test use the same sets. Values stay below 64, so 20 draws
    // per set often overlap, touch and repeat.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 16) % 64; };
    for (int round = 0; round < 50; ++round) {
        IndexSet a, b;
        std::set<IndexSet::Index> ra, rb;
        for (int i = 0; i < 20; ++i) {
            auto x = next(), y = next();
            a.insert(x); ra.insert(x);
            b.insert(y); rb.insert(y);
        }
        auto toStd = [](const IndexSet& s) { std::set<IndexSet::Index> r; for (auto i : s) r.insert(i); return r; };
        std::set<IndexSet::Index> u = ra, in, diff;
        u.insert(rb.begin(), rb.end());
        for (auto i : ra) { if (rb.count(i)) in.insert(i); else diff.insert(i); }
        EXPECT_EQ(toStd(a.united(b)), u);
        EXPECT_EQ(toStd(a.intersected(b)), in);
        EXPECT_EQ(toStd(a.subtracting(b)), diff);
        EXPECT_EQ(a.intersects(b), !in.empty());
        EXPECT_EQ(a.count(), IndexSet::Index(ra.size()));
        EXPECT_TRUE(a.united(b).contains(a));
    }
}

TEST(IndexSet, NeighbourQueries)
{
    IndexSet set{2, 3, 10};
    EXPECT_EQ(set.first(), 2);
    EXPECT_EQ(set.last(), 10);
    EXPECT_EQ(set.integerGreaterThan(3), 10);
    EXPECT_EQ(set.integerGreaterThan(10), std::nullopt);
    EXPECT_EQ(set.integerLessThan(10), 3);
    EXPECT_EQ(set.integerLessThan(2), std::nullopt);
    EXPECT_EQ(set.integerGreaterThanOrEqualTo(3), 3);
    EXPECT_EQ(set.integerLessThanOrEqualTo(9), 3);
    EXPECT_EQ(IndexSet().first(), std::nullopt);
    // Both bounds are included, so 3 and 10 count and 2 does not.
    EXPECT_EQ(set.countInRange(3, 10), 2);
}

TEST(IndexSet, ShiftMovesMembersFromAnIndex)
{
    IndexSet set{1, 2, 5, 6};
    // Members from 2 upwards move by 3: 2, 5 and 6 become 5, 8 and 9, while 1 stays.
    set.shift(2, 3);
    EXPECT_EQ(set.toVector(), (std::vector<IndexSet::Index>{1, 5, 8, 9}));
    set.shift(5, -2); // 5 would land below 5: dropped
    EXPECT_EQ(set.toVector(), (std::vector<IndexSet::Index>{1, 6, 7}));
}

TEST(IndexSet, HugeRunsStayOneRange)
{
    const IndexSet::Index big = std::numeric_limits<IndexSet::Index>::max() - 1;
    IndexSet set = IndexSet::fromRange(0, big);
    EXPECT_EQ(set.ranges().size(), 1u);
    // big is one below the largest index, so the run from 0 has exactly the largest representable
    // count. One more member could not be counted without overflow.
    EXPECT_EQ(set.count(), big + 1);
    set.insert(std::numeric_limits<IndexSet::Index>::max());
    EXPECT_EQ(set.count(), std::numeric_limits<IndexSet::Index>::max()); // saturates
    EXPECT_TRUE(set.contains(big));
}

TEST(IndexSet, IterationIsAscending)
{
    IndexSet set{9, 1, 2, 5};
    std::vector<IndexSet::Index> seen(set.begin(), set.end());
    EXPECT_EQ(seen, (std::vector<IndexSet::Index>{1, 2, 5, 9}));
    const IndexSet empty;
    // An empty set must give equal iterators, or a range-based loop over it would not stop at
    // once.
    EXPECT_EQ(empty.begin(), empty.end());
}
