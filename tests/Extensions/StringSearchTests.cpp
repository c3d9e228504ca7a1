/*
 * Pins where the searches find a string or a single character, as location and length in UTF-16
 * units. String search compares canonically equal spellings as the same and refuses a match that
 * would cut a user-perceived character, unless literal comparison is asked for; the halves of CR
 * LF can still be found. Character search works differently: it hands single code points to a
 * predicate and pays no heed to such clusters.
 */
#include "Extensions/CharacterClasses.h"
#include "Extensions/StringSearch.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>

using namespace tdr;
using Option = StringCompareOption;

namespace {
const QString eAcute = QStringLiteral("\u00E9");                 // precomposed
const QString eCombining = QStringLiteral("e") + QChar(0x0301);   // decomposed

struct SearchCase {
    const char* name;
    QString text;
    QString target;
    StringCompareOptions options;
    // Left empty, the overload without a range is called. That differs from NSRange{0, 0}, which
    // is a range in which nothing can be found.
    std::optional<NSRange> range;
    NSRange expected;
};
} // namespace

TEST(RangeOfString, MatchesAsThePlatformSearchDoes)
{
    // An empty target and a range that does not fit the text give this value too. {1, 5} on three
    // units is not cut down to the part that exists.
    const NSRange none = notFoundRange();
    // The length found is that of the text, not of the target: precomposed "café" has 4 units but
    // matches 5 in the decomposed text. Anchored ties the match to the start of the range, and
    // with backwards to its end, so "xab" gives {1, 2} and "abx" nothing. With diacritics ignored
    // the match still takes in the accent, hence length 5 for "cafe" in the decomposed text.
    const SearchCase cases[] = {
        {"plain", "say Hello", "Hello", {}, {}, {4, 5}},
        {"first of several", "ab ab", "ab", {}, {}, {0, 2}},
        {"backwards finds the last", "ab ab", "ab", Option::backwards, {}, {3, 2}},
        {"case differs", "HeLLo", "hello", {}, {}, none},
        {"case-insensitive", "say HeLLo", "hello", Option::caseInsensitive, {}, {4, 5}},
        {"case-insensitive beyond ASCII", "\u00C9COLE", "\u00E9cole", Option::caseInsensitive, {}, {0, 5}},
        {"anchored at the start", "xab", "ab", Option::anchored, {}, none},
        {"anchored matches at the start", "abx", "ab", Option::anchored, {}, {0, 2}},
        {"anchored backwards at the end", "xab", "ab", Option::anchored | Option::backwards, {}, {1, 2}},
        {"anchored backwards not at the end", "abx", "ab", Option::anchored | Option::backwards, {}, none},
        {"precomposed finds decomposed", "caf" + eCombining, "caf" + eAcute, {}, {}, {0, 5}},
        {"decomposed finds precomposed", "caf" + eAcute, eCombining, {}, {}, {3, 1}},
        {"literal keeps forms apart", "caf" + eCombining, eAcute, Option::literal, {}, none},
        {"a base letter is not its accented form", eCombining, "e", {}, {}, none},
        {"literal may cut a character", eCombining, "e", Option::literal, {}, {0, 1}},
        {"diacritics ignored", "R\u00E9sum\u00E9", "resume", Option::caseInsensitive | Option::diacriticInsensitive, {}, {0, 6}},
        {"diacritics ignored, decomposed text", "caf" + eCombining + "!", "cafe", Option::diacriticInsensitive, {}, {0, 5}},
        {"diacritics ignored in the target", "cafe", "caf" + eAcute, Option::diacriticInsensitive, {}, {0, 4}},
        {"line feed inside CR LF", "a\r\nb", "\n", {}, {}, {2, 1}},
        {"carriage return inside CR LF", "a\r\nb", "\r", {}, {}, {1, 1}},
        {"no part of an emoji sequence", "\U0001F469\u200D\U0001F4BB", "\U0001F469", {}, {}, none},
        {"emoji sequence whole", "x\U0001F469\u200D\U0001F4BB", "\U0001F469\u200D\U0001F4BB", {}, {}, {1, 5}},
        {"within a range", "aXa", "a", {}, NSRange{1, 2}, {2, 1}},
        {"backwards within a range", "aaXa", "a", Option::backwards, NSRange{0, 3}, {1, 1}},
        {"anchored at the range start", "xab", "ab", Option::anchored, NSRange{1, 2}, {1, 2}},
        {"empty range", "abc", "a", {}, NSRange{0, 0}, none},
        {"range past the end", "abc", "c", {}, NSRange{1, 5}, none},
        {"negative range", "abc", "a", {}, NSRange{-1, 2}, none},
        {"empty target", "abc", "", {}, {}, none},
        {"target longer than text", "ab", "abc", {}, {}, none},
        {"target of marks only, marks ignored", "e\u0301", "\u0301", Option::diacriticInsensitive, {}, none},
        {"non-ASCII backwards", eAcute + " " + eCombining, eAcute, Option::backwards, {}, {2, 2}},
        {"ASCII ignoring case backwards", "Ab aB ab", "AB", Option::caseInsensitive | Option::backwards, {}, {6, 2}},
        {"ASCII with diacritics ignored", "cafe", "afe", Option::diacriticInsensitive, {}, {1, 3}},
        {"ASCII range before a mark", "xab\u0301", "AB", Option::caseInsensitive, NSRange{0, 3}, {1, 2}},
        {"ASCII target, accented text", "ab\u0301 ab", "ab", {}, {}, {4, 2}},
    };
    // The last rows mix ASCII with marks. In "ab" plus accent, blank, "ab", the first b carries
    // the accent, so the match is at 4. A range that ends just before the accent leaves b whole,
    // which gives {1, 2}.
    for (const SearchCase& c : cases) {
        const NSRange found = c.range ? rangeOfString(c.text, c.target, c.options, *c.range)
                                      : rangeOfString(c.text, c.target, c.options);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(RangeOfString, RepeatedCandidatesThatCutCharactersAreSkipped)
{
    // The first two "e" are bases of accented characters; only the third stands alone.
    const QString text = eCombining + eCombining + "e";
    // The candidates at 0 and 2 are turned down, and the search must go on behind them instead of
    // giving up at the first.
    EXPECT_EQ(rangeOfString(text, u"e"), (NSRange{4, 1}));
    EXPECT_EQ(rangeOfString(text, u"e", Option::backwards), (NSRange{4, 1}));
    EXPECT_EQ(rangeOfString(eCombining + eCombining, u"e", Option::backwards), notFoundRange());
}

TEST(RangeOfString, LongTextsKeepCharactersWholeWherePiecesMeet)
{
    // Long searches fold the text piece by piece; characters that straddle any split stay whole.
    for (qsizetype padding : {62, 63, 64, 65, 127, 128, 300}) {
        const QString pad(padding, QLatin1Char('x'));
        // With padding p the decomposed letter is at p, the precomposed one at 2p + 2, the
        // carriage return at 2p + 3 and the line feed at 2p + 4. The expected ranges below follow
        // from this.
        const QString text = pad + eCombining + pad + eAcute + "\r\n";
        EXPECT_EQ(rangeOfString(text, u"e"), notFoundRange()) << padding;
        EXPECT_EQ(rangeOfString(text, eAcute), (NSRange{padding, 2})) << padding;
        EXPECT_EQ(rangeOfString(text, eAcute, Option::backwards), (NSRange{2 * padding + 2, 1})) << padding;
        EXPECT_EQ(rangeOfString(text, u"\n"), (NSRange{2 * padding + 4, 1})) << padding;
        // Starts at the last x of the first padding and spans x, e and the accent: {63, 3} for a
        // padding of 64.
        EXPECT_EQ(rangeOfString(text, "x" + eAcute, Option::diacriticInsensitive), (NSRange{padding - 1, 3})) << padding;
    }
    // One character longer than any first piece: a base with 200 combining marks.
    const QString marks(200, QChar(0x0301));
    const QString text = QString(100, QLatin1Char('y')) + "e" + marks + "e";
    // 100 letters, the base at 100 and its marks from 101 to 300 put the lone e at 301. The match
    // for "ye" is 1 + 1 + 200 units long.
    EXPECT_EQ(rangeOfString(text, u"e"), (NSRange{301, 1}));
    EXPECT_EQ(rangeOfString(text, u"ye", Option::diacriticInsensitive), (NSRange{99, 202}));
}

TEST(RangeOfString, PrependedMarkJoinsTheASCIICharacterAfterIt)
{
    // U+0600 (a prepended concatenation mark) forms one character with the letter that follows it.
    const QString text = QString(70, QLatin1Char('-')) + QChar(0x0600) + "x" + QChar(0x0600) + "xx";
    // The two x at 73 and 74 are neighbours, but the first belongs to the mark at 72, so a match
    // would begin inside a character. Only the x at 74 stands alone.
    EXPECT_EQ(rangeOfString(text, u"xx"), notFoundRange());
    EXPECT_EQ(rangeOfString(text, u"x"), (NSRange{74, 1}));
}

TEST(RangeOfCharacter, FindsScalarsInEitherDirection)
{
    const auto notSpace = [](char32_t c) { return !isWhitespaceOrNewline(c); };
    const QString text = QStringLiteral("  ab \U0001F600 ");
    EXPECT_EQ(rangeOfCharacter(text, notSpace), (NSRange{2, 1}));
    // The emoji is one code point but two units, so the length is 2 and the range starts at its
    // first half.
    EXPECT_EQ(rangeOfCharacter(text, notSpace, Option::backwards), (NSRange{5, 2}));
    EXPECT_EQ(rangeOfCharacter(text, notSpace, Option::anchored), notFoundRange());
    EXPECT_EQ(rangeOfCharacter(text, notSpace, Option::backwards | Option::anchored), notFoundRange());
    EXPECT_EQ(rangeOfCharacter(text, notSpace, {}, NSRange{4, 1}), notFoundRange());
    EXPECT_EQ(rangeOfCharacter(text, notSpace, Option::backwards, NSRange{0, 4}), (NSRange{3, 1}));
    // The text has 8 units and the range would end at 16, so it is refused as a whole.
    EXPECT_EQ(rangeOfCharacter(text, notSpace, {}, NSRange{6, 10}), notFoundRange());
    EXPECT_EQ(rangeOfCharacter(u"", notSpace), notFoundRange());
}

TEST(RangeOfCharacter, UnpairedSurrogateIsItsOwnValue)
{
    // The predicate gets the value 0xD800 itself, not a replacement character.
    const QString text = QString(QChar(0xD800)) + QStringLiteral("a");
    const auto isSurrogate = [](char32_t c) { return c >= 0xD800 && c <= 0xDFFF; };
    EXPECT_EQ(rangeOfCharacter(text, isSurrogate), (NSRange{0, 1}));
    // A pair cut by the range end is tested as its halves.
    const QString pair = QStringLiteral("\U0001F600");
    EXPECT_EQ(rangeOfCharacter(pair, isSurrogate, {}, NSRange{0, 1}), (NSRange{0, 1}));
}

TEST(CharacterClasses, WhitespaceLettersAndDigits)
{
    for (char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00A0', U'\u2028', U'\u2029', U'\u3000'})
        EXPECT_TRUE(isWhitespaceOrNewline(c)) << std::hex << unsigned(c);
    for (char32_t c : {U'a', U'\u200B', U'\uFFFC', U'\u0000'})
        EXPECT_FALSE(isWhitespaceOrNewline(c)) << std::hex << unsigned(c);
    // A combining accent counts as a letter here, although it cannot stand alone in text.
    EXPECT_TRUE(isLetter(U'\u0301'));
    EXPECT_FALSE(isLetter(U'1'));
    EXPECT_TRUE(isAlphanumeric(U'\u0663'));
    EXPECT_FALSE(isAlphanumeric(U'.'));
}
