/*
 * Checks the decisions made from a colour's average gray, such as a readable label colour and
 * whether two colours contrast, along with equality, names and swatch images. A gray of one half
 * is the main dividing line and counts as light. Patterns have no components, so they act as dark
 * in the gray tests, yet they are not black and have a name of their own. Swatches are drawn into
 * bitmaps of whole pixels, and a size that cannot give one yields a null image.
 */
#include "Extensions/ColorTextForms.h"
#include "Extensions/ColorUtilities.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QSizeF>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

namespace {

// Three equal components make the mean the given number, so tests can place a colour on either
// side of a limit.
Color grayOf(double grayness) { return Color::rgb(grayness, grayness, grayness); }

} // namespace

TEST(ColorUtilities, GraynessIsTheMeanOfThePlainRgbComponents)
{
    // The mean is (0.3 + 0.6 + 0.9) / 3 = 0.6; the alpha of 0.1 does not weight it.
    EXPECT_DOUBLE_EQ(averageGray(Color::deviceRGB(0.3, 0.6, 0.9, 0.1)), 0.6);
    EXPECT_DOUBLE_EQ(averageGray(Color::gray(0.25)), 0.25);
    EXPECT_EQ(averageGray(Color::pattern(nullptr)), 0.0);
}

TEST(ColorUtilities, LabelColourIsBlackFromGraynessOneHalf)
{
    EXPECT_EQ(contrastingLabelColor(grayOf(0.5)), Color::blackColor());
    EXPECT_EQ(contrastingLabelColor(grayOf(0.4999)), Color::whiteColor());
    // Orange lies on the limit, since (1 + 0.5 + 0) / 3 is 0.5, and so gets a black label.
    EXPECT_EQ(contrastingLabelColor(Color::rgb(1.0, 0.5, 0.0)), Color::blackColor());
    // A pattern's grayness is 0, so its label is white.
    EXPECT_EQ(contrastingLabelColor(Color::pattern(nullptr)), Color::whiteColor());
    EXPECT_EQ(Color::blackColor().space(), Color::Space::gray);
}

TEST(ColorUtilities, ContrastTable)
{
    struct Case {
        const char* name;
        Color colour;
        // Empty stands for having no colour to compare with, which is never a contrast.
        std::optional<Color> other;
        bool contrasts;
    };
    // The kind of white matters: black contrasts with the platform's white, but not with an RGB
    // white. Being on opposite sides of one half is not enough: 0.45 and 0.55 are both in the
    // middle band and do not contrast, while 0.35 and 0.55 do because one is outside it. Exactly
    // 0.5 against 0.1 does not count either.
    const Case cases[] = {
        {"no other colour", grayOf(0.1), std::nullopt, false},
        {"dark against the platform's white", grayOf(0.3), Color::whiteColor(), true},
        {"light against the platform's white", grayOf(0.7), Color::whiteColor(), false},
        {"black against the platform's white", Color::blackColor(), Color::whiteColor(), true},
        {"black against a very light colour", Color::blackColor(), grayOf(0.99), false},
        {"black against an RGB white", Color::deviceRGB(0, 0, 0), Color::deviceRGB(1, 1, 1), false},
        {"pattern against the platform's white", Color::pattern(nullptr), Color::whiteColor(), true},
        {"pattern against light", Color::pattern(nullptr), grayOf(0.9), false},
        {"dark against an RGB white", grayOf(0.2), Color::deviceRGB(1, 1, 1), true},
        {"light against an RGB white", grayOf(0.8), Color::deviceRGB(1, 1, 1), false},
        {"equal grayness", grayOf(0.2), Color::gray(0.2), false},
        {"both in the middle band", grayOf(0.45), grayOf(0.55), false},
        {"one outside the band", grayOf(0.35), grayOf(0.55), true},
        {"light against dark", grayOf(0.8), grayOf(0.1), true},
        {"both dark", grayOf(0.1), grayOf(0.3), false},
        {"both light", grayOf(0.7), grayOf(0.9), false},
        {"exactly one half", grayOf(0.5), grayOf(0.1), false},
        {"dark against a pattern", grayOf(0.3), Color::pattern(nullptr), false},
        {"light against a pattern", grayOf(0.8), Color::pattern(nullptr), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contrasts(c.colour, c.other), c.contrasts);
    }
    EXPECT_TRUE(contrastsWithWhite(grayOf(0.4999)));
    EXPECT_FALSE(contrastsWithWhite(grayOf(0.5)));
}

