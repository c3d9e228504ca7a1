// The string utilities that count and pair pieces of markup.
#include "Extensions/StringUtilities.h"

#include "Extensions/CharacterClasses.h"

namespace tdr {

qsizetype occurrences(const QString& text, const QString& target, StringCompareOptions options,
                      std::optional<NSRange> range)
{
    // A backwards search would find the last match first, leaving the earlier ones out of the
    // range searched next.
    options.setFlag(StringCompareOption::backwards, false);
    const NSRange within = range.value_or(NSRange{0, text.size()});
    if (!isValidRange(within, text.size()))
        return 0;
    qsizetype count = 0;
    for (NSRange found = rangeOfString(text, target, options, within); !found.isNotFound();) {
        ++count;
        const qsizetype from = found.max();
        // Going on from the match's end keeps matches apart: "aa" in "aaa" counts once, as {2, 1}
        // is too short for another. With the anchored option, only matches that follow one another
        // from the range's start count.
        found = rangeOfString(text, target, options, NSRange{from, within.max() - from});
    }
    return count;
}

std::optional<NSRange> rangeOfClosingTag(const QString& text, const QString& closingTag,
                                         const QString& openingTag, NSRange openTagRange)
{
    if (openTagRange.length == 0 || !isValidRange(openTagRange, text.size()))
        return std::nullopt;
    if (!isCanonicallyEquivalent(QStringView(text).sliced(openTagRange.location, openTagRange.length), openingTag))
        return std::nullopt;
    // In "<b>x<b>y</b>z</b>" the first closing tag, at 8, makes closings 1 and openings 2; the
    // second, at 13, makes both 2 and is returned.
    qsizetype openings = 1;
    qsizetype closings = 0;
    qsizetype searchStart = openTagRange.max();
    NSRange closing;
    while (closings != openings) {
        closing = rangeOfString(text, closingTag, {}, NSRange{searchStart, text.size() - searchStart});
        if (closing.isNotFound())
            return std::nullopt;
        ++closings;
        // Counts only between the previous closing tag and this one, so no opening tag is counted
        // twice.
        openings += occurrences(text, openingTag, {}, NSRange{searchStart, closing.location - searchStart});
        searchStart = closing.max();
    }
    return closing;
}

std::optional<NSRange> markupEmphasisRange(const QString& text, NSRange range)
{
    if (!isValidRange(range, text.size()))
        return std::nullopt;
    const NSRange first = rangeOfCharacter(text, isNotWhitespaceOrNewline, {}, range);
    if (first.isNotFound())
        return std::nullopt;
    NSRange narrowed{first.location, range.max() - first.location};
    // Cannot come back empty-handed, since the narrowed range starts with a character that
    // matched. For "  ab  " it goes from {2, 4} to {2, 2}.
    const NSRange last = rangeOfCharacter(text, isNotWhitespaceOrNewline, StringCompareOption::backwards, narrowed);
    narrowed.length = last.max() - narrowed.location;
    return narrowed;
}

} // namespace tdr
