/*
 * Checks inserting and erasing many list elements at once against the same edits done one at a
 * time on a plain vector. Fixed cases cover the edges with numbers and strings, and random rounds
 * with shared pointers also check ownership through use counts. The last test makes an insertion
 * fail halfway and expects the list unchanged, for a vector and for a BlockList.
 */
#include "Extensions/ListEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace tdr;

namespace {

// A list of `count` elements made from 0, 1, 2, … and the same edits done one element at a time.
template <typename Element, typename Make>
void expectEditsAsOneByOne(Make make, size_t count, const std::vector<size_t>& inserted, const IndexSet& erased,
                           const std::string& where)
{
    std::vector<Element> list;
    for (size_t k = 0; k < count; ++k)
        list.push_back(make(k));
    std::vector<Element> expected = list;
    // Places are ascending indexes in the finished list, so inserting from the front puts each
    // element where it stays. With 8 elements and places 1, 2, 5 and 10, the result has 12, and
    // the old last element ends at 11.
    for (size_t k = 0; k < inserted.size(); ++k)
        expected.insert(expected.begin() + std::ptrdiff_t(inserted[k]), make(1000 + k));
    listedits::insertInto(list, inserted, [&make](size_t k) { return make(1000 + k); });
    ASSERT_EQ(list, expected) << where << ", inserting";

    // Going from the highest index down keeps the lower ones valid. Indexes past the end are
    // skipped, and eraseFrom() must ignore them too.
    for (auto index = erased.last(); index; index = erased.integerLessThan(*index))
        if (size_t(*index) < expected.size())
            expected.erase(expected.begin() + std::ptrdiff_t(*index));
    listedits::eraseFrom(list, erased);
    ASSERT_EQ(list, expected) << where << ", erasing";
}

} // namespace

// Plain elements, shared pointers and strings end alike, whatever the places.
TEST(ListEdits, EditsEndAsOneElementAtATime)
{
    // The erased indexes refer to the list after the insertion. With 8 elements, one inserted at 3
    // and 4 to 40 erased, the list has 9 and keeps the first 4.
    struct Case {
        size_t count;
        std::vector<size_t> inserted;
        IndexSet erased;
    };
    const std::vector<Case> cases = {
        {0, {}, IndexSet()},
        {0, {0, 1, 2}, IndexSet::fromRange(0, 1)},
        {5, {0}, IndexSet(0)},
        {5, {5, 6}, IndexSet::fromRange(5, 6)},
        {8, {1, 2, 5, 10}, IndexSet::fromRanges({{0, 0}, {3, 4}, {9, 11}})},
        {8, {3}, IndexSet::fromRange(4, 40)},
        {8, {}, IndexSet::fromRanges({{2, 2}, {20, 30}})},
        {3, {0, 1, 2, 3, 4, 5, 6}, IndexSet::fromRanges({{1, 1}, {3, 3}, {5, 5}})},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const Case& edit = cases[c];
        const std::string where = "case " + std::to_string(c);
        expectEditsAsOneByOne<int>([](size_t k) { return int(k); }, edit.count, edit.inserted, edit.erased, where);
        // Forty characters exceed the usual small-string buffer, so these elements own heap
        // memory, unlike the numbers above.
        expectEditsAsOneByOne<std::string>([](size_t k) { return std::string(40, char('a' + k % 26)) + std::to_string(k); },
                                           edit.count, edit.inserted, edit.erased, where);
    }

    // Shared pointers: the same pointers in the same places, and each held exactly as often as
    // before (moved, no count gained or lost).
    std::mt19937 random(4711);
    for (int round = 0; round < 300; ++round) {
        const size_t count = random() % 40;
        std::vector<std::shared_ptr<int>> kept;
        // The ten extra pointers are the ones to insert, which is why at most ten places are
        // picked below.
        for (size_t k = 0; k < count + 10; ++k)
            kept.push_back(std::make_shared<int>(int(k)));
        std::vector<std::shared_ptr<int>> list(kept.begin(), kept.begin() + std::ptrdiff_t(count));
        std::vector<size_t> inserted;
        // The bound grows with each place picked, so a place is never beyond the end of the list
        // at the moment of its insertion.
        for (size_t place = 0; place < count + inserted.size() + 1 && inserted.size() < 10; ++place)
            if (random() % 4 == 0)
                inserted.push_back(place);
        listedits::insertInto(list, inserted, [&](size_t k) { return kept[count + k]; });
        IndexSet erased;
        // Up to three indexes past the end can be picked, so the random rounds cover those as
        // well.
        for (size_t place = 0; place < list.size() + 3; ++place)
            if (random() % 5 == 0)
                erased.insert(qint64(place));
        listedits::eraseFrom(list, erased);

        std::vector<std::shared_ptr<int>> expected(kept.begin(), kept.begin() + std::ptrdiff_t(count));
        for (size_t k = 0; k < inserted.size(); ++k)
            expected.insert(expected.begin() + std::ptrdiff_t(inserted[k]), kept[count + k]);
        for (auto index = erased.last(); index; index = erased.integerLessThan(*index))
            if (size_t(*index) < expected.size())
                expected.erase(expected.begin() + std::ptrdiff_t(*index));
        ASSERT_EQ(list, expected) << "round " << round;
        for (size_t k = 0; k < kept.size(); ++k) {
            const long held = long(std::count(list.begin(), list.end(), kept[k]));
            // One count is held by kept, and a pointer still in the list has two more, from list
            // and expected. An erased or unused pointer must be back at 1.
            ASSERT_EQ(kept[k].use_count(), 1 + 2 * held) << "round " << round << ", pointer " << k;
        }
    }
}

// A make that throws (no memory for a note, say) comes before any element has moved: the list is
// left as it was, never with emptied places or elements moved out of it.
TEST(ListEdits, AMakeThatThrowsLeavesTheListAsItWas)
{
    struct Case {
        const char* what;
        size_t count;
        std::vector<size_t> inserted;
        // Counts the insertions, not the list's places: 1 with places 1, 5, 12 throws while making
        // the element for place 5.
        size_t throwingAt;
    };
    const Case cases[] = {
        {"in front, the last made throws", 10, {0, 1, 2}, 2},
        {"spread, the first made throws", 10, {1, 5, 12}, 0},
        {"spread, one between throws", 10, {1, 5, 12}, 1},
        {"at the end", 10, {10, 11}, 1},
        {"a long list, one place", 2000, {700}, 0},
        {"a long list, two places", 3000, {3, 2500}, 1},
    };
    // A type of its own, so no other exception can pass for the expected one.
    struct Thrown {};
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.what);
        std::vector<std::shared_ptr<int>> before;
        for (size_t k = 0; k < edit.count; ++k)
            before.push_back(std::make_shared<int>(int(k)));
        const auto made = [&](size_t k) {
            if (k == edit.throwingAt)
                throw Thrown();
            return std::make_shared<int>(int(1000 + k));
        };

        std::vector<std::shared_ptr<int>> list = before;
        EXPECT_THROW(listedits::insertInto(list, edit.inserted, made), Thrown);
        // This compares the pointers themselves, so an element moved out, and thus null, would
        // show.
        EXPECT_EQ(list, before);

        // The same must hold for the block-based list, which starts from its own copy of the
        // pointers.
        BlockList<std::shared_ptr<int>> blocks{std::vector<std::shared_ptr<int>>(before)};
        EXPECT_THROW(listedits::insertInto(blocks, edit.inserted, made), Thrown);
        EXPECT_EQ(blocks.toVector(), before);
    }
}
