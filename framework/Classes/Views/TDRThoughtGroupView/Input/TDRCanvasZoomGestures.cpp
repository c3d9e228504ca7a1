// Zooming with a touchpad pinch and with Alt and the wheel. Both go through setScaleFactor with
// the limits kept, and both hold the board point under the pointer where it was.
//
// Wheel units: a notch (120 eighths of a degree) is a delta of 1, a touchpad's pixel a tenth. X11
// turns a vertical wheel held with Alt into a horizontal one, so the vertical delta counts and,
// when there is none, the horizontal one.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasZoom.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/RectRelations.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

double wheelDelta(const QWheelEvent& event)
{
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull())
        return (pixels.y() != 0 ? pixels.y() : pixels.x()) / 10.0;
    const QPoint angle = event.angleDelta();
    return (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
}

} // namespace

TDRCanvasZoom::PointerAnchor TDRCanvasZoom::pointerAnchor(QPointF globalPosition) const
{
    const QPointF boardPoint = m_view.mapFromGlobal(globalPosition) / m_view.scaleFactor();
    return {globalPosition, boardPoint, rectContainsPoint(m_view.visibleRect(), boardPoint)};
}

void TDRCanvasZoom::keepPointerAnchor(const PointerAnchor& anchor)
{
    if (!anchor.isInside)
        return;
    const QPointF now = m_view.mapFromGlobal(anchor.globalPosition) / m_view.scaleFactor();
    const QRectF visible = m_view.visibleRect();
    scrollBoardRectToVisible(visible.translated(anchor.boardPoint - now));
}

void TDRCanvasZoom::applyGestureScale(double scale, QPointF globalPosition)
{
    const PointerAnchor anchor = pointerAnchor(globalPosition);
    if (scaleMatchesCurrentScaleFactor(scale))
        return;
    setScaleFactor(scale, true, false);
    keepPointerAnchor(anchor);
}

// ---- Pinch -----------------------------------------------------------------------------------------

void TDRCanvasZoom::magnify(const QNativeGestureEvent& event)
{
    if (m_view.isStaticPreview())
        return;
    if (event.gestureType() == Qt::BeginNativeGesture) {
        beginGesture();
        return;
    }
    if (event.gestureType() == Qt::EndNativeGesture) {
        endGesture();
        return;
    }
    const double magnification = std::max(std::min(event.value(), 1.0), -0.5);
    m_pinchZoomFactor *= 1.0 + magnification;
    // Whole hundredths; the rest stays gathered for the next event.
    double scale = std::round(m_pinchZoomFactor * m_view.scaleFactor() * 100.0) / 100.0;
    scale = std::max(std::min(scale, m_view.maximumScaleFactor()), m_view.minimumScaleFactor());
    applyGestureScale(scale, event.globalPosition());
    m_pinchZoomFactor = scale / m_view.scaleFactor();
}

void TDRCanvasZoom::beginGesture()
{
    m_pinchZoomFactor = 1.0;
}

void TDRCanvasZoom::endGesture()
{
    if (std::abs(m_pinchZoomFactor - 1.0) > 0.1) {
        double scale = m_pinchZoomFactor * m_view.scaleFactor();
        scale = std::max(std::min(scale, m_view.maximumScaleFactor()), m_view.minimumScaleFactor());
        setScaleFactor(scale, true, false);
    }
    m_pinchZoomFactor = 1.0;
}

// ---- Wheel -----------------------------------------------------------------------------------------

bool TDRCanvasZoom::scrollWheel(const QWheelEvent& event)
{
    if (m_view.isStaticPreview() || !(event.modifiers() & Qt::AltModifier))
        return false;
    double delta = wheelDelta(event);
    if (!event.inverted())
        delta = -delta;
    const double step = std::min(std::abs(delta) / 20.0, 0.3);
    const double scale = m_view.scaleFactor();
    // The limits are setScaleFactor's to apply.
    applyGestureScale(delta >= 0 ? scale - step : scale + step, event.globalPosition());
    return true;
}

// ---- Event delivery --------------------------------------------------------------------------------

// Touchpad pinches go to the zoom; everything else to QWidget.
bool TDRThoughtGroupView::event(QEvent* event)
{
    if (keyboardEvent(event))
        return true;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
        case Qt::ZoomNativeGesture:
        case Qt::EndNativeGesture:
            m_zoom->magnify(*gesture);
            gesture->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

// The zoom's wheel; an event it leaves is ignored, so the scroll view scrolls.
void TDRThoughtGroupView::wheelEvent(QWheelEvent* event)
{
    if (m_zoom->scrollWheel(*event))
        event->accept();
    else
        event->ignore();
}

} // namespace tdr
