// Writing the notes: the id index and symmetric connections.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using tdrtest::noteWithID;
using tdrtest::notesWithIDs;

namespace {

// Checks what a DataStore does when setNotes hands it a list of notes. It publishes the new list,
// maps each id to a position, then makes connections mutual and drops ids that lead to no note.
// That fix-up changes the note objects in place, so the tests keep their shared pointers and read
// the outcome from them. Back links are placed by looking ids up in the map, so duplicate ids or a
// map written by hand decide which note gains one.
constexpr qint64 largest = std::numeric_limits<qint64>::max();

// Every entry is dereferenced, so the store must hold no null notes here. The sets come out in
// position order, the order in which Case::after is written.
std::vector<IndexSet> connectionsOf(const DataStore& store)
{
    std::vector<IndexSet> sets;
    for (const auto& note : store.notes())
        sets.push_back(note->connectedNoteIDs());
    return sets;
}

} // namespace

TEST(DataStoreNotes, TheIdIndexMapsEveryIdToItsPositionAndTheLaterDuplicateWins)
{
    DataStore store;
    // Id 10 stands at positions 0 and 2, and the later one takes the entry.
    store.setNotes(notesWithIDs({10, 11, 10, 12}));
    EXPECT_EQ(store.allNoteIndexesByID(), (DataStore::NoteIndexesByID{{10, 2}, {11, 1}, {12, 3}}));
    EXPECT_EQ(store.noteWith(10), store.notes()[2]);
    // The lookup goes by id, so even the note at position 0 is told 2.
    EXPECT_EQ(store.index(*store.notes()[0]), 2);
    EXPECT_EQ(store.index(*store.notes()[2]), 2);

    // The map is replaced, not merged: 12 moves from position 3 to 0, and 10 is gone.
    store.setNotes(notesWithIDs({12}));
    EXPECT_EQ(store.allNoteIndexesByID(), (DataStore::NoteIndexesByID{{12, 0}}));
    EXPECT_EQ(store.noteWith(10), nullptr);
}

TEST(DataStoreNotes, ConnectionsBecomeSymmetric)
{
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, IndexSet>> notes; // id, connections before
        std::vector<IndexSet> after;
    };
    // In the third case note 1 lists 1, 2 and 99: its own id goes, 99 names no note, and 2 stays.
    // In the huge range 7 is the only other note named, because the range stops short of largest,
    // so that last note gains nothing.
    const std::vector<Case> cases{
        {"a back link is added", {{1, {2}}, {2, {}}}, {{2}, {1}}},
        {"the back link to an earlier note", {{1, {}}, {2, {1}}}, {{2}, {1}}},
        {"own id and a missing id go", {{1, {1, 2, 99}}, {2, {1}}}, {{2}, {1}}},
        {"a hub gains every back link", {{0, {}}, {1, {0}}, {2, {0}}, {3, {0}}}, {{1, 2, 3}, {0}, {0}, {0}}},
        {"already symmetric stays", {{5, {6, 7}}, {6, {5}}, {7, {5}}}, {{6, 7}, {5}, {5}}},
        {"a huge range keeps only the notes it names", {{0, IndexSet::fromRange(0, largest - 1)}, {7, {}}, {largest, {}}}, {{7}, {0}, {}}},
        {"the largest id links back", {{3, {largest}}, {largest, {}}}, {{largest}, {3}}},
    };
    for (const Case& c : cases) {
        DataStore::Notes notes;
        for (const auto& [id, connections] : c.notes)
            notes.push_back(noteWithID(id, connections));
        DataStore store;
        store.setNotes(notes);
        EXPECT_EQ(connectionsOf(store), c.after) << c.name;
    }
}

TEST(DataStoreNotes, ArrowsAreLeftAloneWhenTheirConnectionGoes)
{
    auto note = noteWithID(1, {1, 5});
    note->setPointsToNoteIDs({5});
    DataStore store;
    // Only note 1 is stored, so 5 leads nowhere and leaves the connections, while the separate set
    // of arrows keeps it.
    store.setNotes({note});
    EXPECT_EQ(note->connectedNoteIDs(), IndexSet());
    EXPECT_EQ(note->pointsToNoteIDs(), IndexSet{5});
}

TEST(DataStoreNotes, AHostileRangeOnEveryNoteEndsAsTheWholeBoardConnected)
{
    // Each note claims every id there is: the result is every note connected to every other,
    // found by walking the notes, not the range.
    DataStore::Notes notes;
    // The ids have gaps, so 1 or 3 turning up in a result would mean the range was copied without
    // asking which notes exist.
    for (qint64 id : {qint64(0), qint64(2), qint64(4), qint64(1000), largest})
        notes.push_back(noteWithID(id, IndexSet::fromRange(0, largest)));
    DataStore store;
    store.setNotes(notes);
    const IndexSet all{0, 2, 4, 1000, largest};
    for (const auto& note : store.notes()) {
        IndexSet others = all;
        others.remove(note->uniqueID());
        EXPECT_EQ(note->connectedNoteIDs(), others) << note->uniqueID();
    }
}

