/*
 * Answers questions about a colour by turning it into plain RGB and working on the components. The
 * label choice and the contrast tests all rest on averageGray, so a change there shifts their
 * outcomes together. The swatch painter stands apart and draws the colour, or its pattern, into a
 * new bitmap.
 */
#include "Extensions/ColorUtilities.h"

#include "Platform/TDRLocalize.h"
#include "Extensions/ColorTextForms.h"
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QImageReader>
#include <QPainter>
#include <QSizeF>
#include <cmath>

namespace tdr {

double averageGray(const Color& color)
{
    const std::optional<Color> rgb = color.usingSpace(Color::Space::plainRGB);
    if (!rgb)
        return 0.0;
    // The mean is unweighted: pure green and pure blue both give 1/3, so both get a white label.
    return (rgb->red() + rgb->green() + rgb->blue()) / 3.0;
}

Color contrastingLabelColor(const Color& color)
{
    return averageGray(color) >= 0.5 ? Color::blackColor() : Color::whiteColor();
}

bool contrasts(const Color& color, const std::optional<Color>& other)
{
    if (!other)
        return false;
    const double gs = averageGray(color);
    // Must come before the test for grayness 0: black has grayness 0 and would otherwise not
    // contrast with white.
    if (*other == Color::whiteColor())
        return gs < 0.5;
    if (gs == 0.0)
        return false;
    const double go = averageGray(*other);
    if (gs == go)
        return false;
    // 0.45 and 0.55 lie on opposite sides of 0.5 but are too close to count; 0.35 and 0.55 go on
    // to the last test and contrast.
    auto inMiddleBand = [](double gray) { return gray > 0.4 && gray < 0.6; };
    if (inMiddleBand(gs) && inMiddleBand(go))
        return false;
    return (gs < 0.5 && go > 0.5) || (gs > 0.5 && go < 0.5);
}

bool contrastsWithWhite(const Color& color)
{
    return contrasts(color, Color::whiteColor());
}

bool hasEqualRGB(const Color& color, const std::optional<Color>& other)
{
    if (!other)
        return false;
    if (color == *other)
        return true;
    // Components that differ by less than the eight-bit form can show still match: 0.5 and 0.499
    // both truncate to 127.
    return hexRGBString(color) == hexRGBString(*other);
}

bool hasComponents(const Color& color, double red, double green, double blue)
{
    const std::optional<Color> rgb = color.usingSpace(Color::Space::plainRGB);
    return rgb && rgb->red() == red && rgb->green() == green && rgb->blue() == blue;
}

bool isBlack(const Color& color)
{
    return hasComponents(color, 0, 0, 0);
}

bool hasPatternImage(const Color& color)
{
    return color.isPattern();
}

QString closestName(const Color& color)
{
    if (!color.usingSpace(Color::Space::plainRGB) && hasPatternImage(color))
        return TDRLocalize::string(QStringLiteral("Pattern"));
    return TDRLocalize::string(QStringLiteral("Color"));
}

Image image(const Color& color, const QSizeF& size)
{
    const double width = size.width(), height = size.height();
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0)
        return Image();
    // The limit is in megabytes and 0 means none. At four bytes a pixel, a limit of 256 just
    // admits 8192 by 8192. These checks precede the conversion to int, which huge values would
    // overflow.
    const double limitBytes = double(QImageReader::allocationLimit()) * 1024.0 * 1024.0;
    const double pixels = std::trunc(width) * std::trunc(height);
    if (width > 32767.0 || height > 32767.0 || (limitBytes > 0 && pixels * 4.0 > limitBytes))
        return Image();
    QImage bitmap(int(width), int(height), QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    {
        // The block destroys the painter, which ends painting before the bitmap is handed on.
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const std::shared_ptr<const Image>& pattern = color.patternImage();
        if (color.isPattern() && pattern && !pattern->isNull())
            painter.fillRect(bitmap.rect(), QBrush(pattern->bitmap()));
        else
            painter.fillRect(bitmap.rect(), color.toQColor());
    }
    return Image(bitmap, size);
}

} // namespace tdr
