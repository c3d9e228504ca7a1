/*
 * Pins small string helpers that stand mostly on their own, each with inputs picked around its
 * edges. Where characters are counted or compared, a base with its accents is one character and CR
 * LF is another, which explains several results that look odd in UTF-16 units. Ranges, however,
 * are given in those units. Input that cannot be used yields an empty string, a zero, no value or
 * the text unchanged, depending on the helper.
 */
#include "Extensions/GraphemeClusters.h"
#include "Extensions/StringUtilities.h"

#include <QSizeF>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
const QString eAcute = QStringLiteral("\u00E9");
const QString eCombining = QStringLiteral("e") + QChar(0x0301);
} // namespace

TEST(GraphemeClusters, BoundariesOfUserPerceivedCharacters)
{
    EXPECT_EQ(graphemeBoundaries(u""), QList<qsizetype>{0});
    EXPECT_EQ(graphemeBoundaries(u"a\r\nb"), (QList<qsizetype>{0, 1, 3, 4}));
    EXPECT_EQ(graphemeCount(eCombining + "x"), 2);
    EXPECT_EQ(graphemeCount(u"\U0001F469\u200D\U0001F4BB"), 1);
}

TEST(RemovingPrefix, DropsACanonicallyEqualPrefix)
{
    EXPECT_EQ(removingPrefix("image-photo.png", "image-"), "photo.png");
    EXPECT_EQ(removingPrefix("photo.png", "image-"), "photo.png");
    EXPECT_EQ(removingPrefix("image-", "image-"), "");
    EXPECT_EQ(removingPrefix("abc", ""), "abc");
    EXPECT_EQ(removingPrefix("ab", "abc"), "ab");
    // The prefix has 4 units but 5 are dropped, since the accent in the text is a unit of its own.
    EXPECT_EQ(removingPrefix("caf" + eCombining + "s", "caf" + eAcute), "s");
    // "e" is not the first character of "é" written with a combining accent.
    EXPECT_EQ(removingPrefix(eCombining + "x", "e"), eCombining + "x");
}

TEST(TitleString, FirstLineShortenedToMaxLength)
{
    const QString sixty(60, QLatin1Char('x'));
    const QString fifty(50, QLatin1Char('x'));
    EXPECT_EQ(titleString(std::nullopt, 50), "");
    // The dots come on top of the limit, so the result is 53 long. A text of exactly 50 stays as
    // it is.
    EXPECT_EQ(titleString(sixty, 50), fifty + "...");
    EXPECT_EQ(titleString(fifty, 50), fifty);
    EXPECT_EQ(titleString(fifty + "\nbody", 50), fifty);
    EXPECT_EQ(titleString(QStringLiteral("Title\r\nBody"), 50), "Title\r\nBody"); // CR LF is not a line feed
    // A limit of 0 leaves nothing of "ab", but the dots still show that something was cut.
    EXPECT_EQ(titleString(QStringLiteral("ab\ncd"), 0), "...");
    // Counted in user-perceived characters: three accented letters stay whole.
    EXPECT_EQ(titleString(eCombining + eCombining + eCombining + eCombining, 3), eCombining + eCombining + eCombining + "...");
}

TEST(GetFirstParagraph, StopsAtTheFirstDelimiter)
{
    EXPECT_EQ(getFirstParagraph(""), "");
    EXPECT_EQ(getFirstParagraph("one paragraph"), "one paragraph");
    EXPECT_EQ(getFirstParagraph("\nbody"), "");
    EXPECT_EQ(getFirstParagraph("title\nbody"), "title");
    EXPECT_EQ(getFirstParagraph("title\rbody"), "title");
    EXPECT_EQ(getFirstParagraph(QStringLiteral("title\u2029body")), "title");
    // CR and LF each end a paragraph on their own, but as a pair they are one character that
    // matches neither.
    EXPECT_EQ(getFirstParagraph("title\r\nbody"), "title\r\nbody");
}

