// Bringing the selected notes to the front or sending them to the back of the drawing order. The
// drawing order is the store's note order, so the notes change index; the canvas still draws every
// background shape beneath the other notes, so a shape only moves among the shapes.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Platform/Agnostic.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

void TDRCoordinator::bringToFront(const void*) { bringOrSendTo(Presentation::front); }

void TDRCoordinator::sendToBack(const void*) { bringOrSendTo(Presentation::back); }

void TDRCoordinator::bringOrSendTo(Presentation presentation)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 noteCount = qint64(store->notes().size());
    const qint64 moved = selection.count();
    // A selection naming more notes than the board holds cannot be moved (moveNotes refuses
    // indexes without a note as well).
    if (moved > noteCount)
        return;
    const IndexSet targets = presentation == Presentation::front ? IndexSet::fromRange(noteCount - moved, noteCount - 1)
                                                                 : IndexSet::fromRange(0, moved - 1);

    // The name goes on a group opened here, so it is this move's step that carries it (named
    // before the move, whatever the undo state), never the step before it.
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo) {
        undo->beginUndoGrouping();
        setActionName(undo, ActionNameTest::noTest,
                      TDRLocalize::mainTableString(presentation == Presentation::front ? "Send To Front"
                                                                                       : "Send To Back"));
    }
    moveNotes(selection, targets, true);
    if (undo)
        undo->endUndoGrouping();
}

} // namespace tdr
