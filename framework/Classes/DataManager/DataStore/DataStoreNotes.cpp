// Writing the notes: the id index and the connection fix-up. Both are linear in the notes and the
// ids their connection sets name; id ranges are never walked member by member.
#include "Classes/DataManager/DataStore/DataStore.h"

#include <unordered_set>

namespace tdr {

namespace {

// One back link waiting to be added: the note index that gains it and the id it gains.
struct PendingLink {
    qint64 noteIndex;
    qint64 id;
    friend bool operator==(const PendingLink&, const PendingLink&) = default;
};

struct PendingLinkHash {
    size_t operator()(const PendingLink& link) const noexcept
    {
        return std::hash<qint64>()(link.noteIndex) ^ (std::hash<qint64>()(link.id) * 0x9E3779B97F4A7C15ULL);
    }
};

} // namespace

void DataStore::setNotes(Notes notes)
{
    announceAndStore(notesStream, m_notes, std::move(notes));
    rebuildIndex();
    fixUpConnectedIDs();
}

void DataStore::rebuildIndex()
{
    m_allNoteIndexesByID.clear();
    m_allNoteIndexesByID.reserve(qsizetype(m_notes.size()));
    for (size_t index = 0; index < m_notes.size(); ++index) {
        if (m_notes[index])
            m_allNoteIndexesByID.insert(m_notes[index]->uniqueID(), qint64(index)); // a later duplicate wins
    }
    m_indexedIDs.reset();
    m_labelPositionsByNotes.reset();
}

std::optional<qint64> DataStore::validIndexOfNote(qint64 uniqueID) const
{
    const auto found = m_allNoteIndexesByID.constFind(uniqueID);
    if (found == m_allNoteIndexesByID.constEnd())
        return std::nullopt;
    const qint64 index = *found;
    // The index may have been written directly; a position outside the notes names no note.
    if (index < 0 || index >= qint64(m_notes.size()) || !m_notes[size_t(index)])
        return std::nullopt;
    return index;
}

const IndexSet& DataStore::indexedIDs() const
{
    if (!m_indexedIDs) {
        std::vector<IndexSet::Range> ids;
        ids.reserve(size_t(m_allNoteIndexesByID.size()));
        for (auto entry = m_allNoteIndexesByID.constBegin(); entry != m_allNoteIndexesByID.constEnd(); ++entry)
            ids.push_back({entry.key(), entry.key()});
        m_indexedIDs = IndexSet::fromRanges(std::move(ids));
    }
    return *m_indexedIDs;
}

void DataStore::forEachIndexedID(const IndexSet& ids, const std::function<void(qint64 id, qint64 index)>& visit) const
{
    // count() saturates, so a huge set always takes the second way.
    const IndexSet& walked = ids.count() <= qint64(m_allNoteIndexesByID.size()) ? ids : ids.intersected(indexedIDs());
    for (IndexSet::Index id : walked) {
        if (const std::optional<qint64> index = validIndexOfNote(id))
            visit(id, *index);
    }
}

// The note's own id goes, then every id that names no note. Each id that names a note whose set
// lacks this note's id gives that note a back link. Back links are collected and merged into each
// note's set at once (one write per note) just before the walk reaches that note, or at the end
// for notes already passed: the sets the walk reads are the same as if each link were inserted
// on the spot, and a note that many others link to costs one merge, not one insert per link.
void DataStore::fixUpConnectedIDs()
{
    std::vector<std::vector<IndexSet::Range>> pending(m_notes.size());
    std::unordered_set<PendingLink, PendingLinkHash> pendingLinks;

    auto mergePending = [&](size_t index) {
        std::vector<IndexSet::Range>& links = pending[index];
        if (links.empty())
            return;
        TDRNote& note = *m_notes[index];
        const IndexSet& current = note.connectedNoteIDs();
        links.insert(links.end(), current.ranges().begin(), current.ranges().end());
        note.setConnectedNoteIDs(IndexSet::fromRanges(std::move(links)));
        links = {};
    };

    std::vector<IndexSet::Range> kept;
    for (size_t index = 0; index < m_notes.size(); ++index) {
        if (!m_notes[index])
            continue;
        mergePending(index);
        TDRNote& note = *m_notes[index];
        if (note.connectedNoteIDs().isEmpty())
            continue;
        const qint64 ownID = note.uniqueID();
        if (note.connectedNoteIDs().contains(ownID)) {
            IndexSet withoutOwn = note.connectedNoteIDs();
            withoutOwn.remove(ownID);
            note.setConnectedNoteIDs(std::move(withoutOwn));
        }

        const IndexSet& connected = note.connectedNoteIDs(); // not changed until the walk is over
        kept.clear();
        forEachIndexedID(connected, [&](qint64 id, qint64 otherIndex) {
            kept.push_back({id, id});
            if (ownID < 0) // an unassigned id cannot be listed
                return;
            const TDRNote& other = *m_notes[size_t(otherIndex)];
            if (other.connectedNoteIDs().contains(ownID) || pendingLinks.contains({otherIndex, ownID}))
                return;
            pending[size_t(otherIndex)].push_back({ownID, ownID});
            pendingLinks.insert({otherIndex, ownID});
        });
        if (qint64(kept.size()) != connected.count()) // ids that name no note leave at once
            note.setConnectedNoteIDs(IndexSet::fromRanges(std::move(kept)));
    }
    for (size_t index = 0; index < m_notes.size(); ++index) {
        if (m_notes[index])
            mergePending(index);
    }
}

} // namespace tdr
