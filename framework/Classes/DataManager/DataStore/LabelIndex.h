#pragma once
// The store's index of its labels by the notes they name, so that the labels of a few notes are
// found, taken out and put back at the cost of those labels rather than of the list. Each label
// has a slot of its own; the slots stand in the labels' order in a block list, as the labels do,
// and each note id leads to the slots of the labels naming it. Labels taken out or put back move
// their own slots and record the places they closed or opened (IndexShifts) instead of renumbering
// every later label. A label naming more than a few ids is not filed under them: it is kept aside
// and looked at by every search, so a label naming "0-9223372036854775806" costs one label.
#include "Extensions/BlockList.h"
#include "Extensions/IndexShifts.h"
#include "Extensions/Label.h"
#include "Platform/IndexSet.h"

#include <QMultiHash>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tdr {

class LabelIndex {
public:
    using Labels = BlockList<Label>;

    // Every label of the list filed, in its order.
    explicit LabelIndex(const Labels& labels);

    // The positions of the labels naming any of the ids. Looks each id up when they are fewer
    // than the ids filed, else walks the filed ids once; labels kept aside are read from the list.
    IndexSet positionsNaming(const IndexSet& ids, const Labels& labels) const;
    // The positions of the labels filed under the id, unordered.
    std::vector<qint64> positionsFiledUnder(qint64 id) const;
    // Whether some label is kept aside (names more ids than are filed).
    bool hasWideLabels() const { return !m_wideSlots.empty(); }

    // The labels at the positions (ascending, as the list was before) left the list.
    void remove(const IndexSet& positions, const std::vector<Label>& labels);
    // The labels were put in at the positions (ascending, as the list is after).
    void insert(const std::vector<size_t>& positions, const std::vector<Label>& labels);

private:
    std::uint32_t fileLabel(const Label& label);
    void unfileLabel(std::uint32_t slot, const Label& label);
    qint64 positionOf(std::uint32_t slot) const;
    void recordShift(const std::vector<size_t>& places, bool opened);

    QMultiHash<qint64, std::uint32_t> m_slotsByID; // the labels naming at most a few ids
    std::vector<std::uint32_t> m_wideSlots;        // the others, in no order
    BlockList<std::uint32_t> m_slotAt;             // by position
    std::vector<qint64> m_positionOfSlot;          // by slot, before the shifts from
    std::vector<std::uint8_t> m_shiftsOfSlot;      // by slot: this one of m_shifts on
    IndexShifts m_shifts;                          // since the positions were last folded
    std::vector<std::uint32_t> m_freeSlots;
};

} // namespace tdr
