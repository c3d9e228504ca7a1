// The shadow pass: each shadowed note casts a soft shadow of its own outline. The blurred
// pictures are kept per outline, size, scale and thickness, so a repaint only places them.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/ShadowPictures.h"
#include "Platform/BezierPath.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tdr {

using canvasindexes::holdsIndex;
using NoteType = TDRThoughtGroupViewConstants::NoteType;

namespace {

constexpr double shadowAlpha = 1.0 / 3.0;
constexpr double fadedShadowAlpha = 0.1;
constexpr double shadowOffset = 3.5;
constexpr double shadowBlurRadius = 8.0;

// A stored thickness past 5 is drawn at 5 (the note's own drawing takes it to 0…5), and the
// shadow follows the border that is drawn.
double drawnBorderThickness(TDRThoughtGroupViewDelegate* delegate, TDRThoughtGroupView& view, qint64 index)
{
    return delegate ? double(std::clamp<qint64>(delegate->borderThicknessForNoteAtIndex(view, index), 0, 5)) : 0.0;
}

} // namespace

TDRCanvasRenderer::ShadowAttributes TDRCanvasRenderer::calculateShadowAttributes(NoteBorderStyle borderType,
                                                                                 qint64 index)
{
    const double scale = m_view.m_scaleFactor;
    if (borderType == NoteBorderStyle::jagged || borderType == NoteBorderStyle::cloud) {
        const double thickness = drawnBorderThickness(m_view.m_delegate.get(), m_view, index);
        return {QSizeF(0.0, -(thickness / 2.0 + shadowOffset) * scale), (shadowBlurRadius + thickness) * scale};
    }
    return {QSizeF(0.0, -shadowOffset * scale), shadowBlurRadius * scale};
}

void TDRCanvasRenderer::drawShadowsForNotes(const std::vector<qint64>& indexes, const QRectF& clipRect,
                                           double padding)
{
    // The per-note loop below reaches the canvas and the note drawing through local references.
    TDRThoughtGroupView& view = m_view;
    TDRCanvasNoteDrawing& noteDrawing = *view.m_noteDrawing;
    QPainter* painter = GraphicsContext::current();
    if (!painter || m_isDrawingDragImage || m_isDrawingThumbnailImage || !view.m_delegate)
        return;
    for (qint64 index : indexes) {
        if (!view.m_delegate->noteHasShadowAtIndex(view, index))
            continue;
        // A stale index has no rectangle to cast from.
        if (!holdsIndex(view.laidOutRects(), index))
            continue;
        const QRectF noteRect = view.laidOutRects()[size_t(index)];
        if (!isNoteRectIntersectingNoteRectToBeDrawn(clipRect, noteRect, index, padding))
            continue;

        const bool faded = view.m_delegate->fadeNoteAtIndex(view, index);
        const NoteBorderStyle style = view.noteType(index) == NoteType::image
            ? NoteBorderStyle::square
            : view.m_delegate->borderTypeForNoteAtIndex(view, index);
        const ShadowAttributes attributes = calculateShadowAttributes(style, index);
        m_noteShadow = NoteShadow{Color::gray(0.0, faded ? fadedShadowAlpha : shadowAlpha), attributes.offset,
                                  attributes.blurRadius};

        const TDRCanvasNoteDrawing::BorderInfo outline =
            noteDrawing.updateNoteRectAndBorderRadius(index, noteRect, style);
        const QRectF rect = outline.rect;
        const double radius = outline.adjustedCornerRadius;
        const BezierPath path = TDRCanvasNoteDrawing::notePath(rect, radius, style);
        if (!m_shadowPictures)
            m_shadowPictures = std::make_shared<ShadowPictureCache>();
        const double thickness = drawnBorderThickness(view.m_delegate.get(), view, index);
        const NoteShadow& shadow = m_noteShadow;
        m_shadowPictures->drawShadow(
            *painter, ShadowStyle{shadow.color.alpha(), shadow.offset, shadow.blurRadius}, rect,
            std::int64_t(style), radius, thickness,
            [&] {
                return TDRCanvasNoteDrawing::notePath(QRectF(QPointF(0, 0), rect.size()), radius, style)
                    .toQPainterPath();
            });
        // The canvas colour fills the outline the shadow was cast from; the note covers it.
        path.fill(*painter, GraphicsContext::brush(view.m_backgroundColor));
    }
}

} // namespace tdr
