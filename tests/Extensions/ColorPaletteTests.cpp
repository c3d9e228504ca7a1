/*
 * Pins down the palette's colours, both the fixed ones and those computed from others. One row
 * type serves two tables: the first gives each function's exact colour, the second gives the fill
 * from which a border is derived. The paper colour is checked by itself, for its value and for
 * being one shared object.
 */
#include "Extensions/ColorPalette.h"
#include "Platform/Color.h"

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The function is kept as a pointer and called inside the loop, under the trace that names it.
// What `expected` means depends on the table: the colour itself, or the fill to darken.
struct PaletteEntry {
    const char* name;
    Color (*make)();
    Color expected;
};

} // namespace

TEST(ColorPalette, FixedColoursHaveTheirExactComponentsAndConstructorKinds)
{
    const PaletteEntry table[] = {
        {"defaultBackgroundColor", defaultBackgroundColor, Color::deviceRGB(1.0, 0.99, 0.96)},
        {"redTextColor", redTextColor, Color::rgb(0.986, 0.0, 0.091)},
        {"greenTextColor", greenTextColor, Color::rgb(0.187, 0.59, 0.01)},
        {"blueTextColor", blueTextColor, Color::rgb(0.061, 0.5, 0.84)},
        {"grayTextColor", grayTextColor, Color::gray(0.498)},
        {"brownFillColor", brownFillColor, Color::deviceRGB(0.953, 0.912, 0.82)},
        {"redFillColor", redFillColor, Color::deviceRGB(0.999, 0.83, 0.8333)},
        {"yellowFillColor", yellowFillColor, Color::deviceRGB(0.9812, 0.9304, 0.6851)},
        {"greenFillColor", greenFillColor, Color::deviceRGB(0.7837, 0.9758, 0.6903)},
        {"blueFillColor", blueFillColor, Color::deviceRGB(0.786, 0.9204, 0.9961)},
        {"pinkFillColor", pinkFillColor, Color::deviceRGB(0.9948, 0.8577, 0.9998)},
        {"brownBorderColor", brownBorderColor, Color::deviceRGB(0.365, 0.208, 0.239)},
    };
    for (const PaletteEntry& entry : table) {
        SCOPED_TRACE(entry.name);
        const Color colour = entry.make();
        EXPECT_EQ(colour, entry.expected);
        // The space is compared separately because the table mixes device RGB, plain RGB and gray.
        EXPECT_EQ(colour.space(), entry.expected.space());
        EXPECT_EQ(colour.alpha(), 1.0);
    }
    // This function returns a reference, so it does not fit the table's pointer type, which
    // returns a colour by value.
    EXPECT_EQ(ostrel(), Color::deviceRGB(1.0, 0.988, 0.945));
    EXPECT_EQ(redTextColor().green(), 0.0);
    EXPECT_NE(grayTextColor(), Color::gray(0.5));
}

TEST(ColorPalette, PaperColourIsOneSharedValue)
{
    // Equal addresses prove that both calls give the same object, not just equal colours.
    EXPECT_EQ(&ostrel(), &ostrel());
}

TEST(ColorPalette, BordersAreTheirFillsATenthTowardsBlack)
{
    const PaletteEntry table[] = {
        {"redBorderColor", redBorderColor, redFillColor()},
        {"yellowBorderColor", yellowBorderColor, yellowFillColor()},
        {"greenBorderColor", greenBorderColor, greenFillColor()},
        {"blueBorderColor", blueBorderColor, blueFillColor()},
        {"pinkBorderColor", pinkBorderColor, redFillColor()}, // the red fill, not the pink
    };
    for (const PaletteEntry& entry : table) {
        SCOPED_TRACE(entry.name);
        const Color border = entry.make();
        const Color& fill = entry.expected;
        // The fills are device RGB, but blending yields plain RGB.
        EXPECT_EQ(border.space(), Color::Space::plainRGB);
        // A tenth towards black leaves nine tenths of each component: the red fill's green of 0.83
        // becomes 0.747. The comparison allows for the last bits of rounding.
        EXPECT_DOUBLE_EQ(border.red(), 0.9 * fill.red());
        EXPECT_DOUBLE_EQ(border.green(), 0.9 * fill.green());
        EXPECT_DOUBLE_EQ(border.blue(), 0.9 * fill.blue());
        EXPECT_DOUBLE_EQ(border.alpha(), 1.0);
    }
    EXPECT_EQ(pinkBorderColor(), redBorderColor());
    // The brown border is a fixed colour, not a blend: darkening its fill would give a red of
    // 0.8577, not 0.365.
    EXPECT_NE(brownBorderColor(), brownFillColor().blended(0.1, Color::blackColor()));
}
