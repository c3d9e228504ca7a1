// The estimate of text seen from too far away to read, against the text system's own measure.
#include "Extensions/PinnedText.h"
#include "Extensions/TextEstimate.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using tdrtest::pinned;
using tdrtest::text;

namespace {

const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog and keeps on running");

struct EstimateCase {
    const char* name;
    AttributedString string;
    double width;
};

AttributedString mixedSizes()
{
    AttributedString string = text(words + QStringLiteral(" ") + words, 12);
    string.addAttributes(TextAttributes{.font = pinned(24)}, NSRange{4, 5});
    return string;
}

} // namespace

// Near enough to stand in for the laid-out height where a line is less than a pixel: within a
// line of the measure, and within a fifth of it for the text of more lines.
TEST(TextEstimate, HeightsComeNearTheLaidOutOnes)
{
    const std::vector<EstimateCase> cases = {
        {"one short line", text(QStringLiteral("note")), 200},
        {"a wrapped paragraph", text(words + QStringLiteral(" ") + words), 150},
        {"paragraphs and an empty last one", text(words + QStringLiteral("\n") + words + QStringLiteral("\r\n")), 180},
        {"a large font", text(words, 36), 300},
        {"a larger word in a paragraph", mixedSizes(), 200},
    };
    for (const EstimateCase& sample : cases) {
        SCOPED_TRACE(sample.name);
        const double measured = heightForDrawing(sample.string, sample.width, false, false);
        const double estimated = estimatedTextHeight(sample.string, sample.width, LineHeightPolicy::exact);
        const double line = estimatedLineHeight(largestFontSizeIn(sample.string), LineHeightPolicy::exact);
        EXPECT_LE(std::abs(estimated - measured), std::max(line, measured * 0.2)) << measured << " " << estimated;
    }
}

TEST(TextEstimate, WhatIsBelowAPixel)
{
    const AttributedString twelve = text(words, 12);
    const double line = estimatedLineHeight(12, LineHeightPolicy::exact);
    EXPECT_TRUE(isBelowAPixel(twelve, 0.99 / line, LineHeightPolicy::exact));
    EXPECT_FALSE(isBelowAPixel(twelve, 1.01 / line, LineHeightPolicy::exact));
    // The largest size rules: one large word lifts the text over the pixel.
    EXPECT_FALSE(isBelowAPixel(mixedSizes(), 0.99 / line, LineHeightPolicy::exact));
    // Whole points round the line up.
    EXPECT_EQ(estimatedLineHeight(12, LineHeightPolicy::wholePoints), std::ceil(line));

    EXPECT_FALSE(estimatedTextHeightBelowAPixel(twelve, 100, 1.01 / line, LineHeightPolicy::exact));
    EXPECT_EQ(estimatedTextHeightBelowAPixel(twelve, 100, 0.99 / line, LineHeightPolicy::exact),
              estimatedTextHeight(twelve, 100, LineHeightPolicy::exact));
    EXPECT_EQ(estimatedTextAreaBelowAPixel(twelve, 0.99 / line, LineHeightPolicy::exact),
              estimatedTextArea(twelve, LineHeightPolicy::exact));
}

TEST(TextEstimate, ExtremeWidthsAndText)
{
    const AttributedString string = text(words);
    // No room at all, or none that is a number: a character a line, never endless or negative.
    for (const double width : {0.0, -50.0, std::nan("")}) {
        const double height = estimatedTextHeight(string, width, LineHeightPolicy::exact);
        EXPECT_TRUE(std::isfinite(height));
        EXPECT_GT(height, 0);
    }
    // The empty text is one empty line, as the text system lays it out.
    EXPECT_DOUBLE_EQ(estimatedTextHeight(AttributedString(), 100, LineHeightPolicy::exact),
                     estimatedLineHeight(largestFontSizeIn(AttributedString()), LineHeightPolicy::exact));
    EXPECT_EQ(estimatedTextArea(AttributedString(), LineHeightPolicy::exact), 0);
    // The widest paragraph is the text's width.
    EXPECT_GT(estimatedTextWidth(text(words + QStringLiteral("\nab"))), estimatedTextWidth(text(QStringLiteral("ab\nabc"))));
}

// A text's paragraphs stand one under another wherever their end falls in it, and whichever
// terminator ends them: the text is as high, as wide and as large as its paragraphs taken apart.
TEST(TextEstimate, ParagraphsEndWhereverTheirTerminatorFalls)
{
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const auto run = [&letters](qsizetype length) {
        QString characters;
        for (qsizetype k = 0; k < length; ++k)
            characters += letters[k % letters.size()];
        return characters;
    };
    const QString after = run(20);
    const auto policy = LineHeightPolicy::exact;
    for (const QString& terminator : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\u2029"), QStringLiteral("\r\n")}) {
        for (const qsizetype position : {1, 7, 8, 9, 15, 16, 17, 100}) {
            SCOPED_TRACE(testing::Message() << "terminator " << terminator.toUtf8().toHex().constData() << " at " << position);
            const QString before = run(position);
            const AttributedString whole = text(before + terminator + after);
            const AttributedString first = text(before);
            const AttributedString second = text(after);
            EXPECT_EQ(estimatedTextHeight(whole, 10000, policy),
                      estimatedTextHeight(first, 10000, policy) + estimatedTextHeight(second, 10000, policy));
            EXPECT_EQ(estimatedTextArea(whole, policy), estimatedTextArea(first, policy) + estimatedTextArea(second, policy));
            EXPECT_EQ(estimatedTextWidth(whole), std::max(estimatedTextWidth(first), estimatedTextWidth(second)));
        }
    }
    // A line separator, and a character next to the terminators, end no paragraph.
    for (const QChar inside : {QChar(0x2028), QChar(0x0B), QChar(0x0E), QChar(0x2028 + 2)}) {
        const QString characters = run(40);
        const AttributedString plain = text(characters);
        const AttributedString marked = text(characters.left(20) + inside + characters.mid(21));
        EXPECT_EQ(estimatedTextHeight(marked, 10000, policy), estimatedTextHeight(plain, 10000, policy));
    }
}
