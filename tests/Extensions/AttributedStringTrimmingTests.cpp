/*
 * Checks how attributed strings are cut into paragraphs, trimmed and split, with tables that give
 * each expected piece as a range of the source text. The colourful helper gives neighbouring
 * characters different colours, and piecesOf cuts the expected pieces out of the same text.
 * Comparing the two therefore tests both the characters and their attributes. Ranges are a
 * location and a length, counted in UTF-16 units.
 */
#include "Extensions/AttributedStringTrimming.h"
#include "Platform/AttributedStringPrinting.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Every character in a colour of its own, so a piece shows whether it kept its characters' attributes.
AttributedString colourful(const QString& text)
{
    AttributedString string(text);
    // The blue value starts at 1/256 for the first character and rises by 1/256 for each one after
    // it, so it stays within 1 for texts of up to 256 units.
    for (qsizetype index = 0; index < text.size(); ++index)
        string.setAttributes(TextAttributes{.foregroundColor = Color::rgb(0, 0, double(index + 1) / 256)},
                             NSRange{index, 1});
    return string;
}

// The pieces as the characters they hold in `source`, given as ranges.
QList<AttributedString> piecesOf(const AttributedString& source, const QList<NSRange>& ranges)
{
    QList<AttributedString> pieces;
    for (const NSRange& range : ranges)
        pieces.append(source.attributedSubstring(range));
    return pieces;
}

} // namespace

TEST(FirstParagraph, IsTheTextBeforeTheFirstDelimiter)
{
    const struct {
        const char* name;
        QString text;
        NSRange expected;
    } cases[] = {
        {"title and body", "Title\nBody", {0, 5}},
        {"no delimiter", "One line", {0, 8}},
        {"paragraph separator", "A\u2029B", {0, 1}},
        {"carriage return", "A\rB", {0, 1}},
        {"CR LF is one character, not a delimiter", "AB\r\nC", {0, 5}},
    };
    for (const auto& c : cases) {
        const AttributedString text = colourful(c.text);
        EXPECT_EQ(firstParagraph(text), text.attributedSubstring(c.expected)) << c.name;
    }
}

TEST(FirstParagraph, IsTheWholeTextWhenItIsEmpty)
{
    // In both texts nothing stands before the first delimiter or the end. The whole text is then
    // returned, so "\nBody" keeps its body instead of giving an empty paragraph.
    for (const QString& text : {QString(), QString("\nBody")}) {
        const AttributedString string = colourful(text);
        const AttributedString paragraph = firstParagraph(string);
        EXPECT_EQ(paragraph, string);
        EXPECT_TRUE(paragraph.isSharedWith(string)) << "the text itself, not a copy";
    }
}