TEST(ColorUtilities, EqualRgbComparesEightBitHexadecimalForms)
{
    // Equality follows the truncated bytes: 0.5 and 0.501 both give 127 (127.5 and 127.755), while
    // 0.5025 gives 128 and differs.
    const Color colour = Color::deviceRGB(0.5, 0.2, 0.2);
    EXPECT_FALSE(hasEqualRGB(colour, std::nullopt));
    EXPECT_TRUE(hasEqualRGB(colour, colour));
    EXPECT_TRUE(hasEqualRGB(colour, Color::rgb(0.501, 0.2, 0.2)));
    EXPECT_FALSE(hasEqualRGB(colour, Color::rgb(0.5025, 0.2, 0.2)));
    EXPECT_TRUE(hasEqualRGB(Color::gray(1.0), Color::deviceRGB(1, 1, 1)));
    EXPECT_TRUE(hasEqualRGB(Color::deviceRGB(0.5, 0.2, 0.2, 0.1), colour)); // alpha plays no part
}

TEST(ColorUtilities, ExactComponentTests)
{
    EXPECT_TRUE(isBlack(Color::deviceRGB(0, 0, 0, 0.3)));
    EXPECT_TRUE(isBlack(Color::blackColor()));
    // The test is exact: this blue would be written as 00 in hexadecimal, yet the colour is not
    // black.
    EXPECT_FALSE(isBlack(Color::rgb(0, 0, 1e-9)));
    // A pattern has grayness 0, but without components it cannot be black.
    EXPECT_FALSE(isBlack(Color::pattern(nullptr)));
    EXPECT_TRUE(hasComponents(Color::rgb(0.1, 0.2, 0.3), 0.1, 0.2, 0.3));
    EXPECT_FALSE(hasComponents(Color::rgb(0.1, 0.2, 0.3), 0.1, 0.2, 0.30001));
}

TEST(ColorUtilities, PatternTestAndNames)
{
    const Color pattern = Color::pattern(std::make_shared<Image>(QImage(2, 2, QImage::Format_ARGB32)));
    EXPECT_TRUE(hasPatternImage(pattern));
    EXPECT_FALSE(hasPatternImage(Color::gray(0.5)));
    EXPECT_EQ(closestName(pattern), QStringLiteral("Pattern"));
    // Colours without a pattern are not told apart by name: white and a green both give the same
    // word.
    EXPECT_EQ(closestName(Color::rgb(1, 1, 1)), QStringLiteral("Color"));
    EXPECT_EQ(closestName(Color::deviceRGB(0.2, 0.7, 0.1)), QStringLiteral("Color"));
}

TEST(ColorUtilities, SwatchIsSolidAndTruncatedToWholePixels)
{
    // The bitmap gets 10 by 3 pixels because fractions are cut off, while the image still reports
    // the size asked for, 10.7 by 3.2.
    const Image swatch = image(Color::deviceRGB(1.0, 0.0, 0.0), QSizeF(10.7, 3.2));
    ASSERT_FALSE(swatch.isNull());
    EXPECT_EQ(swatch.bitmap().size(), QSize(10, 3));
    EXPECT_EQ(swatch.size(), QSizeF(10.7, 3.2));
    EXPECT_FALSE(swatch.hasOriginalData());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(swatch.bitmap().pixel(x, y), qRgba(255, 0, 0, 255));

    // The colour's alpha reaches the pixels: a fully clear white must not be drawn as solid white.
    const Image translucent = image(Color::gray(1.0, 0.0), QSizeF(2, 2));
    EXPECT_EQ(qAlpha(translucent.bitmap().pixel(1, 1)), 0);
}

TEST(ColorUtilities, SwatchOfAPatternTilesItsPicture)
{
    // The tile is one blue and one green pixel, repeated across and down. Column 3 is green
    // because 3 % 2 is 1, and the second row repeats the first.
    QImage tile(2, 1, QImage::Format_ARGB32);
    tile.setPixel(0, 0, qRgba(0, 0, 255, 255));
    tile.setPixel(1, 0, qRgba(0, 255, 0, 255));
    const Image swatch = image(Color::pattern(std::make_shared<Image>(tile)), QSizeF(4, 2));
    EXPECT_EQ(swatch.bitmap().pixel(0, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(swatch.bitmap().pixel(3, 0), qRgba(0, 255, 0, 255));
}

TEST(ColorUtilities, SwatchOfAnUnusableSizeIsEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A width of 0.9 truncates to no pixels. The last two sizes have sides that fit an int but
    // areas far too large: 30000 by 30000 is 900 million pixels, or 3.6 billion bytes at four
    // bytes each.
    for (const QSizeF size : {QSizeF(nan, 4), QSizeF(4, inf), QSizeF(-3, 4), QSizeF(0.9, 4), QSizeF(0, 0),
                              QSizeF(1e9, 1e9), QSizeF(30000, 30000)}) {
        SCOPED_TRACE(size.width());
        EXPECT_TRUE(image(Color::blackColor(), size).isNull());
    }
}
