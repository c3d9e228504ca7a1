#include "Platform/Color.h"
#include "Platform/Image.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(Color, BlendingMixesPlainRgbComponentsAndAlpha)
{
    const std::optional<Color> blend = Color::deviceRGB(1.0, 0.5, 0.0, 1.0).blended(0.25, Color::gray(0.0, 0.0));
    ASSERT_TRUE(blend);
    EXPECT_EQ(*blend, Color::rgb(0.75, 0.375, 0.0, 0.75));
    EXPECT_EQ(Color::gray(0.2).blended(0.0, Color::whiteColor()), Color::rgb(0.2, 0.2, 0.2));
    EXPECT_FALSE(Color::pattern(nullptr).blended(0.5, Color::blackColor()));
    EXPECT_FALSE(Color::blackColor().blended(0.5, Color::pattern(nullptr)));
}

TEST(Color, PlatformBlackAndWhiteAreGray)
{
    EXPECT_EQ(Color::blackColor(), Color::gray(0.0, 1.0));
    EXPECT_EQ(Color::whiteColor(), Color::gray(1.0, 1.0));
    EXPECT_NE(Color::whiteColor(), Color::deviceRGB(1, 1, 1));
}

// A colour from a colour panel (a QColor, 16 bits a channel) carries no float noise into the
// components that are written to a file: a third is the double nearest a third.
TEST(Color, FromAQColorTheChannelsAreDividedInDouble)
{
    QColor third;
    third.setRgba64(QRgba64::fromRgba64(21845, 43690, 65535, 21845));
    const Color color = Color::fromQColor(third);
    EXPECT_EQ(color.red(), 1.0 / 3.0);
    EXPECT_EQ(color.green(), 2.0 / 3.0);
    EXPECT_EQ(color.blue(), 1.0);
    EXPECT_EQ(color.alpha(), 1.0 / 3.0);
    EXPECT_EQ(Color::fromQColor(QColor(Qt::red)), Color::rgb(1, 0, 0));
}