TEST(RangeIncludingPrecedingWhitespace, TakesInTheWhitespaceBefore)
{
    const struct {
        QString text;
        NSRange range;
        NSRange expected;
    } cases[] = {
        {"ab  cd", {4, 2}, {2, 4}},
        {"ab  cd", {2, 0}, {2, 0}},
        {"ab  cd", {0, 3}, {0, 3}},
        {"  cd", {2, 2}, {0, 4}},
        {"ab\t\n cd", {5, 2}, {2, 5}},
        {"abcd", {2, 2}, {2, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangeIncludingPrecedingWhitespace(AttributedString(c.text), c.range), c.expected)
            << c.text.toStdString() << " " << c.range.location;
}

TEST(TrimmingWhitespace, KeepsTheCharactersInsideWithTheirAttributes)
{
    const struct {
        const char* name;
        QString text;
        NSRange leading;  // what trimming leading whitespace keeps
        NSRange trimmed;  // what trimming both ends keeps
    } cases[] = {
        {"spaces, line feed, letter, space", "  \n x ", {4, 2}, {4, 1}},
        {"tab, space, words, space, line feed", "\t a b \n", {2, 5}, {2, 3}},
        {"no surrounding whitespace", "a b", {0, 3}, {0, 3}},
        {"spaces only", "   ", {0, 0}, {0, 0}},
        {"empty", "", {0, 0}, {0, 0}},
        {"other white space and newlines", "\u00A0\u2028\u0085\u000Bx\u3000\u000C", {4, 3}, {4, 1}},
        {"attachment characters are not whitespace", " \uFFFC ", {1, 2}, {1, 1}},
    };
    for (const auto& c : cases) {
        const AttributedString text = colourful(c.text);
        EXPECT_EQ(attributedStringByTrimmingLeadingWhitespace(text), text.attributedSubstring(c.leading)) << c.name;
        EXPECT_EQ(attributedStringByTrimmingWhitespace(text), text.attributedSubstring(c.trimmed)) << c.name;
    }
}

TEST(Components, SplitAtEverySeparator)
{
    const struct {
        const char* name;
        QString text;
        QString separator;
        QList<NSRange> pieces;
    } cases[] = {
        {"empty text", "", ",", {}},
        {"no separator", "abc", ",", {{0, 3}}},
        {"leading separator", ",a", ",", {{0, 0}, {1, 1}}},
        {"trailing separator", "a,b,", ",", {{0, 1}, {2, 1}}},
        {"two in a row", "a,,b", ",", {{0, 1}, {2, 0}, {3, 1}}},
        {"separator of two characters", "a, b, c", ", ", {{0, 1}, {3, 1}, {6, 1}}},
        {"empty separator", "a,b", "", {{0, 3}}},
        {"only a separator", ",", ",", {{0, 0}}},
        {"separator inside an accented letter", "e\u0301,e,x", "e", {{0, 3}, {4, 2}}},
    };
    for (const auto& c : cases) {
        const AttributedString text = colourful(c.text);
        EXPECT_EQ(components(text, c.separator), piecesOf(text, c.pieces)) << c.name;
        // Both functions must agree on the whole table.
        EXPECT_EQ(splitByCustomSeparator(text, c.separator), piecesOf(text, c.pieces)) << c.name;
    }
}

TEST(Components, FindsTheSeparatorInAnyCanonicalForm)
{
    // A precomposed separator finds the same letter written decomposed; the piece after it starts
    // after the whole decomposed letter.
    const AttributedString text = colourful("ae\u0301b");
    // The match covers positions 1 and 2, although the separator is only one unit long, so the
    // next piece starts at 3.
    EXPECT_EQ(components(text, "\u00E9"), piecesOf(text, {{0, 1}, {3, 1}}));
}

TEST(SplitByNewline, TrimsEveryLineAndKeepsEmptyOnes)
{
    const AttributedString text = colourful(" a \n\n b\n");
    // The line feeds stand at 3, 4 and 7. The line between the first two is kept as the empty
    // piece {4, 0}, while nothing is added after the last one.
    EXPECT_EQ(splitByNewline(text), piecesOf(text, {{1, 1}, {4, 0}, {6, 1}}));

    // A carriage return is no separator: it stays with its line and is trimmed away as whitespace.
    const AttributedString crlf = colourful("a\r\nb");
    // Unlike firstParagraph, this function does split at the line feed of a CR LF pair.
    EXPECT_EQ(splitByNewline(crlf), piecesOf(crlf, {{0, 1}, {3, 1}}));
}

TEST(FilterZeroLengthStrings, DropsEmptyPiecesAndKeepsTheOrder)
{
    const QList<AttributedString> pieces{AttributedString("b"), AttributedString(), AttributedString("a"),
                                         AttributedString()};
    EXPECT_EQ(filterZeroLengthStrings(pieces), (QList<AttributedString>{AttributedString("b"), AttributedString("a")}));
    // Trimming a list keeps empty pieces in their places; dropping them is a separate step.
    EXPECT_EQ(trimWhitespace({AttributedString(" x "), AttributedString()}),
              (QList<AttributedString>{AttributedString("x"), AttributedString()}));
}
