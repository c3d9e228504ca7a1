// The outline a note is drawn in (its rectangle, corner radius and path, grown for thick borders)
// and the colours of the selection halo and of the edited note's outline.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"
#include "Extensions/BezierPathShapes.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPalette>

#include <algorithm>

namespace tdr {

TDRCanvasNoteDrawing::BorderInfo TDRCanvasNoteDrawing::updateNoteRectAndBorderRadius(qint64 noteIndex,
                                                                                     const QRectF& noteRect,
                                                                                     NoteBorderStyle borderType)
{
    QRectF rect = noteRect;
    if (m_view.borderTypeRequiresShapeXPadding(borderType)) {
        if (m_view.noteType(noteIndex) != NoteType::image)
            rect.adjust(-noteShapeXPadding, 0, noteShapeXPadding, 0);
        return {rect, noteCornerRadius};
    }
    // Taken to 0…5 as the note is drawn, so the shadow's outline is the note's own.
    const qint64 thickness =
        m_view.m_delegate ? std::clamp<qint64>(m_view.m_delegate->borderThicknessForNoteAtIndex(m_view, noteIndex), 0, 5) : 0;
    return rectWithBorderInfo(noteIndex, rect, borderType, thickness, noteCornerRadius);
}

BezierPath TDRCanvasNoteDrawing::notePath(const QRectF& noteRect, double borderRadius, NoteBorderStyle borderType)
{
    switch (borderType) {
    case NoteBorderStyle::square:
        return BezierPath::withRect(noteRect);
    case NoteBorderStyle::jagged:
        return pathWithZigZagRect(noteRect, noteOutlineZig, noteOutlineZag);
    case NoteBorderStyle::cloud:
        return pathWithCloudRect(noteRect, noteOutlineBubbleWidth);
    default:
        return pathWithRoundedRect(noteRect, borderRadius);
    }
}

TDRCanvasNoteDrawing::BorderInfo TDRCanvasNoteDrawing::rectWithBorderInfo(qint64 index, const QRectF& rect,
                                                                          NoteBorderStyle borderType,
                                                                          qint64 borderThickness, double cornerRadius)
{
    QRectF result = rect;
    if (m_view.borderTypeRequiresShapeXPadding(borderType))
        result.adjust(noteShapeXPadding, 0, -noteShapeXPadding, 0);
    // A selected note on the screen keeps its rectangle: its halo is drawn around it.
    const TDRCanvasRenderer& renderer = m_view.renderer();
    const bool grows = borderThickness >= 2
        && (!m_view.m_selectedNoteIndexes.contains(index) || !GraphicsContext::isDrawingToScreen()
            || renderer.isDrawingDragImage() || renderer.isDrawingToImage());
    if (!grows)
        return {result, cornerRadius};
    const double growth = double(borderThickness - 1);
    result.adjust(-growth, -growth, growth, growth);
    return {result, cornerRadius + double((borderThickness + 1) / 2)};
}

TDRCanvasNoteDrawing::SupplementaryOuterColors TDRCanvasNoteDrawing::supplementaryOuterColorsForNotesInfo(bool isPrinting)
{
    // A canvas that is a window of its own counts as in one while it is shown.
    QWidget* window = m_view.frameFollowing().hostWindow();
    if (!window && m_view.isVisible())
        window = m_view.window();
    const TDRCanvasRenderer& renderer = m_view.renderer();
    if (!window || m_view.m_selectedNoteIndexes.isEmpty() || isPrinting || renderer.isDrawingToImage())
        return {};
    if (window->isActiveWindow()) {
        // The desktop's selection colour stands for both of the platform's generations of it.
        const Color highlight =
            Color::fromQColor(m_view.palette().color(QPalette::Active, QPalette::Highlight), Color::Space::deviceRGB);
        return {highlight, highlight.blended(0.4, Color::whiteColor())};
    }
    return {renderer.hasPatternImageBackground() ? std::optional<Color>(Color::gray(0.5))
                                                 : Color::blackColor().blended(0.65, m_view.m_backgroundColor),
            Color::gray(0.831)};
}

} // namespace tdr
