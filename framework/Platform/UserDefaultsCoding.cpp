/*
 * Translates preference values to and from the text kept in a settings file, and converts them
 * between kinds for typed reading. kindOf reduces QVariant's many types to a few kinds, and the
 * public functions decide by that kind. Flags and numbers are written as plain text, and a text
 * that would read back as something else is wrapped in a marker. storedForm finds that out by
 * running valueOfText, the same function that reads the file, so any change to the reading rules
 * also changes what gets wrapped.
 */
#include "Platform/UserDefaultsCoding.h"

#include "Platform/DebugDescription.h"
#include "Platform/NumberText.h"

#include <QByteArray>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace tdr::UserDefaultsCoding {

namespace {

// Signed and unsigned integers stay apart because the upper half of the unsigned 64-bit range does
// not fit a qint64. An invalid QVariant is none; types without a stored form are other.
enum class Kind { none, flag, integer, unsignedInteger, floating, text, bytes, other };

Kind kindOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return Kind::none;
    case QMetaType::Bool:
        return Kind::flag;
    // The char types count as numbers here. A QChar has a type id of its own and falls to other.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Kind::integer;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Kind::unsignedInteger;
    case QMetaType::Float:
    case QMetaType::Double:
        return Kind::floating;
    case QMetaType::QString:
        return Kind::text;
    case QMetaType::QByteArray:
        return Kind::bytes;
    default:
        return Kind::other;
    }
}

// The text "12" is stored as "@Text(12)", so that it does not come back as the number 12.
const QString wrapOpening = QStringLiteral("@Text(");

// The whole text as a number of type T, when it is exactly that number's canonical text.
template <typename T>
std::optional<T> canonicalNumber(const QString& text, QString (*canonical)(T))
{
    // Accepts a text only if writing the parsed number gives the same text again. "007" parses as
    // 7, but 7 is written "7", so "007" remains a text and keeps its zeros.
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    T number{};
    // from_chars ignores the locale and reports a number outside the type's range as an error, so
    // the caller can go on to the next type.
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), number);
    if (error != std::errc() || end != latin.constData() + latin.size() || canonical(number) != text)
        return std::nullopt;
    return number;
}

// These two give QString::number, which is overloaded and takes a base as well, the plain
// signature that canonicalNumber expects.
QString signedText(qint64 number) { return QString::number(number); }
QString unsignedText(quint64 number) { return QString::number(number); }

// What a text in the file stands for, before any unwrapping.
QVariant valueOfText(const QString& text)
{
    // Tested before everything else, so wrapped content is never interpreted. "@Text(12)" has 9
    // characters, 6 of them the opening, which leaves 9 - 6 - 1 = 2 for "12". Only one layer comes
    // off.
    if (text.startsWith(wrapOpening) && text.endsWith(QLatin1Char(')')))
        return text.mid(wrapOpening.size(), text.size() - wrapOpening.size() - 1);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    // Signed is tried first, so a stored unsigned 5 reads back as a signed 5.
    // "18446744073709551615" is out of the signed range and is taken by the unsigned attempt
    // below.
    if (const auto number = canonicalNumber<qint64>(text, signedText))
        return QVariant::fromValue(*number);
    if (const auto number = canonicalNumber<quint64>(text, unsignedText))
        return QVariant::fromValue(*number);
    if (const auto number = canonicalNumber<double>(text, numberText))
        return *number;
    return text;
}

// Covers the tab and Unicode space separators such as the no-break space, but not line breaks.
bool isInlineSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The text from its first character that is not a blank.
QStringView afterLeadingBlanks(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isInlineSpace(text[start]))
        ++start;
    return text.mid(start);
}

// ASCII digits only. QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' would not give the digit's value.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Only the first character after blanks, one sign and zeros decides. " -007" comes down to "7" and
// is true; "0.5" comes down to ".5" and is false, as is "on".
bool textBoolValue(QStringView text)
{
    text = afterLeadingBlanks(text);
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
        text = text.mid(1);
    while (!text.isEmpty() && text[0] == QLatin1Char('0'))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    const QChar first = text[0];
    return QStringView(u"YyTt123456789").contains(first);
}

qint64 textIntegerValue(QStringView text)
{
    text = afterLeadingBlanks(text);
    bool negative = false;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        text = text.mid(1);
    }
    // Accumulated as a negative number, which has room for the most negative value; past the
    // range it holds at the limit.
    qint64 value = 0;
    // Stops at the first character that is not a digit, so "12.9" gives 12 and "abc" gives 0.
    for (QChar c : text) {
        if (!isDigit(c))
            break;
        const int digit = c.unicode() - '0';
        // For "-9223372036854775808" the last step computes -922337203685477580 * 10 - 8, which
        // just fits. One more digit overflows and returns the limit for the sign.
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value))
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    if (negative)
        return value;
    // The most negative value has no positive counterpart, and negating it would be undefined, so
    // "9223372036854775808" gives the maximum instead.
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : -value;
}

