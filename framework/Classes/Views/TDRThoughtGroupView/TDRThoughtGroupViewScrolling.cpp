// Scrolling notes into view, through one viewport helper in board points (visibleRect,
// scrollRectToVisible, scrollPoint).
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/RectRelations.h"

#include <QScrollBar>

#include <cmath>

namespace tdr {

using canvasindexes::holdsIndex;

// Scrolls the note into view only when it lies wholly outside the visible area.
void TDRThoughtGroupView::scrollNoteAtIndexToVisibleIfNeeded(qint64 index)
{
    // The note's own rectangle, exact: the rest of a board still being measured need not be.
    const TDRCanvasBoardLayout::ReadingExactArea reading(*m_layout, index);
    if (!holdsIndex(laidOutRects(), index))
        return;
    // A note partly in view stays where it is.
    if (!rectsOverlap(visibleRect(), laidOutRects()[size_t(index)]))
        scrollNoteAtIndexToVisible(index);
}

// Scrolls the enclosing scroll view so the note's laid-out rectangle shows; nothing for an index
// that names no note or outside a scroll view.
void TDRThoughtGroupView::scrollNoteAtIndexToVisible(qint64 index)
{
    const TDRCanvasBoardLayout::ReadingExactArea reading(*m_layout, index);
    if (index < 0 || index >= numberOfNotes() || quint64(index) >= laidOutRects().size())
        return;
    scrollRectToVisible(laidOutRects()[size_t(index)]);
}

// The viewport in board points, with visibleRect(): scrolls the least that shows the rectangle
// (answers whether anything moved), or (scrollPoint) puts the point at the visible area's top
// left, as far as the board reaches. Nothing outside a scroll view.
bool TDRThoughtGroupView::scrollRectToVisible(const QRectF& rect)
{
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView || !(m_scaleFactor > 0.0))
        return false;
    const QPoint before = scrollView->scrollPosition();
    scrollView->scrollRectToVisible(QRectF(rect.topLeft() * m_scaleFactor, rect.size() * m_scaleFactor));
    return scrollView->scrollPosition() != before;
}

void TDRThoughtGroupView::scrollPoint(QPointF point)
{
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView || !(m_scaleFactor > 0.0) || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    const QPointF origin = point * m_scaleFactor;
    const double limit = QWIDGETSIZE_MAX;
    scrollView->horizontalScrollBar()->setValue(int(std::lround(std::clamp(origin.x(), -limit, limit))));
    scrollView->verticalScrollBar()->setValue(int(std::lround(std::clamp(origin.y(), -limit, limit))));
}

} // namespace tdr
