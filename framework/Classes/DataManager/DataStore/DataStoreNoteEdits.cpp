// Notes put in and taken out at given positions, leaving the store as setNotes of the changed list
// would. On a store whose ids and connections are as it left them, an edit costs the notes it
// changes and their connections: the connections of the other notes are symmetric and name only
// notes of the board, so no other note can name a note put in, and only the notes a note taken
// out is connected to name it.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Extensions/ListEdits.h"
#include "Extensions/SimpleLogger.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tdr {

using listedits::eraseFrom;
using listedits::insertInto;

bool DataStore::canBeIndexedAsNew(const Notes& notes) const
{
    std::unordered_set<qint64> ids;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note)
            continue;
        const qint64 id = note->uniqueID();
        if (id < 0 || m_slotByID.contains(id) || !ids.insert(id).second)
            return false;
    }
    return true;
}

std::uint32_t DataStore::freshSlot()
{
    if (!m_freeSlots.empty()) {
        const std::uint32_t slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    m_positionOfSlot.push_back(-1);
    m_shiftsOfSlot.push_back(0);
    m_idOfSlot.push_back(-1);
    return std::uint32_t(m_positionOfSlot.size() - 1);
}

void DataStore::recordSlotShift(const std::vector<size_t>& positions, bool opened)
{
    if (!m_slotShifts.record(positions, opened))
        return;
    for (size_t position = m_slotShifts.foldFrom(); position < m_slotAt.size(); ++position)
        m_positionOfSlot[m_slotAt[position]] = qint64(position);
    std::fill(m_shiftsOfSlot.begin(), m_shiftsOfSlot.end(), std::uint8_t(0));
    m_slotShifts.clear();
}

void DataStore::indexInsertedNotes(const Notes& notes, const std::vector<size_t>& positions)
{
    insertInto(m_slotAt, positions, [&](size_t k) {
        const std::uint32_t slot = freshSlot();
        m_idOfSlot[slot] = notes[k] ? notes[k]->uniqueID() : -1;
        if (notes[k]) {
            notes[k]->markHeldByStore();
            m_slotByID.insert(notes[k]->uniqueID(), slot);
            if (m_indexedIDs)
                m_indexedIDs->insert(notes[k]->uniqueID());
        }
        return slot;
    });
    recordSlotShift(positions, true);
    // The new slots hold their positions as of now: no shift recorded so far moves them.
    for (const size_t position : positions) {
        m_positionOfSlot[m_slotAt[position]] = qint64(position);
        m_shiftsOfSlot[m_slotAt[position]] = m_slotShifts.countForIndexGiven();
    }
    m_slotIsPosition = false;
    m_indexByID.reset();
    m_labelPositionsByNotes.reset();
}

void DataStore::unindexNotes(const IndexSet& positions)
{
    std::vector<size_t> closed;
    closed.reserve(size_t(positions.count()));
    for (qint64 position : positions) {
        closed.push_back(size_t(position));
        const std::uint32_t slot = m_slotAt[size_t(position)];
        if (m_notes[size_t(position)]) {
            m_slotByID.remove(m_idOfSlot[slot]);
            if (m_indexedIDs)
                m_indexedIDs->remove(m_idOfSlot[slot]);
        }
        m_freeSlots.push_back(slot);
    }
    eraseFrom(m_slotAt, positions);
    recordSlotShift(closed, false);
    m_slotIsPosition = false;
    m_indexByID.reset();
    m_labelPositionsByNotes.reset();
}

void DataStore::insertNotes(const Notes& notes, const IndexSet& indexes)
{
    if (qint64(notes.size()) != indexes.count()) {
        logger.error(QStringLiteral("Notes to insert and their indexes do not pair up"));
        return;
    }
    std::vector<size_t> positions;
    positions.reserve(notes.size());
    for (qint64 index : indexes)
        positions.push_back(size_t(std::min(index, qint64(m_notes.size() + positions.size()))));

    const auto noteAt = [&notes](size_t k) { return notes[k]; };
    const quint64 writes = m_notesWrites;
    std::optional<Notes> announced;
    if (hasSubscribers()) {
        announced = m_notes.toVector();
        insertInto(*announced, positions, noteAt);
        announce(notesStream, *announced);
    }
    // Decided after the announcement: a receiver may have written the store or its notes.
    const bool incremental = writes == m_notesWrites && linksAreAsLeft() && canBeIndexedAsNew(notes);
    if (announced)
        m_notes.assign(std::move(*announced));
    else
        insertInto(m_notes, positions, noteAt);
    ++m_notesWrites;
    if (!incremental) {
        rebuildIndex();
        fixUpConnectedIDs();
        return;
    }
    if (notes.empty())
        return;
    indexInsertedNotes(notes, positions);
    linkInsertedNotes(notes, positions);
    m_linksCheckedAt = TDRNote::latestLinksStamp();
}

// What the whole fix-up would do to these notes: each keeps the ids that name a note other than
// itself, and each note it names that does not name it back gains its id. Whether another note put
// in names it back is read from that note's connections before they are fixed, which is the same
// answer: the id in question is indexed now, so fixing would keep it.
void DataStore::linkInsertedNotes(const Notes& notes, const std::vector<size_t>& positions)
{
    std::vector<std::optional<IndexSet>> kept(notes.size());
    std::unordered_map<qint64, std::vector<IndexSet::Range>> backLinks; // by note position
    std::vector<IndexSet::Range> ids;
    for (size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k] || notes[k]->connectedNoteIDs().isEmpty())
            continue;
        const qint64 ownID = notes[k]->uniqueID();
        ids.clear();
        forEachIndexedID(notes[k]->connectedNoteIDs(), [&](qint64 id, qint64 otherIndex) {
            if (id == ownID)
                return;
            ids.push_back({id, id});
            if (!m_notes[size_t(otherIndex)]->connectedNoteIDs().contains(ownID))
                backLinks[otherIndex].push_back({ownID, ownID});
        });
        kept[k] = IndexSet::fromRanges(ids);
    }

    for (size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k])
            continue;
        IndexSet connected = kept[k] ? std::move(*kept[k]) : IndexSet();
        if (const auto links = backLinks.find(qint64(positions[k])); links != backLinks.end()) {
            connected.insert(IndexSet::fromRanges(std::move(links->second)));
            backLinks.erase(links);
        }
        if (connected != notes[k]->connectedNoteIDs())
            notes[k]->setConnectedNoteIDs(std::move(connected));
    }
    // The rest are notes that were there: none of them named a note put in.
    for (auto& [index, links] : backLinks) {
        TDRNote& note = *m_notes[size_t(index)];
        links.insert(links.end(), note.connectedNoteIDs().ranges().begin(), note.connectedNoteIDs().ranges().end());
        note.setConnectedNoteIDs(IndexSet::fromRanges(std::move(links)));
    }
}

