#pragma once
// What reading a document puts right in its notes before they reach the data store, so that every
// document that opens can be saved again and shows every note.
#include <QtGlobal>

#include <memory>
#include <vector>

namespace tdr {

class IndexSet;
class TDRNote;

namespace DocumentNotesRepair {

// Gives a fresh unique id to every note whose id is unassigned (negative: missing or unreadable
// in the file) or was already taken by a note before it in the list, so no two notes share one
// (the writer refuses boards that do). References to a repeated id keep naming its first holder.
// Fresh ids count up from one above the highest id kept; once the largest id is reached they are
// the lowest ids no note uses. Logs one warning naming the new ids when any note was renumbered.
// Returns the new ids.
IndexSet renumberRepeatedUniqueIDs(const std::vector<std::shared_ptr<TDRNote>>& notes);

// When any note lies left of x = 0 or above y = 0, moves every note right and down by the same
// amounts, so that the leftmost lies at x = 0 and the topmost at y = 0; a board with no negative
// coordinates keeps its positions exactly. Positions stay within the board.
void shiftToNonNegativeCoordinates(const std::vector<std::shared_ptr<TDRNote>>& notes);

} // namespace DocumentNotesRepair

} // namespace tdr
