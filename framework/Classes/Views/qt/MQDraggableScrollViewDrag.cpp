// The drag scroll: a press, moves and a release, tracked without a nested event loop.
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include "Extensions/GeometryUtilities.h"
#include "Protocols/DragScrollClient.h"

#include <QApplication>
#include <QMouseEvent>

namespace tdr {

namespace {
enum class Operation { dragging, released };

// Moves with the left or another non-right button held drag; releasing such a button ends the
// drag. Everything else passes on untouched.
std::optional<Operation> operationOf(const QMouseEvent& event)
{
    if (event.type() == QEvent::MouseButtonRelease)
        return event.button() == Qt::RightButton ? std::nullopt : std::optional(Operation::released);
    if (event.type() == QEvent::MouseMove && (event.buttons() & ~Qt::MouseButtons(Qt::RightButton)))
        return Operation::dragging;
    return std::nullopt;
}
} // namespace

// Sees the window's mouse events while a drag runs, whichever widget the press went to.
class MQDraggableScrollView::DragEventFilter : public QObject {
public:
    explicit DragEventFilter(MQDraggableScrollView* view)
        : QObject(view)
        , m_view(view)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return m_view->trackDragEvent(watched, event);
    }

private:
    MQDraggableScrollView* m_view;
};

bool MQDraggableScrollView::dragDocument(const QMouseEvent* event, double scaleFactor)
{
    if (!event || !m_documentView || m_drag)
        return false;
    // The document draws the board at the zoom; the tracker measures in board points.
    QRectF startVisibleRect = documentVisibleRect();
    scale(startVisibleRect, 1.0 / DragScrollTracker::usableScale(scaleFactor));
    m_drag.emplace(event->scenePosition(), startVisibleRect, scaleFactor);
    m_dragEndedByOtherButton = false;
    if (!m_dragEventFilter)
        m_dragEventFilter = new DragEventFilter(this);
    qApp->installEventFilter(m_dragEventFilter);
    return true;
}

bool MQDraggableScrollView::trackDragEvent(QObject* receiver, QEvent* event)
{
    if (!m_drag || !receiver->isWidgetType())
        return false;
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QWidget*>(receiver)->window() != window())
        return false;
    const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
    const std::optional<Operation> operation = operationOf(mouseEvent);
    if (!operation)
        return false;

    if (*operation == Operation::released) {
        if (mouseEvent.button() != Qt::LeftButton)
            m_dragEndedByOtherButton = true;
        finishDrag();
    } else {
        setDocumentCursor(Qt::ClosedHandCursor);
        QRectF target = m_drag->visibleRectFor(mouseEvent.scenePosition());
        scale(target, m_drag->scaleFactor());
        scrollRectToVisible(target);
    }
    event->accept();
    return true;
}

void MQDraggableScrollView::finishDrag()
{
    if (!m_drag)
        return;
    qApp->removeEventFilter(m_dragEventFilter);
    const bool moved = m_drag->moved();
    m_drag.reset();
    setDocumentCursor(canDragScroll() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    if (m_dragEndedByOtherButton) {
        // Only the middle (or another) button leaves drag-scroll mode; the left one keeps it.
        if (auto* client = dynamic_cast<DragScrollClient*>(m_documentView.data()))
            client->endDragScroll();
    }
    emit dragDocumentFinished(moved);
}

void MQDraggableScrollView::hideEvent(QHideEvent* event)
{
    finishDrag();
    QAbstractScrollArea::hideEvent(event);
}

} // namespace tdr