TEST(ContainsOnlyWhitespace, SpacesNewlinesAndAttachments)
{
    // Between two attachment characters (U+FFFC) a plain space passes, while a tab or a no-break
    // space does not, though both are fine elsewhere. With a combining accent after it, the
    // attachment becomes a different character and fails.
    const struct {
        QString text;
        bool expected;
    } cases[] = {
        {"", true},
        {"  \n\t \r\n", true},
        {QStringLiteral("\uFFFC"), true},
        {QStringLiteral("\n \uFFFC \uFFFC\n"), true},
        {QStringLiteral("\u00A0\u2029"), true},
        {" a ", false},
        {QStringLiteral("\uFFFC\t\uFFFC"), false},
        {QStringLiteral("\uFFFC\u00A0\uFFFC"), false},
        {QStringLiteral("\uFFFC") + QChar(0x0301), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsOnlyWhitespace(c.text), c.expected) << c.text.toStdString();
}

TEST(LetterCase, NeedsALetterAndItsOwnMapping)
{
    const struct {
        QString text;
        bool upper;
        bool lower;
    } cases[] = {
        {"", false, false},
        {"123", false, false},
        {"ABC1", true, false},
        {"abc1", false, true},
        {"Abc", false, false},
        {QStringLiteral("\u00C9T\u00C9"), true, false},
        {QStringLiteral("stra\u00DFe"), false, true}, // ß upper-cases to "SS"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isUppercase(c.text), c.upper) << c.text.toStdString();
        EXPECT_EQ(isLowercase(c.text), c.lower) << c.text.toStdString();
    }
}

TEST(UnicodeValue, ScalarsAsHexadecimal)
{
    EXPECT_EQ(unicodeValue(""), "U+");
    EXPECT_EQ(unicodeValue("A"), "U+0041");
    // Code points follow one another without a separator, each padded to at least four digits:
    // 0041 and 0062. Longer ones are not cut.
    EXPECT_EQ(unicodeValue("Ab"), "U+00410062");
    EXPECT_EQ(unicodeValue(QStringLiteral("\U0001F600")), "U+1f600");
    EXPECT_EQ(unicodeValue(QStringLiteral("\U0010FFFF")), "U+10ffff");
}

TEST(StringWithUnichar, OneCharacterOrNothingForASurrogate)
{
    EXPECT_EQ(stringWithUnichar(0x2192), QStringLiteral("\u2192"));
    EXPECT_EQ(stringWithUnichar(0xD800), "");
    EXPECT_EQ(stringWithUnichar(0xDFFF), "");
    // U+0000 is a real character of length 1, unlike the empty result for a surrogate.
    EXPECT_EQ(stringWithUnichar(0x0000).size(), 1);
}

TEST(Occurrences, CountsNonOverlappingMatchesForward)
{
    // Matches at 0 and 2 count; the one at 1 overlaps the first and is passed over.
    EXPECT_EQ(occurrences("aaaa", "aa"), 2);
    EXPECT_EQ(occurrences("aaaa", "aa", StringCompareOption::backwards), 2);
    EXPECT_EQ(occurrences("aaaa", ""), 0);
    EXPECT_EQ(occurrences("aAa", "a", StringCompareOption::caseInsensitive), 3);
    EXPECT_EQ(occurrences("a-a-a", "a", {}, NSRange{1, 3}), 1);
    EXPECT_EQ(occurrences("abc", "a", {}, NSRange{2, 5}), 0);
    EXPECT_EQ(occurrences(eAcute + eCombining, eAcute), 2);
}

TEST(AppendOrIncrementNumber, NumbersACopiedName)
{
    // A number counts only in brackets at the very end, so "Style (2) copy" gets a new one.
    // Leading zeros are lost: 007 becomes 8. 9223372036854775807 is the largest signed 64-bit
    // value; it and anything longer leave the name unchanged, without a second bracket.
    const struct {
        QString before;
        QString after;
    } cases[] = {
        {"Style", "Style (1)"},
        {"", " (1)"},
        {"Style (1)", "Style (2)"},
        {"Style (9)", "Style (10)"},
        {"Style (007)", "Style (8)"},
        {"Style (2) copy", "Style (2) copy (1)"},
        {"Style ()", "Style () (1)"},
        {"Style (1234567890123456789012345)", "Style (1234567890123456789012345)"},
        {"Style (9223372036854775806)", "Style (9223372036854775807)"},
        {"Style (9223372036854775807)", "Style (9223372036854775807)"},
        {QStringLiteral("Style (\u0663)"), QStringLiteral("Style (\u0663)")}, // a digit, but not one that reads
    };
    for (const auto& c : cases) {
        QString name = c.before;
        appendOrIncrementNumber(name);
        EXPECT_EQ(name, c.after) << c.before.toStdString();
    }
}

TEST(SplitAround, BeforeInsideAfter)
{
    const SplitText split = splitAround("Hello world", NSRange{2, 3});
    EXPECT_EQ(split.before, "He");
    EXPECT_EQ(split.inside, "llo");
    EXPECT_EQ(split.after, " world");
    // The range asks for 10 units where one is left, and is cut down to "c".
    const SplitText clamped = splitAround("abc", NSRange{2, 10});
    EXPECT_EQ(clamped.before, "ab");
    EXPECT_EQ(clamped.inside, "c");
    EXPECT_EQ(clamped.after, "");
}

TEST(AsSize, TwoNumbersOrZero)
{
    // Round brackets are accepted, curly ones are not, so "{3" and "4}" both fail to read. A part
    // that is no finite number becomes 0 while the other is kept, as in (a, 3). Three parts give
    // zero for both, and a tab beside a number spoils it.
    const struct {
        QString text;
        QSizeF expected;
    } cases[] = {
        {"(12.5, 40)", {12.5, 40}},
        {"{3,4}", {0, 0}},
        {"12,34,56", {0, 0}},
        {"", {0, 0}},
        {"(a, 3)", {0, 3}},
        {"(-1.5e2, +2)", {-150, 2}},
        {"(nan, inf)", {0, 0}},
        {"(1\t, 2)", {0, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asSize(c.text), c.expected) << c.text.toStdString();
}

TEST(FromHexadecimalToData, RunsOfOneOrTwoDigits)
{
    EXPECT_EQ(fromHexadecimalToData("0aFF"), QByteArray("\x0a\xff"));
    // Digits pair up from the left of a run, so c is left over and becomes 0x0c. In the next line
    // the blank ends the run, which gives 0x0a and 0x0b instead of 0xab.
    EXPECT_EQ(fromHexadecimalToData("abc"), QByteArray("\xab\x0c"));
    EXPECT_EQ(fromHexadecimalToData("a b"), QByteArray("\x0a\x0b"));
    // The size is given because the literal would otherwise end at its zero byte.
    EXPECT_EQ(fromHexadecimalToData("<00 ff>"), QByteArray("\x00\xff", 2));
    EXPECT_EQ(fromHexadecimalToData(""), std::nullopt);
    EXPECT_EQ(fromHexadecimalToData("zz"), std::nullopt);
}

TEST(RangeOfClosingTag, PairsNestedTags)
{
    const QString text = "<b>x<b>y</b>z</b>";
    // The closing tag is passed before the opening one, and the range must mark the opening tag to
    // pair. The tag at 4 opens a second level, the one at 8 closes it, and so 13 closes the first.
    EXPECT_EQ(rangeOfClosingTag(text, "</b>", "<b>", NSRange{0, 3}), (NSRange{13, 4}));
    EXPECT_EQ(rangeOfClosingTag(text, "</b>", "<b>", NSRange{4, 3}), (NSRange{8, 4}));
    // The single closing tag is used up by the inner pair, so the outer one has no partner.
    EXPECT_EQ(rangeOfClosingTag("<b>x<b>y</b>", "</b>", "<b>", NSRange{0, 3}), std::nullopt);
    EXPECT_EQ(rangeOfClosingTag(text, "</b>", "<b>", NSRange{1, 3}), std::nullopt);
    EXPECT_EQ(rangeOfClosingTag(text, "</b>", "<b>", NSRange{0, 0}), std::nullopt);
    EXPECT_EQ(rangeOfClosingTag(text, "</b>", "<b>", NSRange{15, 3}), std::nullopt);
    EXPECT_EQ(rangeOfClosingTag(text, "", "<b>", NSRange{0, 3}), std::nullopt);
}

TEST(MarkupEmphasisRange, TrimsWhitespaceAtBothEnds)
{
    // Units 1 to 8 are two blanks, the word at 3 to 6 and two more blanks.
    EXPECT_EQ(markupEmphasisRange("x  word  y", NSRange{1, 8}), (NSRange{3, 4}));
    EXPECT_EQ(markupEmphasisRange("\n\tword", NSRange{0, 6}), (NSRange{2, 4}));
    EXPECT_EQ(markupEmphasisRange("a    b", NSRange{1, 4}), std::nullopt);
    EXPECT_EQ(markupEmphasisRange("word", NSRange{2, 0}), std::nullopt);
    // A range past the end is refused here, not cut down as splitAround does.
    EXPECT_EQ(markupEmphasisRange("word", NSRange{2, 9}), std::nullopt);
}
