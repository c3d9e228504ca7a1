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
    announce(notesStream, notes);
    m_notes.assign(std::move(notes));
    ++m_notesWrites;
    rebuildIndex();
    fixUpConnectedIDs();
}

DataStore::PreparedNotes::PreparedNotes(std::unique_ptr<DataStore> store) : m_store(std::move(store)) {}
DataStore::PreparedNotes::PreparedNotes(PreparedNotes&&) noexcept = default;
DataStore::PreparedNotes& DataStore::PreparedNotes::operator=(PreparedNotes&&) noexcept = default;
DataStore::PreparedNotes::~PreparedNotes() = default;

const DataStore::NoteList& DataStore::PreparedNotes::notes() const { return m_store->m_notes; }

DataStore::PreparedNotes DataStore::prepareNotes(Notes notes)
{
    std::unique_ptr<DataStore> store(new DataStore(NotesOnly()));
    store->setNotes(std::move(notes));
    return PreparedNotes(std::move(store));
}

void DataStore::setNotes(PreparedNotes prepared)
{
    DataStore& from = *prepared.m_store;
    if (hasSubscribers())
        announce(notesStream, from.m_notes.toVector());
    // What setNotes leaves behind it: the list, the id index, the fix-up's word on the links.
    m_notes = std::move(from.m_notes);
    ++m_notesWrites;
    m_slotByID = std::move(from.m_slotByID);
    m_slotAt = std::move(from.m_slotAt);
    m_positionOfSlot = std::move(from.m_positionOfSlot);
    m_shiftsOfSlot = std::move(from.m_shiftsOfSlot);
    m_slotShifts = std::move(from.m_slotShifts);
    m_idOfSlot = std::move(from.m_idOfSlot);
    m_freeSlots = std::move(from.m_freeSlots);
    m_slotIsPosition = from.m_slotIsPosition;
    m_indexWritten = from.m_indexWritten;
    m_indexByID = std::move(from.m_indexByID);
    m_idsIndexed = from.m_idsIndexed;
    m_indexedIDs = std::move(from.m_indexedIDs);
    m_labelPositionsByNotes.reset();
    m_linksFixed = from.m_linksFixed;
    m_linksCheckedAt = from.m_linksCheckedAt;
}

void DataStore::rebuildIndex()
{
    const size_t count = m_notes.size();
    m_slotByID.clear();
    m_slotByID.reserve(qsizetype(count));
    m_slotAt.resize(count);
    m_positionOfSlot.resize(count);
    m_shiftsOfSlot.assign(count, 0);
    m_slotShifts.clear();
    m_idOfSlot.assign(count, -1);
    m_freeSlots.clear();
    qsizetype held = 0;
    bool unassigned = false;
    for (size_t index = 0; index < count; ++index) {
        m_slotAt[index] = std::uint32_t(index);
        m_positionOfSlot[index] = qint64(index);
        if (TDRNote* note = m_notes[index].get()) {
            note->markHeldByStore();
            m_idOfSlot[index] = note->uniqueID();
            m_slotByID.insert(note->uniqueID(), std::uint32_t(index)); // a later duplicate wins
            ++held;
            unassigned = unassigned || note->uniqueID() < 0;
        }
    }
    m_slotIsPosition = true;
    m_indexWritten = false;
    m_indexByID.reset();
    m_idsIndexed = !unassigned && m_slotByID.size() == held;
    m_indexedIDs.reset();
    m_labelPositionsByNotes.reset();
}

const DataStore::NoteIndexesByID& DataStore::allNoteIndexesByID() const
{
    if (!m_indexByID) {
        // Filed in position order, as rebuildIndex files them, so the hash is laid out alike.
        NoteIndexesByID index;
        index.reserve(qsizetype(m_notes.size()));
        for (size_t position = 0; position < m_notes.size(); ++position) {
            if (m_notes[position])
                index.insert(m_idOfSlot[m_slotAt[position]], qint64(position));
        }
        m_indexByID = std::move(index);
    }
    return *m_indexByID;
}

std::optional<qint64> DataStore::indexEntry(qint64 uniqueID) const
{
    if (m_indexWritten) {
        const auto found = m_indexByID->constFind(uniqueID);
        return found == m_indexByID->constEnd() ? std::nullopt : std::optional<qint64>(*found);
    }
    const auto found = m_slotByID.constFind(uniqueID);
    if (found == m_slotByID.constEnd())
        return std::nullopt;
    return m_slotIsPosition ? qint64(*found) : m_slotShifts.follow(m_positionOfSlot[*found], m_shiftsOfSlot[*found]);
}

