#pragma once
// The board's contextual menu (`contextualMenu`): the contextual note commands ("New Note", "New
// Connected Note", the background shape, copy and paste, each the contextual-menu form of its
// command) and the "Apply Note Style" submenu. Its items send their actions through the window's
// responder chain and are validated as the menu opens; none carries a key equivalent.
#include "Platform/MenuCommands.h"

#include <QVariantList>

#include <memory>
#include <optional>

class QMenu;

namespace tdr {

// A new menu; its apply submenu holds only "Default Note Style" until it is updated.
std::unique_ptr<QMenu> makeContextualMenu(ResponderChainProvider provider);

// The menu's "Apply Note Style" submenu (object name "applyNoteStyleMenu"); null for another menu.
QMenu* contextualApplyNoteStyleMenu(QMenu& contextualMenu);

// Fills the apply submenu afresh from the document's style dictionaries (none without a document):
// "Default Note Style", then, with styles, a separator and the styles by name.
void updateContextualApplyNoteStyleMenu(QMenu& contextualMenu, const std::optional<QVariantList>& styles);

} // namespace tdr
