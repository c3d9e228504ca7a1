// Text too small to read at the canvas's text detail scale: laid out by estimate and drawn as a
// bar of its colour, as lines of text look from afar.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasSubPixelLayer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/TextEstimate.h"
#include "Platform/AttributedString.h"
#include "Platform/GraphicsContext.h"

#include <QPainter>

#include <algorithm>

namespace tdr {

namespace {

// How much of its lines' room a text's glyphs ink: running text in the note font (DejaVu Sans)
// covers 16 to 17% of its characters' advances times the line height, drawn at zooms from 0.2 to
// 2. A bar is that dark, so text too small to read adds to the picture the ink its glyphs would,
// as the window at its smallest zoom shows it: on a large board's thumbnail, that ink is what
// shows the notes' text.
constexpr double inkCoverage = 0.165;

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
    const Color bar = shown.withAlpha(shown.alpha() * inkCoverage * share);
    // A plain colour the painter fills itself needs no brush made for it.
    if (!bar.isPattern() && !m_view.m_renderer->subPixelLayerOfNote())
        painter->fillRect(rect, bar.toQColor());
    else
        fillPlainRect(*painter, rect, GraphicsContext::brush(bar));
}

void TDRCanvasNoteDrawing::fillPlainRect(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    if (TDRCanvasSubPixelLayer* layer = m_view.m_renderer->subPixelLayerOfNote())
        layer->fill(painter, rect, brush);
    else if (brush.style() == Qt::SolidPattern)
        // The same fill without making the brush the painter's: a plain colour is filled as it is.
        painter.fillRect(rect, brush.color());
    else
        painter.fillRect(rect, brush);
}

} // namespace tdr
