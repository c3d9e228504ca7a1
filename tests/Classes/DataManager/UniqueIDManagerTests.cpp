/*
 * Exercises the handing out of note ids per canvas. Seeding stores the highest id in use,
 * nextUniqueID counts on from it, and once the largest id is reached the lowest free ids are taken
 * from the set the canvas reports. The counters are reached through static calls and kept by
 * canvas id, so they outlast a single canvas object. Tests stay apart because a canvas built
 * without an id makes a new one.
 */
#include "Classes/DataManager/UniqueIDManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "DataStore/FakeDataManager.h"
#include "Classes/Models/FakeThoughtGroupView.h"
#include "Classes/Models/TDRNote.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeThoughtGroupView;

namespace {

// Returns the ids in the order given. The calls move the canvas's counter, so some tests use this
// only to advance it and drop the result.
std::vector<qint64> nextIDs(const FakeThoughtGroupView& canvas, int count)
{
    std::vector<qint64> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(UniqueIDManager::nextUniqueID(canvas));
    return ids;
}

std::vector<std::shared_ptr<TDRNote>> notesWithIDs(std::initializer_list<qint64> ids)
{
    std::vector<std::shared_ptr<TDRNote>> notes;
    for (qint64 id : ids) {
        notes.push_back(std::make_shared<TDRNote>());
        notes.back()->setUniqueID(id);
    }
    return notes;
}

constexpr qint64 largest = UniqueIDManager::largestUniqueID;

} // namespace

TEST(UniqueIDManager, ACanvasNeverSeededCountsFromZero)
{
    const FakeThoughtGroupView canvas;
    EXPECT_EQ(nextIDs(canvas, 3), (std::vector<qint64>{0, 1, 2}));
}

TEST(UniqueIDManager, SeedingContinuesAfterTheHighestNoteID)
{
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<TDRNote>> notes;
        std::vector<qint64> next;
    };
    // With no assigned id among the notes, the highest counts as -1 and the next id is 0.
    const std::vector<Case> cases{
        {"ids 3, 41, 7", notesWithIDs({3, 41, 7}), {42, 43}},
        {"no notes", {}, {0, 1}},
        {"only unassigned ids", notesWithIDs({-1, -1}), {0, 1}},
        {"null entries passed over", {nullptr, notesWithIDs({5})[0], nullptr}, {6}},
    };
    for (const Case& c : cases) {
        // A new canvas, and so a new canvas id, keeps the count of one case out of the next.
        const FakeThoughtGroupView canvas;
        UniqueIDManager::registerNotes(BlockList<std::shared_ptr<TDRNote>>(std::vector(c.notes)), canvas);
        EXPECT_EQ(nextIDs(canvas, int(c.next.size())), c.next) << c.name;
    }
}

TEST(UniqueIDManager, SeedingOverridesWhatTheCounterHeld)
{
    const FakeThoughtGroupView canvas;
    nextIDs(canvas, 51); // 0 to 50 handed out
    UniqueIDManager::registerHighestUniqueID(canvas, 41);
    EXPECT_EQ(nextIDs(canvas, 4), (std::vector<qint64>{42, 43, 44, 45}));

    // Below -1 there is no next id to set: the counter stays.
    UniqueIDManager::registerHighestUniqueID(canvas, -7);
    // 45 was the last id given, so 46 shows that the call with -7 moved nothing.
    EXPECT_EQ(UniqueIDManager::nextUniqueID(canvas), 46);
}

TEST(UniqueIDManager, CanvasesCountIndependently)
{
    const FakeThoughtGroupView first;
    const FakeThoughtGroupView second;
    UniqueIDManager::registerHighestUniqueID(first, 9);
    UniqueIDManager::registerHighestUniqueID(second, 99);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(first), 10);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(first), 11);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(second), 100);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(first), 12);

    // The counter belongs to the canvas id, not to the canvas object.
    const FakeThoughtGroupView sameID(first.id());
    // The first canvas was seeded with 9 and has given 10, 11 and 12, so its id continues at 13.
    EXPECT_EQ(UniqueIDManager::nextUniqueID(sameID), 13);
}

TEST(UniqueIDManager, AtTheLargestIDTheLowestUnusedIDsFollow)
{
    FakeThoughtGroupView canvas;
    canvas.usedIDs = IndexSet{0, 1, 2, 5, largest - 2};
    UniqueIDManager::registerHighestUniqueID(canvas, largest - 2);
    // Two ids are left above the seed; then the gaps in {0, 1, 2, 5} follow from the bottom: 3, 4,
    // 6. The test does not add given ids to usedIDs, so the manager itself has to remember that 3
    // is gone.
    EXPECT_EQ(nextIDs(canvas, 5), (std::vector<qint64>{largest - 1, largest, 3, 4, 6}));

    // Seeding again starts over from the document.
    UniqueIDManager::registerHighestUniqueID(canvas, 10);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(canvas), 11);
}

TEST(UniqueIDManager, ABoardSeededAtTheLargestIDTakesFreeIDs)
{
    FakeThoughtGroupView canvas;
    canvas.usedIDs = IndexSet{1, largest};
    UniqueIDManager::registerNotes(BlockList<std::shared_ptr<TDRNote>>(notesWithIDs({1, largest})), canvas);
    // Seeding reads the notes alone; the canvas is first asked when a free id has to be found.
    EXPECT_EQ(canvas.usedUniqueIDsRequests, 0);
    EXPECT_EQ(nextIDs(canvas, 3), (std::vector<qint64>{0, 2, 3}));
    EXPECT_EQ(canvas.usedUniqueIDsRequests, 3);
}

TEST(UniqueIDManager, WithEveryIDTakenTheAnswerIsUnassigned)
{
    FakeThoughtGroupView canvas;
    canvas.usedIDs = IndexSet::fromRange(0, largest);
    UniqueIDManager::registerHighestUniqueID(canvas, largest);
    // Starts at 0 so that the -1 expected below can only come from the call.
    qint64 id = 0;
    const QStringList lines = tdrtest::captureLogLines([&] { id = UniqueIDManager::nextUniqueID(canvas); });
    EXPECT_EQ(id, -1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: No unique id is left for the notes of this board")});
}

TEST(UniqueIDManager, CountingNeverAsksTheCanvasForItsIDs)
{
    FakeThoughtGroupView canvas;
    UniqueIDManager::registerHighestUniqueID(canvas, 1000);
    nextIDs(canvas, 100);
    EXPECT_EQ(canvas.usedUniqueIDsRequests, 0);
}

TEST(UniqueIDManager, SeedingFromADataStoreUsesItsNotesAndItsCanvas)
{
    auto manager = std::make_shared<tdrtest::FakeDataManager>();
    DataStore store(manager);
    store.setNotes(notesWithIDs({3, 41, 7}));
    nextIDs(manager->canvas, 60); // the counter has gone past the store's ids
    UniqueIDManager::registerUsing(store);
    // The highest id in the store, 41, replaces the count of 60 ids given before.
    EXPECT_EQ(nextIDs(manager->canvas, 2), (std::vector<qint64>{42, 43}));

    const DataStore unbound;
    const QStringList lines = tdrtest::captureLogLines([&] { UniqueIDManager::registerUsing(unbound); });
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Cannot seed unique ids: the data store has no canvas")});
}
