// Notes put in and taken out: the store ends as setNotes of the changed list leaves it, whether
// the edit could touch only the notes it changes or had to walk the board.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "FakeDataManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

using namespace tdr;
using tdrtest::noteWithID;

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();

using Spec = std::pair<std::optional<qint64>, IndexSet>; // a note's id (none: a null note), connections
using NotePair = std::pair<std::shared_ptr<TDRNote>, std::shared_ptr<TDRNote>>;

// Two stores that should stay alike: one edited through insertNotes and removeNotes, the other
// given the changed list through setNotes. Each note of the first has a twin in the second, made
// alike.
struct Twins {
    DataStore edited;
    DataStore rewritten;
    std::unordered_map<const TDRNote*, std::shared_ptr<TDRNote>> twinOf;

    // A note for each store, or a null note for each.
    NotePair make(std::optional<qint64> id, const IndexSet& connections)
    {
        if (!id)
            return {nullptr, nullptr};
        auto a = noteWithID(*id, connections);
        auto b = noteWithID(*id, connections);
        twinOf[a.get()] = b;
        return {a, b};
    }

    std::shared_ptr<TDRNote> twin(const std::shared_ptr<TDRNote>& note) const
    {
        return note ? twinOf.at(note.get()) : nullptr;
    }

    void setBoth(const std::vector<Spec>& board)
    {
        DataStore::Notes a;
        DataStore::Notes b;
        for (const auto& [id, connections] : board) {
            auto [one, other] = make(id, connections);
            a.push_back(one);
            b.push_back(other);
        }
        edited.setNotes(a);
        rewritten.setNotes(b);
    }

    void insert(const std::vector<Spec>& added, const IndexSet& indexes)
    {
        DataStore::Notes a;
        DataStore::Notes list = rewritten.notes().toVector();
        size_t k = 0;
        for (qint64 index : indexes) {
            auto [one, other] = make(added[k].first, added[k].second);
            a.push_back(one);
            list.insert(list.begin() + std::min(index, qint64(list.size())), other);
            ++k;
        }
        edited.insertNotes(a, indexes);
        rewritten.setNotes(std::move(list));
    }

    void remove(const IndexSet& indexes)
    {
        DataStore::Notes list;
        for (size_t index = 0; index < rewritten.notes().size(); ++index) {
            if (!indexes.contains(qint64(index)))
                list.push_back(rewritten.notes()[index]);
        }
        edited.removeNotes(indexes);
        rewritten.setNotes(std::move(list));
    }

    // What a reader of the stores can tell apart: the notes, their connections, the id index and
    // every lookup through it.
    void expectAlike(const std::string& where) const
    {
        ASSERT_EQ(edited.notes().size(), rewritten.notes().size()) << where;
        for (size_t index = 0; index < edited.notes().size(); ++index) {
            const std::shared_ptr<TDRNote>& note = edited.notes()[index];
            ASSERT_EQ(twin(note), rewritten.notes()[index]) << where << ", note " << index;
            if (!note)
                continue;
            EXPECT_EQ(note->connectedNoteIDs(), twin(note)->connectedNoteIDs()) << where << ", note " << index;
            EXPECT_EQ(edited.positionOf(note), rewritten.positionOf(twin(note))) << where << ", note " << index;
        }
        EXPECT_EQ(edited.allNoteIndexesByID(), rewritten.allNoteIndexesByID()) << where;
        for (qint64 id = -2; id < 260; ++id)
            EXPECT_EQ(edited.indexOfNote(id), rewritten.indexOfNote(id)) << where << ", id " << id;
        // Through the set of indexed ids, made when first asked and kept along edits.
        EXPECT_EQ(edited.indexesOfNotes(IndexSet::fromRange(0, largest - 1)),
                  rewritten.indexesOfNotes(IndexSet::fromRange(0, largest - 1)))
            << where;
        EXPECT_EQ(edited.positionOf(nullptr), std::nullopt);
    }
};

std::vector<Spec> board(std::initializer_list<std::pair<qint64, IndexSet>> notes)
{
    std::vector<Spec> result;
    for (const auto& [id, connections] : notes)
        result.emplace_back(id, connections);
    return result;
}

} // namespace

