#pragma once
// Menus over a responder chain. Each item is a QAction carrying its action text, tag and title
// (MenuItem.h) and, as its represented object, its data(). Before a menu shows, each of its items
// is validated against the chain of that moment: enabled or not, its check mark (checkable items
// only) and its title. Choosing an item, by the menu or through its shortcut, validates it again
// against the chain of that moment and sends its action only when it may be chosen; so a shortcut
// never does what its item would not allow, whatever state the menu was last shown in. While a
// menu is closed its items stay enabled, so their shortcuts reach that check.
#include "Platform/Responder.h"

#include <functional>

class QAction;
class QMenu;

namespace tdr {

using ResponderChainProvider = std::function<ResponderChain()>;

// The item's title as a QAction text: '&' doubled, so none marks a shortcut key.
QString menuItemText(const QString& title);

// Validates every item of the menu that carries an action (submenus are validated as they open).
void validateMenuItems(QMenu& menu, const ResponderChain& chain);

// Validates the item and, when it may be chosen, sends its action with the item as sender.
// Answers whether the action was performed.
bool performMenuItem(QAction& item, const ResponderChain& chain);

// Validates the menu's items each time it is about to show, enables them again when it hides, and
// performs each item chosen; `provider` builds the chain at each of those moments.
void attachMenuToResponderChain(QMenu& menu, ResponderChainProvider provider);

} // namespace tdr
