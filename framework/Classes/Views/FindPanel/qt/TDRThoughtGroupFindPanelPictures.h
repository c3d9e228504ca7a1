#pragma once
// The find panel's pictures, drawn from the framework's SVG resources at their own size:
// "FindLoopForwards", "FindLoopBackwards" and "pencil". A null pixmap for any other name.
#include <QPixmap>
#include <QString>

namespace tdr {

QPixmap findPanelPicture(const QString& name);

} // namespace tdr
