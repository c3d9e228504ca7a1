#pragma once
// The application's text and hexadecimal-data helpers (its categories of the platform's string
// and data classes). Lengths and positions are UTF-16 units. Where the framework has an operation
// of the same rule these call it; unicodeValue, the file-name cleaning and the hexadecimal reading
// follow rules of their own, which is why they live in tdr::hx beside the framework's namesakes.
// Each runs on the calling thread and keeps nothing.
#include "Extensions/StringSearch.h"
#include "Platform/NSRange.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tdr::hx {

// Every white space and newline character removed, wherever it stands: "a b" gives "ab".
QString stringByStrippingWhitespace(const QString& text);
qsizetype lengthWithoutWhitespace(const QString& text);
// The same for the part of the text in the range (clamped to the text).
qsizetype lengthWithoutWhitespaceForRange(const QString& text, NSRange range);

// White space and newline characters in the text, or in the range of it (clamped to the text).
qsizetype numberOfWhitespaceCharacters(const QString& text);
qsizetype numberOfWhitespaceCharactersInRange(const QString& text, NSRange range);

// Every run of spaces (U+0020) collapsed to one space; other white space stays as it is.
QString stringByRemovingMultipleSpaces(const QString& text);

// False without a letter; else whether the text equals its upper-case (lower-case) form.
bool isUppercase(const QString& text);
bool isLowercase(const QString& text);

// The text without the characters XML 1.0 forbids; the same text when it has none. Nothing else
// is ever dropped, however many characters go.
QString validXMLString(const QString& text);

// A new UUID in its 36-character upper-case text form.
QString uniqueString();

// The UTF-8 bytes made URL text: what cannot stand in a URL is percent-encoded.
QString percentEscapedURLString(const QString& text);

// Every ":", "/" and NUL removed; nothing else changes.
QString stringByRemovingInvalidFilenameCharacters(const QString& text);

// "U+" and each UTF-16 unit as at least four lower-case hexadecimal digits, run together: a
// character outside the basic plane gives both of its surrogates ("U+d83dde00").
QString unicodeValue(const QString& text);

// Non-overlapping occurrences of `target` within the range (none: the whole text), searching
// forwards with `options` less the backwards bit.
qsizetype occurrencesOfString(const QString& text, const QString& target, StringCompareOptions options = {},
                              std::optional<NSRange> range = std::nullopt);

// The closing tag that balances the opening tag at `openTagRange`, counting nested opening tags;
// {NSNotFound, 0} when the range is empty, does not hold the opening tag, or nothing balances it.
NSRange rangeOfClosingTag(const QString& text, const QString& closingTag, const QString& openingTag,
                          NSRange openTagRange);

// ---- Hexadecimal data -------------------------------------------------------------------------

// The bytes the text spells, two hexadecimal digits (either case) a byte, high nibble first;
// white space between digits is skipped. None for any other character, an odd number of digits,
// or no byte at all.
std::optional<QByteArray> dataWithHexadecimalRepresentation(const QString& text);
// Two lower-case digits a byte, no separators; none for no bytes.
std::optional<QString> hexadecimalRepresentation(const QByteArray& data);

} // namespace tdr::hx