qsizetype DataStore::indexedIDCount() const
{
    return m_indexWritten ? m_indexByID->size() : m_slotByID.size();
}

bool DataStore::linksAreAsLeft() const
{
    if (!m_idsIndexed || !m_linksFixed)
        return false;
    const quint64 latest = TDRNote::latestLinksStamp();
    if (latest == m_linksCheckedAt)
        return true;
    // Some held note changed its links; only a note of this board with a later stamp matters.
    for (const std::shared_ptr<TDRNote>& note : m_notes) {
        if (note && note->linksStamp() > m_linksCheckedAt) {
            m_linksFixed = false; // until the next whole fix-up
            return false;
        }
    }
    m_linksCheckedAt = latest;
    return true;
}

std::optional<qint64> DataStore::validIndexOfNote(qint64 uniqueID) const
{
    const std::optional<qint64> index = indexEntry(uniqueID);
    // The index may have been written directly; a position outside the notes names no note.
    if (!index || *index < 0 || *index >= qint64(m_notes.size()) || !m_notes[size_t(*index)])
        return std::nullopt;
    return index;
}

const IndexSet& DataStore::indexedIDs() const
{
    if (!m_indexedIDs) {
        std::vector<IndexSet::Range> ids;
        ids.reserve(size_t(indexedIDCount()));
        if (m_indexWritten) {
            for (auto entry = m_indexByID->constBegin(); entry != m_indexByID->constEnd(); ++entry)
                ids.push_back({entry.key(), entry.key()});
        } else {
            for (auto entry = m_slotByID.constBegin(); entry != m_slotByID.constEnd(); ++entry)
                ids.push_back({entry.key(), entry.key()});
        }
        m_indexedIDs = IndexSet::fromRanges(std::move(ids));
    }
    return *m_indexedIDs;
}

void DataStore::forEachIndexedID(const IndexSet& ids, const std::function<void(qint64 id, qint64 index)>& visit) const
{
    // count() saturates, so a huge set always takes the second way.
    const IndexSet& walked = ids.count() <= qint64(indexedIDCount()) ? ids : ids.intersected(indexedIDs());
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
    m_linksFixed = true;
    m_linksCheckedAt = TDRNote::latestLinksStamp();
}

void DataStore::writeConnections(const IndexSet& indexes, const std::vector<IndexSet>& connections,
                                 const std::vector<IndexSet>& arrows)
{
    const bool wereAsLeft = linksAreAsLeft();
    const quint64 stampsBefore = TDRNote::latestLinksStamp();
    quint64 stamped = 0; // the changes of held notes' links, each of which takes a stamp
    std::vector<std::pair<TDRNote*, IndexSet>> written; // each written note with the ids it lost
    size_t position = 0;
    for (qint64 index : indexes) {
        const size_t at = position++;
        if (at >= connections.size())
            break;
        const std::shared_ptr<TDRNote> note = noteAt(index);
        if (!note)
            continue;
        const IndexSet& connected = connections[at];
        if (note->linksStamp() != 0 && connected != note->connectedNoteIDs())
            ++stamped;
        written.emplace_back(note.get(), note->connectedNoteIDs().subtracting(connected));
        note->setConnectedNoteIDs(connected);
        IndexSet pointsTo = arrows.empty() ? note->pointsToNoteIDs() : arrows[at];
        if (!pointsTo.isEmpty() && !connected.contains(pointsTo))
            pointsTo = pointsTo.intersected(connected);
        note->setPointsToNoteIDs(std::move(pointsTo));
    }
    // Only these notes' links changed since the store last looked (each change took one stamp),
    // and they agree with the notes they name: the links stay as the store left them.
    if (!wereAsLeft || TDRNote::latestLinksStamp() - stampsBefore != stamped)
        return;
    const qint64 indexed = qint64(indexedIDCount());
    for (const auto& [note, lost] : written) {
        const qint64 ownID = note->uniqueID();
        const IndexSet& connected = note->connectedNoteIDs();
        if (connected.count() > indexed || lost.count() > indexed)
            return; // ids past the board: the whole fix-up answers for them
        for (IndexSet::Index id : connected) {
            const std::optional<qint64> other = validIndexOfNote(id);
            if (id == ownID || !other || !m_notes[size_t(*other)]->connectedNoteIDs().contains(ownID))
                return;
        }
        for (IndexSet::Index id : lost) {
            const std::optional<qint64> other = validIndexOfNote(id);
            if (other && m_notes[size_t(*other)]->connectedNoteIDs().contains(ownID))
                return;
        }
    }
    m_linksCheckedAt = TDRNote::latestLinksStamp();
}

} // namespace tdr
