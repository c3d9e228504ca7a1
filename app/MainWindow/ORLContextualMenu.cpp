#include "MainWindow/ORLContextualMenu.h"

#include "Application/NoteStyleMenus.h"
#include "Platform/MenuItem.h"
#include "Support/AppLocalize.h"

#include <QAction>
#include <QMenu>

namespace tdr {

namespace {

void addItem(QMenu& menu, const char* action, const QString& title)
{
    auto* item = new QAction(menuItemText(title), &menu);
    setMenuItemAction(*item, QString::fromLatin1(action));
    setMenuItemTitle(*item, title);
    menu.addAction(item);
}

} // namespace

std::unique_ptr<QMenu> makeContextualMenu(ResponderChainProvider provider)
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("contextualMenu"));
    addItem(*menu, "addNewNoteFromContextualMenu:", appLocalized("New Note"));
    addItem(*menu, "addNewConnectedNoteFromContextualMenu:", appLocalized("New Connected Note"));
    // Retitled by its validation: around the selection when the click was on a selected note.
    addItem(*menu, "addNewBackgroundShapeFromContextualMenu:", appLocalized("Background Shape"));
    menu->addSeparator();
    addItem(*menu, "copyFromContextualMenu:", appLocalized("Copy"));
    addItem(*menu, "pasteFromContextualMenu:", appLocalized("Paste"));
    menu->addSeparator();
    QMenu* apply = menu->addMenu(appLocalized("Apply Note Style"));
    apply->setObjectName(QLatin1String(applyNoteStyleMenuName));
    fillContextualApplyNoteStyleMenu(*apply, std::nullopt);
    attachMenuToResponderChain(*apply, provider);
    attachMenuToResponderChain(*menu, std::move(provider));
    return menu;
}

QMenu* contextualApplyNoteStyleMenu(QMenu& contextualMenu)
{
    return contextualMenu.findChild<QMenu*>(QLatin1String(applyNoteStyleMenuName));
}

void updateContextualApplyNoteStyleMenu(QMenu& contextualMenu, const std::optional<QVariantList>& styles)
{
    if (QMenu* apply = contextualApplyNoteStyleMenu(contextualMenu))
        fillContextualApplyNoteStyleMenu(*apply, styles);
}

} // namespace tdr
