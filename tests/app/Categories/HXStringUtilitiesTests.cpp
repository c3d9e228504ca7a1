// The application's text and hexadecimal-data helpers, and its index-set questions.
#include "Categories/HXIndexSetAdditions.h"
#include "Categories/HXStringUtilities.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdr::hx;

TEST(HXStringUtilities, WhitespaceIsRemovedAndCountedWherever)
{
    EXPECT_EQ(stringByStrippingWhitespace(QStringLiteral("two words")), QStringLiteral("twowords"));
    // Whitespace goes beyond ASCII: the no-break space and the line separator are removed along
    // with the space, tab and newline.
    EXPECT_EQ(stringByStrippingWhitespace(QStringLiteral(" a\tb\nc\u00a0d\u2028 ")), QStringLiteral("abcd"));
    EXPECT_EQ(lengthWithoutWhitespace(QStringLiteral(" a b ")), 2);
    // A carriage return and line feed count as two, which with the outer spaces makes four.
    EXPECT_EQ(numberOfWhitespaceCharacters(QStringLiteral(" a\r\nb ")), 4);
    // The range is a start and a length: {1, 3} covers " b ", so two spaces here and one other
    // character in the next check.
    EXPECT_EQ(numberOfWhitespaceCharactersInRange(QStringLiteral("a b c d"), NSRange{1, 3}), 2);
    EXPECT_EQ(lengthWithoutWhitespaceForRange(QStringLiteral("a b c d"), NSRange{1, 3}), 1);
    // A range past the end counts what there is.
    EXPECT_EQ(numberOfWhitespaceCharactersInRange(QStringLiteral("a b"), NSRange{1, 50}), 1);
    // A start beyond the three characters gives zero, not a failure.
    EXPECT_EQ(numberOfWhitespaceCharactersInRange(QStringLiteral("a b"), NSRange{9, 2}), 0);
}

