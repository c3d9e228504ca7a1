#pragma once
// Text forms of values in the XML files, and the one generic reader of them.
// Numbers and dates are written (and numbers read) in the C locale whatever the user's locale;
// dates are in the user's time zone (they are written, never read).
#include "Extensions/DoubleUtilities.h"
#include "Platform/NSRange.h"
#include "Platform/NumberText.h"

#include <QString>
#include <concepts>
#include <optional>

class QDateTime;
class QPointF;
class QSizeF;
class QUrl;

namespace tdr {

class Color;
class IndexSet;

// The whole text as a finite decimal (or hexadecimal) floating-point number with an optional sign
// and exponent, no spaces; none otherwise ("nan", "inf" and overflowing exponents included).
std::optional<double> numberFromText(QStringView text);

// The whole text as a decimal integer with an optional sign, no spaces; none otherwise
// (also when it does not fit 64 bits).
std::optional<long long> integerFromText(QStringView text);

// ---- Writers ---------------------------------------------------------------------------------

// Decimal digits with a leading minus for negative values: "42", "-1".
template <std::integral Int>
    requires(!std::same_as<Int, bool>)
QString xmlString(Int value)
{
    if constexpr (std::is_signed_v<Int>)
        return QString::number(static_cast<long long>(value));
    else
        return QString::number(static_cast<unsigned long long>(value));
}

// "Yes" or "No".
QString xmlString(bool value);

// The value rounded to the precision (halves away from zero), in the number form: at tenth,
// 2.25 gives "2.3"; a zero is written "0.0" whatever its sign (-0.04 gives "0.0"). Serves CGFloat
// too (qreal is double).
QString xmlString(double value, RoundingPrecision precision = RoundingPrecision::tenth);
// The number that text reads back as (fromString<double>), bit for bit, without the text: the
// rounded value, 0.0 for a zero, and 0.0 for a value that is not finite ("nan" and "inf" read as
// unreadable). The same holds for each coordinate of the point and size forms.
double readBackXmlNumber(double value, RoundingPrecision precision = RoundingPrecision::tenth);

// "x,y" and "width,height", each coordinate as the double writer, no space: "10.0,20.3".
QString xmlString(const QPointF& point, RoundingPrecision precision = RoundingPrecision::tenth);
QString xmlString(const QSizeF& size, RoundingPrecision precision = RoundingPrecision::tenth);

// "location,length"; "0,0" when either is negative.
QString xmlString(NSRange range);

// "1-3,7,9,10": runs of three or more as first-last, pairs as two numbers, singles alone.
QString xmlString(const IndexSet& set);

// Red, green and blue of the colour in device RGB, unrounded, separated by one space: "1.0 0.5 0.0"
// (a zero is "0.0" whatever its sign).
// A colour without device RGB components (a pattern) logs "Could not convert to colorspace" and
// gives the empty text.
QString xmlString(const Color& color);

// The URL's absolute, fully encoded text.
QString xmlString(const QUrl& url);

// "yyyy-MM-dd HH:mm:ss Z" in the C locale (Gregorian calendar, ASCII digits) and the local time
// zone: "2024-03-05 14:07:09 +0100".
QString xmlString(const QDateTime& date);

// Text is not a value form; this keeps a QString from silently becoming a QUrl.
QString xmlString(const QString&) = delete;

// ---- The reader ------------------------------------------------------------------------------

template <typename>
inline constexpr bool unreadableTextFormType = false;

// A value of T read from `text`, or none. Only the specialisations below exist; every one but
// Color and QUrl always gives a value, falling back to 0, false, 0.0, (0, 0) or the readable part.
// Non-finite numbers ("nan", "inf", overflowing exponents) count as unreadable.
template <typename T>
std::optional<T> fromString(const QString& text)
{
    static_assert(unreadableTextFormType<T>, "no text form is read for this type");
    return std::nullopt;
}

// The whole text as a decimal integer with an optional sign, no spaces; 0 otherwise (also when
// the number does not fit the type).
template <> std::optional<int> fromString<int>(const QString& text);
template <> std::optional<long> fromString<long>(const QString& text);
template <> std::optional<long long> fromString<long long>(const QString& text);

// True exactly when the text contains "yes" in any letter case.
template <> std::optional<bool> fromString<bool>(const QString& text);

// The whole text as a decimal (or hexadecimal) floating-point number, no spaces; 0.0 otherwise.
template <> std::optional<double> fromString<double>(const QString& text);

// Exactly two comma-separated numbers, each read as a double (0 when unreadable); (0, 0) otherwise.
template <> std::optional<QPointF> fromString<QPointF>(const QString& text);
template <> std::optional<QSizeF> fromString<QSizeF>(const QString& text);

// Exactly two comma-separated integers: a negative location gives (0, 0), a negative length 0;
// anything else (0, 0).
template <> std::optional<NSRange> fromString<NSRange>(const QString& text);

// Always a set: the readable comma-separated parts of the text, every blank removed.
template <> std::optional<IndexSet> fromString<IndexSet>(const QString& text);

// Exactly three numbers separated by single spaces, as an opaque device RGB colour (not clamped);
// none otherwise. Every part that is not a number logs "Cannot get value from <part>".
template <> std::optional<Color> fromString<Color>(const QString& text);

// The whole text as a URL; none for the empty text and for text that is not a valid URL.
template <> std::optional<QUrl> fromString<QUrl>(const QString& text);

// The text itself.
template <> std::optional<QString> fromString<QString>(const QString& text);

// ---- Raw value of points ---------------------------------------------------------------------

// The point's text at the default precision, and the point read back ((0, 0) when unreadable).
QString rawValue(const QPointF& point);
QPointF pointFromRawValue(const QString& rawValue);

} // namespace tdr
