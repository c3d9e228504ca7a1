#include "Extensions/ValueTextForms.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QUrl>

namespace tdr {

QString xmlString(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

template <>
std::optional<QUrl> fromString<QUrl>(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString xmlString(const QDateTime& date)
{
    // The C locale whatever the user's: under another one the digits may be the locale's own
    // ("٢٠٢٤"), which no other machine reads back.
    const QLocale locale = QLocale::c();
    const QDateTime local = date.toLocalTime();
    // The zone as a sign and four digits ("+0100").
    const int offset = local.offsetFromUtc();
    const QString zone = (offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + locale.toString(QTime(0, 0).addSecs(std::abs(offset)), QStringLiteral("HHmm"));
    return locale.toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + zone;
}

} // namespace tdr
