/*
 * Checks colours written as and read from hexadecimal text, and converted to and from hue,
 * saturation and lightness. Writing truncates each component to eight bits, and the twelve-digit
 * form repeats those eight bits rather than adding precision. Reading checks the length first,
 * then takes the digits as one number, so some odd texts still give a colour. Hue, like the other
 * parts, is a fraction from 0 to 1, not an angle in degrees.
 */
#include "Extensions/ColorTextForms.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

TEST(ColorTextForms, HexadecimalFormsTruncateEightBitComponents)
{
    // The half component shows the truncation: 0.5 * 255 is 127.5, which becomes 7F, where
    // rounding would give 80. The longer form doubles it to 7F7F; scaling to sixteen bits would
    // give 7FFF.
    const Color orange = Color::deviceRGB(1.0, 0.5, 0.0);
    EXPECT_EQ(hexRGBString(orange), QStringLiteral("FF7F00"));
    EXPECT_EQ(hex16BitRGBString(orange), QStringLiteral("FFFF7F7F0000"));
    EXPECT_EQ(hexRGBString(Color::gray(0.5)), QStringLiteral("7F7F7F"));
    // 0.0627 * 255 is 15.99, which still truncates to 0F.
    EXPECT_EQ(hexRGBString(Color::rgb(0.0, 0.0627, 1.0)), QStringLiteral("000FFF"));
    // A pattern has no components, so it is written as zeros, with or without a picture.
    EXPECT_EQ(hexRGBString(Color::pattern(std::make_shared<Image>())), QStringLiteral("000000"));
    EXPECT_EQ(hex16BitRGBString(Color::pattern(nullptr)), QStringLiteral("000000000000"));
}

TEST(ColorTextForms, HexadecimalFormsClampComponentsOutsideTheUnitRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so the limits
    // must be applied before the conversion. NaN counts as 0.
    EXPECT_EQ(hexRGBString(Color::deviceRGB(-0.5, 2.0, nan)), QStringLiteral("00FF00"));
    EXPECT_EQ(hexRGBString(Color::deviceRGB(-inf, inf, -1e300)), QStringLiteral("00FF00"));
    EXPECT_EQ(hex16BitRGBString(Color::deviceRGB(1e10, -3, nan)), QStringLiteral("FFFF00000000"));
}

TEST(ColorTextForms, ColourFromSixDigits)
{
    const std::optional<Color> plain = colorWithHexRGBString(QStringLiteral("FF7F00"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, Color::rgb(1.0, 127.0 / 255.0, 0.0, 1.0));
    EXPECT_EQ(plain->space(), Color::Space::plainRGB);
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("#FF7F00")), plain);
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("ff7f00")), plain);

    // One leading # is dropped, then exactly six characters must remain: "#FF7F0" leaves five and
    // "##FF7F00" seven. Six letters Z or six spaces have the right length but no digit to start a
    // number.
    for (const char* refused : {"#FF7F0", "##FF7F00", "ZZZZZZ", "", "#", "FF7F00A", "      "}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(colorWithHexRGBString(QString::fromLatin1(refused)));
    }
}

// One leading digit is enough for a colour: "FFZZ00" reads as 0xFF, which fills only the blue
// byte.
TEST(ColorTextForms, SixDigitsAreReadAsOneNumberFromTheStart)
{
    // The number stops at the first character that is no digit; what it read counts from blue up.
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("FFZZ00")), Color::rgb(0, 0, 1.0));
    // The space counts towards the six characters but is skipped by the number, leaving the five
    // digits FF7F0. As 0x0FF7F0 that splits into 0F, F7 and F0.
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral(" FF7F0")), Color::rgb(0x0F / 255.0, 0xF7 / 255.0, 0xF0 / 255.0));
    // The prefix uses two of the six characters, so only 00FF remains, which is pure blue.
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("0x00FF")), Color::rgb(0, 0, 1.0));
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("0X00FF")), Color::rgb(0, 0, 1.0));
    // "0x" before a character that is no digit is no prefix: the number is the 0 alone.
    for (const char* zero : {"0xZZ00", "0xG0FF", "0x 0FF", "0x-0FF"}) {
        SCOPED_TRACE(zero);
        EXPECT_EQ(colorWithHexRGBString(QString::fromLatin1(zero)), Color::rgb(0, 0, 0));
    }
    // The high pairs of 0x00, ZZFF and 00FF are joined into six characters before the number is
    // read.
    EXPECT_EQ(colorWithHex16BitRGBString(QStringLiteral("0x00ZZFF00FF")), Color::rgb(0, 0, 0)); // halves "0xZZ00"
    // Lengths count user-perceived characters.
    EXPECT_EQ(colorWithHexRGBString(QStringLiteral("FF7F0e\u0301")), Color::rgb(1.0, 0x7F / 255.0, 0x0E / 255.0));
    // The emoji takes two UTF-16 units, which would make six, but it is one character, so the
    // length is five.
    EXPECT_FALSE(colorWithHexRGBString(QStringLiteral("FF7F\U0001F600")));
}

