/*
 * Pins how alignments turn into words and back, and which platform numbers some of them have.
 * Natural has no word of its own, so it doubles as the fallback: a missing word and one that is
 * not matched exactly both read as natural.
 */
#include "Extensions/TextAlignmentNames.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(TextAlignmentNames, WordsBothWays)
{
    const struct {
        NSTextAlignment alignment;
        std::optional<QString> word;
    } pairs[] = {
        {NSTextAlignment::left, QStringLiteral("Left")},
        {NSTextAlignment::right, QStringLiteral("Right")},
        {NSTextAlignment::center, QStringLiteral("Center")},
        {NSTextAlignment::justified, QStringLiteral("Justify")},
        {NSTextAlignment::natural, std::nullopt},
    };
    for (const auto& pair : pairs) {
        EXPECT_EQ(toString(pair.alignment), pair.word);
        // Natural makes the trip through std::nullopt: toString gives no word, and no word reads
        // as natural.
        EXPECT_EQ(textAlignment(toString(pair.alignment)), pair.alignment); // survives a write and a read
    }
}

TEST(TextAlignmentNames, OnlyTheFourExactWordsAreRead)
{
    for (const char* text : {"", "left", "LEFT", "Left ", " Left", "Justified", "Natural", "justify"})
        EXPECT_EQ(textAlignment(QString::fromUtf8(text)), NSTextAlignment::natural) << text;
    EXPECT_EQ(textAlignment(std::nullopt), NSTextAlignment::natural);
    EXPECT_EQ(alignmentStringFromRawValue("Justify"), AlignmentString::justifiy);
    EXPECT_EQ(alignmentStringFromRawValue("Justified"), std::nullopt);
}

TEST(TextAlignmentNames, PlatformNumbersAndTheTranslator)
{
    EXPECT_EQ(int(NSTextAlignmentTranslator::alignment(std::nullopt)), 4);
    EXPECT_EQ(int(NSTextAlignmentTranslator::alignment(QStringLiteral("Center"))), 2);
    EXPECT_EQ(int(NSTextAlignmentTranslator::alignment(QStringLiteral("Right"))), 1);
    // The cast yields a number that has no word; it gets std::nullopt, as natural does, instead of
    // a neighbour's word.
    EXPECT_EQ(toString(static_cast<NSTextAlignment>(17)), std::nullopt);
}
