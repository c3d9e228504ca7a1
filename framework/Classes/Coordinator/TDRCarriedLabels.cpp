/*
 * Turns the note indexes into unique ids, looks up the labels that name them, and copies those
 * whose ids all lie in that set.
 */
#include "Classes/Coordinator/TDRCarriedLabels.h"

#include "Classes/DataManager/DataStore/DataStore.h"

namespace tdr {

std::vector<Label> labelsAmongNotes(DataStore& store, const IndexSet& indexes)
{
    const IndexSet ids = store.uniqueIDsOfNotes(indexes);
    std::vector<Label> among;
    for (const IndexSet::Index position : store.positionsOfLabelsNaming(ids)) {
        const Label& label = store.labels()[size_t(position)];
        // A label joining notes 3 and 9 is dropped here when only 3 goes along.
        if (ids.contains(label.connectedNoteIDs()))
            among.push_back(label);
    }
    return among;
}

} // namespace tdr
