#pragma once
// Small operations on text shared across the framework. Counts, prefixes and comparisons are in
// user-perceived characters (grapheme clusters); ranges are NSRange in UTF-16 code units.
#include "Extensions/StringSearch.h"
#include "Platform/NSRange.h"

#include <QString>
#include <array>
#include <optional>

class QSizeF;

namespace tdr {

// True when the two texts are equal or canonically equivalent (precomposed "é" equals "e" followed
// by a combining acute accent), as the platform compares texts.
bool isCanonicallyEquivalent(QStringView a, QStringView b);

// Carriage return, line feed, paragraph separator, in this order.
inline constexpr std::array<QChar, 3> paragraphDelimiters{QChar(0x000D), QChar(0x000A), QChar(0x2029)};

// The text without `prefix` when it starts with it (compared character by character, canonically
// equivalent characters being equal); otherwise the text unchanged.
QString removingPrefix(const QString& text, const QString& prefix);

// The first line of the text (cut before its first line feed; a CR LF pair is one character and
// does not cut), shortened to `maxLength` characters plus "..." when longer. No text gives "".
QString titleString(const std::optional<QString>& text, qsizetype maxLength);

// The characters before the first paragraph delimiter (a CR LF pair is not one), or the whole text.
QString getFirstParagraph(const QString& text);

// True when, after trimming white space and newlines from both ends, only spaces and attachment
// characters (U+FFFC) remain.
bool containsOnlyWhitespace(const QString& text);

// True when the text holds a letter and equals its own upper-case (lower-case) mapping.
bool isUppercase(const QString& text);
bool isLowercase(const QString& text);

// "U+" followed by every scalar as lower-case hexadecimal of at least four digits: "U+00411f600".
QString unicodeValue(const QString& text);

// A text of the one character `codeUnit`; empty for a surrogate code unit.
QString stringWithUnichar(char16_t codeUnit);

// The number of non-overlapping matches of `target`, searching forward whatever the options say.
qsizetype occurrences(const QString& text, const QString& target, StringCompareOptions options = {},
                      std::optional<NSRange> range = std::nullopt);

// Turns "Name" into "Name (1)" and "Name (7)" into "Name (8)"; a number too large to increment
// leaves the text unchanged.
void appendOrIncrementNumber(QString& text);

struct SplitText {
    QString before;
    QString inside;
    QString after;
};

// The text before, inside and after the range (clamped to the text).
SplitText splitAround(const QString& text, NSRange range);

// "(12.5, 40)" as width 12.5 and height 40; zero for anything that is not two numbers.
QSizeF asSize(const QString& text);

// The bytes of the runs of one or two hexadecimal digits in the text; none when there are none.
std::optional<QByteArray> fromHexadecimalToData(const QString& text);

// The closing tag that belongs to the opening tag at `openTagRange`, counting nested tags of the
// same kind; none when the range does not hold the opening tag or the closing tag is missing.
std::optional<NSRange> rangeOfClosingTag(const QString& text, const QString& closingTag,
                                         const QString& openingTag, NSRange openTagRange);

// The range without the white space and newlines at its ends; none when nothing else is in it.
std::optional<NSRange> markupEmphasisRange(const QString& text, NSRange range);

} // namespace tdr
