#pragma once
// Text and number forms of a colour: six-digit hexadecimal (eight bits per component), the
// twelve-digit form that writes each eight-bit component twice, and hue/saturation/lightness.
// Components are read in device RGB; colours made from these forms are plain RGB (or gray).
#include <QString>
#include <optional>

namespace tdr {

class Color;

// "FF7F00": uppercase, no "#", no alpha; each component clamped to 0…1 (NaN as 0) and truncated
// after scaling by 255. A colour without components (a pattern) gives "000000".
QString hexRGBString(const Color& color);
// "FFFF7F7F0000": the two digits of each component written twice.
QString hex16BitRGBString(const Color& color);

// Six hexadecimal digits after at most one leading "#"; none when the length is wrong or the
// text does not start with a hexadecimal number. Opaque.
std::optional<Color> colorWithHexRGBString(const QString& text);
// Twelve digits after at most one leading "#", three groups of four; each group gives the
// eight-bit value of its first half.
std::optional<Color> colorWithHex16BitRGBString(const QString& text);

// Hue as a fraction of a turn, saturation and lightness 0…1, alpha; writes only the places
// given, and nothing for a colour without components.
void getHue(const Color& color, double* hue, double* saturation, double* lightness, double* alpha);
// Saturation 0 gives a gray colour of the lightness.
Color colorWithHue(double hue, double saturation, double lightness, double alpha);

} // namespace tdr
