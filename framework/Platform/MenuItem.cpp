/*
 * Keeps a menu item's action text, tag and title as dynamic properties on its QAction and gathers
 * them, with its data(), into the value that validation reads.
 */
#include "Platform/MenuItem.h"

#include <QAction>

namespace tdr {

namespace {
constexpr const char* actionProperty = "tandrelAction";
constexpr const char* tagProperty = "tandrelTag";
constexpr const char* titleProperty = "tandrelTitle";
} // namespace

void setMenuItemAction(QAction& item, const QString& action) { item.setProperty(actionProperty, action); }

void setMenuItemTag(QAction& item, qint64 tag) { item.setProperty(tagProperty, tag); }

void setMenuItemTitle(QAction& item, const QString& title) { item.setProperty(titleProperty, title); }

ValidatedUserInterfaceItem validatedItem(const QAction& item)
{
    // An invalid variant means the title was never set, so one set to an empty text stays empty.
    // An unset tag reads as 0.
    const QVariant title = item.property(titleProperty);
    return ValidatedUserInterfaceItem{.action = item.property(actionProperty).toString(),
                                      .tag = item.property(tagProperty).toLongLong(),
                                      .title = title.isValid() ? title.toString() : item.text(),
                                      .isMenuItem = true,
                                      .representedObject = item.data()};
}

} // namespace tdr
