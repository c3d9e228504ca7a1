/*
 * Turns pointer positions during a drag into board rectangles: the window distance from the press,
 * divided by the zoom, shifts the rectangle that was visible at the press.
 */
#include "Classes/Views/qt/DragScrollTracker.h"

#include <cmath>

namespace tdr {

namespace {
constexpr double movementThreshold = 1.0;
} // namespace

double DragScrollTracker::usableScale(double scaleFactor)
{
    return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0;
}

DragScrollTracker::DragScrollTracker(QPointF startInWindow, QRectF startVisibleRect, double scaleFactor)
    : m_start(startInWindow)
    , m_startVisibleRect(startVisibleRect)
    , m_scaleFactor(usableScale(scaleFactor))
{
}

// At scale 2, a pointer 10 units above the start gives (0, 10) / 2, so 5 board points down.
QPointF DragScrollTracker::displacementFor(QPointF pointerInWindow) const
{
    // Window and board both grow downwards, so pointer up means the view moves down the board.
    return (m_start - pointerInWindow) / m_scaleFactor;
}

QRectF DragScrollTracker::visibleRectFor(QPointF pointerInWindow)
{
    const QPointF displacement = displacementFor(pointerInWindow);
    // Compared after the division by the scale: at scale 2 the pointer must travel more than 2
    // window units.
    if (std::abs(displacement.x()) > movementThreshold || std::abs(displacement.y()) > movementThreshold)
        m_moved = true;
    return m_startVisibleRect.translated(displacement);
}

} // namespace tdr
