// Text too small to read at the canvas's text detail scale: laid out by estimate and drawn as a
// bar of its colour, as lines of text look from afar.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasSubPixelLayer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/TextEstimate.h"
#include "Platform/AttributedString.h"
#include "Platform/GraphicsContext.h"

#include <QPainter>

#include <algorithm>

namespace tdr {

namespace {

// How opaque a bar of the text's full ink is: as dark, on a board seen whole, as the note font's
// glyphs drawn that small are.
constexpr double inkCoverage = 0.12;

} // namespace

bool TDRCanvasNoteDrawing::showsAsTextBars(const AttributedString& string, bool useStringDrawingCompatibility) const
{
    const std::optional<double> textDetailScale = m_view.m_renderer->textDetailScale();
    return textDetailScale
        && isBelowAPixel(string, *textDetailScale, lineHeightPolicy(useStringDrawingCompatibility));
}

bool TDRCanvasNoteDrawing::outlinesAreBelowAPixel() const
{
    const std::optional<double> textDetailScale = m_view.m_renderer->textDetailScale();
    const double detail = std::max({noteCornerRadius, noteOutlineZig, noteOutlineBubbleWidth});
    return textDetailScale && detail * *textDetailScale < 0.5;
}

std::optional<double> TDRCanvasNoteDrawing::textInkBelowAPixel(const AttributedString& string,
                                                               bool useStringDrawingCompatibility) const
{
    const std::optional<double> textDetailScale = m_view.m_renderer->textDetailScale();
    if (!textDetailScale)
        return std::nullopt;
    return estimatedTextAreaBelowAPixel(string, *textDetailScale, lineHeightPolicy(useStringDrawingCompatibility));
}

void TDRCanvasNoteDrawing::drawTextBar(const AttributedString& string, const QRectF& rect, double ink,
                                       const std::optional<Color>& color)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || string.isEmpty() || !(rect.width() > 0) || !(rect.height() > 0))
        return;
    // Lines below a pixel high run together: the text shows as one bar over the room it takes,
    // as dark as its characters' ink spread over it.
    const double share = std::min(ink / (rect.width() * rect.height()), 1.0);
    const Color shown = color ? *color : string.attributes(0).foregroundColor.value_or(Color::blackColor());
    fillPlainRect(*painter, rect, GraphicsContext::brush(shown.withAlpha(shown.alpha() * inkCoverage * share)));
}

void TDRCanvasNoteDrawing::fillPlainRect(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    if (TDRCanvasSubPixelLayer* layer = m_view.m_renderer->subPixelLayerOfNote())
        layer->fill(painter, rect, brush);
    else
        painter.fillRect(rect, brush);
}

} // namespace tdr
