/*
 * Checks the text form of index sets, both ways, and the small helpers around sets and sequences.
 * Writing joins runs with commas, and reading accepts the same form but drops parts it can't use.
 * Two tests use very large inputs, one a huge run and one a great many parts, to hold the reader
 * to working with ranges instead of single members.
 */
#include "Extensions/CollectionUtilities.h"
#include "Extensions/IndexSetUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace tdr;

TEST(IndexSetText, WritesRuns)
{
    EXPECT_EQ(xmlString(IndexSet{1, 2, 3, 7, 9, 10}), QStringLiteral("1-3,7,9,10"));
    // A run of two is written as two numbers; the dash starts at three members.
    EXPECT_EQ(xmlString(IndexSet{4, 5}), QStringLiteral("4,5"));
    EXPECT_EQ(xmlString(IndexSet{4, 5, 6}), QStringLiteral("4-6"));
    EXPECT_EQ(xmlString(IndexSet{0, 2, 3, 4, 8}), QStringLiteral("0,2-4,8"));
    EXPECT_EQ(xmlString(IndexSet()), QString());
}

TEST(IndexSetText, ReadsReadablePartsOnly)
{
    struct Case { const char* text; std::vector<IndexSet::Index> members; };
    const Case cases[] = {
        {"", {}},
        {"1-3, 7", {1, 2, 3, 7}},
        {"5-3", {}},
        {"-3", {}},
        {"2-2", {2}},
        {"1,,2", {1, 2}},
        {"1,2,", {1, 2}},
        {"1-3-5", {1, 2, 3, 4, 5}},
        {"a,3,4x", {3}},
        {"1\t,2", {2}},
        {"7,1-2", {1, 2, 7}},
        {"99999999999999999999,1", {1}},
        {"+4", {4}},
    };
    // A part that can't be read is dropped and the others still count: "a,3,4x" leaves 3, and a
    // number too large for 64 bits is skipped. A reversed run such as "5-3" adds nothing, while
    // "1-3-5" is read as 1 to 5. A space after a comma is accepted, but a tab after a number
    // spoils that part.
    for (const Case& c : cases) {
        const auto set = fromString<IndexSet>(QString::fromUtf8(c.text));
        // Even text with no readable part gives an empty set, not a missing one.
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->toVector(), c.members) << c.text;
    }
}

TEST(IndexSetText, RoundTrips)
{
    // The last range runs from 0 to 2^63 - 2, so its count, 2^63 - 1, is the largest a qint64 can
    // hold.
    const IndexSet sets[] = {IndexSet(), IndexSet{0}, IndexSet{1, 2, 3, 5}, IndexSet{0, 1, 4, 5, 6, 100},
                             IndexSet::fromRange(0, 9223372036854775806)};
    for (const IndexSet& set : sets) {
        EXPECT_EQ(indexSetFromRawValue(rawValue(set)), set) << rawValue(set).toStdString();
    }
    EXPECT_EQ(rawValue(IndexSet{1, 2, 3, 5}), QStringLiteral("1-3,5"));
}

TEST(IndexSetText, AHugeRunIsReadAsOneRange)
{
    QElapsedTimer clock;
    clock.start();
    const IndexSet set = indexSetFromRawValue(QStringLiteral("0-1000000000000000000,5"));
    // 5 lies inside the huge run, so it must merge into it and add neither a second range nor to
    // the count.
    EXPECT_EQ(set.ranges().size(), 1u);
    EXPECT_EQ(set.count(), 1000000000000000001);
    EXPECT_LT(clock.elapsed(), 1000); // a run is never expanded into members
}

TEST(IndexSetText, ManyPartsInReverseOrderReadInOnePass)
{
    QStringList parts;
    // Multiples of 3 are never adjacent, so nothing merges, and each part belongs in front of all
    // those before it.
    for (int i = 200000; i > 0; --i)
        parts << QString::number(i * 3);
    const IndexSet set = indexSetFromRawValue(parts.join(QLatin1Char(',')));
    EXPECT_EQ(set.count(), 200000);
    EXPECT_EQ(set.first(), 3);
}

TEST(IndexSetUtilities, Description)
{
    // Each member is followed by a comma and a space, the last one too.
    EXPECT_EQ(tdrDescription(IndexSet{7}), QStringLiteral("7, "));
    EXPECT_EQ(tdrDescription(IndexSet{1, 2, 5}), QStringLiteral("1, 2, 5, "));
    EXPECT_EQ(tdrDescription(IndexSet()), QString());
}

TEST(IndexSetUtilities, GuardedBulkEdits)
{
    IndexSet set{1, 2};
    add(set, IndexSet{5, 6});
    EXPECT_EQ(set, (IndexSet{1, 2, 5, 6}));
    remove(set, IndexSet{9});
    EXPECT_EQ(set, (IndexSet{1, 2, 5, 6}));
    remove(set, IndexSet{2, 5, 9});
    EXPECT_EQ(set, (IndexSet{1, 6}));
    // The argument is a separate set with equal members, so it doesn't change while the removal
    // runs.
    IndexSet copy = set;
    remove(set, copy);
    EXPECT_TRUE(set.isEmpty());
}

TEST(IndexSetUtilities, SequenceEqualsIndexSet)
{
    // The sequence is compared by its members: order and repeats don't matter, but a missing or
    // different member does.
    EXPECT_TRUE((std::vector<int>{3, 1, 2} == IndexSet{1, 2, 3}));
    EXPECT_TRUE((std::vector<int>{3, 1, 2, 2} == IndexSet{1, 2, 3}));
    EXPECT_FALSE((std::vector<int>{1, 2} == IndexSet{1, 2, 3}));
    EXPECT_FALSE((std::vector<int>{1, 2, 4} == IndexSet{1, 2, 3}));
    EXPECT_TRUE((std::vector<int>{} == IndexSet()));
}

TEST(CollectionUtilities, SafeRequest)
{
    const std::vector<int> empty;
    EXPECT_EQ(safeRequest(empty, 0), std::nullopt);
    EXPECT_EQ(safeRequest(empty, -1), std::nullopt);
    const std::vector<int> three{10, 20, 30};
    EXPECT_EQ(safeRequest(three, 2), 30);
    EXPECT_EQ(safeRequest(three, 3), std::nullopt);
    EXPECT_EQ(safeRequest(three, -1), std::nullopt);
    const QStringList names{QStringLiteral("a")};
    EXPECT_EQ(safeRequest(names, 0), QStringLiteral("a"));
}
