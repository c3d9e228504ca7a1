#pragma once
// The connection labels that go with notes put on a pasteboard (a copy, a drag): those all of whose
// notes go too, the only ones a paste or a drop of them keeps. Found through the store's index of
// its labels by the notes they name, so a few notes of a large board cost their own labels, not
// every label of the board.
#include "Extensions/Label.h"

#include <vector>

namespace tdr {

class DataStore;
class IndexSet;

// Copies of the labels of the store, in its order, whose ids all name notes at the indexes.
std::vector<Label> labelsAmongNotes(DataStore& store, const IndexSet& indexes);

} // namespace tdr
