// The pointer moving over the canvas with no button pressed: the cursor follows the handle zones
// and the hover note follows the notes' mouse areas. Only a change of hover note redraws.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QMouseEvent>

namespace tdr {

namespace {

// The event's place in board points; the event is the canvas's own, in its pixels.
QPointF boardPoint(const QMouseEvent& event, double scale)
{
    return event.position() / (scale > 0.0 ? scale : 1.0);
}

} // namespace

void TDRThoughtGroupView::mouseMoved(QMouseEvent* event)
{
    if (!event)
        return;
    updateMouseCursor(boardPoint(*event, m_scaleFactor));
    updateMouseOverNote(event);
}

void TDRThoughtGroupView::updateMouseOverNote(QMouseEvent* event)
{
    if (!event || !isActiveWindow() || m_isStaticPreview || !m_showsNoteBoundariesOnMouseOver)
        return;
    const qint64 old = m_mouseOverIndex;
    m_mouseOverIndex = indexOfNote(boardPoint(*event, m_scaleFactor), true);
    if (m_mouseOverIndex != old && (m_mouseOverIndex >= 0 || old >= 0))
        update();
}

} // namespace tdr
