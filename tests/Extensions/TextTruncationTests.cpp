// Tail truncation of one-line texts: only when the paragraph style asks for it, only when the text
// is wider than the room, keeping a start of the text and its attributes.
#include "Extensions/TextTruncation.h"

#include "Extensions/FontUtilities.h"
#include "Platform/Color.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"

#include "support/TestSupport.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace tdr;

namespace {

QFont pinnedFont(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

AttributedString labelText(const QString& text, NSLineBreakMode mode)
{
    TextAttributes attributes;
    attributes.font = pinnedFont(11);
    ParagraphStyle style;
    style.lineBreakMode = mode;
    attributes.paragraphStyle = style;
    return AttributedString(text, attributes);
}

// Measures the whole string with the font found at index 0, so the text must not be empty and must
// carry a font there. Colour changes further along do not affect the result.
double widthOf(const AttributedString& text)
{
    return QFontMetricsF(wholePixelFont(*text.attributes(0).font)).horizontalAdvance(text.string());
}

} // namespace

TEST(TextTruncation, ALongLabelEndsInAnEllipsisWithinTheRoom)
{
    const AttributedString text = labelText(QStringLiteral("a rather long connection label"), NSLineBreakMode::byTruncatingTail);
    // Half the measured width forces a cut whatever the font's metrics turn out to be.
    const double room = widthOf(text) / 2;
    const AttributedString truncated = textTruncatedToWidth(text, room);
    // More than one character means that at least one letter survives beside the ellipsis; the
    // later reads at index 0 depend on it.
    ASSERT_GT(truncated.length(), 1);
    EXPECT_LT(truncated.length(), text.length());
    EXPECT_TRUE(truncated.string().endsWith(QChar(0x2026)));
    // Dropping the ellipsis must leave an exact prefix of the label.
    EXPECT_TRUE(text.string().startsWith(truncated.string().chopped(1)));
    EXPECT_LE(widthOf(truncated), room);
    // The whole of it keeps the label's attributes, the ellipsis too.
    NSRange run;
    EXPECT_EQ(truncated.attributes(0, &run), text.attributes(0));
    EXPECT_EQ(run, truncated.wholeRange());
}

TEST(TextTruncation, TextsThatFitOrDoNotAskAreLeftAlone)
{
    const AttributedString fits = labelText(QStringLiteral("short"), NSLineBreakMode::byTruncatingTail);
    // The extra unit keeps rounding from deciding the case; an exact fit is not covered here.
    EXPECT_EQ(textTruncatedToWidth(fits, widthOf(fits) + 1), fits);
    const AttributedString wraps = labelText(QStringLiteral("a rather long note text"), NSLineBreakMode::byWordWrapping);
    // The text is far wider than 10, so only its line break mode can be what spares it.
    EXPECT_EQ(textTruncatedToWidth(wraps, 10), wraps);
    const AttributedString plain(QStringLiteral("no style at all"));
    EXPECT_EQ(textTruncatedToWidth(plain, 10), plain);
    EXPECT_EQ(textTruncatedToWidth(AttributedString(), 10), AttributedString());
}

TEST(TextTruncation, TheEllipsisTakesTheAttributesOfTheLastCharacterKept)
{
    AttributedString text = labelText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), NSLineBreakMode::byTruncatingTail);
    TextAttributes coloured = text.attributes(0);
    coloured.foregroundColor = Color::rgb(1, 0, 0);
    // Indexes 0 to 2 stay uncoloured and 3 to 25 turn red, which reaches the end of the 26
    // letters.
    text.setAttributes(coloured, NSRange{3, 23});
    const AttributedString truncated = textTruncatedToWidth(text, widthOf(text) / 2);
    // A length of at least 5 means four or more kept letters, so the last one has index 3 or
    // higher and lies in the red run.
    ASSERT_GT(truncated.length(), 4);
    EXPECT_EQ(truncated.attributes(truncated.length() - 1).foregroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(truncated.attributes(0).foregroundColor, std::nullopt);
}
