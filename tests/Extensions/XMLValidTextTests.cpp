/*
 * Checks the filter that drops the characters XML 1.0 forbids, first through whole strings and
 * then through the membership test for single code points. The string cases work on UTF-16 units,
 * where a surrogate is kept only as part of a proper pair. Two further tests hold the filter to
 * returning valid text without copying it and to losing nothing when thousands of characters have
 * to go.
 */
#include "Extensions/XMLValidText.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Appends unit by unit, so U+0000 and lone surrogates arrive in the text as they are.
QString fromUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}
} // namespace

TEST(ValidXMLString, RemovesExactlyTheForbiddenCharacters)
{
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"empty", "", ""},
        {"C0 control between letters", fromUnits({'a', 0x0001, 'b'}), "ab"},
        {"tab, line feed, carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"vertical tab and form feed go", fromUnits({'a', 0x000B, 0x000C, 'b'}), "ab"},
        {"NUL and U+001F go", fromUnits({0x0000, 'a', 0x001F}), "a"},
        {"end of the basic plane", fromUnits({0xFFFE, 'a', 0xFFFF, 0xFFFD}), fromUnits({'a', 0xFFFD})},
        {"DEL, C1 controls and private use stay", fromUnits({0x007F, 0x0085, 0x009F, 0xE000}),
         fromUnits({0x007F, 0x0085, 0x009F, 0xE000})},
        {"supplementary character stays", QStringLiteral("a\U0001F600b\U0010FFFF"), QStringLiteral("a\U0001F600b\U0010FFFF")},
        {"lone high surrogate", fromUnits({'a', 0xD83D, 'b'}), "ab"},
        {"lone low surrogate", fromUnits({'a', 0xDE00, 'b'}), "ab"},
        {"high surrogate at the end", fromUnits({'a', 0xD83D}), "a"},
        {"reversed pair", fromUnits({0xDE00, 0xD83D}), ""},
        {"invalid at both ends", fromUnits({0x0002, 'x', 0x0003}), "x"},
        {"only invalid", fromUnits({0x0001, 0x0002}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validXMLString(c.text), c.expected) << c.name;
}

TEST(ValidXMLString, ValidTextIsSharedNotCopied)
{
    const QString text = QStringLiteral("A note with\ttabs and \U0001F600");
    // Equal data pointers mean both strings share one buffer. The tab and the surrogate pair are
    // there because neither may cause a copy.
    EXPECT_EQ(validXMLString(text).constData(), text.constData());
}

TEST(ValidXMLString, KeepsEveryValidCharacterWhateverTheNumberOfForbiddenOnes)
{
    QString text;
    QString expected;
    // Valid and forbidden stretches alternate, giving 5000 separate removals: "0 " then U+0001, "1
    // " then U+0002, and so on.
    for (int i = 0; i < 5000; ++i) {
        const QString valid = QString::number(i) + QLatin1Char(' ');
        text += valid;
        text += QChar(char16_t(1 + i % 8)); // U+0001 to U+0008
        expected += valid;
    }
    EXPECT_EQ(validXMLString(text), expected);
}

TEST(ValidXML, MembershipOfTheInvalidSet)
{
    // The values sit at the edges of the forbidden ranges, with their valid neighbours in the loop
    // below: 0xD800 against 0xD7FF, 0xDFFF against 0xE000, and 0x110000 against the last code
    // point, 0x10FFFF.
    for (char32_t c : {0x0u, 0x8u, 0xBu, 0xCu, 0xEu, 0x1Fu, 0xD800u, 0xDFFFu, 0xFFFEu, 0xFFFFu, 0x110000u})
        EXPECT_TRUE(ValidXML::isInvalidCharacter(c)) << std::hex << unsigned(c);
    for (char32_t c : {0x9u, 0xAu, 0xDu, 0x20u, 0x7Fu, 0xD7FFu, 0xE000u, 0xFFFDu, 0x10000u, 0x10FFFFu})
        EXPECT_FALSE(ValidXML::isInvalidCharacter(c)) << std::hex << unsigned(c);
}
