#pragma once
// What reading a document puts right in its notes before they reach the data store, so that every
// document that opens can be saved again and shows every note.
#include "Extensions/BlockList.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace tdr {

class IndexSet;
class NoteFittingAdjustments;
class TDRNote;

namespace DocumentNotesRepair {

// Gives a fresh unique id to every note whose id is unassigned (negative: missing or unreadable
// in the file) or was already taken by a note before it in the list, so no two notes share one
// (the writer refuses boards that do). References to a repeated id keep naming its first holder,
// but for the recorded stacks (reassignRepeatedIDsInStacks).
// Fresh ids count up from one above the highest id kept; once the largest id is reached they are
// the lowest ids no note uses. Logs one warning naming the new ids when any note was renumbered.
// Returns the new ids.
IndexSet renumberRepeatedUniqueIDs(const std::vector<std::shared_ptr<TDRNote>>& notes);

// A note renumbered because a note before it held its id: that id, as the file gives it.
struct RenumberedNote {
    qint64 fileID = -1;
    std::shared_ptr<TDRNote> note;
};

// The ids of the notes in order, taken before renumbering, to tell afterwards which were renumbered.
std::vector<qint64> uniqueIDs(const std::vector<std::shared_ptr<TDRNote>>& notes);
// The notes whose id was repeated (not unassigned) and is no longer what `idsBefore` holds.
std::vector<RenumberedNote> renumberedNotes(const std::vector<qint64>& idsBefore,
                                            const std::vector<std::shared_ptr<TDRNote>>& notes);

// A recorded stack names its notes by id; where it names a repeated id, it meant the holder of
// that id that lies in its column: the one nearest the other members sideways (then by left edge,
// then vertically). The first holder keeps it when the other members tell nothing.
void reassignRepeatedIDsInStacks(NoteFittingAdjustments& adjustments,
                                 const BlockList<std::shared_ptr<TDRNote>>& notes,
                                 const std::vector<RenumberedNote>& renumbered);

// When any note lies left of x = 0 or above y = 0, moves every note right and down by the same
// amounts, so that the leftmost lies at x = 0 and the topmost at y = 0; a board with no negative
// coordinates keeps its positions exactly. Positions stay within the board.
void shiftToNonNegativeCoordinates(const std::vector<std::shared_ptr<TDRNote>>& notes);

} // namespace DocumentNotesRepair

} // namespace tdr
