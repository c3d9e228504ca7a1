/*
 * Writes a byte count in the largest 1024-based unit that fits, adding decimals until the rounded
 * figure is no longer whole.
 */
#include "Platform/DataSizeText.h"

#include <QLocale>

#include <cmath>

namespace tdr {

QString dataSizeText(qint64 bytes)
{
    const QLocale locale;
    qint64 unit = 1;
    // Stops at 2^60, as another factor of 1024 would overflow qint64.
    while (unit <= (qint64(1) << 50) && bytes >= unit * 1024)
        unit *= 1024;
    // Qt writes every count of bytes in the plural ("1 bytes").
    const auto inBytes = [&] {
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(locale.toString(bytes));
    };
    if (unit == 1)
        return inBytes();
    if (bytes % unit == 0)
        return locale.formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
    const double units = double(bytes) / double(unit);
    for (int decimals = 1; decimals <= 3; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const double shown = std::round(units * scale) / scale;
        // 1075 bytes are about 1.0498 units: one decimal rounds to 1.0, which is whole, so two are
        // used, 1.05.
        if (shown != std::round(shown))
            return locale.formattedDataSize(bytes, decimals, QLocale::DataSizeTraditionalFormat);
    }
    return inBytes();
}

} // namespace tdr