void DataStore::removeNotes(const IndexSet& indexes)
{
    const IndexSet removed =
        m_notes.empty() ? IndexSet() : indexes.intersected(IndexSet::fromRange(0, qint64(m_notes.size()) - 1));

    const quint64 writes = m_notesWrites;
    std::optional<Notes> announced;
    if (hasSubscribers()) {
        announced = m_notes.toVector();
        eraseFrom(*announced, removed);
        announce(notesStream, *announced);
    }
    const bool incremental = writes == m_notesWrites && linksAreAsLeft();

    // Read before the list changes: the ids that go, and the notes that stay but name them. The
    // connections are symmetric, so those are the notes the ones that go name.
    IndexSet removedIDs;
    std::unordered_map<qint64, std::vector<IndexSet::Range>> lostLinks; // by note position
    if (incremental) {
        for (qint64 index : removed) {
            if (const std::shared_ptr<TDRNote>& note = m_notes[size_t(index)])
                removedIDs.insert(note->uniqueID());
        }
        for (qint64 index : removed) {
            const std::shared_ptr<TDRNote>& note = m_notes[size_t(index)];
            if (!note)
                continue;
            const qint64 id = note->uniqueID();
            forEachIndexedID(note->connectedNoteIDs(), [&](qint64 otherID, qint64 otherIndex) {
                if (!removedIDs.contains(otherID))
                    lostLinks[otherIndex].push_back({id, id});
            });
        }
    }
    std::vector<std::pair<std::shared_ptr<TDRNote>, IndexSet>> unlinked;
    unlinked.reserve(lostLinks.size());
    for (auto& [index, links] : lostLinks)
        unlinked.emplace_back(m_notes[size_t(index)], IndexSet::fromRanges(std::move(links)));

    if (incremental && !removed.isEmpty())
        unindexNotes(removed); // reads the notes that go
    if (announced)
        m_notes.assign(std::move(*announced));
    else
        eraseFrom(m_notes, removed);
    ++m_notesWrites;
    if (!incremental) {
        rebuildIndex();
        fixUpConnectedIDs();
        return;
    }
    for (auto& [note, ids] : unlinked)
        note->setConnectedNoteIDs(note->connectedNoteIDs().subtracting(ids));
    m_linksCheckedAt = TDRNote::latestLinksStamp();
}

std::optional<qint64> DataStore::positionOf(const std::shared_ptr<TDRNote>& note) const
{
    if (!note)
        return std::nullopt;
    if (linksAreAsLeft()) {
        const std::optional<qint64> index = validIndexOfNote(note->uniqueID());
        if (index && m_notes[size_t(*index)] == note)
            return index;
        return std::nullopt;
    }
    const auto found = std::find(m_notes.begin(), m_notes.end(), note);
    if (found == m_notes.end())
        return std::nullopt;
    return qint64(found - m_notes.begin());
}

} // namespace tdr
