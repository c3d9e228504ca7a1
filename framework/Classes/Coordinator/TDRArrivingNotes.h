#pragma once
// Notes that arrive on a board from elsewhere (a paste, a copy by dragging, a drop from another
// board) get fresh unique ids there; their connections, arrows and labels are carried over only
// among themselves, through the record of the renumbering.
#include <QHash>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace tdr {

class Label;
class TDRNote;

// One arriving note's renumbering.
struct UpdatedID {
    qint64 oldID = -1;
    qint64 newID = -1;
};

// The records in arrival order; a lookup of an old id takes the first record that has it.
class UpdatedIDs {
public:
    void append(qint64 oldID, qint64 newID);
    std::optional<qint64> newID(qint64 oldID) const;
    const std::vector<UpdatedID>& records() const { return m_records; }

    // The note's connections and arrows to arriving notes under their new ids; the others are
    // dropped. A note without connections keeps its sets as they are.
    void remapConnections(TDRNote& note) const;
    // Appends to `labels` a label for each of `from` that has text and joins exactly two
    // arriving notes, under their new ids; true when any was appended.
    bool appendLabelsAmongArrivals(std::vector<Label>& labels, const std::vector<Label>& from) const;

private:
    std::vector<UpdatedID> m_records;
    QHash<qint64, qint64> m_firstNewID;
};

} // namespace tdr
