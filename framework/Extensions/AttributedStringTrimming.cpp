/*
 * Cuts formatted text by searching its plain string and applying the ranges found to the
 * attributed string, which is how the attributes come along. The trimming functions work on a copy
 * and leave their argument alone, and the splitting functions build their pieces as substrings.
 */
#include "Extensions/AttributedStringTrimming.h"

#include "Extensions/CharacterClasses.h"
#include "Extensions/StringSearch.h"
#include "Extensions/StringUtilities.h"

#include <algorithm>

namespace tdr {

namespace {

// Deletes the leading whitespace; false when nothing but whitespace was there (the text is then empty).
bool trimLeadingWhitespace(AttributedString& string)
{
    const NSRange first = rangeOfCharacter(string.string(), isNotWhitespaceOrNewline);
    if (first.isNotFound()) {
        string.deleteCharacters(string.wholeRange());
        return false;
    }
    // The position of the first other character is also the count of whitespace units before it:
    // in "  ab" it is 2, so {0, 2} goes.
    string.deleteCharacters(NSRange{0, first.location});
    return true;
}

} // namespace

AttributedString firstParagraph(const AttributedString& string)
{
    const QString paragraph = getFirstParagraph(string.string());
    // getFirstParagraph gives text without a position, so the text is searched for again to get a
    // range that can be cut.
    const NSRange found = rangeOfString(string.string(), paragraph);
    if (found.isNotFound())
        return string;
    return string.attributedSubstring(found);
}

NSRange rangeIncludingPrecedingWhitespace(const AttributedString& string, NSRange range)
{
    if (range.location == 0 || range.length == 0)
        return range;
    const NSRange before{0, std::min(range.location, string.length())};
    const NSRange last = rangeOfCharacter(string.string(), isNotWhitespaceOrNewline, StringCompareOption::backwards,
                                          before);
    // The new start is just past the last character that is not whitespace, and the end stays put.
    // In "ab  cd" the range {4, 2} finds b at {1, 1}, starts at 2 and becomes {2, 4}.
    const qsizetype start = last.isNotFound() ? 0 : last.max();
    return NSRange{start, range.max() - start};
}

AttributedString attributedStringByTrimmingLeadingWhitespace(const AttributedString& string)
{
    AttributedString result = string;
    trimLeadingWhitespace(result);
    return result;
}

AttributedString attributedStringByTrimmingWhitespace(const AttributedString& string)
{
    AttributedString result = string;
    if (!trimLeadingWhitespace(result))
        return result;
    // The early return above leaves at least one character that is not whitespace, so this search
    // finds one and last.max() is usable. For "ab  " it is 2, and {2, 2} is deleted.
    const NSRange last = rangeOfCharacter(result.string(), isNotWhitespaceOrNewline, StringCompareOption::backwards);
    result.deleteCharacters(NSRange{last.max(), result.length() - last.max()});
    return result;
}

QList<AttributedString> components(const AttributedString& string, const QString& separator)
{
    QList<AttributedString> pieces;
    const QString& text = string.string();
    NSRange remaining = string.wholeRange();
    while (remaining.length > 0) {
        const NSRange found = rangeOfString(text, separator, {}, remaining);
        // The zero-length test stops an empty match, which would leave `remaining` unchanged and
        // loop for ever.
        if (found.isNotFound() || found.length == 0) {
            pieces.append(string.attributedSubstring(remaining));
            break;
        }
        pieces.append(string.attributedSubstring(NSRange{remaining.location, found.location - remaining.location}));
        // Moves on by the length of the match, not of the separator, as equivalent spellings can
        // differ in length. "a,,b," split at commas gives "a", an empty piece and "b"; then
        // nothing remains and the loop ends.
        remaining = NSRange{found.max(), text.size() - found.max()};
    }
    return pieces;
}

// A line of nothing but whitespace becomes empty yet stays in the list; filterZeroLengthStrings
// takes such pieces out.
QList<AttributedString> splitByNewline(const AttributedString& string)
{
    return trimWhitespace(components(string, QStringLiteral("\n")));
}

QList<AttributedString> splitByCustomSeparator(const AttributedString& string, const QString& separator)
{
    return components(string, separator);
}

QList<AttributedString> trimWhitespace(const QList<AttributedString>& strings)
{
    QList<AttributedString> result;
    result.reserve(strings.size());
    for (const AttributedString& string : strings)
        result.append(attributedStringByTrimmingWhitespace(string));
    return result;
}

QList<AttributedString> filterZeroLengthStrings(const QList<AttributedString>& strings)
{
    QList<AttributedString> result;
    std::copy_if(strings.cbegin(), strings.cend(), std::back_inserter(result),
                 [](const AttributedString& string) { return !string.isEmpty(); });
    return result;
}

} // namespace tdr
