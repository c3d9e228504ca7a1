// The board's background: a plain colour, or a pattern of a picture with the derived state that
// drawing needs (an average colour for contrast, and two faded copies of the picture for faded
// notes), made once per change, never while drawing.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ImageDrawing.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"

#include <QPainter>

#include <algorithm>

namespace tdr {

namespace {

// A pattern of the picture drawn at `opacity`; none when no bitmap of its size can be made.
std::optional<Color> fadedPattern(const Image& image, double opacity)
{
    const QSizeF size = image.size();
    QImage bitmap = Image::newBitmap(size);
    if (bitmap.isNull())
        return std::nullopt;
    {
        QPainter painter(&bitmap);
        GraphicsContext::Scope scope(&painter);
        draw(image, QPointF(0, 0), QRectF(QPointF(0, 0), size), QPainter::CompositionMode_SourceOver, opacity, true);
    }
    return Color::pattern(std::make_shared<const Image>(bitmap));
}

} // namespace

void TDRThoughtGroupView::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    m_hasPatternImageBackground = color.isPattern();
    // A picture without an average has none: the previous picture's would judge contrast against
    // something no longer shown.
    const std::shared_ptr<const Image>& image = color.patternImage();
    m_backgroundColorPatternImageAverageColor =
        m_hasPatternImageBackground && image ? averageColor(*image) : std::nullopt;
    updateFadedPatternColor();
    agnosticNeedsDisplay(this);
}

void TDRThoughtGroupView::updateFadedPatternColor()
{
    m_fadedPatternColor.reset();
    m_selectedFadedPatternColor.reset();
    const std::shared_ptr<const Image>& image = m_backgroundColor.patternImage();
    if (!m_backgroundColor.isPattern() || !image)
        return;
    m_fadedPatternColor = fadedPattern(*image, m_fadeFactor);
    const double selectedFade = std::min(0.4, m_fadeFactor);
    m_selectedFadedPatternColor =
        selectedFade == m_fadeFactor ? m_fadedPatternColor : fadedPattern(*image, selectedFade);
}

bool TDRThoughtGroupView::isPrinting() const
{
    return GraphicsContext::current() && !GraphicsContext::isDrawingToScreen();
}

bool TDRThoughtGroupView::isPatternBackgroundVisible() const
{
    if (!m_hasPatternImageBackground)
        return false;
    return isPrinting() ? m_printsBackground : true;
}

Color TDRThoughtGroupView::canvasColor() const
{
    if (isPrinting() && !m_printsBackground)
        return Color::whiteColor();
    return m_backgroundColor;
}

} // namespace tdr
