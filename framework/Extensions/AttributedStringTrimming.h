#pragma once
// Cutting pieces out of formatted text: the first paragraph, the text without surrounding
// whitespace, the pieces between separators. Every piece keeps the attributes its characters had.
//
// Whitespace is white space and newlines: Unicode general category Z, U+0009 to U+000D and U+0085.
// Ranges count UTF-16 code units.
#include "Platform/AttributedString.h"
#include "Platform/NSRange.h"

#include <QList>
#include <QString>

namespace tdr {

// The characters before the first paragraph delimiter (CR, LF or U+2029; a CR LF pair is not one).
// When that is empty (an empty text, or one that starts with a delimiter) the text itself comes
// back whole, delimiter and all.
AttributedString firstParagraph(const AttributedString& string);

// The range widened at its start over the whitespace just before it. A range at 0, or empty, comes
// back unchanged.
NSRange rangeIncludingPrecedingWhitespace(const AttributedString& string, NSRange range);

// The text without its leading whitespace; empty when it is all whitespace.
AttributedString attributedStringByTrimmingLeadingWhitespace(const AttributedString& string);
// The text without leading and trailing whitespace; empty when it is all whitespace.
AttributedString attributedStringByTrimmingWhitespace(const AttributedString& string);

// The pieces between occurrences of `separator` (found with canonical equivalence, as the string
// search finds it). An empty text gives no pieces; a separator at the start gives an empty first
// piece and two in a row an empty piece between them, but one at the end gives no empty last piece.
// An empty separator gives the whole text as one piece.
QList<AttributedString> components(const AttributedString& string, const QString& separator);

// The lines between line feeds, each trimmed of whitespace; empty lines stay.
QList<AttributedString> splitByNewline(const AttributedString& string);
// The pieces between occurrences of `separator`, untrimmed.
QList<AttributedString> splitByCustomSeparator(const AttributedString& string, const QString& separator);

// Each piece trimmed of leading and trailing whitespace; the list keeps its length.
QList<AttributedString> trimWhitespace(const QList<AttributedString>& strings);
// The pieces that are not empty, in order.
QList<AttributedString> filterZeroLengthStrings(const QList<AttributedString>& strings);

} // namespace tdr
