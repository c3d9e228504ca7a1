#pragma once
// A date and time as the user's locale writes it in the medium date style and the short time
// style ("Jan 5, 2024, 3:04 PM" in American English). Qt has no medium style, so ICU formats it,
// in ICU's default time zone (the system's, or TZ).
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tdr {

QString mediumDateShortTimeString(const QDateTime& dateTime, const QLocale& locale = QLocale());

} // namespace tdr
