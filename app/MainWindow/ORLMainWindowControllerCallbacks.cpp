// What the coordinator tells the window and asks of it.
#include "MainWindow/ORLMainWindowController.h"

#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> ORLMainWindowController::contextualMenuFor(TDRCoordinator&, TDRThoughtGroupView&,
                                                                  const IndexSet&, const QContextMenuEvent&)
{
    // The board's contextual menu is made here once the window's commands exist; none until then.
    return nullptr;
}

void ORLMainWindowController::coordinatorDidUpdateNotesCount(TDRCoordinator&) { updateNotesCount(); }

// The sheets' callbacks are in ORLMainWindowControllerSheets.cpp, ...NoteStyles.cpp and ...ImportText.cpp.

} // namespace tdr
