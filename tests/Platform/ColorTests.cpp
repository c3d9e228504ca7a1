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
