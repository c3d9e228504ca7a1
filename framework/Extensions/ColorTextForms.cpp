/*
 * Converts colours to and from hexadecimal text and hue, saturation and lightness. Writing reduces
 * device-RGB components to eight bits; reading strips one hash, checks the length in
 * user-perceived characters and passes six digits to a common scanner. The twelve-digit form is
 * cut down to six digits first, so both readers have eight-bit precision. The hue functions work
 * on fractions from 0 to 1, not degrees.
 */
#include "Extensions/ColorTextForms.h"

#include "Extensions/CharacterClasses.h"
#include "Extensions/GraphemeClusters.h"
#include "Platform/Color.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tdr {

namespace {

// Device-RGB components scaled to eight bits. Clamping first keeps any stored colour (NaN, out of
// range) from wrapping or printing more than two digits.
std::array<unsigned, 3> eightBitComponents(const Color& color)
{
    const std::optional<Color> rgb = color.usingSpace(Color::Space::deviceRGB);
    // A colour that cannot be converted is written as black, not reported.
    if (!rgb)
        return {0, 0, 0};
    auto eightBits = [](double component) {
        const double unit = std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
        // The fraction is cut off, not rounded: 0.5 gives 127.5, hence 127 and the text "7F".
        return unsigned(unit * 255.0);
    };
    return {eightBits(rgb->red()), eightBits(rgb->green()), eightBits(rgb->blue())};
}

QString twoHexDigits(unsigned value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// Reads a hexadecimal number from the start of the text the way a text scanner does: leading
// white space skipped, an optional "0x", then as many digits as there are (saturating).
std::optional<unsigned long long> scanHexNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The prefix counts only when a digit follows it. In "0xZ" the scan instead reads the lone "0"
    // and stops at the "x", giving 0.
    const bool hasPrefix = i + 2 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))
        && hexDigitValue(text.at(i + 2).unicode()) >= 0;
    if (hasPrefix)
        i += 2;
    if (i >= text.size() || hexDigitValue(text.at(i).unicode()) < 0)
        return std::nullopt;
    unsigned long long n = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text.at(i).unicode());
        if (digit < 0)
            break;
        // Once another shift would lose high bits the value becomes all ones, and it stays there
        // for any further digits.
        n = n > (~0ULL >> 4) ? ~0ULL : (n << 4) | unsigned(digit);
    }
    return n;
}

std::optional<RGB> rgbFromString(const QString& text)
{
    const std::optional<unsigned long long> n = scanHexNumber(text);
    if (!n)
        return std::nullopt;
    // Only the low 24 bits matter: "FF8000" gives 255, 128 and 0, that is 1.0, about 0.502 and
    // 0.0.
    return RGB{double((*n >> 16) & 0xFF) / 255.0, double((*n >> 8) & 0xFF) / 255.0, double(*n & 0xFF) / 255.0};
}

QString withoutOneHash(const QString& text)
{
    return text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
}

std::optional<Color> opaqueColorFromSixDigits(const QString& digits)
{
    const std::optional<RGB> rgb = rgbFromString(digits);
    if (!rgb)
        return std::nullopt;
    return Color::rgb(rgb->red, rgb->green, rgb->blue, 1.0);
}

// One channel of the hue curve, for a position from 0 to 1: it rises from p to q over the first
// sixth, holds q until one half, falls back by two thirds and then stays at p. With q = 1 and p =
// 0, position 1/12 gives 0.5.
double hslColorChannelFor(double tempChannel, double temp1, double temp2)
{
    const double c = tempChannel, q = temp1, p = temp2;
    if (6.0 * c < 1.0)
        return p + (q - p) * 6.0 * c;
    if (2.0 * c < 1.0)
        return q;
    if (3.0 * c < 2.0)
        return p + (q - p) * (0.6666666666666666 - c) * 6.0;
    return p;
}

} // namespace

QString hexRGBString(const Color& color)
{
    const auto c = eightBitComponents(color);
    return twoHexDigits(c[0]) + twoHexDigits(c[1]) + twoHexDigits(c[2]);
}

