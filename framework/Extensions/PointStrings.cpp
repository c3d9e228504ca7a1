/*
 * Formats a point as braced text and reads it back, falling back to the origin instead of
 * reporting failure, so a caller can't tell bad text from a genuine (0, 0).
 */
#include "Extensions/PointStrings.h"

#include "Extensions/ValueTextForms.h"

#include <QLocale>
#include <QStringList>

#include <optional>

namespace tdr {

namespace {
QString coordinateText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString stringFromPoint(const QPointF& point)
{
    return QLatin1Char('{') + coordinateText(point.x()) + QStringLiteral(", ") + coordinateText(point.y())
        + QLatin1Char('}');
}

QPointF pointFromString(const QString& text)
{
    QString inner = text.trimmed();
    if (inner.startsWith(QLatin1Char('{')) && inner.endsWith(QLatin1Char('}')))
        inner = inner.mid(1, inner.size() - 2);
    // Empty parts are kept, so "{1,,2}" splits into three parts and gives (0, 0), not (1, 2).
    const QStringList parts = inner.split(QLatin1Char(','));
    if (parts.size() != 2)
        return QPointF();
    const std::optional<double> x = numberFromText(parts[0].trimmed());
    const std::optional<double> y = numberFromText(parts[1].trimmed());
    if (!x || !y)
        return QPointF();
    return QPointF(*x, *y);
}

} // namespace tdr
