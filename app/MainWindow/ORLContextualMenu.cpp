// Stand-in: the board's contextual menu has no items yet.
#include "MainWindow/ORLContextualMenu.h"

#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> makeContextualMenu(ORLMainWindowController&) { return std::make_unique<QMenu>(); }

} // namespace tdr