TEST(HXStringUtilities, OnlyRunsOfSpacesCollapse)
{
    // Just the space character forms a run. In "a \t b" the tab parts two single spaces, so
    // nothing collapses, and a text of six spaces keeps one because the ends are not trimmed.
    const struct {
        const char16_t* text;
        const char16_t* collapsed;
    } rows[] = {
        {u"a   b", u"a b"},
        {u"a \t b", u"a \t b"},
        {u"      ", u" "},
        {u"a  b  c", u"a b c"},
        {u"\t\t", u"\t\t"},
        {u"", u""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(stringByRemovingMultipleSpaces(QString::fromUtf16(row.text)), QString::fromUtf16(row.collapsed));
}

TEST(HXStringUtilities, CaseNeedsALetter)
{
    // Digits, spaces and punctuation don't count against the case, but at least one letter is
    // needed, so "123" and the empty text fail.
    EXPECT_TRUE(isUppercase(QStringLiteral("ABC 1")));
    EXPECT_FALSE(isUppercase(QStringLiteral("123")));
    EXPECT_FALSE(isUppercase(QStringLiteral("AbC")));
    EXPECT_TRUE(isLowercase(QStringLiteral("abc!")));
    EXPECT_FALSE(isLowercase(QStringLiteral("")));
}

TEST(HXStringUtilities, ValidXMLDropsOnlyForbiddenCharactersHoweverMany)
{
    // NUL and form feed are control characters that XML 1.0 does not allow.
    EXPECT_EQ(validXMLString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\fc")), QStringLiteral("abc"));
    const QString clean = QString::fromUtf8("clean \xc3\xa9 text");
    const QString same = validXMLString(clean);
    EXPECT_EQ(same, clean);
    // With nothing to remove, the result shares the input's buffer, so no copy of the characters
    // is made.
    EXPECT_TRUE(same.isSharedWith(clean));
    // Past a thousand removed characters the rest of the text is kept all the same.
    QString noisy;
    for (int i = 0; i < 1500; ++i)
        noisy += QChar(0x01);
    // The later control character checks that removal goes on after the first 1500, not just that
    // the rest is kept.
    noisy += QStringLiteral("kept") + QChar(0x02) + QStringLiteral("too");
    EXPECT_EQ(validXMLString(noisy), QStringLiteral("kepttoo"));
}

TEST(HXStringUtilities, UniqueStringsAreUpperCaseUUIDs)
{
    const QString first = uniqueString();
    // The groups are 8-4-4-4-12 digits without braces, and a lower-case digit would fail the
    // match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(first)
                    .hasMatch())
        << first.toStdString();
    EXPECT_NE(first, uniqueString());
}

TEST(HXStringUtilities, FileNamesLoseOnlyColonsSlashesAndNul)
{
    EXPECT_EQ(stringByRemovingInvalidFilenameCharacters(QStringLiteral("a:b/c") + QChar(0) + QStringLiteral("d*?.")),
              QStringLiteral("abcd*?."));
    // Unlike the framework's cleaning, nothing else changes: not even a name of dots.
    EXPECT_EQ(stringByRemovingInvalidFilenameCharacters(QStringLiteral("..")), QStringLiteral(".."));
    // A name made up of such characters alone becomes empty, so a caller must be ready for an
    // empty result.
    EXPECT_EQ(stringByRemovingInvalidFilenameCharacters(QStringLiteral(":/")), QString());
}

TEST(HXStringUtilities, UnicodeValueWritesEveryUTF16Unit)
{
    EXPECT_EQ(unicodeValue(QString()), QStringLiteral("U+"));
    EXPECT_EQ(unicodeValue(QStringLiteral("A")), QStringLiteral("U+0041"));
    // One prefix serves the whole text, followed by four digits for each unit: 0041 for A, then
    // 0062 for b.
    EXPECT_EQ(unicodeValue(QStringLiteral("Ab")), QStringLiteral("U+00410062"));
    // A character outside the basic plane takes two units, so its surrogates d83d and de00 are
    // written, not 1f600. The digits are lower case.
    EXPECT_EQ(unicodeValue(QStringLiteral("\U0001F600")), QStringLiteral("U+d83dde00"));
}

TEST(HXStringUtilities, OccurrencesAndClosingTags)
{
    const QString text = QStringLiteral("<b>x<b>y</b></b> <b></b>");
    EXPECT_EQ(occurrencesOfString(text, QStringLiteral("<b>")), 3);
    // Matches don't overlap: they are found at 0 and 2, and the one at 1 is passed over.
    EXPECT_EQ(occurrencesOfString(QStringLiteral("aaaa"), QStringLiteral("aa")), 2);
    // The backwards bit is ignored.
    EXPECT_EQ(occurrencesOfString(QStringLiteral("aXa"), QStringLiteral("a"), StringCompareOption::backwards), 2);
    // The first eight characters are "<b>x<b>y", which leaves out the third tag at 17. The
    // upper-case search text matches only because case is ignored.
    EXPECT_EQ(occurrencesOfString(text, QStringLiteral("<B>"), StringCompareOption::caseInsensitive,
                                  NSRange{0, 8}),
              2);

    // The range given is that of the opening tag. From 0, the nested tag at 4 is closed at 8, so
    // the outer one is closed at 12.
    EXPECT_EQ(rangeOfClosingTag(text, QStringLiteral("</b>"), QStringLiteral("<b>"), NSRange{0, 3}), (NSRange{12, 4}));
    // Starting from the nested tag at 4, the first closing tag at 8 is already its own.
    EXPECT_EQ(rangeOfClosingTag(text, QStringLiteral("</b>"), QStringLiteral("<b>"), NSRange{4, 3}), (NSRange{8, 4}));
    EXPECT_TRUE(rangeOfClosingTag(text, QStringLiteral("</b>"), QStringLiteral("<b>"), NSRange{0, 0}).isNotFound());
    // {1, 3} has the length of an opening tag but covers "b>x", so there is nothing to close.
    EXPECT_TRUE(rangeOfClosingTag(text, QStringLiteral("</b>"), QStringLiteral("<b>"), NSRange{1, 3}).isNotFound());
    // The single closing tag belongs to the inner of the two openings, which leaves the outer one
    // without any.
    EXPECT_TRUE(rangeOfClosingTag(QStringLiteral("<b><b></b>"), QStringLiteral("</b>"), QStringLiteral("<b>"),
                                  NSRange{0, 3})
                    .isNotFound());
}

TEST(HXStringUtilities, HexadecimalDataBothWays)
{
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end. That byte is still written as two digits.
    EXPECT_EQ(hexadecimalRepresentation(QByteArray("\x00\xab", 2)), QStringLiteral("00ab"));
    // Empty data gives no value, not an empty string, just as empty text gives no data in the rows
    // below.
    EXPECT_EQ(hexadecimalRepresentation(QByteArray()), std::nullopt);

    // Whitespace is dropped before the digits are paired, so it may even split a byte. An odd
    // number of digits, any other character, or no digits at all gives no value.
    const struct {
        const char* text;
        std::optional<QByteArray> bytes;
    } rows[] = {
        {"00 AB", QByteArray("\x00\xab", 2)},
        {"00ab", QByteArray("\x00\xab", 2)},
        {" 0\t0\nA\rb ", QByteArray("\x00\xab", 2)},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0g", std::nullopt},
        {"00-ab", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dataWithHexadecimalRepresentation(QString::fromLatin1(row.text)), row.bytes) << row.text;
    // A character beyond ASCII is no digit.
    EXPECT_EQ(dataWithHexadecimalRepresentation(QStringLiteral("0\u00e9")), std::nullopt);
}

TEST(HXIndexSetAdditions, AnyAndIntersection)
{
    EXPECT_FALSE(containsAnyIndexesInSet(IndexSet::fromRange(0, 9), IndexSet()));
    EXPECT_FALSE(containsAnyIndexesInSet(IndexSet(), IndexSet()));
    IndexSet oneAndFive;
    oneAndFive.insert(1);
    oneAndFive.insert(5);
    IndexSet fourAndFive = IndexSet::fromRange(4, 5);
    // Index 5 is common to both, which is enough even though 1 is not. It also shows that a range
    // includes its last index.
    EXPECT_TRUE(containsAnyIndexesInSet(oneAndFive, fourAndFive));
    EXPECT_FALSE(containsAnyIndexesInSet(IndexSet(1), IndexSet::fromRange(2, 3)));

    // 1 to 3 and 2 to 4 share 2 and 3, with both ends counted.
    EXPECT_EQ(intersectionSetFromIndexes(IndexSet::fromRange(1, 3), IndexSet::fromRange(2, 4)), IndexSet::fromRange(2, 3));
    EXPECT_TRUE(intersectionSetFromIndexes(IndexSet::fromRange(1, 3), IndexSet()).isEmpty());
    EXPECT_EQ(keyPathForKey(QStringLiteral("TDRDefaultFont")), QStringLiteral("values.TDRDefaultFont"));
}
