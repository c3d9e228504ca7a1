// The board's background: a plain colour, or a pattern of a picture with the derived state that
// drawing needs (an average colour for contrast, and two faded copies of the picture for faded
// notes), made once per change, never while drawing.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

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
    // A picture without an average has none: the previous picture's would judge contrast against
    // something no longer shown.
    const std::shared_ptr<const Image>& image = color.patternImage();
    m_renderer->setPatternBackground(color.isPattern(), color.isPattern() && image ? averageColor(*image) : std::nullopt);
    m_renderer->updateFadedPatternColor();
    agnosticNeedsDisplay(this);
}

void TDRCanvasRenderer::setPatternBackground(bool isPattern, std::optional<Color> averageColor)
{
    m_hasPatternImageBackground = isPattern;
    m_backgroundColorPatternImageAverageColor = std::move(averageColor);
}

void TDRCanvasRenderer::updateFadedPatternColor()
{
    m_fadedPatternColor.reset();
    m_view.m_selectedFadedPatternColor.reset();
    const std::shared_ptr<const Image>& image = m_view.m_backgroundColor.patternImage();
    if (!m_view.m_backgroundColor.isPattern() || !image)
        return;
    m_fadedPatternColor = fadedPattern(*image, m_view.m_fadeFactor);
    const double selectedFade = std::min(0.4, m_view.m_fadeFactor);
    m_view.m_selectedFadedPatternColor =
        selectedFade == m_view.m_fadeFactor ? m_fadedPatternColor : fadedPattern(*image, selectedFade);
}

bool TDRThoughtGroupView::isPrinting() const
{
    return GraphicsContext::current() && !GraphicsContext::isDrawingToScreen();
}

bool TDRThoughtGroupView::isPatternBackgroundVisible() const
{
    if (!m_renderer->hasPatternImageBackground())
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
