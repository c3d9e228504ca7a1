// What the coordinator tells the window and asks of it.
#include "MainWindow/ORLMainWindowController.h"

#include "MainWindow/ORLContextualMenu.h"
#include "Platform/MenuCommands.h"

#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> ORLMainWindowController::contextualMenuFor(TDRCoordinator&, TDRThoughtGroupView&,
                                                                  const IndexSet&, const QContextMenuEvent&)
{
    std::unique_ptr<QMenu> menu = makeContextualMenu(*this);
    if (!menu)
        return nullptr;
    // Its items validate and perform through this window's chain, as long as the window lives.
    const std::weak_ptr<WindowController> weakSelf = weak_from_this();
    attachMenuToResponderChain(*menu, [weakSelf] {
        const std::shared_ptr<WindowController> self = weakSelf.lock();
        return self ? self->responderChain() : ResponderChain();
    });
    return menu;
}

void ORLMainWindowController::coordinatorDidUpdateNotesCount(TDRCoordinator&) { updateNotesCount(); }

void ORLMainWindowController::importAndSplitFor(TDRCoordinator&, const QString&, QPointF)
{
    // The import-and-split sheet opens here once it exists.
}

void ORLMainWindowController::createNewNoteStyleFrom(TDRCoordinator&, const std::shared_ptr<TDRNote>&)
{
    // The new-note-style sheet opens here once it exists.
}

void ORLMainWindowController::redefine(TDRCoordinator&, const QVariantMap&, const std::shared_ptr<TDRNote>&)
{
    // The redefine-note-style sheet opens here once it exists.
}

bool ORLMainWindowController::editLabelConnectingNoteAt(TDRCoordinator&, qint64, qint64)
{
    // The label sheet opens here once it exists; until then nothing takes care of the label.
    return false;
}

} // namespace tdr
