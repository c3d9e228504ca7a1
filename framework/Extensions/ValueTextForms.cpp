#include "Extensions/ValueTextForms.h"

#include "Platform/ValueTextBuilder.h"

#include <QPointF>
#include <QSizeF>
#include <QVarLengthArray>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace tdr {

namespace {
// strtod in the C locale, whatever locale the process runs in.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}
} // namespace

std::optional<double> numberFromText(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QVarLengthArray<char, 64> bytes(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // strtod would skip leading white space and stop at a NUL; neither belongs to a number.
        if (c == 0 || c > 0x7f || (i == 0 && std::isspace(static_cast<unsigned char>(c))))
            return std::nullopt;
        bytes[i] = char(c);
    }
    bytes[text.size()] = '\0';
    char* end = nullptr;
    const double value = strtod_l(bytes.data(), &end, cLocale());
    if (end != bytes.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> integerFromText(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Accumulate towards the negative side so the smallest value fits too.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value))
            return std::nullopt;
    }
    if (!negative) {
        if (value == std::numeric_limits<long long>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

QString xmlString(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

namespace {
double roundedForText(double value, RoundingPrecision precision)
{
    const double rounded = preciseRound(value, precision);
    // Scaling a huge finite value can overflow; such a value has no decimals to round anyway.
    if (!std::isfinite(rounded) && std::isfinite(value))
        return value;
    // A negative zero (or a small negative value rounded to zero) is written "0.0".
    return rounded == 0.0 ? 0.0 : rounded;
}

QString pairText(double first, double second, RoundingPrecision precision)
{
    ValueTextBuilder text;
    text.appendNumber(roundedForText(first, precision));
    text.append(',');
    text.appendNumber(roundedForText(second, precision));
    return text.toString();
}
} // namespace

QString xmlString(double value, RoundingPrecision precision)
{
    return numberText(roundedForText(value, precision));
}

double readBackXmlNumber(double value, RoundingPrecision precision)
{
    // The text is the shortest that reads back as the rounded value; a number that is not finite
    // is written "nan" or "inf", which reads as unreadable: 0.
    const double rounded = roundedForText(value, precision);
    return std::isfinite(rounded) ? rounded : 0.0;
}

QString xmlString(const QPointF& point, RoundingPrecision precision)
{
    return pairText(point.x(), point.y(), precision);
}

QString xmlString(const QSizeF& size, RoundingPrecision precision)
{
    return pairText(size.width(), size.height(), precision);
}

QString xmlString(NSRange range)
{
    if (range.location < 0 || range.length < 0)
        return QStringLiteral("0,0");
    ValueTextBuilder text;
    text.appendInteger(range.location);
    text.append(',');
    text.appendInteger(range.length);
    return text.toString();
}

namespace {
template <typename Int>
std::optional<Int> integerOrZero(const QString& text)
{
    const auto value = integerFromText(text);
    if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max())
        return Int(0);
    return Int(*value);
}

// Exactly two comma-separated parts, each read as a double with 0 for an unreadable part.
std::pair<double, double> numberPair(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || text.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return {0.0, 0.0};
    const QStringView view(text);
    return {numberFromText(view.left(comma)).value_or(0.0), numberFromText(view.mid(comma + 1)).value_or(0.0)};
}
} // namespace

template <>
std::optional<int> fromString<int>(const QString& text)
{
    return integerOrZero<int>(text);
}

template <>
std::optional<long> fromString<long>(const QString& text)
{
    return integerOrZero<long>(text);
}

template <>
std::optional<long long> fromString<long long>(const QString& text)
{
    return integerOrZero<long long>(text);
}

template <>
std::optional<bool> fromString<bool>(const QString& text)
{
    // No character outside ASCII lower-cases to y, e or s, so an ASCII comparison is exact.
    auto is = [](QChar c, char lower) { return c == QLatin1Char(lower) || c == QLatin1Char(lower - 'a' + 'A'); };
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (is(text[i], 'y') && is(text[i + 1], 'e') && is(text[i + 2], 's'))
            return true;
    }
    return false;
}

template <>
std::optional<double> fromString<double>(const QString& text)
{
    return numberFromText(text).value_or(0.0);
}

template <>
std::optional<QPointF> fromString<QPointF>(const QString& text)
{
    const auto [x, y] = numberPair(text);
    return QPointF(x, y);
}

template <>
std::optional<QSizeF> fromString<QSizeF>(const QString& text)
{
    const auto [width, height] = numberPair(text);
    return QSizeF(width, height);
}

template <>
std::optional<NSRange> fromString<NSRange>(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || text.indexOf(QLatin1Char(','), comma + 1) >= 0)
        return NSRange{0, 0};
    const QStringView view(text);
    const auto location = integerFromText(view.left(comma));
    const auto length = integerFromText(view.mid(comma + 1));
    if (!location || !length || *location < 0)
        return NSRange{0, 0};
    return NSRange{qsizetype(*location), qsizetype(std::max(*length, 0LL))};
}

template <>
std::optional<QString> fromString<QString>(const QString& text)
{
    return text;
}

QString rawValue(const QPointF& point)
{
    return xmlString(point);
}

QPointF pointFromRawValue(const QString& rawValue)
{
    return fromString<QPointF>(rawValue).value_or(QPointF());
}

} // namespace tdr
