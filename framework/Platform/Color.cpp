/*
 * Builds, converts, mixes and compares colours held as up to three components, an alpha and a
 * space tag. The factories store numbers unchecked, so out-of-range components survive until
 * toQColor() limits them for painting. Conversions go through usingSpace(), which blended() and
 * fromQColor() build on; it answers none between a pattern and any other space, and callers have
 * to handle that.
 */
#include "Platform/Color.h"

#include "Platform/Image.h"

#include <algorithm>
#include <cmath>

namespace tdr {

Color Color::deviceRGB(double red, double green, double blue, double alpha)
{
    Color c;
    c.m_space = Space::deviceRGB;
    c.m_c[0] = red;
    c.m_c[1] = green;
    c.m_c[2] = blue;
    c.m_alpha = alpha;
    return c;
}

Color Color::rgb(double red, double green, double blue, double alpha)
{
    Color c = deviceRGB(red, green, blue, alpha);
    c.m_space = Space::plainRGB;
    return c;
}

Color Color::gray(double white, double alpha)
{
    Color c;
    c.m_space = Space::gray;
    c.m_c[0] = white;
    c.m_alpha = alpha;
    return c;
}

Color Color::pattern(std::shared_ptr<const Image> image)
{
    Color c;
    c.m_space = Space::pattern;
    c.m_pattern = std::move(image);
    return c;
}

std::optional<Color> Color::usingSpace(Space space) const
{
    // A pattern converts only to itself, since it has no numbers to carry over.
    if (m_space == Space::pattern || space == Space::pattern)
        return m_space == space ? std::optional<Color>(*this) : std::nullopt;
    if (space == m_space)
        return *this;
    if (space == Space::gray) {
        // Red 1.0, green 0.5, blue 0.0 gives 0.299 + 0.2935 = 0.5925.
        const double white = 0.299 * red() + 0.587 * green() + 0.114 * blue();
        return gray(white, m_alpha);
    }
    // For a gray source all three getters return the white level, so gray 0.5 becomes 0.5, 0.5,
    // 0.5; between the two RGB spaces only the tag changes.
    Color c = deviceRGB(red(), green(), blue(), m_alpha);
    c.m_space = space;
    return c;
}

Color Color::withAlpha(double alpha) const
{
    Color c = *this;
    c.m_alpha = alpha;
    return c;
}

std::optional<Color> Color::blended(double fraction, const Color& other) const
{
    const std::optional<Color> from = usingSpace(Space::plainRGB);
    const std::optional<Color> to = other.usingSpace(Space::plainRGB);
    if (!from || !to)
        return std::nullopt;
    // The fraction is not limited: 0.25 from 0.2 to 0.6 gives 0.3, and a fraction above 1 goes
    // past the other colour.
    auto mix = [fraction](double a, double b) { return (1.0 - fraction) * a + fraction * b; };
    return rgb(mix(from->red(), to->red()), mix(from->green(), to->green()), mix(from->blue(), to->blue()),
               mix(from->alpha(), to->alpha()));
}

QColor Color::toQColor() const
{
    // NaN is caught first because clamp would hand it through.
    auto unit = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    if (m_space == Space::pattern)
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f, float(unit(m_alpha)));
    return QColor::fromRgbF(float(unit(red())), float(unit(green())), float(unit(blue())), float(unit(m_alpha)));
}

Color Color::fromQColor(const QColor& color, Space space)
{
    // QColor keeps 16 bits a channel; its F getters hand them out as floats, whose noise
    // (0.3333333432674408 for a third) would be written into the file. Divided in double instead.
    const QRgba64 rgb = color.toRgb().rgba64();
    const auto unit = [](quint16 value) { return double(value) / 65535.0; };
    Color c = deviceRGB(unit(rgb.red()), unit(rgb.green()), unit(rgb.blue()), unit(rgb.alpha()));
    return c.usingSpace(space).value_or(c);
}

bool operator==(const Color& a, const Color& b)
{
    if (a.m_space != b.m_space)
        return false;
    if (a.m_space == Color::Space::pattern) {
        // Holds for one shared picture and for two null ones; otherwise the pictures themselves
        // are compared.
        if (a.m_pattern == b.m_pattern)
            return true;
        return a.m_pattern && b.m_pattern && *a.m_pattern == *b.m_pattern;
    }
    return a.m_c[0] == b.m_c[0] && a.m_c[1] == b.m_c[1] && a.m_c[2] == b.m_c[2] && a.m_alpha == b.m_alpha;
}

} // namespace tdr
