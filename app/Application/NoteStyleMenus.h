#pragma once
// The note-style submenus of the main menu (apply, redefine, delete) and the apply submenu of the
// board's contextual menu, made from a document's note styles: their style dictionaries
// (NoteStyle::asBridgedDict), or none when there is no document. Each style item carries its
// dictionary as represented object (the QAction's data) and sends its action through the window's
// responder chain (no target of its own).
#include <QString>
#include <QVariantList>

#include <optional>

class QMenu;
class QMenuBar;

namespace tdr {

// The object names of the three submenus in a window's menu bar.
inline constexpr char applyNoteStyleMenuName[] = "applyNoteStyleMenu";
inline constexpr char deleteNoteStyleMenuName[] = "deleteNoteStyleMenu";
inline constexpr char redefineNoteStyleMenuName[] = "redefineNoteStyleMenu";

// The style dictionaries ordered by name ("Name"), a style without one first; equal names keep
// their order.
QVariantList noteStylesSortedByName(const QVariantList& styles);

// The title of a style's items: its name, or "Untitled Note Style" (localised) without one.
QString noteStyleMenuTitle(const QVariantMap& style);

// Empties the three menus and fills them: the apply menu starts with "Default Note Style"
// ("applyDefaultNoteStyle:", Ctrl+Alt+0); without styles the other two hold one disabled "No Note
// Styles Defined"; else, after a separator in the apply menu, one item a style in each menu by
// name: "applyNoteStyle:" (Ctrl+Alt+its shortcut when it has one), "Delete %1"
// ("deleteNoteStyle:") and "Redefine %1" ("redefineNoteStyleFromSelection:").
void fillNoteStyleMenus(QMenu& applyMenu, QMenu& deleteMenu, QMenu& redefineMenu,
                        const std::optional<QVariantList>& styles);

// The same apply items for the contextual menu, with no key equivalents: "Default Note Style",
// then, when there are styles, a separator and "applyNoteStyle:" by name.
void fillContextualApplyNoteStyleMenu(QMenu& applyMenu, const std::optional<QVariantList>& styles);

// Fills the menu bar's three note-style submenus (found by their object names); false when it has
// not all three.
bool updateNoteStyleMenus(QMenuBar& menuBar, const std::optional<QVariantList>& styles);

} // namespace tdr
