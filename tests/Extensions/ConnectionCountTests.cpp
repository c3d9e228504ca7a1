#include "Extensions/ConnectionCount.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace tdr;

namespace {

constexpr IndexSet::Index largestID = std::numeric_limits<IndexSet::Index>::max() - 1;

// Notes by id and connection set; the sets live as long as the board.
struct Board {
    std::vector<qint64> ids;
    std::vector<IndexSet> sets;

    void add(qint64 id, IndexSet connected)
    {
        ids.push_back(id);
        sets.push_back(std::move(connected));
    }
    std::vector<ConnectionEnds> ends() const
    {
        std::vector<ConnectionEnds> ends;
        for (size_t k = 0; k < ids.size(); ++k)
            ends.push_back({ids[k], &sets[k]});
        return ends;
    }
};

// Every note of ids 1…n names the range `first`…`last`.
Board everyNoteNaming(qint64 n, IndexSet::Index first, IndexSet::Index last)
{
    Board board;
    for (qint64 id = 1; id <= n; ++id)
        board.add(id, IndexSet::fromRange(first, last));
    return board;
}

// The count the board makes, read from where the answer turns: more than one less, not more than it.
void expectCount(const Board& board, qint64 count)
{
    const std::vector<ConnectionEnds> ends = board.ends();
    EXPECT_FALSE(connectionsExceed(ends, count));
    if (count > 0) {
        EXPECT_TRUE(connectionsExceed(ends, count - 1));
    }
    // Far below: the ends alone answer.
    if (count > 8) {
        EXPECT_TRUE(connectionsExceed(ends, count / 4));
    }
    EXPECT_FALSE(connectionsExceed(ends, 4 * count + 8));
}

} // namespace

TEST(ConnectionCount, CountsEachPairOnceWhicheverOfItsNotesNamesIt)
{
    Board oneSided; // the first names every other, no other names it
    oneSided.add(1, IndexSet::fromRange(2, 50));
    for (qint64 id = 2; id <= 50; ++id)
        oneSided.add(id, IndexSet());
    Board mixed; // 1–2 both ways, 2–3 from 2 only, 3–4 from 4 only
    mixed.add(1, IndexSet{2});
    mixed.add(2, IndexSet{1, 3});
    mixed.add(3, IndexSet());
    mixed.add(4, IndexSet{3});
    Board outOfOrder = mixed; // the same in another order, ids unsorted
    std::swap(outOfOrder.ids[0], outOfOrder.ids[3]);
    std::swap(outOfOrder.sets[0], outOfOrder.sets[3]);
    Board selfAndStrangers; // names itself and ids no note holds
    selfAndStrangers.add(7, IndexSet{7, 8, 1000});
    selfAndStrangers.add(9, IndexSet{9});
    Board repeated; // two notes hold 5: ids name the first of them
    repeated.add(5, IndexSet{7});
    repeated.add(5, IndexSet{5, 7}); // its own id names the first 5: a connection
    repeated.add(7, IndexSet{5});
    Board noSets;
    noSets.ids = {1, 2};
    const struct {
        const char* name;
        const Board& board;
        qint64 count;
    } rows[] = {
        {"complete, both ways", everyNoteNaming(300, 1, 300), 300 * 299 / 2},
        {"complete, a huge range", everyNoteNaming(300, 0, largestID), 300 * 299 / 2},
        {"one-sided", oneSided, 49},
        {"mixed", mixed, 3},
        {"mixed, out of order", outOfOrder, 3},
        {"itself and strangers", selfAndStrangers, 0},
        {"repeated ids", repeated, 3},
        {"no notes", Board(), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectCount(row.board, row.count);
    }
    // A note without a set makes none.
    std::vector<ConnectionEnds> ends = mixed.ends();
    ends[1].connected = nullptr; // 2: 1–2 stays (1 names it), 2–3 goes
    EXPECT_FALSE(connectionsExceed(ends, 2));
    EXPECT_TRUE(connectionsExceed(ends, 1));
}

// Random boards against a count of every pair.
TEST(ConnectionCount, AgreesWithAPairByPairCount)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int notes = 1 + int(random() % 40);
        Board board;
        for (int k = 0; k < notes; ++k) {
            IndexSet set;
            for (int runs = int(random() % 4); runs > 0; --runs) {
                const qint64 first = qint64(random() % 50);
                set.insert(first, first + qint64(random() % 6));
            }
            board.add(qint64(random() % 45), std::move(set)); // some ids repeat
        }
        // The note each id names, and each pair's two notes.
        const auto holder = [&](qint64 id) -> qint64 {
            for (size_t k = 0; k < board.ids.size(); ++k)
                if (board.ids[k] == id)
                    return qint64(k);
            return -1;
        };
        const auto names = [&](size_t a, size_t b) {
            for (const qint64 id : board.sets[a])
                if (holder(id) == qint64(b))
                    return true;
            return false;
        };
        qint64 pairs = 0;
        for (size_t a = 0; a < board.ids.size(); ++a)
            for (size_t b = a + 1; b < board.ids.size(); ++b)
                pairs += names(a, b) || names(b, a);
        expectCount(board, pairs);
    }
}
