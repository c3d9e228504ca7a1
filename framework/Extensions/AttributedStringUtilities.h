#pragma once
// Whole-text formatting, font consolidation, link styling and formatting queries on attributed
// strings. Ranges count UTF-16 code units.
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TextAttributes.h"

#include <QFont>
#include <QString>
#include <optional>

namespace tdr {

class AttributedString;
class Color;

// ---- Setting one attribute over the whole text ----

// Every character gets this foreground colour.
void setForegroundColor(AttributedString& string, const Color& color);
// Every character gets a font of `size`: `font` at that size when given, else its own font at that
// size, else the system font at that size.
void setFontSize(AttributedString& string, double size, const std::optional<QFont>& font = std::nullopt);
// Every character gets the first character's paragraph style (or a default one) with this alignment.
// An empty text stays as it is.
void setAlignment(AttributedString& string, NSTextAlignment alignment);
// Removes the font, underline style, strikethrough style and paragraph style; colours, underline
// and strikethrough colours and links stay.
void removeAllAttributes(AttributedString& string);

// ---- Toggling a line over a range (AttributedStringToggles.cpp) ----

// The strikethrough leaves the range when the range's first character carries one (any value, 0
// included), else the whole range gets a single line. An empty range, or one outside the text,
// changes nothing.
void toggleStrikethrough(AttributedString& string, NSRange range);
// The same rule for the underline.
void toggleUnderline(AttributedString& string, NSRange range);

// ---- Restyling ----

// A copy in which every font of another family than `baseFont`'s becomes `baseFont` itself (its own
// size and traits), and without the original-font attribute.
AttributedString consolidatingFontsToFamily(const AttributedString& string, const QFont& baseFont);
// A copy with every URL link blue with a single blue underline; the string itself (shared, not
// copied) when it holds no URL link. Links held as text are left alone.
AttributedString withFormattedLinks(const AttributedString& string);

// ---- Queries ----

// The size of ours of the first character's font; none for an empty text or no font there.
std::optional<double> fontSizeOfFirstCharacter(const AttributedString& string);
// The alignment of the first paragraph style in the text; natural when there is none.
NSTextAlignment alignmentOfFirstParagraph(const AttributedString& string);

// Query keys that ask about the font's traits; they are never stored on text.
enum class TraitQueryKey { tdrBold, tdrItalic };
QString rawValue(TraitQueryKey key); // "tdrBold", "tdrItalic"

// Whether the font of the range's first character has the trait.
bool isAttributeApplied(const AttributedString& string, TraitQueryKey attribute, NSRange range);
// Whether the attribute is present (any value, 0 included) anywhere in the range.
// Both write an error line to standard output and answer false for a range of length 0.
bool isAttributeApplied(const AttributedString& string, AttributeName attribute, NSRange range);

bool isBold(const AttributedString& string, NSRange range);
bool isItalic(const AttributedString& string, NSRange range);
bool isStruckthrough(const AttributedString& string, NSRange range);
bool isUnderlined(const AttributedString& string, NSRange range);

// Whether any paragraph style has a head or first-line head indent above 0.
bool isIndented(const AttributedString& string);

} // namespace tdr
