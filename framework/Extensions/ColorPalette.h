#pragma once
// The framework's named colours: the board's paper, the default document background, and the
// text, fill and border colours of the built-in note styles. The constructor kind is part of each
// value (device RGB, plain RGB or gray), as equality and archives tell them apart.

namespace tdr {

class Color;

// The paper colour; one shared value for the life of the process.
const Color& ostrel();
Color defaultBackgroundColor();

Color redTextColor();
Color greenTextColor();
Color blueTextColor();
Color grayTextColor();

Color brownFillColor();
Color redFillColor();
Color yellowFillColor();
Color greenFillColor();
Color blueFillColor();
Color pinkFillColor();

// Fixed, not derived from the brown fill.
Color brownBorderColor();
// Each is its fill blended 0.1 towards black; the pink border is made from the red fill.
Color redBorderColor();
Color yellowBorderColor();
Color greenBorderColor();
Color blueBorderColor();
Color pinkBorderColor();

} // namespace tdr
