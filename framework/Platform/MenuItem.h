#pragma once
// A menu item (a QAction) that carries what validation and commands read of it: the text of the
// action it sends ("copy:", "insertDateAndTime"), an integer tag that tells items of one action
// apart, and its title as it reads (the QAction's text doubles '&' so none marks a shortcut key).
#include "Platform/ValidatedUserInterfaceItem.h"

#include <QString>

class QAction;

namespace tdr {

void setMenuItemAction(QAction& item, const QString& action);
void setMenuItemTag(QAction& item, qint64 tag);
void setMenuItemTitle(QAction& item, const QString& title);

// The item as validation and its command see it: a menu item with its action, tag and title (the
// QAction's text when no title was set).
ValidatedUserInterfaceItem validatedItem(const QAction& item);

} // namespace tdr