double textDoubleValue(QStringView text)
{
    text = afterLeadingBlanks(text);
    // The longest leading decimal number: sign, digits with at most one point, optional exponent.
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QLatin1Char('+') || text[end] == QLatin1Char('-')))
        ++end;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-" are
    // not.
    qsizetype digits = 0;
    while (end < text.size() && isDigit(text[end]))
        ++end, ++digits;
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        ++end;
        while (end < text.size() && isDigit(text[end]))
            ++end, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        // The exponent is scanned with an index of its own and accepted only if it has digits:
        // "2.5e3x" is cut to "2.5e3", but "3em" to "3".
        qsizetype exponentEnd = end + 1;
        if (exponentEnd < text.size() && (text[exponentEnd] == QLatin1Char('+') || text[exponentEnd] == QLatin1Char('-')))
            ++exponentEnd;
        const qsizetype exponentDigitsStart = exponentEnd;
        while (exponentEnd < text.size() && isDigit(text[exponentEnd]))
            ++exponentEnd;
        if (exponentEnd > exponentDigitsStart)
            end = exponentEnd;
    }
    // strtod in the C locale, whatever the user's: past the double range it gives the infinity of
    // the sign, below it zero or a subnormal number, as the platform's reading does.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    // Only the scanned part is passed on, because strtod would also accept forms such as "0x10" or
    // "inf". Here "0x10" is cut to "0" and gives 0.
    const QByteArray latin = text.first(end).toLatin1();
    return strtod_l(latin.constData(), nullptr, cLocale);
}

// The range is checked before the cast, because converting NaN or a value outside the range to an
// integer is undefined. Within it the fraction is dropped, so -2.9 gives -2.
qint64 integerOfDouble(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; everything at or beyond it holds at the limit.
    constexpr double limit = 9223372036854775808.0;
    // Compared with 2^63 itself, since the largest qint64, 2^63 - 1, has no exact double.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// The fewest digits that read back as the same double, so 0.1 gives "0.1".
QString shortestText(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

} // namespace

bool isStorable(const QVariant& value)
{
    const Kind kind = kindOf(value);
    return kind != Kind::none && kind != Kind::other;
}

// Flags, numbers and texts become text. Bytes stay a QByteArray, and so would a kind that
// isStorable refuses, so callers check that first.
QVariant storedForm(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::integer:
        return signedText(value.toLongLong());
    case Kind::unsignedInteger:
        return unsignedText(value.toULongLong());
    case Kind::floating:
        return numberText(value.toDouble());
    case Kind::text: {
        const QString text = value.toString();
        // Compared by kind first: QVariant calls the text "12" equal to the number 12.
        const QVariant reading = valueOfText(text);
        // Both conditions matter. "12" reads as an integer and fails the first; "@Text(a)" reads
        // as the different text "a" and fails the second, so it is stored as "@Text(@Text(a))".
        // "hello" passes both and stays plain.
        if (kindOf(reading) == Kind::text && reading.toString() == text)
            return text;
        return wrapOpening + text + QLatin1Char(')');
    }
    default:
        return value;
    }
}

QVariant valueFromStoredForm(const QVariant& stored)
{
    // Only texts are interpreted; bytes pass through as they are.
    if (kindOf(stored) == Kind::text)
        return valueOfText(stored.toString());
    return stored;
}

bool boolValue(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        return value.toBool();
    case Kind::integer:
        return value.toLongLong() != 0;
    case Kind::unsignedInteger:
        return value.toULongLong() != 0;
    case Kind::floating:
        // NaN compares unequal to zero and so counts as true, although integerValue gives 0 for
        // it.
        return value.toDouble() != 0.0;
    case Kind::text:
        return textBoolValue(value.toString());
    default:
        return false;
    }
}

qint64 integerValue(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        return value.toBool() ? 1 : 0;
    case Kind::integer:
        return value.toLongLong();
    case Kind::unsignedInteger: {
        const quint64 number = value.toULongLong();
        // Compared as unsigned before the cast, which would turn a large value negative:
        // 18446744073709551615 gives 9223372036854775807.
        return number > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                     : qint64(number);
    }
    case Kind::floating:
        return integerOfDouble(value.toDouble());
    case Kind::text:
        return textIntegerValue(value.toString());
    default:
        return 0;
    }
}

double doubleValue(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        return value.toBool() ? 1.0 : 0.0;
    case Kind::integer:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return double(value.toLongLong());
    case Kind::unsignedInteger:
        return double(value.toULongLong());
    case Kind::floating:
        return value.toDouble();
    case Kind::text:
        return textDoubleValue(value.toString());
    default:
        return 0.0;
    }
}

std::optional<QString> stringValue(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        // Differs on purpose of use from the file form and from description(), which both write a
        // flag as "true" or "false".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::integer:
        return signedText(value.toLongLong());
    case Kind::unsignedInteger:
        return unsignedText(value.toULongLong());
    case Kind::floating:
        return shortestText(value.toDouble());
    case Kind::text:
        return value.toString();
    default:
        return std::nullopt;
    }
}

QString description(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::flag:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::integer:
    case Kind::unsignedInteger:
    case Kind::floating:
    case Kind::text:
        // stringValue has a result for each of these four kinds, so the optional can be
        // dereferenced. A kind added to this group needs a case there as well.
        return *stringValue(value);
    case Kind::bytes: {
        const QByteArray bytes = value.toByteArray();
        // The two bytes 01 and FF give "{length = 2, bytes = 0x01ff}".
        return QStringLiteral("{length = %1, bytes = 0x%2}")
            .arg(bytes.size())
            .arg(QString::fromLatin1(bytes.toHex()));
    }
    case Kind::none:
        return QStringLiteral("(null)");
    // Leaves the switch for the general debug text below. As there is no default case, compilers
    // that check enum switches can point out a newly added kind.
    case Kind::other:
        break;
    }
    return debugText(value);
}

} // namespace tdr::UserDefaultsCoding
