// Deep copies of notes: what their keyed archive gives back, made without the archive.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"

namespace tdr {

std::optional<DataStore::Notes> DataStore::deepCopy(const Notes& notes)
{
    // The archive of a large board took most of a save; a copy made field by field gives the same
    // notes (archiveRoundTripCopy) and shares the pictures as the archive did.
    Notes copies;
    copies.reserve(notes.size());
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (note)
            copies.push_back(archiveRoundTripCopy(*note));
    }
    if (copies.empty())
        return std::nullopt;
    return copies;
}

} // namespace tdr
