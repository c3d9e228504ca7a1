/*
 * Sets, restyles and queries the formatting of attributed text. Changes that depend on existing
 * attributes either collect the stretches first or read from the untouched original while editing
 * a copy, so no walk runs over text that is being changed. The range queries refuse zero-length
 * ranges, then look at one character for font traits but at the whole range for other attributes.
 * Named queries such as isBold just choose the key.
 */
#include "Extensions/AttributedStringUtilities.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"

#include <cstdio>
#include <vector>

namespace tdr {

namespace {

// The platform's blue (pure blue in generic RGB), the colour of links on the board.
// Local until the palette names it.
Color linkBlue()
{
    return Color::rgb(0.0, 0.0, 1.0);
}

// One run of text with the value reported for it. The value may lack the attribute asked about, so
// users test for it before reading it.
struct Stretch {
    NSRange range;
    TextAttributes value;
};

// The stretches of one attribute over the whole text, collected before the text changes.
std::vector<Stretch> stretchesOf(const AttributedString& string, AttributeName name)
{
    // The collected ranges stay valid while callers edit, because those callers change attributes
    // and not the length of the text.
    std::vector<Stretch> result;
    string.enumerateAttribute(name, string.wholeRange(), [&result](const TextAttributes& value, NSRange range, bool&) {
        result.push_back(Stretch{range, value});
    });
    return result;
}

// The first paragraph style found in text order.
std::optional<ParagraphStyle> firstParagraphStyle(const AttributedString& string,
                                                  const std::function<bool(const ParagraphStyle&)>& accept)
{
    std::optional<ParagraphStyle> found;
    string.enumerateAttribute(AttributeName::paragraphStyle, string.wholeRange(),
                              [&](const TextAttributes& value, NSRange, bool& stop) {
                                  // The test is left to the caller, so the same walk serves the
                                  // alignment query, which takes any style, and the indent query,
                                  // which passes over styles without an indent. Setting `stop`
                                  // keeps a later style from replacing the first match.
                                  if (value.paragraphStyle && accept(*value.paragraphStyle)) {
                                      found = value.paragraphStyle;
                                      stop = true;
                                  }
                              });
    return found;
}

bool rangeIsUsable(NSRange range)
{
    if (range.length > 0)
        return true;
    // Straight to standard output, not through the console log.
    static const char line[] = "Error: This will not work with zero length ranges. Check typing attributes instead\n";
    // Subtracting 1 keeps the terminating zero byte of the array out of the output.
    std::fwrite(line, 1, sizeof line - 1, stdout);
    std::fflush(stdout);
    return false;
}

} // namespace

void setForegroundColor(AttributedString& string, const Color& color)
{
    string.removeAttribute(AttributeName::foregroundColor, string.wholeRange());
    string.addAttributes(TextAttributes{.foregroundColor = color}, string.wholeRange());
}

void setFontSize(AttributedString& string, double size, const std::optional<QFont>& font)
{
    // An empty text has no character to carry the font, so there is nothing to set.
    for (const Stretch& stretch : stretchesOf(string, AttributeName::font)) {
        // A fresh set holding just the font is applied to each stretch, so other attributes are
        // not touched. Without a given font, a bold stretch at 12 and an italic one at 20 set to
        // 16 each start from their own font.
        TextAttributes attributes;
        if (font)
            attributes.font = fontWithSize(*font, size);
        else if (stretch.value.font)
            attributes.font = fontWithSize(*stretch.value.font, size);
        else
            attributes.font = NSFont::systemFont(size);
        string.removeAttribute(AttributeName::font, stretch.range);
        string.addAttributes(attributes, stretch.range);
    }
}

void setAlignment(AttributedString& string, NSTextAlignment alignment)
{
    if (string.isEmpty())
        return;
    TextAttributes attributes;
    // Reading character 0 needs a text that is not empty, hence the return above. The first
    // character's whole style is the starting point, so its indents spread over the text together
    // with the new alignment.
    attributes.paragraphStyle = string.attributes(0).paragraphStyle.value_or(ParagraphStyle{});
    attributes.paragraphStyle->alignment = alignment;
    string.addAttributes(attributes, string.wholeRange());
}

void removeAllAttributes(AttributedString& string)
{
    for (AttributeName name : {AttributeName::font, AttributeName::underlineStyle, AttributeName::strikethroughStyle,
                               AttributeName::paragraphStyle})
        string.removeAttribute(name, string.wholeRange());
}

AttributedString consolidatingFontsToFamily(const AttributedString& string, const QFont& baseFont)
{
    AttributedString result = string;
    const TextAttributes base{.font = baseFont};
    for (const Stretch& stretch : stretchesOf(result, AttributeName::font)) {
        // QFont has no absent family: an unnamed family is the empty text, equal only to itself.
        if (!stretch.value.font || stretch.value.font->family() == baseFont.family())
            continue;
        result.removeAttribute(AttributeName::font, stretch.range);
        result.addAttributes(base, stretch.range);
    }
    // Runs over the whole text, so the attribute also leaves stretches whose font was kept.
    result.removeAttribute(AttributeName::originalFont, result.wholeRange());
    return result;
}

AttributedString withFormattedLinks(const AttributedString& string)
{
    AttributedString result = string;
    bool changed = false;
    const TextAttributes linkLook{
        .foregroundColor = linkBlue(), .underlineStyle = NSUnderlineStyle::single, .underlineColor = linkBlue()};
    NSRange search = string.wholeRange();
    while (search.length > 0) {
        NSRange effective;
        // Links are looked up in the original while the look goes onto the copy, so the added
        // attributes cannot affect the ranges found. `effective` tells how far the value reaches
        // within the part still to be searched.
        const TextAttributes value = string.attribute(AttributeName::link, search.location, &effective, search);
        if (value.link && std::holds_alternative<QUrl>(*value.link)) {
            changed = true;
            result.addAttributes(linkLook, effective);
        }
        // Continues where the last range ended: after a link at {3, 4} in a text of length 10, the
        // search goes on with {7, 3}.
        search = NSRange{effective.max(), string.length() - effective.max()};
    }
    return changed ? result : string;
}

std::optional<double> fontSizeOfFirstCharacter(const AttributedString& string)
{
    if (string.isEmpty())
        return std::nullopt;
    const std::optional<QFont> font = string.attributes(0).font;
    if (!font)
        return std::nullopt;
    return fontSize(*font);
}

NSTextAlignment alignmentOfFirstParagraph(const AttributedString& string)
{
    // A text that starts without a paragraph style takes its alignment from the first later
    // stretch that has one.
    const std::optional<ParagraphStyle> style = firstParagraphStyle(string, [](const ParagraphStyle&) { return true; });
    return style ? style->alignment : NSTextAlignment::natural;
}

QString rawValue(TraitQueryKey key)
{
    // Every key but tdrBold is answered as italic, here and in the trait query below, so a further
    // key would need its own case in both.
    return key == TraitQueryKey::tdrBold ? QStringLiteral("tdrBold") : QStringLiteral("tdrItalic");
}

bool isAttributeApplied(const AttributedString& string, TraitQueryKey attribute, NSRange range)
{
    if (!rangeIsUsable(range))
        return false;
    // Just the first character decides: a range that begins bold and goes on plain counts as bold.
    const std::optional<QFont> font = string.attributes(range.location).font;
    if (!font)
        return false;
    return NSFont::traitCheck(*font, attribute == TraitQueryKey::tdrBold ? NSFont::Trait::bold : NSFont::Trait::italic);
}

bool isAttributeApplied(const AttributedString& string, AttributeName attribute, NSRange range)
{
    if (!rangeIsUsable(range))
        return false;
    bool applied = false;
    string.enumerateAttribute(attribute, range, [&applied, attribute](const TextAttributes& value, NSRange, bool& stop) {
        // Plain assignment is enough, since the walk stops at the first stretch that has the
        // attribute and no later one can reset the answer.
        applied = value.has(attribute);
        stop = applied;
    });
    return applied;
}

bool isBold(const AttributedString& string, NSRange range)
{
    return isAttributeApplied(string, TraitQueryKey::tdrBold, range);
}

bool isItalic(const AttributedString& string, NSRange range)
{
    return isAttributeApplied(string, TraitQueryKey::tdrItalic, range);
}

// True if any part of the range is struck through, whereas toggleStrikethrough goes by the first
// character. With only the b of "abc" struck, this answers true, yet toggling adds the line to all
// three.
bool isStruckthrough(const AttributedString& string, NSRange range)
{
    return isAttributeApplied(string, AttributeName::strikethroughStyle, range);
}

bool isUnderlined(const AttributedString& string, NSRange range)
{
    return isAttributeApplied(string, AttributeName::underlineStyle, range);
}

bool isIndented(const AttributedString& string)
{
    // Either indent is enough, so a hanging paragraph with a first-line indent of 0 and a head
    // indent of 20 counts. Zero and negative indents do not.
    return firstParagraphStyle(string, [](const ParagraphStyle& style) {
               return style.firstLineHeadIndent > 0 || style.headIndent > 0;
           }).has_value();
}

} // namespace tdr