QString hex16BitRGBString(const Color& color)
{
    QString text;
    // Repeating the byte widens it exactly, as 0x80 times 257 is 0x8080.
    for (unsigned component : eightBitComponents(color))
        text += twoHexDigits(component).repeated(2);
    return text;
}

std::optional<Color> colorWithHexRGBString(const QString& text)
{
    const QString digits = withoutOneHash(text);
    if (graphemeCount(digits) != 6)
        return std::nullopt;
    return opaqueColorFromSixDigits(digits);
}

std::optional<Color> colorWithHex16BitRGBString(const QString& text)
{
    const QString digits = withoutOneHash(text);
    const QList<qsizetype> boundaries = graphemeBoundaries(digits);
    // Twelve characters have thirteen boundaries, counting both ends; the indexing below reaches
    // the eleventh and relies on this check.
    if (boundaries.size() != 13)
        return std::nullopt;
    // The first half of each group of four characters is the eight-bit value: exact for what the
    // writer produces, and the high byte of a true sixteen-bit component.
    QString firstHalves;
    // "FFFF80800000" yields "FF", "80" and "00".
    for (int group = 0; group < 3; ++group)
        firstHalves += digits.mid(boundaries[group * 4], boundaries[group * 4 + 2] - boundaries[group * 4]);
    return opaqueColorFromSixDigits(firstHalves);
}

void getHue(const Color& color, double* hue, double* saturation, double* lightness, double* alpha)
{
    const std::optional<Color> rgb = color.usingSpace(Color::Space::deviceRGB);
    // The outputs stay unwritten here, so callers should initialise them beforehand. Any output
    // pointer may be null.
    if (!rgb)
        return;
    const double r = rgb->red(), g = rgb->green(), b = rgb->blue();
    const double minimum = std::min({r, g, b});
    const double maximum = std::max({r, g, b});
    const double l = (minimum + maximum) / 2.0;
    double h = 0.0, s = 0.0;
    // Grays skip this block, which would divide by zero, and keep hue and saturation at 0.
    if (maximum != minimum) {
        const double d = maximum - minimum;
        if (l == 0.5)
            s = d;
        else if (l < 0.5)
            s = d / (maximum + minimum);
        else
            s = d / (2.0 - maximum - minimum);
        if (r == maximum)
            h = (g - b) / d;
        else if (g == maximum)
            h = (b - r) / d + 2.0;
        else
            h = (r - g) / d + 4.0;
        h = h * 60.0;
        // Hues between magenta and red come out negative: components 1, 0, 0.5 give -0.5, then -30
        // degrees, which becomes 330 and finally about 0.917.
        if (h < 0)
            h += 360.0;
        h = h / 360.0;
    }
    if (hue)
        *hue = h;
    if (saturation)
        *saturation = s;
    if (lightness)
        *lightness = l;
    if (alpha)
        *alpha = rgb->alpha();
}

Color colorWithHue(double hue, double saturation, double lightness, double alpha)
{
    const double H = hue, S = saturation, L = lightness;
    // Without saturation the hue has no effect, and the result is a gray colour rather than an RGB
    // one.
    if (S == 0.0)
        return Color::gray(L, alpha);
    // q and p are the highest and lowest channel values. Saturation 1 and lightness 0.5 give q = 1
    // and p = 0; hue 0 then produces pure red.
    const double q = L < 0.5 ? L * (1.0 + S) : L + S - L * S;
    const double p = 2.0 * L - q;
    const double third = 0.3333333333333333;
    // A single step of 1 is enough for hues from 0 to 1, since the shifts below are only a third.
    auto wrapped = [](double position) {
        if (position > 1.0)
            return position - 1.0;
        if (position < 0.0)
            return position + 1.0;
        return position;
    };
    return Color::rgb(hslColorChannelFor(wrapped(H + third), q, p), hslColorChannelFor(wrapped(H), q, p),
                      hslColorChannelFor(wrapped(H - third), q, p), alpha);
}

} // namespace tdr
