// Zooming with a touchpad pinch and with Alt and the wheel. Both go through setScaleFactor with
// the limits kept, and both hold the board point under the pointer where it was.
//
// Wheel units: a notch (120 eighths of a degree) is a delta of 1, a touchpad's pixel a tenth. X11
// turns a vertical wheel held with Alt into a horizontal one, so the vertical delta counts and,
// when there is none, the horizontal one.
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

struct TDRThoughtGroupView::PointerAnchor {
    QPointF globalPosition;
    QPointF boardPoint;
    bool isInside = false;
};

TDRThoughtGroupView::PointerAnchor TDRThoughtGroupView::pointerAnchor(QPointF globalPosition) const
{
    const QPointF boardPoint = mapFromGlobal(globalPosition) / m_scaleFactor;
    return {globalPosition, boardPoint, rectContainsPoint(visibleRect(), boardPoint)};
}

void TDRThoughtGroupView::keepPointerAnchor(const PointerAnchor& anchor)
{
    if (!anchor.isInside)
        return;
    const QPointF now = mapFromGlobal(anchor.globalPosition) / m_scaleFactor;
    const QRectF visible = visibleRect();
    scrollBoardRectToVisible(visible.translated(anchor.boardPoint - now));
}

void TDRThoughtGroupView::applyGestureScale(double scale, QPointF globalPosition)
{
    const PointerAnchor anchor = pointerAnchor(globalPosition);
    if (scaleMatchesCurrentScaleFactor(scale))
        return;
    setScaleFactor(scale, true, false);
    keepPointerAnchor(anchor);
}

// ---- Pinch -----------------------------------------------------------------------------------------

void TDRThoughtGroupView::magnify(const QNativeGestureEvent& event)
{
    if (m_isStaticPreview)
        return;
    if (event.gestureType() == Qt::BeginNativeGesture) {
        beginGesture(event);
        return;
    }
    if (event.gestureType() == Qt::EndNativeGesture) {
        endGesture(event);
        return;
    }
    const double magnification = std::max(std::min(event.value(), 1.0), -0.5);
    m_pinchZoomFactor *= 1.0 + magnification;
    // Whole hundredths; the rest stays gathered for the next event.
    double scale = std::round(m_pinchZoomFactor * m_scaleFactor * 100.0) / 100.0;
    scale = std::max(std::min(scale, m_maximumScaleFactor), m_minimumScaleFactor);
    applyGestureScale(scale, event.globalPosition());
    m_pinchZoomFactor = scale / m_scaleFactor;
}

void TDRThoughtGroupView::beginGesture(const QNativeGestureEvent&)
{
    m_pinchZoomFactor = 1.0;
}

void TDRThoughtGroupView::endGesture(const QNativeGestureEvent&)
{
    if (std::abs(m_pinchZoomFactor - 1.0) > 0.1) {
        double scale = m_pinchZoomFactor * m_scaleFactor;
        scale = std::max(std::min(scale, m_maximumScaleFactor), m_minimumScaleFactor);
        setScaleFactor(scale, true, false);
    }
    m_pinchZoomFactor = 1.0;
}

// ---- Wheel -----------------------------------------------------------------------------------------

bool TDRThoughtGroupView::scrollWheel(const QWheelEvent& event)
{
    if (m_isStaticPreview || !(event.modifiers() & Qt::AltModifier))
        return false;
    double delta = wheelDelta(event);
    if (!event.inverted())
        delta = -delta;
    const double step = std::min(std::abs(delta) / 20.0, 0.3);
    // The limits are setScaleFactor's to apply.
    applyGestureScale(delta >= 0 ? m_scaleFactor - step : m_scaleFactor + step, event.globalPosition());
    return true;
}

// ---- Event delivery --------------------------------------------------------------------------------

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
            magnify(*gesture);
            gesture->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void TDRThoughtGroupView::wheelEvent(QWheelEvent* event)
{
    if (scrollWheel(*event))
        event->accept();
    else
        event->ignore();
}

} // namespace tdr
