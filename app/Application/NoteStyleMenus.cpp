/*
 * Rebuilds the note-style menus from a list of style dictionaries, emptying each menu before
 * filling it again. Both fill functions sort the styles by name and give each item its action,
 * title and whole dictionary, so a command can read its style from the item. The menu bar variant
 * finds the three submenus by object name and passes them on to the main fill. A missing list and
 * an empty one are treated alike.
 */
#include "Application/NoteStyleMenus.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Platform/MenuCommands.h"
#include "Platform/MenuItem.h"
#include "Support/AppLocalize.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace tdr {

namespace {

// A value that is not a map, or a map without a name, gives an empty string, which sorts before
// every real name.
QString styleName(const QVariant& style) { return style.toMap().value(QLatin1String(NoteStyleKey::name)).toString(); }

// The menu is made the item's parent, and emptyMenu relies on that to know which items it may
// delete.
QAction* addItem(QMenu& menu, const QString& title, const QString& action, const QVariant& representedObject = {})
{
    auto* item = new QAction(menuItemText(title), &menu);
    setMenuItemAction(*item, action);
    setMenuItemTitle(*item, title);
    item->setData(representedObject);
    menu.addAction(item);
    return item;
}

QAction* addDefaultNoteStyleItem(QMenu& menu)
{
    return addItem(menu, appLocalized("Default Note Style"), QStringLiteral("applyDefaultNoteStyle:"));
}

void addNoStylesItem(QMenu& menu)
{
    // No action: the chain never enables it.
    auto* item = new QAction(menuItemText(appLocalized("No Note Styles Defined")), &menu);
    item->setEnabled(false);
    menu.addAction(item);
}

// Ctrl+Alt and the shortcut's text; none for an empty text or one that names no key.
QKeySequence styleKeyEquivalent(const QVariantMap& style)
{
    // The stored text supplies only the key: "Shift+F" becomes Ctrl+Alt+F, as its own modifiers
    // are dropped at the end.
    const QString shortcut = style.value(QLatin1String(NoteStyleKey::keyboardShortcut)).toString();
    if (shortcut.isEmpty())
        return {};
    const QKeySequence key = QKeySequence::fromString(shortcut);
    // A sequence of several chords, such as "A, B" with a count of 2, gets no shortcut.
    if (key.count() != 1)
        return {};
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key[0].key()));
}

// Takes every item out; they go when control returns to the event loop, since the menu may be
// rebuilt from inside one of its own items' commands.
void emptyMenu(QMenu& menu)
{
    // actions() returns the list by value, so removing items does not disturb the loop.
    for (QAction* action : menu.actions()) {
        menu.removeAction(action);
        // Separators made by addSeparator belong to the menu and are deleted too; an action owned
        // elsewhere is only taken out.
        if (action->parent() == &menu)
            action->deleteLater();
    }
}

} // namespace

QVariantList noteStylesSortedByName(const QVariantList& styles)
{
    QVariantList sorted = styles;
    // QString's < compares code units, so case matters: "Zebra" comes before "apple".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QVariant& a, const QVariant& b) { return styleName(a) < styleName(b); });
    return sorted;
}

QString noteStyleMenuTitle(const QVariantMap& style)
{
    // Only the title gets the fallback; sorting uses the stored name, so an untitled style comes
    // first, not under U.
    const QString name = style.value(QLatin1String(NoteStyleKey::name)).toString();
    return name.isEmpty() ? appLocalized("Untitled Note Style") : name;
}

void fillNoteStyleMenus(QMenu& applyMenu, QMenu& deleteMenu, QMenu& redefineMenu,
                        const std::optional<QVariantList>& styles)
{
    emptyMenu(applyMenu);
    emptyMenu(deleteMenu);
    emptyMenu(redefineMenu);
    addDefaultNoteStyleItem(applyMenu)->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
    // Leaving before the separator is added keeps the apply menu from ending in one.
    if (!styles || styles->isEmpty()) {
        addNoStylesItem(deleteMenu);
        addNoStylesItem(redefineMenu);
        return;
    }
    applyMenu.addSeparator();
    for (const QVariant& entry : noteStylesSortedByName(*styles)) {
        const QVariantMap style = entry.toMap();
        const QString title = noteStyleMenuTitle(style);
        addItem(applyMenu, title, QStringLiteral("applyNoteStyle:"), style)->setShortcut(styleKeyEquivalent(style));
        // The pattern is localised before the title goes in, so a style named "Idea" gives "Delete
        // Idea" in English.
        addItem(deleteMenu, appLocalized("Delete %1").arg(title), QStringLiteral("deleteNoteStyle:"), style);
        addItem(redefineMenu, appLocalized("Redefine %1").arg(title), QStringLiteral("redefineNoteStyleFromSelection:"),
                style);
    }
}

void fillContextualApplyNoteStyleMenu(QMenu& applyMenu, const std::optional<QVariantList>& styles)
{
    emptyMenu(applyMenu);
    addDefaultNoteStyleItem(applyMenu);
    if (!styles || styles->isEmpty())
        return;
    applyMenu.addSeparator();
    for (const QVariant& entry : noteStylesSortedByName(*styles)) {
        const QVariantMap style = entry.toMap();
        addItem(applyMenu, noteStyleMenuTitle(style), QStringLiteral("applyNoteStyle:"), style);
    }
}

bool updateNoteStyleMenus(QMenuBar& menuBar, const std::optional<QVariantList>& styles)
{
    // findChild searches the whole tree under the menu bar, so the submenus are found inside the
    // Format menu.
    QMenu* apply = menuBar.findChild<QMenu*>(QLatin1String(applyNoteStyleMenuName));
    QMenu* remove = menuBar.findChild<QMenu*>(QLatin1String(deleteNoteStyleMenuName));
    QMenu* redefine = menuBar.findChild<QMenu*>(QLatin1String(redefineNoteStyleMenuName));
    // Checked before anything is emptied, so a menu bar lacking one submenu keeps the others as
    // they were.
    if (!apply || !remove || !redefine)
        return false;
    fillNoteStyleMenus(*apply, *remove, *redefine, styles);
    return true;
}

} // namespace tdr
