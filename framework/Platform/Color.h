#pragma once
// A colour as the model keeps it: components plus the colour space they belong to.
// Device RGB and plain (generic) RGB both mean sRGB here; the kind is kept because equality,
// archives and some rules tell them apart. QColor only appears when painting.
#include <QColor>
#include <memory>
#include <optional>

namespace tdr {

class Image;

class Color {
public:
    enum class Space {
        deviceRGB, // the platform's device RGB
        plainRGB,  // colours made from numbers (generic RGB)
        gray,      // white level and alpha
        pattern,   // tiled picture; has no components
    };

    // Opaque black in device RGB.
    Color() = default;

    static Color deviceRGB(double red, double green, double blue, double alpha = 1.0);
    static Color rgb(double red, double green, double blue, double alpha = 1.0);
    static Color gray(double white, double alpha = 1.0);
    static Color pattern(std::shared_ptr<const Image> image);
    // The platform's black and white, which are gray-space colours.
    static Color blackColor() { return gray(0.0); }
    static Color whiteColor() { return gray(1.0); }

    Space space() const { return m_space; }
    bool isPattern() const { return m_space == Space::pattern; }

    // Components as stored: red, green, blue for RGB; red holds the white level for gray.
    double red() const { return m_c[0]; }
    double green() const { return m_space == Space::gray ? m_c[0] : m_c[1]; }
    double blue() const { return m_space == Space::gray ? m_c[0] : m_c[2]; }
    double white() const { return m_c[0]; }
    double alpha() const { return m_alpha; }
    const std::shared_ptr<const Image>& patternImage() const { return m_pattern; }

    // The same colour in another space; none for a pattern, which has no components.
    // RGB to gray uses the luma weights 0.299, 0.587, 0.114.
    std::optional<Color> usingSpace(Space space) const;

    Color withAlpha(double alpha) const;

    // The colour `fraction` of the way from this one towards `other`, alpha included, in plain RGB;
    // none when either is a pattern.
    std::optional<Color> blended(double fraction, const Color& other) const;

    // For painting. A pattern paints as its picture's average is not known here: mid gray.
    QColor toQColor() const;
    static Color fromQColor(const QColor& color, Space space = Space::plainRGB);

    // Same kind and the same components (a pattern: the same picture).
    friend bool operator==(const Color& a, const Color& b);

private:
    Space m_space = Space::deviceRGB;
    double m_c[3] = {0, 0, 0};
    double m_alpha = 1.0;
    std::shared_ptr<const Image> m_pattern;
};

} // namespace tdr
