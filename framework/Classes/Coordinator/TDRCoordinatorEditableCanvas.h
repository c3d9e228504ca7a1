#pragma once
// The start the editing commands share: a board that takes edits, else the refusal beep.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

// The canvas when there is a board and it takes edits; none otherwise, after the refusal beep
// when the board is locked.
inline TDRThoughtGroupViewCoordinatorInterface* editableCanvas(const TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    if (!canvas || !coordinator.dataStore())
        return nullptr;
    if (!canvas->isEditable()) {
        Agnostic::refuseToComply();
        return nullptr;
    }
    return canvas;
}

} // namespace tdr
