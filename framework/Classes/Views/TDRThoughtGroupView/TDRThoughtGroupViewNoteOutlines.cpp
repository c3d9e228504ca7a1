// The outline a note is drawn in (its rectangle, corner radius and path, grown for thick borders)
// and the colours of the selection halo and of the edited note's outline.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasFrameFollowing.h"
#include "Extensions/BezierPathShapes.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QPalette>

#include <algorithm>

namespace tdr {

TDRThoughtGroupView::BorderInfo TDRThoughtGroupView::updateNoteRectAndBorderRadius(qint64 noteIndex,
                                                                                   const QRectF& noteRect,
                                                                                   NoteBorderStyle borderType)
{
    QRectF rect = noteRect;
    if (borderTypeRequiresShapeXPadding(borderType)) {
        if (noteType(noteIndex) != NoteType::image)
            rect.adjust(-noteShapeXPadding, 0, noteShapeXPadding, 0);
        return {rect, noteCornerRadius};
    }
    // Taken to 0…5 as the note is drawn, so the shadow's outline is the note's own.
    const qint64 thickness =
        m_delegate ? std::clamp<qint64>(m_delegate->borderThicknessForNoteAtIndex(*this, noteIndex), 0, 5) : 0;
    return rectWithBorderInfo(noteIndex, rect, borderType, thickness, noteCornerRadius);
}

BezierPath TDRThoughtGroupView::notePath(const QRectF& noteRect, double borderRadius, NoteBorderStyle borderType)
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

TDRThoughtGroupView::BorderInfo TDRThoughtGroupView::rectWithBorderInfo(qint64 index, const QRectF& rect,
                                                                        NoteBorderStyle borderType,
                                                                        qint64 borderThickness, double cornerRadius)
{
    QRectF result = rect;
    if (borderTypeRequiresShapeXPadding(borderType))
        result.adjust(noteShapeXPadding, 0, -noteShapeXPadding, 0);
    // A selected note on the screen keeps its rectangle: its halo is drawn around it.
    const bool grows = borderThickness >= 2
        && (!m_selectedNoteIndexes.contains(index) || !GraphicsContext::isDrawingToScreen() || m_isDrawingDragImage
            || m_isDrawingToImage);
    if (!grows)
        return {result, cornerRadius};
    const double growth = double(borderThickness - 1);
    result.adjust(-growth, -growth, growth, growth);
    return {result, cornerRadius + double((borderThickness + 1) / 2)};
}

TDRThoughtGroupView::SupplementaryOuterColors TDRThoughtGroupView::supplementaryOuterColorsForNotesInfo(bool isPrinting)
{
    // A canvas that is a window of its own counts as in one while it is shown.
    QWidget* window = frameFollowing().hostWindow();
    if (!window && isVisible())
        window = this->window();
    if (!window || m_selectedNoteIndexes.isEmpty() || isPrinting || m_isDrawingToImage)
        return {};
    if (window->isActiveWindow()) {
        // The desktop's selection colour stands for both of the platform's generations of it.
        const Color highlight =
            Color::fromQColor(palette().color(QPalette::Active, QPalette::Highlight), Color::Space::deviceRGB);
        return {highlight, highlight.blended(0.4, Color::whiteColor())};
    }
    return {m_hasPatternImageBackground ? std::optional<Color>(Color::gray(0.5))
                                        : Color::blackColor().blended(0.65, m_backgroundColor),
            Color::gray(0.831)};
}

} // namespace tdr
