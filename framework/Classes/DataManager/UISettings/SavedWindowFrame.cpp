/*
 * Writes a window frame as four whole numbers and reads it back under strict checks. Writing
 * checks nothing, so a frame 0.4 wide is written with width 0, which savedFrame() then refuses.
 */
#include "Classes/DataManager/UISettings/SavedWindowFrame.h"

#include "Extensions/DoubleUtilities.h"
#include "Extensions/ValueTextForms.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cmath>

namespace tdr {

// The header spells the number out; this stops the build should Qt's limit differ.
static_assert(maximumSavedFrameExtent == double(QWIDGETSIZE_MAX));

namespace {

QString wholeNumberText(double value)
{
    // Fixed notation without decimals: the default format would turn 16777215 into "1.67772e+07".
    return QString::number(preciseRound(value, RoundingPrecision::unit), 'f', 0);
}

bool isWithinExtent(double value)
{
    return std::abs(value) <= maximumSavedFrameExtent;
}

} // namespace

QString savedFrameString(const QRectF& frame)
{
    return wholeNumberText(frame.x()) + QLatin1Char(' ') + wholeNumberText(frame.y()) + QLatin1Char(' ')
        + wholeNumberText(frame.width()) + QLatin1Char(' ') + wholeNumberText(frame.height());
}

std::optional<QRectF> savedFrame(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> values{};
    for (qsizetype i = 0; i < 4; ++i) {
        const std::optional<double> value = numberFromText(parts[i]);
        if (!value)
            return std::nullopt; // unreadable or not finite
        values[size_t(i)] = *value;
    }
    const auto [x, y, width, height] = values;
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    // The far edges count too: x = 16777000 and width = 1024 each fit, but the right edge,
    // 16778024, does not.
    for (double value : {x, y, width, height, x + width, y + height}) {
        if (!isWithinExtent(value))
            return std::nullopt;
    }
    return QRectF(x, y, width, height);
}

} // namespace tdr
