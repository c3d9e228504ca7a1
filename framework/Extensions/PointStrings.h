#pragma once
// The desktop's text form of a point, in which the application's settings dictionary carries the
// scroll point: the two coordinates in braces, separated by a comma and a blank: "{12, 30.5}".
#include <QPointF>
#include <QString>

namespace tdr {

// Each coordinate in the shortest text that reads back as the same number, C locale.
QString stringFromPoint(const QPointF& point);

// Reads that form back; blanks around the parts and missing braces are allowed. Anything else,
// including a coordinate that is not a finite number, gives (0, 0).
QPointF pointFromString(const QString& text);

} // namespace tdr
