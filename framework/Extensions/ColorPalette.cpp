/*
 * Builds the named colours from fixed components. Apart from the shared paper colour, each call
 * makes a fresh value, and the derived borders are computed from a fill function at that moment,
 * so changing a fill also changes the border built on it.
 */
#include "Extensions/ColorPalette.h"

#include "Platform/Color.h"

namespace tdr {

namespace {

// A border is its fill a tenth of the way towards black; the fill itself when no blend is possible.
Color borderFromFill(Color (*fill)())
{
    // The fallback argument is evaluated even when the blend succeeds, so the fill function runs
    // twice per call.
    return fill().blended(0.1, Color::blackColor()).value_or(fill());
}

} // namespace

const Color& ostrel()
{
    // Created on the first call, which the language makes thread-safe, and therefore usable even
    // while other static objects are being initialised.
    static const Color paper = Color::deviceRGB(1.0, 0.988, 0.945);
    return paper;
}

Color defaultBackgroundColor() { return Color::deviceRGB(1.0, 0.99, 0.96); }

Color redTextColor() { return Color::rgb(0.986, 0.0, 0.091); }
Color greenTextColor() { return Color::rgb(0.187, 0.59, 0.01); }
Color blueTextColor() { return Color::rgb(0.061, 0.5, 0.84); }
Color grayTextColor() { return Color::gray(0.498); }

Color brownFillColor() { return Color::deviceRGB(0.953, 0.912, 0.82); }
Color redFillColor() { return Color::deviceRGB(0.999, 0.83, 0.8333); }
Color yellowFillColor() { return Color::deviceRGB(0.9812, 0.9304, 0.6851); }
Color greenFillColor() { return Color::deviceRGB(0.7837, 0.9758, 0.6903); }
Color blueFillColor() { return Color::deviceRGB(0.786, 0.9204, 0.9961); }
Color pinkFillColor() { return Color::deviceRGB(0.9948, 0.8577, 0.9998); }

Color brownBorderColor() { return Color::deviceRGB(0.365, 0.208, 0.239); }
Color redBorderColor() { return borderFromFill(redFillColor); }
Color yellowBorderColor() { return borderFromFill(yellowFillColor); }
Color greenBorderColor() { return borderFromFill(greenFillColor); }
Color blueBorderColor() { return borderFromFill(blueFillColor); }
Color pinkBorderColor() { return borderFromFill(redFillColor); }

} // namespace tdr
