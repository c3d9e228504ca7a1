#include "Classes/Coordinator/TDRArrivingNotes.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNote.h"

namespace tdr {

void UpdatedIDs::append(qint64 oldID, qint64 newID)
{
    m_records.push_back({oldID, newID});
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
    IndexSet connections;
    IndexSet arrows;
    const IndexSet& pointsTo = note.pointsToNoteIDs();
    for (qint64 old : note.connectedNoteIDs()) {
        const std::optional<qint64> fresh = newID(old);
        if (!fresh)
            continue;
        connections.insert(*fresh);
        if (pointsTo.contains(old))
            arrows.insert(*fresh);
    }
    note.setConnectedNoteIDs(connections);
    note.setPointsToNoteIDs(arrows);
}

bool UpdatedIDs::appendLabelsAmongArrivals(std::vector<Label>& labels, const std::vector<Label>& from) const
{
    bool appended = false;
    for (const Label& label : from) {
        const IndexSet& joined = label.connectedNoteIDs();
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