// Each case starts from a board of symmetric links (1-2, 2-3) and does something before the edit
// that either the edit must take into account or that makes the store walk the board instead.
TEST(DataStoreNoteEdits, EachEditEndsAsSetNotesOfTheChangedList)
{
    struct Case {
        const char* name;
        std::function<void(DataStore&)> before; // done to each store alike
        std::vector<Spec> inserted;
        IndexSet insertedAt;
        IndexSet removedAt;
    };
    const auto connectBehindTheBack = [](DataStore& store) { store.notes()[0]->setConnectedNoteIDs({2, 3}); };
    const auto renumberBehindTheBack = [](DataStore& store) { store.notes()[2]->setUniqueID(9); };
    const auto writeTheIndex = [](DataStore& store) { store.setAllNoteIndexesByID({{1, 2}, {2, 1}, {3, 0}}); };
    const auto rewriteTheSameLinks = [](DataStore& store) { store.notes()[1]->setConnectedNoteIDs({1, 3}); };
    const std::vector<Case> cases{
        {"a new note gives back links and drops its own id and unknown ids", {}, {{4, {1, 4, 77}}}, {3}, {}},
        {"new notes link to each other", {}, {{4, {5}}, {5, {}}, {6, {4, 5, 1}}}, {0, 2, 5}, {}},
        {"an index past the end appends", {}, {{4, {3}}}, {10}, {}},
        {"a null note goes in unindexed", {}, {{std::nullopt, {}}, {4, {2}}}, {1, 2}, {}},
        {"a note without an id", {}, {{-1, {1, 2}}}, {0}, {}},
        {"an id the board has", {}, {{2, {1}}}, {3}, {}},
        {"two new notes with one id", {}, {{4, {1}}, {4, {3}}}, {0, 1}, {}},
        {"a huge range of ids", {}, {{4, IndexSet::fromRange(0, largest - 1)}}, {1}, {}},
        {"taking out a note unlinks its neighbours", {}, {}, {}, {1}},
        {"taking out linked notes together", {}, {}, {}, {0, 1}},
        {"indexes past the end are ignored", {}, {}, {}, {2, 3, 40}},
        {"a connection written behind the store's back is made symmetric", connectBehindTheBack, {{4, {}}}, {3}, {}},
        {"and taking out a note then", connectBehindTheBack, {}, {}, {1}},
        {"an id changed behind its back", renumberBehindTheBack, {{4, {3, 9}}}, {0}, {}},
        {"an index written directly", writeTheIndex, {{4, {1}}}, {1}, {}},
        {"an index written directly, then a removal", writeTheIndex, {}, {}, {0}},
        {"links written again as they were", rewriteTheSameLinks, {{4, {2}}}, {1}, {2}},
    };
    for (const Case& c : cases) {
        Twins twins;
        twins.setBoth(board({{1, {2}}, {2, {1, 3}}, {3, {2}}}));
        if (c.before) {
            c.before(twins.edited);
            c.before(twins.rewritten);
        }
        if (!c.inserted.empty())
            twins.insert(c.inserted, c.insertedAt);
        if (!c.removedAt.isEmpty())
            twins.remove(c.removedAt);
        twins.expectAlike(c.name);
        // And the next edit, from whatever state this one left.
        twins.insert({{{50, {1, 2, 3, 4}}}}, {1});
        twins.remove({0});
        twins.expectAlike(std::string(c.name) + ", then more");
    }
}

TEST(DataStoreNoteEdits, AnnouncesTheWholeChangedListOnceBeforeStoringIt)
{
    DataStore store;
    store.setNotes({noteWithID(1), noteWithID(2)});
    const auto added = noteWithID(3, {1});
    int willChange = 0;
    std::vector<DataStore::Notes> heard;
    size_t countWhenHeard = 0;
    const Subscription a = store.objectWillChange().subscribe([&] { ++willChange; });
    const Subscription b = store.notesPublisher().subscribe([&](const DataStore::Notes& notes) {
        heard.push_back(notes);
        countWhenHeard = store.notes().size();
    });

    store.insertNotes({added}, {1});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (DataStore::Notes{store.notes()[0], added, store.notes()[2]}));
    EXPECT_EQ(countWhenHeard, 2u);
    store.removeNotes({0, 9});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], (DataStore::Notes{added, store.notes()[1]}));
    EXPECT_EQ(countWhenHeard, 3u);
    EXPECT_EQ(willChange, 2);
    EXPECT_EQ(added->connectedNoteIDs(), IndexSet{}) << "note 1 went";

    // Notes and indexes that do not pair up change nothing and announce nothing.
    store.insertNotes({noteWithID(8), noteWithID(9)}, {0});
    EXPECT_EQ(store.notes().size(), 2u);
    EXPECT_EQ(heard.size(), 2u);
}

