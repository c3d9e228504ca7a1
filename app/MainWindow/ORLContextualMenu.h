#pragma once
// The board's contextual menu.
#include <memory>

class QMenu;

namespace tdr {

class ORLMainWindowController;

// A new contextual menu for the window's board, its apply-style submenu brought up to date. The
// caller attaches it to the window's responder chain.
// Stand-in: an empty menu until the menu's items are built.
std::unique_ptr<QMenu> makeContextualMenu(ORLMainWindowController& controller);

} // namespace tdr
