/*
 * Keeps the renumbering of arriving notes twice over: as a list in arrival order, and as a hash
 * from old id to new id that the lookups and remappings use. All arrivals have to be appended
 * before connections are remapped or labels are carried over, because an old id not yet recorded
 * counts as a note that did not arrive.
 */
#include "Classes/Coordinator/TDRArrivingNotes.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNote.h"

namespace tdr {

void UpdatedIDs::append(qint64 oldID, qint64 newID)
{
    m_records.push_back({oldID, newID});
    // A repeated old id keeps its first new id: after (5, 20) and (5, 21), newID(5) gives 20,
    // though both records stay in the list.
    if (!m_firstNewID.contains(oldID))
        m_firstNewID.insert(oldID, newID);
}

std::optional<qint64> UpdatedIDs::newID(qint64 oldID) const
{
    const auto found = m_firstNewID.constFind(oldID);
    return found == m_firstNewID.cend() ? std::nullopt : std::optional<qint64>(*found);
}

void UpdatedIDs::remapConnections(TDRNote& note) const
{
    if (note.connectedNoteIDs().isEmpty())
        return;
    // The new sets are built aside, since the walk still reads the note's own sets.
    IndexSet connections;
    IndexSet arrows;
    const IndexSet& pointsTo = note.pointsToNoteIDs();
    const auto remap = [&](qint64 old, qint64 fresh) {
        connections.insert(fresh);
        if (pointsTo.contains(old))
            arrows.insert(fresh);
    };
    // The smaller walk: the set's ids, or the arriving ones (count() saturates, so a huge range
    // from the pasteboard always takes the second).
    const IndexSet& connected = note.connectedNoteIDs();
    if (connected.count() <= qint64(m_firstNewID.size())) {
        for (qint64 old : connected)
            if (const std::optional<qint64> fresh = newID(old))
                remap(old, *fresh);
    } else {
        for (auto entry = m_firstNewID.cbegin(); entry != m_firstNewID.cend(); ++entry)
            if (connected.contains(entry.key()))
                remap(entry.key(), entry.value());
    }
    note.setConnectedNoteIDs(connections);
    note.setPointsToNoteIDs(arrows);
}

bool UpdatedIDs::appendLabelsAmongArrivals(std::vector<Label>& labels, const std::vector<Label>& from) const
{
    bool appended = false;
    for (const Label& label : from) {
        const IndexSet& joined = label.connectedNoteIDs();
        // With exactly two ids, first() and last() both have a value and are the label's two ends.
        // Ids 3 and 7 recorded as 20 and 21 give a label joining 20 and 21.
        if (label.string().isEmpty() || joined.count() != 2)
            continue;
        const std::optional<qint64> a = newID(*joined.first());
        const std::optional<qint64> b = newID(*joined.last());
        if (!a || !b)
            continue;
        IndexSet mapped(*a);
        mapped.insert(*b);
        labels.emplace_back(label.string(), mapped);
        appended = true;
    }
    return appended;
}

} // namespace tdr