// Random boards, links missing, unknown and own ids, notes without ids, shared ids and null
// notes, edited at random places, with links and ids changed and the index written behind the
// store's back now and then; a listener on the notes now and then.
TEST(DataStoreNoteEdits, RandomEditsEndAsSetNotesOfTheChangedList)
{
    std::mt19937 random(20240611);
    const auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    const auto someIDs = [&](qint64 below, int most) {
        IndexSet ids;
        const int count = int(random() % (most + 1));
        for (int k = 0; k < count; ++k)
            ids.insert(qint64(random() % below));
        if (chance(2))
            ids.insert(IndexSet::fromRange(0, largest - 1));
        return ids;
    };
    for (int round = 0; round < 250; ++round) {
        const bool messy = chance(25);
        qint64 nextID = 0;
        const auto newID = [&]() -> std::optional<qint64> {
            if (messy && chance(8))
                return std::nullopt;
            if (messy && chance(8))
                return -1;
            if (messy && chance(8) && nextID > 0)
                return qint64(random() % nextID); // shared
            return nextID++;
        };
        Twins twins;
        std::vector<Spec> start;
        const int count = int(random() % 30);
        for (int k = 0; k < count; ++k)
            start.emplace_back(newID(), someIDs(qint64(count) + 5, 4));
        twins.setBoth(start);

        std::vector<Subscription> listening;
        std::vector<DataStore::Notes> heardEdited;
        std::vector<DataStore::Notes> heardRewritten;
        if (chance(20)) {
            listening.push_back(twins.edited.notesPublisher().subscribe(
                [&](const DataStore::Notes& notes) { heardEdited.push_back(notes); }));
            listening.push_back(twins.rewritten.notesPublisher().subscribe(
                [&](const DataStore::Notes& notes) { heardRewritten.push_back(notes); }));
        }

        for (int step = 0; step < 20; ++step) { // past a few folds of the id index's shifts
            const std::string where = "round " + std::to_string(round) + ", step " + std::to_string(step);
            const size_t size = twins.edited.notes().size();
            // Behind the store's back, to both alike.
            if (size > 0 && chance(10)) {
                const size_t at = random() % size;
                const std::shared_ptr<TDRNote>& note = twins.edited.notes()[at];
                const IndexSet ids = chance(30) && note ? note->connectedNoteIDs() : someIDs(nextID + 3, 3);
                for (DataStore* store : {&twins.edited, &twins.rewritten}) {
                    if (store->notes()[at])
                        store->notes()[at]->setConnectedNoteIDs(ids);
                }
            }
            if (size > 0 && chance(4)) {
                const size_t at = random() % size;
                const qint64 id = qint64(random() % (nextID + 3));
                for (DataStore* store : {&twins.edited, &twins.rewritten}) {
                    if (store->notes()[at])
                        store->notes()[at]->setUniqueID(id);
                }
            }
            if (size > 0 && chance(3)) {
                DataStore::NoteIndexesByID written;
                for (int k = 0; k < 4; ++k)
                    written.insert(qint64(random() % (nextID + 2)), qint64(random() % (size + 2)) - 1);
                twins.edited.setAllNoteIndexesByID(written);
                twins.rewritten.setAllNoteIndexesByID(written);
            }

            if (chance(55)) {
                const int added = 1 + int(random() % 4);
                IndexSet at;
                while (at.count() < added)
                    at.insert(qint64(random() % (size + qint64(added) + (chance(10) ? 5 : 0))));
                std::vector<Spec> notes;
                for (int k = 0; k < added; ++k)
                    notes.emplace_back(chance(5) ? std::optional<qint64>(qint64(random() % (nextID + 1))) : newID(),
                                       someIDs(nextID + 5, 4));
                twins.insert(notes, at);
            } else {
                IndexSet at;
                const int removed = int(random() % 4);
                for (int k = 0; k < removed; ++k)
                    at.insert(qint64(random() % (size + 2)));
                twins.remove(at);
            }
            twins.expectAlike(where);
            if (::testing::Test::HasFailure())
                return;
        }

        ASSERT_EQ(heardEdited.size(), heardRewritten.size()) << "round " << round;
        for (size_t k = 0; k < heardEdited.size(); ++k) {
            ASSERT_EQ(heardEdited[k].size(), heardRewritten[k].size()) << "round " << round;
            for (size_t index = 0; index < heardEdited[k].size(); ++index)
                EXPECT_EQ(twins.twin(heardEdited[k][index]), heardRewritten[k][index]) << "round " << round;
        }
    }
}
