#include "Extensions/BlockList.h"
#include "Extensions/ListEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace tdr;

namespace {

constexpr size_t block = BlockList<int>::blockSize;

std::string named(size_t k)
{
    return std::string(24, char('a' + k % 26)) + std::to_string(k);
}

} // namespace

// Places opened and closed one at a time anywhere, across block edges, from empty to several
// blocks and back: the list reads as a vector given the same edits, by position and by iterator.
TEST(BlockList, SingleEditsReadAsAVectorsDo)
{
    std::mt19937 random(2026);
    BlockList<std::string> list;
    std::vector<std::string> expected;
    size_t made = 0;
    const auto check = [&](const char* after, int step) {
        ASSERT_EQ(list.size(), expected.size()) << after << " " << step;
        for (size_t index = 0; index < expected.size(); ++index)
            ASSERT_EQ(list[index], expected[index]) << after << " " << step << " at " << index;
        ASSERT_TRUE(std::equal(list.begin(), list.end(), expected.begin()));
    };
    // Grow to three and a half blocks, at the front, the end, block edges and anywhere.
    for (int step = 0; step < int(3 * block + block / 2); ++step) {
        const size_t choice = random() % 5;
        const size_t edge = (random() % (expected.size() / block + 1)) * block;
        const size_t index = choice == 0 ? 0
                             : choice == 1 ? expected.size()
                             : choice == 2 ? std::min(edge, expected.size())
                                           : random() % (expected.size() + 1);
        list.insert(index, named(made));
        expected.insert(expected.begin() + std::ptrdiff_t(index), named(made++));
        if (step % 97 == 0 || step < 5)
            check("inserting", step);
    }
    check("inserting", -1);
    // Then mixed, then empty again.
    for (int step = 0; step < 3000; ++step) {
        if (random() % 2 == 0) {
            const size_t index = random() % (expected.size() + 1);
            list.insert(index, named(made));
            expected.insert(expected.begin() + std::ptrdiff_t(index), named(made++));
        } else if (!expected.empty()) {
            const size_t index = random() % 3 == 0 ? (random() % 2 ? 0 : expected.size() - 1) : random() % expected.size();
            list.erase(index);
            expected.erase(expected.begin() + std::ptrdiff_t(index));
        }
        if (step % 113 == 0)
            check("mixed", step);
    }
    check("mixed", -1);
    while (!expected.empty()) {
        const size_t index = random() % expected.size();
        list.erase(index);
        expected.erase(expected.begin() + std::ptrdiff_t(index));
        if (expected.size() % 131 == 0)
            check("emptying", int(expected.size()));
    }
    EXPECT_TRUE(list.empty());
    list.push_back("again");
    EXPECT_EQ(list.toVector(), std::vector<std::string>{"again"});
    const BlockList<std::string> moved = std::move(list);
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_TRUE(list.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty, not broken
    list.push_back("still usable");
    EXPECT_EQ(list[0], "still usable");
}

// A taken element is let go at once (a note a board no longer lists is freed), and nothing is
// held twice or lost while the rings turn.
TEST(BlockList, HoldsEachElementOnceWhileEdited)
{
    std::vector<std::shared_ptr<int>> kept;
    for (int k = 0; k < int(3 * block); ++k)
        kept.push_back(std::make_shared<int>(k));
    BlockList<std::shared_ptr<int>> list;
    for (size_t k = 0; k < 2 * block + 7; ++k)
        list.push_back(kept[k]);
    std::mt19937 random(77);
    for (int step = 0; step < 400; ++step) {
        const size_t index = random() % list.size();
        const std::shared_ptr<int> taken = list[index];
        list.erase(index);
        EXPECT_EQ(taken.use_count(), 2) << step; // `kept` and `taken`
        list.insert(random() % (list.size() + 1), taken);
    }
    for (const std::shared_ptr<int>& each : kept)
        EXPECT_EQ(each.use_count(), each && *each < int(2 * block + 7) ? 2 : 1) << *each;
    list.clear();
    for (const std::shared_ptr<int>& each : kept)
        EXPECT_EQ(each.use_count(), 1);
}

// Edits of many places at once, in place and by building the list again, end as a vector's.
TEST(BlockList, ManyPlacesAtOnceEndAsAVectorsEdits)
{
    std::mt19937 random(31);
    for (const size_t count : {size_t(0), size_t(5), block - 1, block, 4 * block + 3}) {
        for (const size_t edits : {size_t(1), size_t(3), size_t(40), count + 9}) {
            BlockList<int> list;
            std::vector<int> expected;
            for (size_t k = 0; k < count; ++k) {
                list.push_back(int(k));
                expected.push_back(int(k));
            }
            std::vector<size_t> places;
            for (size_t place = 0; places.size() < edits; ++place)
                if (random() % 3 == 0 || place >= count + places.size())
                    places.push_back(place);
            for (size_t k = 0; k < places.size(); ++k)
                expected.insert(expected.begin() + std::ptrdiff_t(places[k]), -1 - int(k));
            listedits::insertInto(list, places, [](size_t k) { return -1 - int(k); });
            ASSERT_EQ(list, expected) << count << " inserting " << edits;

            IndexSet erased;
            for (size_t place = 0; place < expected.size() + 4 && size_t(erased.count()) < edits; ++place)
                if (random() % 3 == 0)
                    erased.insert(qint64(place));
            for (auto index = erased.last(); index; index = erased.integerLessThan(*index))
                if (size_t(*index) < expected.size())
                    expected.erase(expected.begin() + std::ptrdiff_t(*index));
            listedits::eraseFrom(list, erased);
            ASSERT_EQ(list, expected) << count << " erasing " << edits;
        }
    }
}
