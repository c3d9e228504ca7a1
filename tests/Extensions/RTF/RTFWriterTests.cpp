#include "Extensions/RTF/RTFWriter.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/RTF/RTFReader.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

QFont dejaVu(double size, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    font.setItalic(italic);
    return fontWithSize(font, size);
}

AttributedString roundTrip(const AttributedString& text)
{
    const std::optional<AttributedString> read = RTFReader::read(RTFWriter::write(text));
    EXPECT_TRUE(read);
    return read.value_or(AttributedString());
}

TEST(RTFWriter, RunsComeBackThroughTheReader)
{
    const Color red = Color::rgb(1, 0, 0);
    const Color blue = Color::rgb(0, 0, 1);
    AttributedString text(QStringLiteral("Plain "), TextAttributes{.font = dejaVu(12)});
    text.append(AttributedString(QStringLiteral("bold"), TextAttributes{.font = dejaVu(13.5, true)}));
    text.append(AttributedString(QStringLiteral(" italic"), TextAttributes{.font = dejaVu(20, false, true)}));
    text.append(AttributedString(QStringLiteral(" under"), TextAttributes{.font = dejaVu(12),
                                                                          .underlineStyle = NSUnderlineStyle::single}));
    text.append(AttributedString(QStringLiteral(" struck"), TextAttributes{.font = dejaVu(12),
                                                                           .strikethroughStyle = NSUnderlineStyle::single}));
    text.append(AttributedString(QStringLiteral(" red"), TextAttributes{.font = dejaVu(12), .foregroundColor = red,
                                                                        .backgroundColor = blue}));

    const AttributedString back = roundTrip(text);
    ASSERT_EQ(back.string(), text.string());
    const TextAttributes bold = back.attributes(7);
    EXPECT_EQ(bold.font->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontSize(*bold.font), 13.5) << "a fractional size travels as half points";
    EXPECT_TRUE(bold.font->bold());
    EXPECT_FALSE(back.attributes(0).font->bold());
    EXPECT_EQ(fontSize(*back.attributes(0).font), 12.0);
    EXPECT_TRUE(back.attributes(12).font->italic());
    EXPECT_EQ(fontSize(*back.attributes(12).font), 20.0);
    EXPECT_EQ(back.attributes(19).underlineStyle, NSUnderlineStyle::single);
    EXPECT_FALSE(back.attributes(19).strikethroughStyle);
    EXPECT_EQ(back.attributes(26).strikethroughStyle, NSUnderlineStyle::single);
    const TextAttributes coloured = back.attributes(text.length() - 1);
    ASSERT_TRUE(coloured.foregroundColor);
    EXPECT_EQ(coloured.foregroundColor->toQColor().rgb(), red.toQColor().rgb());
    EXPECT_EQ(coloured.backgroundColor->toQColor().rgb(), blue.toQColor().rgb());
}

TEST(RTFWriter, SizesAreWrittenInHalfPoints)
{
    EXPECT_TRUE(RTFWriter::write(AttributedString(QStringLiteral("x"), TextAttributes{.font = dejaVu(13.5)}))
                    .contains("\\fs27 "));
    EXPECT_TRUE(RTFWriter::write(AttributedString(QStringLiteral("x"))).contains("\\fs24 "))
        << "text without a font is written in the default font at 12";
}

TEST(RTFWriter, LinksBecomeFields)
{
    AttributedString text(QStringLiteral("see "), TextAttributes{.font = dejaVu(12)});
    text.append(AttributedString(QStringLiteral("here"), TextAttributes{.font = dejaVu(12),
                                                                        .link = QUrl(QStringLiteral("https://example.com/a?b=c"))}));
    text.append(AttributedString(QStringLiteral(" now"), TextAttributes{.font = dejaVu(12)}));
    const AttributedString back = roundTrip(text);
    ASSERT_EQ(back.string(), text.string());
    EXPECT_FALSE(back.attributes(2).link);
    ASSERT_TRUE(back.attributes(5).link);
    EXPECT_EQ(std::get<QUrl>(*back.attributes(5).link), QUrl(QStringLiteral("https://example.com/a?b=c")));
    EXPECT_FALSE(back.attributes(9).link);
}

TEST(RTFWriter, SpecialCharactersAndParagraphs)
{
    ParagraphStyle centred;
    centred.alignment = NSTextAlignment::center;
    centred.headIndent = 18;
    centred.firstLineHeadIndent = 36;
    const QString string = QStringLiteral("Braces {} and \\ back\tslash\nCaf\u00e9 \U0001F600 \u20ac\r\nend");
    const AttributedString text(string, TextAttributes{.font = dejaVu(12), .paragraphStyle = centred});
    const QByteArray rtf = RTFWriter::write(text);
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
    const AttributedString back = roundTrip(text);
    EXPECT_EQ(back.string(), QString(string).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ASSERT_TRUE(back.attributes(0).paragraphStyle);
    EXPECT_EQ(*back.attributes(0).paragraphStyle, centred);
}

TEST(RTFWriter, UnderlineKindsAndLineColours)
{
    const int kinds[] = {NSUnderlineStyle::single, NSUnderlineStyle::doubleLine, NSUnderlineStyle::thick,
                         NSUnderlineStyle::single | NSUnderlineStyle::patternDash,
                         NSUnderlineStyle::thick | NSUnderlineStyle::patternDot};
    for (const int kind : kinds) {
        const AttributedString text(QStringLiteral("u"), TextAttributes{.font = dejaVu(12), .underlineStyle = kind,
                                                                        .underlineColor = Color::rgb(0, 1, 0)});
        const TextAttributes back = roundTrip(text).attributes(0);
        EXPECT_EQ(back.underlineStyle, kind);
        ASSERT_TRUE(back.underlineColor);
        EXPECT_EQ(back.underlineColor->toQColor().rgb(), QColor(0, 255, 0).rgb());
    }
}

} // namespace
