// The canvas's tracking areas, rebuilt from nothing at every call: one per note over its mouse
// area and one over the whole canvas for mouse moves. Qt delivers the moves through mouse
// tracking, so the areas are records the canvas keeps; the rebuild also brings the hover note up
// to date, since the notes may have moved under a still pointer.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QCursor>
#include <QWindow>

namespace tdr {

QPointF TDRThoughtGroupView::pointerLocation() const
{
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    // A shown window knows where the pointer is; without one, the window's own origin stands in.
    const QWidget* window = this->window();
    if (window && window->isVisible() && window->windowHandle())
        return QPointF(mapFromGlobal(QCursor::pos(window->screen()))) / scale;
    return QPointF(mapFrom(window, QPoint(0, 0))) / scale;
}

void TDRThoughtGroupView::updateTrackingAreas()
{
    if (m_isStaticPreview)
        return;
    m_trackingAreas.clear();
    m_trackingAreasPending = false;
    if (m_isDragScrolling)
        return;

    const qint64 old = m_mouseOverIndex;
    m_mouseOverIndex = indexOfNote(pointerLocation(), true);
    if (m_mouseOverIndex != old) {
        if (old >= 0)
            setNeedsDisplayInBoardRect(mouseTrackingAreaForNote(old));
        if (m_mouseOverIndex >= 0)
            setNeedsDisplayInBoardRect(mouseTrackingAreaForNote(m_mouseOverIndex));
    }
    // The records are only ever read; a layout of one note after another must not rebuild all of
    // them each time.
    m_trackingAreasPending = true;
}

const std::vector<TDRThoughtGroupView::TrackingArea>& TDRThoughtGroupView::trackingAreas() const
{
    if (!m_trackingAreasPending)
        return m_trackingAreas;
    m_trackingAreasPending = false;
    const size_t count = laidOutRects().size();
    m_trackingAreas.reserve(count + 1);
    for (size_t index = 0; index < count; ++index) {
        TrackingAreaOptions options = TrackingAreaOption::mouseEnteredAndExited | TrackingAreaOption::activeInKeyWindow;
        if (qint64(index) == m_mouseOverIndex)
            options |= TrackingAreaOption::assumeInside;
        m_trackingAreas.push_back({mouseTrackingAreaForNote(qint64(index)), options});
    }
    m_trackingAreas.push_back({drawingBounds(),
                               TrackingAreaOption::mouseMoved | TrackingAreaOption::activeInKeyWindow});
    return m_trackingAreas;
}

} // namespace tdr
