/*
 * Formats a byte count in the default locale, with one decimal unless its largest fitting unit
 * divides it evenly: 1536 leaves 512 over 1024, so it gets one.
 */
#include "Extensions/DataSizeText.h"

#include <QLocale>

namespace tdr {

QString dataSizeText(qint64 bytes)
{
    qint64 unit = 1;
    while (unit <= (qint64(1) << 50) && bytes >= unit * 1024)
        unit *= 1024;
    return QLocale().formattedDataSize(bytes, bytes % unit == 0 ? 0 : 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace tdr
