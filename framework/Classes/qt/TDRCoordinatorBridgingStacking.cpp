// The application's forms of stacking and gap closing: number and point lists in, converted, and
// handed to the operation named.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/qt/BridgedValues.h"

namespace tdr {

void TDRCoordinator::bridgedStackNotes(const std::optional<IndexSet>& notes, qint64 belowNoteAt,
                                       const std::optional<QVariantList>& ordered)
{
    stackNotes(notes.value_or(IndexSet()), belowNoteAt, bridged::integers(ordered));
}

void TDRCoordinator::bridgedAdjustStackedPositionsForNotesBeingRemoved(const std::optional<IndexSet>& indexes,
                                                                       const std::optional<QVariantList>& newPositions,
                                                                       bool reload)
{
    adjustStackedPositionsForNotesBeingRemoved(indexes.value_or(IndexSet()), bridged::points(newPositions), reload);
}

} // namespace tdr
