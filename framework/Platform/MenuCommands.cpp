/*
 * Connects QMenu signals to a responder chain. Showing a menu runs validateMenuItems(), which
 * writes enabled state, check mark and title to the actions; hiding it enables them again; a
 * triggered action goes through performMenuItem(), which validates once more before it sends. The
 * provider is called anew on show and on trigger, so no chain is kept between them.
 */
#include "Platform/MenuCommands.h"

#include "Platform/MenuItem.h"

#include <QAction>
#include <QMenu>

namespace tdr {

namespace {

// Separators, submenu entries and items without an action text are left as they are.
bool carriesAction(const QAction& item) { return !item.isSeparator() && !item.menu() && !validatedItem(item).action.isEmpty(); }

CommandSender senderOf(const QAction& item)
{
    const ValidatedUserInterfaceItem validated = validatedItem(item);
    return CommandSender{.kind = CommandSender::Kind::menuItem, .tag = validated.tag, .payload = item.data()};
}

} // namespace

// "Cut & Paste" becomes "Cut && Paste".
QString menuItemText(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void validateMenuItems(QMenu& menu, const ResponderChain& chain)
{
    for (QAction* action : menu.actions()) {
        if (!carriesAction(*action))
            continue;
        ValidatedUserInterfaceItem item = validatedItem(*action);
        // validate() may change the item's title and state, so the old title is kept to touch the
        // action's text only when it differs.
        const QString titleBefore = item.title;
        action->setEnabled(chain.validate(item));
        if (action->isCheckable())
            action->setChecked(item.state == ValidatedUserInterfaceItem::State::on);
        if (item.title != titleBefore) {
            setMenuItemTitle(*action, item.title);
            action->setText(menuItemText(item.title));
        }
    }
}

bool performMenuItem(QAction& item, const ResponderChain& chain)
{
    ValidatedUserInterfaceItem validated = validatedItem(item);
    if (!chain.validate(validated))
        return false;
    return chain.sendAction(validated.action, senderOf(item));
}

void attachMenuToResponderChain(QMenu& menu, ResponderChainProvider provider)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, provider] { validateMenuItems(menu, provider()); });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] {
        for (QAction* action : menu.actions())
            if (carriesAction(*action))
                action->setEnabled(true);
    });
    QObject::connect(&menu, &QMenu::triggered, &menu, [&menu, provider](QAction* action) {
        // Items of a submenu reach the submenu's own connection as well; each menu sends its own.
        if (action && menu.actions().contains(action) && carriesAction(*action))
            performMenuItem(*action, provider());
    });
}

} // namespace tdr