TEST(DataStoreNotes, DuplicateIdsFollowTheWalkThroughTheIndex)
{
    // P (id 5) lists 7; Q (id 7) gains 5, which the index sends to R, the later note with id 5.
    auto p = noteWithID(5, {7});
    auto q = noteWithID(7);
    auto r = noteWithID(5);
    DataStore store;
    store.setNotes({p, q, r});
    EXPECT_EQ(p->connectedNoteIDs(), IndexSet{7});
    EXPECT_EQ(q->connectedNoteIDs(), IndexSet{5});
    // R listed nothing itself, so its 7 can only be the back link for the 5 that Q gained.
    EXPECT_EQ(r->connectedNoteIDs(), IndexSet{7});
}

TEST(DataStoreNotes, NotesWithoutAnIdOrNullEntriesGiveNoBackLinks)
{
    auto unassigned = noteWithID(-1, {3, 8});
    auto three = noteWithID(3);
    DataStore store;
    store.setNotes({unassigned, nullptr, three});
    // 8 names no note and goes; 3 stays, yet the note with id 3 does not gain -1 in return.
    EXPECT_EQ(unassigned->connectedNoteIDs(), IndexSet{3});
    EXPECT_EQ(three->connectedNoteIDs(), IndexSet());
    EXPECT_EQ(store.noteAt(1), nullptr);
    // The null entry keeps its place, so the note after it stays at position 2.
    EXPECT_EQ(store.indexOfNote(3), 2);
}

TEST(DataStoreNotes, AnIndexWrittenDirectlyIsTrustedButNeverReadPastTheEnd)
{
    DataStore store;
    store.setNotes(notesWithIDs({10, 11}));
    // With two notes the valid positions are 0 and 1, so 7 and -4 miss on either side. No note has
    // id 13, but its position is valid.
    store.setAllNoteIndexesByID({{10, 1}, {11, 7}, {12, -4}, {13, 1}});
    EXPECT_EQ(store.noteWith(10), store.notes()[1]); // trusted, though it disagrees with the notes
    EXPECT_EQ(store.noteWith(11), nullptr);
    EXPECT_EQ(store.indexOfNote(11), std::nullopt);
    EXPECT_EQ(store.noteWith(12), nullptr);
    // 10 and 13 both lead to position 1, which the set holds once.
    EXPECT_EQ(store.indexesOfNotes({10, 11, 12, 13}), IndexSet{1});
    EXPECT_EQ(store.indexesOfNotes(IndexSet::fromRange(0, largest)), IndexSet{1});

    // The fix-up goes through the same index: 11 points past the end, so it is no note, and 13
    // leads to the second note.
    store.notes()[0]->setConnectedNoteIDs({11, 13});
    store.fixUpConnectedIDs();
    EXPECT_EQ(store.notes()[0]->connectedNoteIDs(), IndexSet{13});
    // The first note has id 10, so that is what it hands to the second one as a back link.
    EXPECT_TRUE(store.notes()[1]->connectedNoteIDs().contains(10));
}

TEST(DataStoreNotes, AWriteIsPublishedOnceBeforeTheIndexIsRebuilt)
{
    DataStore store;
    store.setNotes(notesWithIDs({1}));
    int willChange = 0;
    int published = 0;
    DataStore::NoteIndexesByID indexSeenByReceiver;
    // Subscribed after the first setNotes, so the counters see only the second write.
    const Subscription a = store.objectWillChange().subscribe([&] { ++willChange; });
    const Subscription b = store.notesPublisher().subscribe([&](const DataStore::Notes& notes) {
        ++published;
        EXPECT_EQ(notes.size(), 2u);
        EXPECT_EQ(store.notes().size(), 1u); // not stored yet
        indexSeenByReceiver = store.allNoteIndexesByID();
    });

    DataStore::Notes notes = store.notes().toVector();
    notes.push_back(noteWithID(2, {1}));
    store.setNotes(notes);
    EXPECT_EQ(willChange, 1);
    EXPECT_EQ(published, 1);
    // During the call the receiver still saw the old map, without id 2.
    EXPECT_EQ(indexSeenByReceiver, (DataStore::NoteIndexesByID{{1, 0}}));
    // The fix-up has run by the time setNotes returns: note 2 listed 1, so note 1 gained 2.
    EXPECT_EQ(store.notes()[0]->connectedNoteIDs(), IndexSet{2});
}

TEST(DataStoreNotes, TheFixUpPublishesThroughTheNotesItChanges)
{
    auto a = noteWithID(1, {2});
    auto b = noteWithID(2);
    std::vector<IndexSet> heardOnB;
    // Subscribed before the notes are stored, so the back link added by setNotes is heard, and as
    // a single change.
    const Subscription subscription = b->connectedNoteIDsPublisher().subscribe([&](const IndexSet& ids) { heardOnB.push_back(ids); });
    DataStore store;
    store.setNotes({a, b});
    EXPECT_EQ(heardOnB, std::vector<IndexSet>{IndexSet{1}});
}
