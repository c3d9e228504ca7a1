#pragma once
// For the coordinator's appearance setters only (TDRCoordinatorAppearance.cpp,
// TDRCoordinatorBorders.cpp): the indexes they walk and the colour each position takes.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"

#include <optional>
#include <vector>

namespace tdr::appearance {

using Colors = std::optional<std::vector<std::optional<Color>>>;

inline bool isTextNote(const TDRNote& note)
{
    return note.itemType() == TDRNote::NoteType::item && !note.image();
}

// Only indexes that can hold a note are walked, so a huge set costs no more than the board;
// indexes past the board come last in the set, so every other keeps its position.
inline IndexSet indexesOnBoard(const DataStore& store, const IndexSet& indexes)
{
    const qint64 count = qint64(store.notes().size());
    return count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
}

// Colour k, else the first; none without a list or for an empty one.
inline std::optional<Color> colorForPosition(const Colors& colors, size_t position)
{
    if (!colors)
        return std::nullopt;
    const std::optional<Color>* value = TDRCoordinator::valueForPosition(*colors, position);
    return value ? *value : std::nullopt;
}

} // namespace tdr::appearance
