// The menu commands that grow the selection from the notes already selected: their stacks, their
// connections, what lies in the selected shapes, and whole clusters. They only select, so they
// work on a locked board too and register nothing for undo.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <optional>

namespace tdr {

namespace {

// The start every selection command shares: an edit in place ends, then the selection is read;
// an empty one gets the refusal beep. None when the command goes no further.
std::optional<IndexSet> selectionToGrow(TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    if (!canvas || !coordinator.dataStore())
        return std::nullopt;
    if (canvas->editedNoteIndex() >= 0)
        coordinator.agnosticMakeFirstResponder(canvas->asWidget());
    IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return selection;
}

// The notes stacked below any of the notes.
IndexSet stackedBelow(const DataStore& store, const IndexSet& notes)
{
    IndexSet stacked;
    for (qint64 index : notes)
        stacked.insert(store.indexesOfNotesStackedBelowNote(index));
    return stacked;
}

void extendSelection(TDRCoordinator& coordinator, const IndexSet& found)
{
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView())
        canvas->selectNoteIndexes(found, true);
}

} // namespace

void TDRCoordinator::selectNotesStackedBelow(const void*)
{
    const std::optional<IndexSet> selection = selectionToGrow(*this);
    if (!selection)
        return;
    if (selectedNotesContainAnyBackgroundShapes()) {
        Agnostic::refuseToComply();
        return;
    }
    extendSelection(*this, stackedBelow(*dataStore(), *selection));
}

void TDRCoordinator::selectConnectedNotes(const void*)
{
    const std::optional<IndexSet> selection = selectionToGrow(*this);
    if (!selection)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    IndexSet connected;
    for (qint64 index : *selection) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
            connected.insert(indexesOfConnectedNotes(*note));
    }
    extendSelection(*this, connected);
}

void TDRCoordinator::selectShapesAndEnclosedNotes(const void*)
{
    const std::optional<IndexSet> selection = selectionToGrow(*this);
    if (!selection)
        return;
    if (!selectedNotesContainOnlyBackgroundShapes()) {
        Agnostic::refuseToComply();
        return;
    }
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    IndexSet enclosed;
    for (qint64 index : *selection) {
        // Every shape counts as magnetic here, whatever its own setting.
        if (const std::optional<IndexSet> stuck = canvas->indexesOfItemsStuckToBackgroundShape(index, true))
            enclosed.insert(*stuck);
    }
    extendSelection(*this, enclosed);
}

void TDRCoordinator::selectCurrentCluster(const void*)
{
    const std::optional<IndexSet> selection = selectionToGrow(*this);
    if (!selection)
        return;
    IndexSet cluster;
    for (qint64 index : *selection) {
        // In the set before its connections are walked, so the walk never comes back through it.
        cluster.insert(index);
        addIndexes(index, cluster);
    }
    // The stacks below the cluster come along, but what they connect to does not.
    cluster.insert(stackedBelow(*dataStore(), cluster));
    extendSelection(*this, cluster);
}

} // namespace tdr
