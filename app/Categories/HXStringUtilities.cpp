/*
 * Strips and counts white space, collapses runs of spaces, reads and writes hexadecimal bytes, and
 * hands other text questions on to the framework's functions. The counting functions share one
 * test of a single unit, so for the same range the length without white space and the count of
 * white space add up to the length of the clamped range. The range functions clamp before they
 * slice, because slicing a view needs bounds that lie inside the text.
 */
#include "Categories/HXStringUtilities.h"

#include "Extensions/CharacterClasses.h"
#include "Extensions/LinkUtilities.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/XMLValidText.h"

#include <QUuid>

#include <algorithm>

namespace tdr::hx {

namespace {

// The range cut to the text; an empty range at the end for one that starts past it.
NSRange clampedRange(const QString& text, NSRange range)
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    // The length is cut against the clamped start, so the two together never pass the end. With a
    // text of 5 units, {3, 10} becomes {3, 2} and {9, 2} becomes {5, 0}.
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, text.size() - start);
    return NSRange{start, length};
}

// White space and newlines are all in the basic plane, so a unit-by-unit test is exact.
bool isWhitespaceUnit(QChar unit)
{
    return !unit.isSurrogate() && isWhitespaceOrNewline(unit.unicode());
}

qsizetype whitespaceIn(QStringView text)
{
    return std::count_if(text.begin(), text.end(), isWhitespaceUnit);
}

} // namespace

QString stringByStrippingWhitespace(const QString& text)
{
    QString stripped;
    stripped.reserve(text.size());
    for (const QChar unit : text)
        if (!isWhitespaceUnit(unit))
            stripped.append(unit);
    return stripped;
}

qsizetype lengthWithoutWhitespace(const QString& text) { return text.size() - whitespaceIn(text); }

qsizetype lengthWithoutWhitespaceForRange(const QString& text, NSRange range)
{
    const NSRange within = clampedRange(text, range);
    // Subtracts from the clamped length, not the one asked for: "a b" with {1, 10} is cut to {1,
    // 2}, holds one space and gives 1.
    return within.length - whitespaceIn(QStringView(text).sliced(within.location, within.length));
}

qsizetype numberOfWhitespaceCharacters(const QString& text) { return whitespaceIn(text); }

qsizetype numberOfWhitespaceCharactersInRange(const QString& text, NSRange range)
{
    const NSRange within = clampedRange(text, range);
    return whitespaceIn(QStringView(text).sliced(within.location, within.length));
}

QString stringByRemovingMultipleSpaces(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    // A space is left out when the result already ends in one, so "a   b" gives "a b" and a
    // leading run leaves one space. A tab between two spaces keeps both of them.
    for (const QChar unit : text)
        if (unit != u' ' || !collapsed.endsWith(u' '))
            collapsed.append(unit);
    return collapsed;
}

// The tdr:: qualifier is needed here and in the namesakes below: without it the name finds the
// function being defined, which would call itself without end.
bool isUppercase(const QString& text) { return tdr::isUppercase(text); }

bool isLowercase(const QString& text) { return tdr::isLowercase(text); }

QString validXMLString(const QString& text) { return tdr::validXMLString(text); }

QString uniqueString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString percentEscapedURLString(const QString& text) { return tdr::percentEscapedURLString(text); }

QString stringByRemovingInvalidFilenameCharacters(const QString& text)
{
    QString cleaned = text;
    // A text made only of these characters comes out empty, so a caller that needs a name must
    // check for that.
    cleaned.removeIf([](QChar unit) { return unit == u':' || unit == u'/' || unit == QChar(0); });
    return cleaned;
}

QString unicodeValue(const QString& text)
{
    QString value = QStringLiteral("U+");
    // Padding to four digits keeps the units apart when they are run together: "AB" gives
    // "U+00410042". An empty text gives just "U+".
    for (const QChar unit : text)
        value += QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
    return value;
}

qsizetype occurrencesOfString(const QString& text, const QString& target, StringCompareOptions options,
                              std::optional<NSRange> range)
{
    return occurrences(text, target, options, range);
}

NSRange rangeOfClosingTag(const QString& text, const QString& closingTag, const QString& openingTag,
                          NSRange openTagRange)
{
    // The framework's empty optional becomes notFoundRange(), so callers must compare with that
    // before they use the location.
    return tdr::rangeOfClosingTag(text, closingTag, openingTag, openTagRange).value_or(notFoundRange());
}

std::optional<QByteArray> dataWithHexadecimalRepresentation(const QString& text)
{
    // Lossy ASCII: a character outside it cannot be a digit and fails the conversion below.
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // The first digit of a pair waits here until its partner comes; -1 means none is waiting. For
    // "4a" the 4 waits, then (4 << 4) | 10 gives the byte 74.
    int highNibble = -1;
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        // Skipped without touching the waiting digit, so white space may also stand inside a pair:
        // "4 a" reads as "4a".
        if (c == u' ' || (c >= u'\t' && c <= u'\r'))
            continue;
        const int nibble = hexDigitValue(c);
        if (nibble < 0)
            return std::nullopt;
        if (highNibble < 0) {
            highNibble = nibble;
        } else {
            bytes.append(char((highNibble << 4) | nibble));
            highNibble = -1;
        }
    }
    // A digit still waiting means an odd number of them; the bytes read so far are then given up
    // too.
    if (highNibble >= 0 || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QString> hexadecimalRepresentation(const QByteArray& data)
{
    // Mirrors the reader above, which refuses a text with no bytes. What is written here for a
    // non-empty array reads back as the same bytes.
    if (data.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(data.toHex());
}

} // namespace tdr::hx
