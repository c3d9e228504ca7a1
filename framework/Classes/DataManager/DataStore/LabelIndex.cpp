/*
 * Finds the list positions of labels from the note ids they name, while labels leave and enter the
 * list. A search gathers slots, then turns each into a position by following the shifts recorded
 * since that position was stored. Taking labels out and putting them in both edit the slot list
 * first and record the shift second, because a fold renumbers from the slot list as it then
 * stands. The list passed to a search must be in step with the index.
 */
#include "Classes/DataManager/DataStore/LabelIndex.h"

#include "Extensions/ListEdits.h"

#include <algorithm>

namespace tdr {

namespace {

// Past this many ids a label is kept aside rather than filed under each.
constexpr qint64 filedLabelIDs = 8;

// A label of eight ids is filed and one of nine is kept aside. Filing and unfiling both ask this,
// so a label must be handed back with the same ids it was filed with.
bool isWide(const Label& label)
{
    return label.connectedNoteIDs().count() > filedLabelIDs;
}

} // namespace

LabelIndex::LabelIndex(const Labels& labels)
{
    m_slotsByID.reserve(qsizetype(2 * labels.size()));
    m_positionOfSlot.reserve(labels.size());
    m_shiftsOfSlot.reserve(labels.size());
    m_slotAt.reserve(labels.size());
    for (const Label& label : labels) {
        const std::uint32_t slot = fileLabel(label);
        m_positionOfSlot[slot] = qint64(m_slotAt.size());
        m_slotAt.push_back(slot);
    }
}

std::uint32_t LabelIndex::fileLabel(const Label& label)
{
    // A new slot holds position -1, and a reused one its former label's position, until the caller
    // stores the real one.
    std::uint32_t slot;
    if (m_freeSlots.empty()) {
        slot = std::uint32_t(m_positionOfSlot.size());
        m_positionOfSlot.push_back(-1);
        m_shiftsOfSlot.push_back(0);
    } else {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    }
    if (isWide(label)) {
        m_wideSlots.push_back(slot);
    } else {
        for (const IndexSet::Index id : label.connectedNoteIDs())
            m_slotsByID.insert(id, slot);
    }
    return slot;
}

void LabelIndex::unfileLabel(std::uint32_t slot, const Label& label)
{
    if (isWide(label)) {
        const auto found = std::find(m_wideSlots.begin(), m_wideSlots.end(), slot);
        if (found != m_wideSlots.end()) {
            *found = m_wideSlots.back();
            m_wideSlots.pop_back();
        }
    } else {
        for (const IndexSet::Index id : label.connectedNoteIDs())
            m_slotsByID.remove(id, slot);
    }
    m_freeSlots.push_back(slot);
}

qint64 LabelIndex::positionOf(std::uint32_t slot) const
{
    // For example, a position stored as 5 before positions 1 and 3 were taken out is followed to
    // 3.
    return m_shifts.follow(m_positionOfSlot[slot], m_shiftsOfSlot[slot]);
}

IndexSet LabelIndex::positionsNaming(const IndexSet& ids, const Labels& labels) const
{
    if (ids.isEmpty())
        return {};
    // A label naming both 3 and 5 is found twice when both ids are asked for; the set built at the
    // end holds its position once.
    std::vector<IndexSet::Range> positions;
    const auto found = [&](std::uint32_t slot) {
        const qint64 position = positionOf(slot);
        positions.push_back({position, position});
    };
    // count() saturates, so a huge set always walks the filed ids.
    if (ids.count() <= qint64(m_slotsByID.size())) {
        // With 20 id and slot pairs filed, 6 ids cost 6 lookups, while 1000 ids cost one walk over
        // the 20 pairs.
        for (const IndexSet::Index id : ids) {
            const auto [from, to] = m_slotsByID.equal_range(id);
            std::for_each(from, to, found);
        }
    } else {
        for (auto entry = m_slotsByID.constBegin(); entry != m_slotsByID.constEnd(); ++entry) {
            if (ids.contains(entry.key()))
                found(entry.value());
        }
    }
    for (const std::uint32_t slot : m_wideSlots) {
        const qint64 position = positionOf(slot);
        if (labels[size_t(position)].connectedNoteIDs().intersects(ids))
            positions.push_back({position, position});
    }
    return IndexSet::fromRanges(std::move(positions));
}

std::vector<qint64> LabelIndex::positionsFiledUnder(qint64 id) const
{
    std::vector<qint64> positions;
    const auto [from, to] = m_slotsByID.equal_range(id);
    for (auto entry = from; entry != to; ++entry)
        positions.push_back(positionOf(*entry));
    return positions;
}

void LabelIndex::remove(const IndexSet& positions, const std::vector<Label>& labels)
{
    std::vector<size_t> closed;
    closed.reserve(labels.size());
    size_t k = 0;
    for (const qint64 position : positions) {
        closed.push_back(size_t(position));
        // The labels run parallel to the positions. Slots are looked up by the old positions, so
        // this has to come before the erase.
        unfileLabel(m_slotAt[size_t(position)], labels[k++]);
    }
    listedits::eraseFrom(m_slotAt, positions);
    recordShift(closed, false);
}

void LabelIndex::insert(const std::vector<size_t>& positions, const std::vector<Label>& labels)
{
    listedits::insertInto(m_slotAt, positions, [&](size_t k) { return fileLabel(labels[k]); });
    recordShift(positions, true);
    // The new slots hold their positions as of now: no shift recorded so far moves them.
    for (const size_t position : positions) {
        const std::uint32_t slot = m_slotAt[position];
        m_positionOfSlot[slot] = qint64(position);
        m_shiftsOfSlot[slot] = m_shifts.countForIndexGiven();
    }
}

void LabelIndex::recordShift(const std::vector<size_t>& places, bool opened)
{
    if (!m_shifts.record(places, opened))
        return;
    // On a fold, slots standing before the fold's start keep their stored positions and the later
    // ones take their present place. Every slot then counts from shift 0, which is right only
    // because the shifts are cleared with it.
    for (size_t position = m_shifts.foldFrom(); position < m_slotAt.size(); ++position)
        m_positionOfSlot[m_slotAt[position]] = qint64(position);
    std::fill(m_shiftsOfSlot.begin(), m_shiftsOfSlot.end(), std::uint8_t(0));
    m_shifts.clear();
}

} // namespace tdr
