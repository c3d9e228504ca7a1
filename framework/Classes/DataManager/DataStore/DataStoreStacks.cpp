// The stack searches: the detector, its wrappers, the list of all stacks and the tests built on
// them. Each call reads the canvas frames once (StackFinder) and answers every search it needs from
// that one reading.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/DataManager/DataStore/StackFinder.h"
#include "Extensions/SimpleLogger.h"

#include <memory>
#include <unordered_set>

namespace tdr {

namespace {

using Direction = DataStore::NoteStackDirection;

// The finder for the store's canvas now: inside a StackFinderScope the scope's one over the whole
// board, else one of its own for searches from any note or only from one note or a set of notes;
// none, with an error line, without a canvas.
class FinderInUse {
public:
    FinderInUse() = default;
    explicit FinderInUse(const StackFinder* shared) : m_finder(shared) {}
    explicit FinderInUse(std::unique_ptr<const StackFinder> own) : m_own(std::move(own)), m_finder(m_own.get()) {}

    explicit operator bool() const { return m_finder; }
    const StackFinder* operator->() const { return m_finder; }

private:
    std::unique_ptr<const StackFinder> m_own;
    const StackFinder* m_finder = nullptr;
};

template <typename... OnlyFrom>
FinderInUse finderFor(const DataStore& store, OnlyFrom... onlyFrom)
{
    if (const TDRThoughtGroupViewInterface* canvas = store.thoughtGroupView()) {
        if (const StackFinder* shared = StackFinderScope::finderFor(store, *canvas))
            return FinderInUse(shared);
        return FinderInUse(std::make_unique<const StackFinder>(store, *canvas, onlyFrom...));
    }
    logger.error(QStringLiteral("The data store has no canvas to find stacks on"));
    return FinderInUse();
}

std::vector<IndexSet> searchEach(const DataStore& store, const IndexSet& at, const IndexSet& indexesToIgnore,
                                 Direction direction)
{
    std::vector<IndexSet> results;
    const FinderInUse finder = finderFor(store, at);
    for (IndexSet::Index index : at)
        results.push_back(finder ? finder->search(index, indexesToIgnore, direction) : IndexSet());
    return results;
}

} // namespace

IndexSet DataStore::indexesOfNotesStackedNearNote(qint64 at, const IndexSet& indexesToIgnore, NoteStackDirection direction) const
{
    const FinderInUse finder = finderFor(*this, at);
    return finder ? finder->search(at, indexesToIgnore, direction) : IndexSet();
}

IndexSet DataStore::indexesOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const
{
    return indexesOfNotesStackedNearNote(at, indexesToIgnore, NoteStackDirection::below);
}

IndexSet DataStore::indexesOfNotesStackedBelowNote(qint64 at) const
{
    return indexesOfNotesStackedNearNote(at, IndexSet(), NoteStackDirection::below);
}

IndexSet DataStore::indexesOfNotesStackedAboveNote(qint64 at, const IndexSet& indexesToIgnore) const
{
    return indexesOfNotesStackedNearNote(at, indexesToIgnore, NoteStackDirection::above);
}

std::vector<IndexSet> DataStore::indexArrayOfNotesStackedBelowNote(qint64 at, const IndexSet& indexesToIgnore) const
{
    return {indexesOfNotesStackedBelowNote(at, indexesToIgnore)};
}

std::vector<IndexSet> DataStore::indexArrayOfNotesStackedBelowNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const
{
    return searchEach(*this, at, indexesToIgnore, NoteStackDirection::below);
}

std::vector<IndexSet> DataStore::indexArrayOfNotesStackedAboveNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const
{
    return searchEach(*this, at, indexesToIgnore, NoteStackDirection::above);
}

std::vector<IndexSet> DataStore::indexesOfNotesStackedBelowNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const
{
    return indexArrayOfNotesStackedBelowNotes(at, indexesToIgnore);
}

std::vector<IndexSet> DataStore::indexesOfNotesStackedAboveNotes(const IndexSet& at, const IndexSet& indexesToIgnore) const
{
    return indexArrayOfNotesStackedAboveNotes(at, indexesToIgnore);
}

// A note starts a stack when something is stacked below it and nothing above: finding one member
// each way is enough to tell, so only the tops pay for a whole search.
std::vector<IndexSet> DataStore::allStackIDs() const
{
    FinderInUse finder = finderFor(*this);
    if (!finder)
        return {};
    // Every note's column is read: a finder reading near the searches would read them one by one.
    if (finder->readsNear())
        finder = FinderInUse(std::make_unique<const StackFinder>(*this, *thoughtGroupView()));
    std::vector<qint64> ids;
    ids.reserve(m_notes.size());
    for (const std::shared_ptr<TDRNote>& note : m_notes)
        ids.push_back(note ? note->uniqueID() : StackFinder::noNote);
    return finder->stackIDs(ids);
}

bool DataStore::isStackedNote(qint64 at) const
{
    const FinderInUse finder = finderFor(*this, at);
    return finder
           && (finder->hasStackedNote(at, NoteStackDirection::above) || finder->hasStackedNote(at, NoteStackDirection::below));
}

// Every index past the last note has the canvas's zero frame and is no candidate, so all of them
// search alike: one search stands for them, and a huge set costs no more than the notes.
IndexSet DataStore::indexesIncludingStacksFromIndexes(const IndexSet& noteIndexes) const
{
    IndexSet result = noteIndexes;
    const qint64 count = qint64(m_notes.size());
    IndexSet searchedFrom = count > 0 ? noteIndexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
    if (const std::optional<IndexSet::Index> pastTheNotes = noteIndexes.integerGreaterThanOrEqualTo(count))
        searchedFrom.insert(*pastTheNotes);
    const FinderInUse finder = finderFor(*this, searchedFrom);
    if (!finder)
        return result;
    result.insert(finder->stackedWith(searchedFrom));
    return result;
}

} // namespace tdr
