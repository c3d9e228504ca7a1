/*
 * Formats a date through ICU and copies the UTF-16 result into a QString, falling back to Qt's
 * short format when ICU yields no formatter.
 */
#include "Extensions/DateTimeFormatting.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace tdr {

QString mediumDateShortTimeString(const QDateTime& dateTime, const QLocale& locale)
{
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale));
    if (!format)
        return QLocale(locale).toString(dateTime, QLocale::ShortFormat);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch too, so the value passes unscaled, without the
    // QDateTime's own time zone.
    format->format(static_cast<UDate>(dateTime.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace tdr
