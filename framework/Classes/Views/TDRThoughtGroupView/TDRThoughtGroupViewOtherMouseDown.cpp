// A press of another mouse button (the middle one, typically) over the visible board in the
// active window grabs the board and drags it. The press always goes on to the widgets as usual.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/RectRelations.h"

#include <QMouseEvent>
#include <QWindow>

namespace tdr {

void TDRThoughtGroupView::otherMouseDown(const QMouseEvent& event, const QWindow* eventWindow)
{
    if (m_isForPrinting || m_isStaticPreview)
        return;
    QWidget* window = this->window();
    if (!eventWindow || window->windowHandle() != eventWindow)
        return;
    if (!window->isActiveWindow())
        return;
    // Window coordinates to the canvas's pixels, then to board points.
    const QPointF inCanvas = mapFrom(window, event.position());
    if (!(m_scaleFactor > 0.0) || !rectContainsPoint(visibleRect(), inCanvas / m_scaleFactor))
        return;

    prepareForDragScroll();
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (m_isDragScrolling && scrollView)
        scrollView->dragDocument(&event, m_scaleFactor);
}

void TDRThoughtGroupView::prepareForDragScroll()
{
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (m_isDragScrolling || !scrollView)
        return;
    m_isDragScrolling = true;
    // Cursors belong to the hover areas here, so refreshing those refreshes the cursors.
    updateTrackingAreas();
    scrollView->setDocumentCursor(Qt::OpenHandCursor);
}

} // namespace tdr
