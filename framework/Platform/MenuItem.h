#pragma once
// A menu item as commands and validation see it: a QAction that carries the text of the action it
// sends ("copy:", "insertDateAndTime") and an integer tag that tells items of one action apart.
#include <QByteArray>

class QAction;
class QObject;

namespace tdr {

// The action text; empty for an item without one or an object that is no menu item.
QByteArray menuItemAction(const QObject* item);
void setMenuItemAction(QAction& item, const QByteArray& action);

// 0 unless set; 0 for an object that is no menu item.
int menuItemTag(const QObject* item);
void setMenuItemTag(QAction& item, int tag);

// Whether a command's sender is a menu item.
bool isMenuItem(const QObject* sender);

} // namespace tdr
