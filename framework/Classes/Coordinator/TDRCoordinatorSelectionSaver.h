#pragma once
// Keeps the canvas selection across an edit that renumbers notes (inserting, removing,
// reordering): stored as the notes' unique ids before the edit, selected again by those ids after
// it. Lives for the one edit that makes it; the canvas and the store must outlive it.
#include "Classes/Coordinator/TDRCoordinator.h"

namespace tdr {

class TDRCoordinator::SelectionSaver {
public:
    SelectionSaver(std::optional<IndexSet> selectedNoteIDs, TDRThoughtGroupViewCoordinatorInterface& thoughtGroupView,
                   const DataStore& dataStore)
        : m_selectedNoteIDs(std::move(selectedNoteIDs)), m_thoughtGroupView(thoughtGroupView), m_dataStore(dataStore)
    {
    }

    // A saver that has stored the canvas's selection; none without a canvas. An edit that moves
    // no note before `firstMoved` leaves a selection wholly before it where it is: nothing is kept
    // then, so restoring costs nothing.
    static std::optional<SelectionSaver> storingSelection(TDRThoughtGroupViewCoordinatorInterface* thoughtGroupView,
                                                          const DataStore& dataStore,
                                                          std::optional<qint64> firstMoved = std::nullopt);

    // The kept selection as unique ids; none when nothing was selected or nothing stored yet.
    const std::optional<IndexSet>& selectedNoteIDs() const { return m_selectedNoteIDs; }

    // Keeps the unique ids of the selected notes; none for an empty selection.
    void storeThoughtGroupNoteSelection();
    // Selects exactly the notes that still carry the kept ids; when none does (or nothing was
    // kept), the selection stays as it is.
    void restoreThoughtGroupNoteSelection() const;

private:
    std::optional<IndexSet> m_selectedNoteIDs;
    TDRThoughtGroupViewCoordinatorInterface& m_thoughtGroupView;
    const DataStore& m_dataStore;
};

} // namespace tdr
