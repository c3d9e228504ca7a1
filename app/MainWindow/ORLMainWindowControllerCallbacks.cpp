// What the coordinator tells the window and asks of it.
#include "MainWindow/ORLMainWindowController.h"

#include "Document/ORLMainDocument.h"
#include "MainWindow/ORLContextualMenu.h"
#include "Platform/MenuCommands.h"
#include "Support/HXRunAlertPanel.h"

#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> ORLMainWindowController::contextualMenuFor(TDRCoordinator&, TDRThoughtGroupView&,
                                                                  const IndexSet&, const QContextMenuEvent&)
{
    // Its items validate and perform through this window's chain, as long as the window lives.
    const std::weak_ptr<WindowController> weakSelf = weak_from_this();
    std::unique_ptr<QMenu> menu = makeContextualMenu([weakSelf] {
        const std::shared_ptr<WindowController> self = weakSelf.lock();
        return self ? self->responderChain() : ResponderChain();
    });
    const ORLMainDocument* document = mainDocument();
    updateContextualApplyNoteStyleMenu(*menu, document ? std::optional(document->noteStyles()) : std::nullopt);
    return menu;
}

void ORLMainWindowController::coordinatorDidUpdateNotesCount(TDRCoordinator&) { updateNotesCount(); }

void ORLMainWindowController::alertRefusal(TDRCoordinator&, const QString& title, const QString& message)
{
    HXRunAlertPanel(title, message);
}

// The sheets' callbacks are in ORLMainWindowControllerSheets.cpp, ...NoteStyles.cpp and ...ImportText.cpp.

} // namespace tdr