TEST(ColorTextForms, ColourFromTwelveDigits)
{
    EXPECT_EQ(colorWithHex16BitRGBString(QStringLiteral("FFFF7F7F0000")), colorWithHexRGBString(QStringLiteral("FF7F00")));
    EXPECT_EQ(colorWithHex16BitRGBString(QStringLiteral("#FFFF7F7F0000")), colorWithHexRGBString(QStringLiteral("FF7F00")));
    // Halves that differ: the high byte counts.
    EXPECT_EQ(colorWithHex16BitRGBString(QStringLiteral("FF0080FF0001")), colorWithHexRGBString(QStringLiteral("FF8000")));
    // The emoji stands in the unused low half of the green group. The text has twelve characters
    // but thirteen UTF-16 units, so cutting it by units would shift the blue group.
    EXPECT_EQ(colorWithHex16BitRGBString(QStringLiteral("FFFF7F7\U0001F6000000")), colorWithHexRGBString(QStringLiteral("FF7F00")));
    for (const char* refused : {"FFFF7F7F000", "##FFFF7F7F0000", "FF7F00", "ZZZZZZZZZZZZ"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(colorWithHex16BitRGBString(QString::fromLatin1(refused)));
    }
    // The writer's form reads back to the same eight-bit colour.
    const Color colour = Color::deviceRGB(0.2, 0.4, 0.6);
    // Hexadecimal forms are compared because reading gives multiples of 1/255, not the original
    // doubles.
    EXPECT_EQ(hexRGBString(*colorWithHex16BitRGBString(hex16BitRGBString(colour))), hexRGBString(colour));
}

TEST(ColorTextForms, ReadingHueSaturationLightness)
{
    struct Case {
        const char* name;
        Color colour;
        double hue, saturation, lightness;
    };
    // Pale cyan shows the arithmetic: the largest component is 1 and the smallest 0.8, so
    // lightness is 0.9 and saturation 0.2 / (2 - 1.8) = 1. Grays have no hue, and get 0 for both
    // hue and saturation.
    const Case cases[] = {
        {"red", Color::deviceRGB(1, 0, 0), 0.0, 1.0, 0.5},
        {"yellow", Color::deviceRGB(1, 1, 0), 1.0 / 6.0, 1.0, 0.5},
        {"dark red", Color::deviceRGB(0.5, 0, 0), 0.0, 1.0, 0.25},
        {"gray", Color::deviceRGB(0.3, 0.3, 0.3), 0.0, 0.0, 0.3},
        {"blue", Color::rgb(0, 0, 1), 2.0 / 3.0, 1.0, 0.5},
        {"magenta", Color::rgb(1, 0, 1), 5.0 / 6.0, 1.0, 0.5},
        {"pale cyan", Color::rgb(0.8, 1.0, 1.0), 0.5, 1.0, 0.9},
        {"gray space", Color::gray(0.75), 0.0, 0.0, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected result is -1, so a place that was not written would show.
        double hue = -1, saturation = -1, lightness = -1, alpha = -1;
        getHue(c.colour, &hue, &saturation, &lightness, &alpha);
        EXPECT_DOUBLE_EQ(hue, c.hue);
        EXPECT_DOUBLE_EQ(saturation, c.saturation);
        EXPECT_DOUBLE_EQ(lightness, c.lightness);
        EXPECT_EQ(alpha, 1.0);
    }
}

TEST(ColorTextForms, ReadingHslWritesOnlyThePlacesGiven)
{
    double lightness = -1;
    getHue(Color::deviceRGB(0.5, 0, 0, 0.25), nullptr, nullptr, &lightness, nullptr);
    EXPECT_DOUBLE_EQ(lightness, 0.25);

    double alpha = -1, hue = -1;
    getHue(Color::deviceRGB(0, 1, 0, 0.25), &hue, nullptr, nullptr, &alpha);
    EXPECT_DOUBLE_EQ(hue, 1.0 / 3.0);
    EXPECT_EQ(alpha, 0.25);

    double untouched = -1;
    // For a pattern nothing is written. Passing one variable for all four places lets a single
    // check cover them.
    getHue(Color::pattern(nullptr), &untouched, &untouched, &untouched, &untouched);
    EXPECT_EQ(untouched, -1);
}

TEST(ColorTextForms, MakingColoursFromHsl)
{
    const Color blue = colorWithHue(2.0 / 3.0, 1.0, 0.5, 1.0);
    EXPECT_EQ(blue.space(), Color::Space::plainRGB);
    EXPECT_NEAR(blue.red(), 0.0, 1e-12);
    EXPECT_NEAR(blue.green(), 0.0, 1e-12);
    EXPECT_NEAR(blue.blue(), 1.0, 1e-12);

    // With no saturation the hue has no effect, and the lightness becomes the gray level.
    EXPECT_EQ(colorWithHue(0.3, 0.0, 0.4, 0.5), Color::gray(0.4, 0.5));

    const Color red = colorWithHue(0.0, 1.0, 0.5, 0.75);
    EXPECT_NEAR(red.red(), 1.0, 1e-12);
    EXPECT_NEAR(red.green(), 0.0, 1e-12);
    EXPECT_NEAR(red.blue(), 0.0, 1e-12);
    EXPECT_EQ(red.alpha(), 0.75);

    // Reading back what was made gives the same numbers.
    const Color made = colorWithHue(0.1, 0.6, 0.7, 1.0);
    // For these inputs the largest and smallest components are 0.88 and 0.52, giving lightness 1.4
    // / 2 = 0.7 and saturation 0.36 / (2 - 1.4) = 0.6. The tolerance covers rounding in both
    // directions.
    double hue = 0, saturation = 0, lightness = 0;
    getHue(made, &hue, &saturation, &lightness, nullptr);
    EXPECT_NEAR(hue, 0.1, 1e-12);
    EXPECT_NEAR(saturation, 0.6, 1e-12);
    EXPECT_NEAR(lightness, 0.7, 1e-12);
}
