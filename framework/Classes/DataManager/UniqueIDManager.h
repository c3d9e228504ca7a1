#pragma once
// Hands out note unique ids: one counter per canvas, keyed by the canvas's id, for the life of the
// process (a counter outlives its canvas). TDRDataManager names it TDRDataManager::UniqueIDManager.
//
// A counter that was never seeded hands out 0, 1, 2, … Seeding sets it from a document, so the
// next id is one more than the highest note id, whatever the counter held before.
//
// Ids never wrap: once the counter has handed out largestUniqueID (or was seeded at it), each
// request takes the lowest id that the canvas's notes do not use (usedUniqueIDs) and that was not
// handed out since; seeding again ends that mode. Only when no id at all is left does a request
// log an error and answer -1, an unassigned id.
//
// Main thread only, like the canvases it serves.
#include "Extensions/BlockList.h"

#include <QtGlobal>
#include <limits>
#include <memory>
#include <vector>

namespace tdr {

class DataStore;
class TDRNote;
class TDRThoughtGroupViewInterface;

class UniqueIDManager {
public:
    UniqueIDManager() = delete;

    static constexpr qint64 largestUniqueID = std::numeric_limits<qint64>::max();

    // The next id for the canvas; advances its counter.
    static qint64 nextUniqueID(const TDRThoughtGroupViewInterface& canvas);

    // Seeds the canvas's counter so that the next id is highestNoteID + 1 (0 when the board has no
    // note with an id, that is for -1). A value below -1 changes nothing. Loading a board into a
    // window seeds its canvas this way, from the data store's highest note id.
    static void registerHighestUniqueID(const TDRThoughtGroupViewInterface& canvas, qint64 highestNoteID);

    // Seeds the canvas's counter from the highest unique id among the notes (-1 when there is
    // none); null entries and unassigned ids are passed over.
    static void registerNotes(const BlockList<std::shared_ptr<TDRNote>>& notes,
                              const TDRThoughtGroupViewInterface& canvas);

    // Seeds the counter of the data store's canvas from the store's notes, as registerNotes. A
    // store without a live data manager has no canvas: nothing is seeded, and an error is logged.
    static void registerUsing(const DataStore& dataStore);

private:
    // Sets the counter so the next id handed out is `next`; nothing for a negative `next`.
    static void resetUniqueIDs(qint64 soNextIs, const TDRThoughtGroupViewInterface& canvas);
};

} // namespace tdr
