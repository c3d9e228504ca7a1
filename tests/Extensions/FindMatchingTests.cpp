/*
 * Checks text search from the single match up to the visit of every match. It first settles when
 * straight and curly quotation marks may stand for each other, then where a match falls, with and
 * without a demand on the word around it, and last the order in which matches are visited.
 * Expected ranges are a start and a length in UTF-16 units, with the not-found range standing for
 * a miss. One test reads the log instead, for the warning given while words are checked.
 */
#include "Extensions/FindMatching.h"
#include "Platform/AttributedStringPrinting.h"
#include "support/TestSupport.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace tdr;
using Option = StringCompareOption;

namespace {

const NSRange none = notFoundRange();
// Compared with the whole logged line, so it must match word for word.
const QString notFullyImplemented = QStringLiteral("Warning: Not fully implemented on iOS");

NSRange whole(const QString& text)
{
    // Counts UTF-16 units, not letters: an emoji outside the basic plane adds two.
    return NSRange{0, text.size()};
}

} // namespace

TEST(LoosePunctuationForFind, IsOffOnlyWhenTheSearchTextHasCurlyQuotationMarks)
{
    // One curly mark of any of the four kinds, anywhere in the search text, is enough to turn
    // loosening off; straight marks leave it on.
    const struct {
        QString text;
        bool expected;
    } cases[] = {
        {"", true},
        {"cat", true},
        {"don't say \"hi\"", true},
        {"don\u2019t", false},
        {"\u2018x", false},
        {"\u201Chi", false},
        {"hi\u201D", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shouldUseLoosePunctuationForFind(c.text), c.expected) << c.text.toStdString();
}

TEST(LoosePunctuationForFind, StraightQuotationMarksFindCurlyOnes)
{
    const struct {
        const char* name;
        QString text;
        QString target;
        StringCompareOptions options;
        // Left empty, the whole text is searched.
        std::optional<NSRange> range;
        NSRange loose;
        NSRange strict;
    } cases[] = {
        {"apostrophe finds U+2019", "I don\u2019t know", "don't", {}, {}, {2, 5}, none},
        {"case-insensitive too", "DON\u2019T", "don't", Option::caseInsensitive, {}, {0, 5}, none},
        {"double mark finds both curly ones", "say \u201Chi\u201D", "\"hi\"", {}, {}, {4, 4}, none},
        {"double mark finds U+201C", "say \u201Chi\u201D", "\"", {}, {}, {4, 1}, none},
        {"backwards it finds U+201D", "say \u201Chi\u201D", "\"", Option::backwards, {}, {7, 1}, none},
        {"apostrophe finds U+2018", "\u2018quoted\u2019", "'", {}, {}, {0, 1}, none},
        {"curly target, both sides loosened", "don\u2019t", "don\u2018t", {}, {}, {0, 5}, none},
        {"no punctuation in the range", "concatenate", "cat", {}, {}, {3, 3}, {3, 3}},
        {"punctuation only outside the range", "cat, cat", "cat", {}, NSRange{5, 3}, {5, 3}, {5, 3}},
        {"range past the end", "abc", "c", {}, NSRange{1, 5}, none, none},
        {"range cutting an accented letter", "e\u0301x", "x", {}, NSRange{1, 2}, none, {2, 1}},
        {"range cutting a surrogate pair", "a\U0001F600", "a", {}, NSRange{0, 2}, none, {0, 1}},
    };
    for (const auto& c : cases) {
        const NSRange range = c.range.value_or(whole(c.text));
        EXPECT_EQ(rangeOfString(c.text, c.target, c.options, range, true), c.loose) << c.name;
        EXPECT_EQ(rangeOfString(c.text, c.target, c.options, range, false), c.strict) << c.name;
    }
}

TEST(FindWithStrategy, MatchesSitInTheirWordsAsAsked)
{
    const QString concatenate = "concatenate cat";
    const QString cats = "cat bobcat cat catalog scat";
    // A candidate in the wrong place in its word is passed over and the search goes on. Backwards
    // for the whole word `cat` in the second text, 24 fails because of the s before it, 15 because
    // `catalog` runs on, and 11 is taken. An apostrophe belongs to the word, so `can` is no whole
    // word in `can't`. Loosening depends on the target here: a curly one is searched strictly,
    // unlike the direct call above with loosening switched on.
    const struct {
        const char* name;
        QString text;
        // No value and an empty string both find nothing, whatever the strategy.
        std::optional<QString> target;
        StringCompareOptions options;
        MatchingStrategy strategy;
        NSRange expected;
    } cases[] = {
        {"no search text", concatenate, std::nullopt, {}, MatchingStrategy::contains, none},
        {"empty search text", concatenate, QString(), {}, MatchingStrategy::wholeWord, none},
        {"contains: inside a word", concatenate, "cat", {}, MatchingStrategy::contains, {3, 3}},
        {"whole word skips the long word", concatenate, "cat", {}, MatchingStrategy::wholeWord, {12, 3}},
        {"starts a word", concatenate, "cat", {}, MatchingStrategy::startsWith, {12, 3}},
        {"ends a word", concatenate, "ate", {}, MatchingStrategy::endsWith, {8, 3}},
        {"ends a word, later candidate", concatenate, "cat", {}, MatchingStrategy::endsWith, {12, 3}},
        {"no whole word at all", "concatenate", "cat", {}, MatchingStrategy::wholeWord, none},
        {"contains where whole word fails", "concatenate", "cat", {}, MatchingStrategy::contains, {3, 3}},
        {"backwards whole word", cats, "cat", Option::backwards, MatchingStrategy::wholeWord, {11, 3}},
        {"backwards starts a word", cats, "cat", Option::backwards, MatchingStrategy::startsWith, {15, 3}},
        {"backwards ends a word", cats, "cat", Option::backwards, MatchingStrategy::endsWith, {24, 3}},
        {"backwards contains", cats, "cat", Option::backwards, MatchingStrategy::contains, {24, 3}},
        {"case-insensitive whole word", "Concat CAT", "cat", Option::caseInsensitive, MatchingStrategy::wholeWord,
         {7, 3}},
        {"loose whole word", "I don\u2019t know", "don't", {}, MatchingStrategy::wholeWord, {2, 5}},
        {"apostrophe inside a word", "can't", "can", {}, MatchingStrategy::wholeWord, none},
        {"curly target is not loosened", "I don't", "don\u2019t", {}, MatchingStrategy::contains, none},
        {"several whole words", "a big cat sat", "big cat", {}, MatchingStrategy::wholeWord, {2, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangeOfString(c.text, c.target, c.options, c.strategy, whole(c.text)), c.expected) << c.name;
}

TEST(FindWithStrategy, SearchesOnlyWithinTheRange)
{
    const QString text = "cat cat cat";
    // The match must lie wholly inside the range. The first `cat` starts at 0, before the range,
    // so the one at 4 is found.
    EXPECT_EQ(rangeOfString(text, QString("cat"), {}, MatchingStrategy::wholeWord, NSRange{1, 10}), (NSRange{4, 3}));
    // The last `cat` covers 8 to 10 but the range stops after 9, so the backwards search falls
    // back to 4.
    EXPECT_EQ(rangeOfString(text, QString("cat"), Option::backwards, MatchingStrategy::wholeWord, NSRange{0, 10}),
              (NSRange{4, 3}));
    // Word boundaries are the text's, not the range's: "at" inside "cat" does not start a word.
    EXPECT_EQ(rangeOfString(text, QString("at"), {}, MatchingStrategy::startsWith, NSRange{1, 10}), none);
}

TEST(FindWithStrategy, WarnsOnceWhenWordsAreChecked)
{
    const QString text = "concatenate bobcat scatter cat";
    const auto find = [&text](MatchingStrategy strategy, const QString& target) {
        return tdrtest::captureLogLines([&] { rangeOfString(text, target, {}, strategy, whole(text)); });
    };
    // Three candidates inside longer words are turned down before the last `cat` fits, yet the
    // line is logged once for the whole search.
    EXPECT_EQ(find(MatchingStrategy::wholeWord, "cat"), QStringList{notFullyImplemented});
    EXPECT_EQ(find(MatchingStrategy::contains, "cat"), QStringList());
    // With no candidate there is no word to check, hence no warning.
    EXPECT_EQ(find(MatchingStrategy::wholeWord, "dog"), QStringList());
}

TEST(EveryOccurrenceBackwards, VisitsEachOccurrenceTheLastFirst)
{
    const struct {
        const char* name;
        QString text;
        QString target;
        StringCompareOptions options;
        bool loose;
        std::vector<NSRange> expected;
    } cases[] = {
        {"plain", "a.b.c", ".", {}, true, {{3, 1}, {1, 1}}},
        {"none", "abc", "x", {}, true, {}},
        {"overlapping: the earlier is cut off", "aaa", "aa", {}, true, {{1, 2}}},
        {"ignore case", "Cat cAT", "cat", Option::caseInsensitive, true, {{4, 3}, {0, 3}}},
        {"loose punctuation", "don\u2019t don't", "'", {}, true, {{9, 1}, {3, 1}}},
        {"strict punctuation", "don\u2019t don't", "'", {}, false, {{9, 1}}},
        {"a base letter of an accented one is not visited", "e e\u0301 e", "e", {}, true, {{5, 1}, {0, 1}}},
        {"line feeds inside CR LF, each", "a\r\n\r\nb", "\n", {}, true, {{4, 1}, {2, 1}}},
        {"accented", "\u00E9t\u00E9", "\u00E9", {}, true, {{2, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        // Gathered in the order of the calls, so the comparison checks the order as well as the
        // ranges.
        std::vector<NSRange> visited;
        forEachOccurrenceBackwards(c.text, c.target, c.options, c.loose,
                                   [&visited](NSRange occurrence) { visited.push_back(occurrence); });
        EXPECT_EQ(visited, c.expected) << c.name;
    }
}
