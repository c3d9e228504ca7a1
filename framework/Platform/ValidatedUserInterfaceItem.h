#pragma once
// A menu item or another control as menu validation and the commands it sends see it: the action
// (its selector text, "strikethrough:"), an integer tag, the title, whether it is a menu item,
// the check state, which validation sets on menu items only, and a menu item's represented
// object (a note style, for the items that apply one).
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace tdr {

struct ValidatedUserInterfaceItem {
    enum class State { off, on, mixed };

    QString action = QString();
    qint64 tag = 0;
    QString title = QString();
    bool isMenuItem = true;
    State state = State::off;
    QVariant representedObject = QVariant();
};

} // namespace tdr
