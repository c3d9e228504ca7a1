#pragma once
// Questions the drawing and editing code asks about a colour: which label colour reads on it,
// whether two colours contrast or match, what it is called, and a solid swatch of it.
#include <QString>
#include <optional>

class QSizeF;

namespace tdr {

class Color;
class Image;

// Grayness: the mean of the plain-RGB components; 0 for a colour without components (a pattern).
double averageGray(const Color& color);

// The label colour of the whole system: black on a colour of grayness 0.5 or more, else white.
Color contrastingLabelColor(const Color& color);

// Whether the two colours read against each other. Against the platform's white exactly (not a
// white made in RGB) only the colour's own darkness counts; a colour of grayness 0 never contrasts
// with anything else, and two colours both strictly between 0.4 and 0.6 never do.
bool contrasts(const Color& color, const std::optional<Color>& other);
bool contrastsWithWhite(const Color& color);

// Equal colours, or the same six-digit hexadecimal form.
bool hasEqualRGB(const Color& color, const std::optional<Color>& other);
// Exact plain-RGB components (alpha ignored); false for a pattern.
bool hasComponents(const Color& color, double red, double green, double blue);
bool isBlack(const Color& color);
bool hasPatternImage(const Color& color);

// The colour's name for tool tips. No colour lists are available to name colours on this
// platform, so every colour is "Color" and a pattern "Pattern" (localised).
QString closestName(const Color& color);

// A solid swatch that reports the size asked for, its bitmap at one pixel per point with the size
// truncated to whole pixels; an empty image for a size that is not finite, under one pixel, or
// beyond the image allocation limit.
Image image(const Color& color, const QSizeF& size);

} // namespace tdr
