#include "Extensions/IndexShifts.h"

#include <gtest/gtest.h>

#include <random>

using namespace tdr;

namespace {

// A list of numbered elements kept as an owner keeps it: each element holds the index it was
// last given and the count of edits then, and the edits are folded when the shifts ask for it.
struct Owner {
    struct Given {
        qint64 index = 0;
        std::uint8_t from = 0;
    };
    std::vector<int> list;     // element numbers, by index
    std::vector<Given> givenOf; // by element number
    IndexShifts shifts;
    int folds = 0;

    explicit Owner(int count)
    {
        for (int k = 0; k < count; ++k) {
            list.push_back(k);
            givenOf.push_back({k, 0});
        }
    }

    void fold()
    {
        for (size_t index = shifts.foldFrom(); index < list.size(); ++index)
            givenOf[size_t(list[index])] = {qint64(index), 0};
        for (Given& given : givenOf)
            given.from = 0;
        shifts.clear();
        ++folds;
    }

    void close(const std::vector<size_t>& places)
    {
        for (auto place = places.rbegin(); place != places.rend(); ++place)
            list.erase(list.begin() + qint64(*place));
        if (shifts.record(places, false))
            fold();
    }

    void open(const std::vector<size_t>& places)
    {
        std::vector<int> added;
        for (const size_t place : places) {
            added.push_back(int(givenOf.size()));
            givenOf.emplace_back();
            list.insert(list.begin() + qint64(place), added.back());
        }
        if (shifts.record(places, true))
            fold();
        for (size_t k = 0; k < places.size(); ++k)
            givenOf[size_t(added[k])] = {qint64(places[k]), shifts.countForIndexGiven()};
    }

    // Whether every element in the list follows its given index to where it is.
    ::testing::AssertionResult followsEveryElement() const
    {
        for (size_t index = 0; index < list.size(); ++index) {
            const Given& given = givenOf[size_t(list[index])];
            const qint64 followed = shifts.follow(given.index, given.from);
            if (followed != qint64(index))
                return ::testing::AssertionFailure() << "element at " << index << " follows to " << followed;
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST(IndexShifts, AnEditUndoingTheLastOneTakesItBack)
{
    struct Case {
        const char* name;
        bool firstOpens;
        bool giveBetween; // the first edit's new elements are given their indexes
        std::vector<size_t> second;
        std::uint8_t recorded; // edits recorded after both
    };
    const std::vector<size_t> places{3, 4, 9};
    const std::vector<Case> cases{
        {"closed, then opened again", false, false, places, 0},
        {"opened, then closed again", true, false, places, 0},
        {"opened and given, then closed", true, true, places, 2},
        {"closed, then opened elsewhere", false, false, {3, 4, 10}, 2},
    };
    for (const Case& c : cases) {
        Owner owner(20);
        if (c.firstOpens && c.giveBetween) {
            owner.open(places);
        } else if (c.firstOpens) {
            // Opened without giving the new places their indexes yet.
            for (const size_t place : places)
                owner.list.insert(owner.list.begin() + qint64(place), -1);
            owner.shifts.record(places, true);
        } else {
            owner.close(places);
        }
        if (c.firstOpens)
            owner.close(c.second);
        else
            owner.open(c.second);
        EXPECT_EQ(owner.shifts.count(), c.recorded) << c.name;
        EXPECT_TRUE(owner.followsEveryElement()) << c.name;
    }
}

TEST(IndexShifts, EditsAndTheirUndoingFollowEveryElement)
{
    std::mt19937 random(7);
    Owner owner(300);
    std::vector<size_t> last;
    bool lastOpened = false;
    for (int round = 0; round < 400; ++round) {
        std::vector<size_t> places;
        bool opens = random() % 2 == 0;
        if (!last.empty() && random() % 2 == 0) {
            // The last edit undone, as undo and redo of a step do.
            places = last;
            opens = !lastOpened;
        } else {
            const size_t size = owner.list.size() + (opens ? 6 : 0);
            for (size_t k = 0; k < size && places.size() < 6; ++k)
                if (random() % 40 == 0 && (!opens || k <= owner.list.size() + places.size()))
                    places.push_back(k);
        }
        if (places.empty())
            continue;
        if (opens)
            owner.open(places);
        else
            owner.close(places);
        last = places;
        lastOpened = opens;
        ASSERT_TRUE(owner.followsEveryElement()) << "round " << round;
    }
    EXPECT_GT(owner.folds, 0) << "the edits that undo nothing are still folded";
}
