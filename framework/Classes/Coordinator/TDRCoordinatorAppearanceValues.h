#pragma once
// For the coordinator's appearance setters only (TDRCoordinatorAppearance.cpp,
// TDRCoordinatorBorders.cpp, TDRCoordinatorNoteProperties.cpp): the indexes they walk, the value
// each position takes, and the one pattern of the text-note setters whose heights can change.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Color.h"
#include "Platform/IndexSet.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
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

// A thickness the user gives is one the canvas draws (0 to 5); undo and redo put back exactly
// what a note held, a thicker border read from a document included (the note's own rule only).
inline qint64 borderThicknessToStore(qint64 thickness, const std::shared_ptr<UndoManager>& undo)
{
    if (undo && (undo->isUndoing() || undo->isRedoing()))
        return TDRNote::borderThicknessWithinBoard(thickness);
    return std::clamp<qint64>(thickness, 0, 5);
}

// Colour k, else the first; none without a list or for an empty one.
inline std::optional<Color> colorForPosition(const Colors& colors, size_t position)
{
    if (!colors)
        return std::nullopt;
    const std::optional<Color>* value = TDRCoordinator::valueForPosition(*colors, position);
    return value ? *value : std::nullopt;
}

// Text notes only: value k for the k-th note found (every kind counts), else the first. One step
// `name` (not localised, full test) whose inverse (`again`) gives each note its old value; the note
// edited in place is told through `toEditor`; a board reload when asked; the stacks below follow
// the height changes. No values or no indexes: nothing. Answers whether it ran.
template <typename Value, typename ToEditor>
bool setTextNoteValues(TDRCoordinator& coordinator, const std::vector<Value>& values, const IndexSet& indexes,
                       bool reload, Value (TDRNote::*get)() const, void (TDRNote::*set)(Value),
                       void (TDRCoordinator::*again)(const std::vector<Value>&, const IndexSet&, bool),
                       const QString& name, ToEditor toEditor)
{
    if (values.empty() || indexes.isEmpty())
        return false;
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    if (!store)
        return false;
    const std::shared_ptr<UndoManager> undo = coordinator.undoManager();
    const IndexSet onBoard = indexesOnBoard(*store, indexes);
    const std::vector<DataStore::HeightInfoElement> heights = store->heightInfoOfNotes(onBoard);
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(onBoard);

    // One old value per note found, every kind: the same counting as the writes below.
    const GeometryRestore restore = registerUndoRestoringGeometry(
        coordinator, undo, *store, onBoard,
        [old = store->arrayOfNoteProperties(get, indexes), indexes, again](TDRCoordinator& target) {
            (target.*again)(old, indexes, true);
        });
    TDRCoordinator::setActionName(undo, TDRCoordinator::ActionNameTest::full, name);

    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    const qint64 editedIndex = canvas ? canvas->editedNoteIndex() : -1;
    size_t position = 0;
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        const size_t at = position++;
        if (!isTextNote(*note))
            continue;
        const Value value = *TDRCoordinator::valueForPosition(values, at);
        ((*note).*set)(value);
        if (index == editedIndex)
            toEditor(*canvas, value);
    }
    if (reload)
        coordinator.reloadBoard();
    // Also without a reload: the stacks follow whatever frames the canvas has.
    coordinator.adjustVerticalPositionsOfStackedNotes(stacks, heights);
    restore.joinStacksBelow(*store, onBoard);
    return true;
}

} // namespace tdr::appearance
