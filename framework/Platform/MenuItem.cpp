#include "Platform/MenuItem.h"

#include <QAction>

namespace tdr {

namespace {
constexpr const char* actionProperty = "tandrelAction";
constexpr const char* tagProperty = "tandrelTag";
} // namespace

QByteArray menuItemAction(const QObject* item)
{
    return isMenuItem(item) ? item->property(actionProperty).toByteArray() : QByteArray();
}

void setMenuItemAction(QAction& item, const QByteArray& action) { item.setProperty(actionProperty, action); }

int menuItemTag(const QObject* item) { return isMenuItem(item) ? item->property(tagProperty).toInt() : 0; }

void setMenuItemTag(QAction& item, int tag) { item.setProperty(tagProperty, tag); }

bool isMenuItem(const QObject* sender) { return qobject_cast<const QAction*>(sender) != nullptr; }

} // namespace tdr
