/*
 * Checks how breaks and lines are counted in pasted text, and which limit a refusal reports. The
 * two counting tests run each sample as UTF-16 and again as UTF-8, so both forms must give the
 * same number. The last test builds texts right at a limit and one past it, because a text that
 * just reaches a limit is still accepted.
 */
#include "Extensions/PastedTextBounds.h"

#include "Extensions/ImportLimits.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Its own names, apart from those of the sources compiled beside it.
namespace pastedtextbounds {

TEST(PastedTextBounds, CountsTheLineBreaksQtsTextReadersBreakParagraphsAt)
{
    const struct {
        const char* what;
        QString text;
        qsizetype breaks;
    } cases[] = {
        {"line feeds", QStringLiteral("a\nb\n"), 2},
        {"a carriage return and line feed break once", QStringLiteral("a\r\nb\r\n"), 2},
        {"a carriage return alone breaks", QStringLiteral("a\rb\r"), 2},
        {"the paragraph separator", QStringLiteral("a\u2029b"), 1},
        {"the line separator stays in its paragraph", QStringLiteral("a\u2028b"), 0},
        {"none", QStringLiteral("one line"), 0},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(pastedLineBreakCount(QStringView(each.text)), each.breaks) << each.what;
        // In UTF-8 the paragraph separator is the three bytes E2 80 A9 and the line separator is
        // E2 80 A8, so a byte count can tell them apart only by the last byte.
        EXPECT_EQ(pastedLineBreakCount(QByteArrayView(each.text.toUtf8())), each.breaks) << each.what << ", as UTF-8";
    }
}

// A text holds a line for each break, and one more unless a break ends it: the final line feed
// most texts end in ends their last line and starts none.
TEST(PastedTextBounds, LinesAreTheBreaksAndOneMoreUnlessABreakEndsTheText)
{
    const struct {
        const char* what;
        QString text;
        qsizetype lines;
    } cases[] = {
        {"every line ended", QStringLiteral("a\nb\n"), 2},
        {"the last line not ended", QStringLiteral("a\nb"), 2},
        {"ended by a carriage return and line feed", QStringLiteral("a\r\nb\r\n"), 2},
        {"ended by a carriage return", QStringLiteral("a\rb\r"), 2},
        {"ended by the paragraph separator", QStringLiteral("a\u2029"), 1},
        {"one empty line", QStringLiteral("\n"), 1},
        {"one line, not ended", QStringLiteral("one line"), 1},
        {"nothing", QString(), 0},
    };
    // For example, "a\nb" has one break and text after it, giving 1 + 1 = 2 lines, while "a\nb\n"
    // has two breaks and ends in one, giving 2.
    for (const auto& each : cases) {
        EXPECT_EQ(pastedLineCount(QStringView(each.text)), each.lines) << each.what;
        EXPECT_EQ(pastedLineCount(QByteArrayView(each.text.toUtf8())), each.lines) << each.what << ", as UTF-8";
    }
}

TEST(PastedTextBounds, TheRefusalNamesTheSizeFirstThenTheLines)
{
    using Bound = PasteRefusal::Bound;
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount, '\n')), std::nullopt);
    // One break fewer leaves room for an unended last line: the limit less one, plus one, is
    // exactly the limit.
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount - 1, '\n') + 'x'), std::nullopt);
    // The same number of breaks as the accepted text above, but the trailing character starts one
    // more line. The expected refusal holds the bound broken, the amount found and the amount
    // allowed.
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount, '\n') + 'x'),
              (PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}));
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedLineCount + 1, '\n')),
              (PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}));
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedTextBytes, 'a')), std::nullopt);
    // This text breaks both limits, since every byte is a line feed, yet only the size is
    // reported.
    EXPECT_EQ(pastedTextRefusal(QByteArray(maximumPastedTextBytes + 1, '\n')),
              (PasteRefusal{Bound::textBytes, maximumPastedTextBytes + 1, maximumPastedTextBytes}));
    // Here the text is UTF-16, and its breaks are paragraph separators rather than line feeds.
    EXPECT_EQ(pastedLinesRefusal(QString(maximumPastedLineCount + 1, QChar::ParagraphSeparator)),
              (PasteRefusal{Bound::textLines, maximumPastedLineCount + 1, maximumPastedLineCount}));
    EXPECT_EQ(pastedLinesRefusal(QString(maximumPastedLineCount, u'\r')), std::nullopt);
}

} // namespace pastedtextbounds
} // namespace
