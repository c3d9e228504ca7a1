// The string utilities that read or write numbers in text.
#include "Extensions/StringUtilities.h"

#include "Extensions/CharacterClasses.h"

#include <QRegularExpression>
#include <QSizeF>

#include <charconv>
#include <cmath>

namespace tdr {

namespace {
// A whole decimal number in the C locale; a leading "+" is allowed. Non-finite or unreadable: 0.
double readDoubleOrZero(QStringView part)
{
    if (part.startsWith(QLatin1Char('+'))) {
        part = part.sliced(1);
        if (part.startsWith(QLatin1Char('-')))
            return 0.0;
    }
    QByteArray bytes;
    bytes.reserve(part.size());
    for (QChar c : part) {
        if (c.unicode() >= 0x80)
            return 0.0;
        bytes.append(char(c.unicode()));
    }
    double value = 0.0;
    const char* end = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return 0.0;
    return value;
}

} // namespace

void appendOrIncrementNumber(QString& text)
{
    // Unicode digits match, as in the platform's expressions; only ASCII digits then read.
    static const QRegularExpression trailingNumber(QStringLiteral(R"(\((\d+)\)$)"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = trailingNumber.match(text);
    if (!match.hasMatch()) {
        text += QStringLiteral(" (1)");
        return;
    }
    bool readable = false; // ASCII digits only read, as with the platform's integer reader
    const qlonglong number = match.capturedView(1).toLongLong(&readable);
    qlonglong next = 0;
    if (!readable || __builtin_add_overflow(number, 1, &next))
        return; // too large to read or to increment: the name stays as it is
    text.replace(match.capturedStart(1), match.capturedLength(1), QString::number(next));
}

QSizeF asSize(const QString& text)
{
    QString compact = text;
    compact.removeIf([](QChar c) { return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(' '); });
    const QList<QStringView> parts = QStringView(compact).split(QLatin1Char(','));
    if (parts.size() != 2)
        return QSizeF(0.0, 0.0);
    return QSizeF(readDoubleOrZero(parts[0]), readDoubleOrZero(parts[1]));
}

std::optional<QByteArray> fromHexadecimalToData(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    int pending = -1; // the first digit of a run not yet written
    for (QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0) {
            if (pending >= 0)
                bytes.append(char(pending));
            pending = -1;
        } else if (pending < 0) {
            pending = digit;
        } else {
            bytes.append(char(pending * 16 + digit));
            pending = -1;
        }
    }
    if (pending >= 0)
        bytes.append(char(pending));
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace tdr
