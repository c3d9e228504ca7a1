#include "Extensions/FontUtilities.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tdr;

namespace {

using Text = MeasuredHeightMemo::Text;

QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running");

AttributedString note(const QString& string = sentence)
{
    AttributedString text(string, TextAttributes{.font = pinned(13)});
    text.addAttributes(TextAttributes{.font = pinned(20)}, NSRange{4, 5});
    return text;
}

} // namespace

TEST(MeasuredHeightMemo, AnswersTheMeasuredHeightAndRemembersItByIdentity)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note();
    const double measured = heightForDrawing(text, 120, false, false);
    EXPECT_EQ(memo.height(Text::attributed(text, 120, false)), measured);
    EXPECT_EQ(memo.measuredCount(), 1u);

    const AttributedString shared = text; // the same, unchanged data
    EXPECT_EQ(memo.height(Text::attributed(shared, 120, false)), measured);
    EXPECT_EQ(memo.find(Text::attributed(shared, 120, false)), measured);
    EXPECT_EQ(memo.measuredCount(), 1u) << "a shared copy is not measured again";

    // What measures differently, or may: another width, the other policy, another text.
    EXPECT_EQ(memo.height(Text::attributed(text, 60, false)), heightForDrawing(text, 60, false, false));
    EXPECT_EQ(memo.height(Text::attributed(text, 120, true)), heightForDrawing(text, 120, false, true));
    AttributedString edited = text;
    edited.addAttributes(TextAttributes{.font = pinned(30)}, NSRange{0, 3});
    EXPECT_FALSE(memo.find(Text::attributed(edited, 120, false)));
    EXPECT_EQ(memo.height(Text::attributed(edited, 120, false)), heightForDrawing(edited, 120, false, false));
    EXPECT_FALSE(memo.find(Text::attributed(note(), 120, false))) << "an equal text built anew is another text";
    EXPECT_EQ(memo.height(Text::attributed(note(), 120, false)), measured);
    EXPECT_EQ(memo.measuredCount(), 5u);
}

TEST(MeasuredHeightMemo, PlainTextsCountTheirAttributes)
{
    MeasuredHeightMemo memo;
    const QString string = sentence;
    const TextAttributes small{.font = pinned(11)};
    const TextAttributes large{.font = pinned(19)};
    EXPECT_EQ(memo.height(Text::plain(string, small, 100, false)), heightForDrawing(string, 100, false, false, small));
    EXPECT_EQ(memo.find(Text::plain(QString(string), small, 100, false)), memo.find(Text::plain(string, small, 100, false)));
    EXPECT_TRUE(memo.find(Text::plain(string, TextAttributes{.font = pinned(11)}, 100, false)))
        << "equal attributes made anew";
    EXPECT_FALSE(memo.find(Text::plain(string, large, 100, false)));
    EXPECT_EQ(memo.height(Text::plain(string, large, 100, false)), heightForDrawing(string, 100, false, false, large));
    const QString literal = QStringLiteral("H");
    EXPECT_EQ(memo.height(Text::plain(literal, small, 100, false)), heightForDrawing(literal, 100, false, false, small));
    EXPECT_TRUE(memo.find(Text::plain(literal, small, 100, false)));
    EXPECT_EQ(memo.measuredCount(), 3u);
}

TEST(MeasuredHeightMemo, WidthsThatAreNotNumbersAreMeasuredEveryTime)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(memo.height(Text::attributed(text, nan, false)), heightForDrawing(text, nan, false, false));
    EXPECT_FALSE(memo.find(Text::attributed(text, nan, false)));
    EXPECT_EQ(memo.count(), 0u);
}

TEST(MeasuredHeightMemo, ABatchMeasuresEachMissingTextOnce)
{
    MeasuredHeightMemo memo;
    std::vector<AttributedString> texts;
    for (int i = 0; i < 400; ++i)
        texts.push_back(note(QString::number(i) + u' ' + sentence.left(i % 60)));
    std::vector<Text> asked;
    for (const AttributedString& text : texts)
        asked.push_back(Text::attributed(text, 90, false));
    const QString empty = QStringLiteral("H");
    for (int i = 0; i < 50; ++i)
        asked.push_back(Text::plain(empty, TextAttributes{.font = pinned(12)}, 90, false));
    memo.height(asked.front());
    memo.measure(asked);
    EXPECT_EQ(memo.measuredCount(), 401u) << "one before, 399 more texts and one \"H\"";
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(memo.find(asked[i]), heightForDrawing(texts[i], 90, false, false)) << i;
    EXPECT_EQ(memo.find(asked.back()), heightForDrawing(empty, 90, false, false, TextAttributes{.font = pinned(12)}));
}

TEST(MeasuredHeightMemo, APassForgetsWhatItDidNotUse)
{
    MeasuredHeightMemo memo;
    const AttributedString kept = note("kept");
    const AttributedString dropped = note("dropped");
    memo.beginPass();
    memo.height(Text::attributed(kept, 100, false));
    memo.height(Text::attributed(dropped, 100, false));
    memo.endPass();
    EXPECT_EQ(memo.count(), 2u);
    // Between passes (one note re-laid at another width) entries only come.
    memo.height(Text::attributed(kept, 140, false));
    EXPECT_EQ(memo.count(), 3u);

    memo.beginPass();
    memo.height(Text::attributed(kept, 100, false));
    memo.endPass();
    EXPECT_EQ(memo.count(), 1u);
    EXPECT_TRUE(memo.find(Text::attributed(kept, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(dropped, 100, false)));
    EXPECT_FALSE(memo.find(Text::attributed(kept, 140, false)));
}

TEST(MeasuredHeightMemo, StaysBoundedBetweenPasses)
{
    MeasuredHeightMemo memo;
    const AttributedString text = note("resized over and over");
    for (int width = 0; width < 10000; ++width)
        memo.height(Text::attributed(text, 20 + width * 0.25, false));
    EXPECT_LE(memo.count(), 4096u);
    EXPECT_EQ(memo.find(Text::attributed(text, 20 + 9999 * 0.25, false)),
              heightForDrawing(text, 20 + 9999 * 0.25, false, false));
}

TEST(MeasuredHeightMemo, ANewDefaultFontForgetsEverything)
{
    MeasuredHeightMemo memo;
    const AttributedString withoutFont(sentence);
    memo.beginPass();
    const double before = memo.height(Text::attributed(withoutFont, 150, false));
    memo.endPass();

    const std::optional<QFont> saved = NSFont::userFont();
    const QFont bold = NSFont::traitApply(pinned(24), NSFont::Trait::bold);
    NSFont::setUserFont(bold);
    memo.beginPass();
    EXPECT_FALSE(memo.find(Text::attributed(withoutFont, 150, false)));
    const double after = memo.height(Text::attributed(withoutFont, 150, false));
    memo.endPass();
    NSFont::setUserFont(saved);
    EXPECT_EQ(after, heightForDrawing(AttributedString(sentence, TextAttributes{.font = fontWithSize(bold, 12)}), 150,
                                      false, false))
        << "characters without a font show in the default font at 12";
    EXPECT_NE(after, before);
}
