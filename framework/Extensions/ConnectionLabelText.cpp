/*
 * Builds a connection label's attributed text: the size comes from the two notes' font sizes, then
 * the font, paragraph style and optional colour are set on one attribute set.
 */
#include "Extensions/ConnectionLabelText.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/ParagraphStyle.h"
#include "Platform/TextAttributes.h"

#include <algorithm>
#include <cmath>

namespace tdr {

// Sizes 24 and 30 give 24 × 0.6 = 14.4, rounded to 14; the small system size then acts as the
// floor.
double connectionLabelFontSize(double fontSize, double otherFontSize)
{
    // std::round takes halves away from zero.
    return std::max(std::round(std::min(fontSize, otherFontSize) * connectionLabelSizeFactor),
                    NSFont::smallSystemFontSize);
}

AttributedString connectionLabelText(const QString& text, const QFont& baseFont, double fontSize, double otherFontSize,
                                     const std::optional<Color>& color)
{
    const double size = connectionLabelFontSize(fontSize, otherFontSize);
    TextAttributes attributes;
    // The tdr:: is needed because the parameter fontSize hides the function of that name.
    attributes.font = tdr::fontSize(baseFont) != size ? NSFontManager::convertFont(baseFont, size) : baseFont;
    ParagraphStyle style;
    style.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    attributes.paragraphStyle = style;
    if (color)
        attributes.foregroundColor = *color;
    return AttributedString(text, attributes);
}

} // namespace tdr
