// The note's text built into a display string for the document's defaults, and the cache that
// keeps the last one: the canvas asks for a note's text every time it needs it.
#include "Classes/Models/TDRNote.h"

#include "Classes/Models/TDRNoteCachedAttributedStringInfo.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/FontUtilities.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tdr {

namespace {

// Whether the run's range lies within a text of `length`. Negative numbers stand for the
// platform's huge unsigned ones, which reach past any text.
bool liesWithin(NSRange range, qsizetype length)
{
    return range.location >= 0 && range.length >= 0 && range.location <= length && range.length <= length - range.location;
}

TextAttributes runAttributes(const TDRNote::AttributeRun& run, const QFont& displayFont,
                             const std::optional<Color>& lineColor)
{
    TextAttributes attributes;
    const bool bold = run.contains(TDRNote::Style::bold);
    const bool italic = run.contains(TDRNote::Style::italic);
    if (bold || italic) {
        // Both traits are stated either way, so a bold-only run is never italic and vice versa.
        const unsigned traits = (bold ? NSFontManager::boldFontMask : NSFontManager::unboldFontMask)
            | (italic ? NSFontManager::italicFontMask : NSFontManager::unitalicFontMask);
        attributes.font = NSFontManager::convertFont(displayFont, traits);
    }
    if (run.contains(TDRNote::Style::underline)) {
        attributes.underlineStyle = NSUnderlineStyle::single;
        attributes.underlineColor = lineColor;
    }
    if (run.contains(TDRNote::Style::strikethrough)) {
        attributes.strikethroughStyle = NSUnderlineStyle::single;
        attributes.strikethroughColor = lineColor;
    }
    if (run.link)
        attributes.link = TextLink(*run.link);
    return attributes;
}

bool sameStoredAttributes(const TextAttributes& a, const TextAttributes& b)
{
    // Fonts that compare equal may still differ in what they resolve from another font.
    const auto resolveMask = [](const std::optional<QFont>& font) { return font ? font->resolveMask() : 0u; };
    return a == b && resolveMask(a.font) == resolveMask(b.font);
}

// One shared copy of a value that many notes hold alike, from a short per-thread list of those in
// use, the most recently asked first (a board mostly repeats a few). They are held weakly: one
// lives as long as a note uses it, and none outlives the application's fonts. `make` gives the
// shared copy of the value when the list has none equal to it.
template <typename Value, typename Same, typename Make>
std::shared_ptr<const Value> sharedRecent(const Value& value, Same same, Make make)
{
    constexpr size_t kept = 32;
    thread_local std::vector<std::weak_ptr<const Value>> recent;
    for (size_t i = 0; i < recent.size(); ++i) {
        std::shared_ptr<const Value> candidate = recent[i].lock();
        if (candidate && (candidate.get() == &value || same(*candidate, value))) {
            std::rotate(recent.begin(), recent.begin() + qsizetype(i), recent.begin() + qsizetype(i) + 1);
            return candidate;
        }
    }
    std::erase_if(recent, [](const std::weak_ptr<const Value>& entry) { return entry.expired(); });
    if (recent.size() >= kept)
        recent.pop_back();
    std::shared_ptr<const Value> made = make();
    recent.insert(recent.begin(), made);
    return made;
}

template <typename Value, typename Same>
std::shared_ptr<const Value> sharedRecent(Value value, Same same)
{
    return sharedRecent(value, same, [&value] { return std::make_shared<const Value>(std::move(value)); });
}

// Notes of one note-wide style share one stored attribute set in their display strings instead
// of each keeping a font, paragraph style and colours of its own; so do the stretches their runs
// style alike (bold, italic, underlined in the note's style).
SharedTextAttributes sharedBaseAttributes(TextAttributes attributes)
{
    return sharedRecent(std::move(attributes), sameStoredAttributes);
}

void shareRunAttributes(AttributedString& display)
{
    display.shareStoredAttributes([](const SharedTextAttributes& attributes) {
        return sharedRecent(*attributes, sameStoredAttributes, [&attributes] { return attributes; });
    });
}

} // namespace

AttributedString TDRNote::displayString(const QString& text, const std::optional<std::vector<AttributeRun>>& runs,
                                       const DisplayStyle& style, const std::optional<QFont>& font,
                                       const std::optional<Color>& defaultTextColor, bool rightToLeft)
{
    const QFont displayFont = font ? NSFontManager::convertFont(*font, style.fontSize) : NSFont::defaultFont(style.fontSize);

    ParagraphStyle paragraph;
    paragraph.alignment = style.alignment;
    if (rightToLeft)
        paragraph.baseWritingDirection = NSWritingDirection::rightToLeft;
    if (style.indentLevel > 0) {
        const double indent = double(defaultIndent) * double(style.indentLevel);
        paragraph.firstLineHeadIndent = indent;
        paragraph.headIndent = indent;
    }

    TextAttributes base{.font = displayFont, .paragraphStyle = paragraph};
    // A note's own colour always shows, black included; a black default is the text system's own.
    if (style.textColor)
        base.foregroundColor = style.textColor;
    else if (defaultTextColor && !isBlack(*defaultTextColor))
        base.foregroundColor = defaultTextColor;

    AttributedString display(text, sharedBaseAttributes(std::move(base)));
    if (runs) {
        const std::optional<Color> lineColor = style.textColor ? style.textColor : defaultTextColor;
        for (const AttributeRun& run : *runs) {
            // A run reaching past the end is dropped whole, not clipped.
            if (!run.range || !liesWithin(*run.range, display.length()))
                continue;
            display.addAttributes(runAttributes(run, displayFont, lineColor), *run.range);
        }
        shareRunAttributes(display);
    }
    return display;
}

AttributedString TDRNote::attributedString(const std::optional<QFont>& font, const std::optional<Color>& defaultTextColor,
                                           const std::optional<Color>& backgroundColor, bool rightToLeft)
{
    if (!d().string || d().string->isEmpty())
        return AttributedString();

    // Looked at in place: asked for every note on every layout and save, and a copy of the
    // pointer would write to its count each time.
    if (const CachedAttributedStringInfo* cache = m_cachedAttributedStringInfo.get()) {
        const CachedAttributedStringInfo::Arguments& asked = *cache->arguments;
        if (asked.font == font && asked.textColor == defaultTextColor && asked.backgroundColor == backgroundColor
            && asked.rightToLeft == rightToLeft)
            return cache->attributedString;
        clearTextCache();
    }

    AttributedString display =
        displayString(*d().string, d().attributesInfo,
                      DisplayStyle{d().fontSize, d().alignment, d().indentLevel, textColor()}, font, defaultTextColor,
                      rightToLeft);

    // Every note of a board is asked with the same arguments: they keep one copy of them.
    using Arguments = CachedAttributedStringInfo::Arguments;
    m_cachedAttributedStringInfo = std::make_shared<const CachedAttributedStringInfo>(CachedAttributedStringInfo{
        display, sharedRecent(Arguments{font, defaultTextColor, backgroundColor, rightToLeft},
                              [](const Arguments& a, const Arguments& b) { return a == b; })});
    return display;
}

AttributedString TDRNote::currentAttributedString()
{
    if (const auto cache = m_cachedAttributedStringInfo) {
        const CachedAttributedStringInfo::Arguments& asked = *cache->arguments;
        return attributedString(asked.font, asked.textColor, asked.backgroundColor, asked.rightToLeft);
    }
    return attributedString(std::nullopt, std::nullopt, std::nullopt, false);
}

} // namespace tdr
