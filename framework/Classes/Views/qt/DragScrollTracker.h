#pragma once
// The arithmetic of one drag scroll, free of widgets: the board follows the pointer.
#include <QPointF>
#include <QRectF>

namespace tdr {

class DragScrollTracker {
public:
    // `startInWindow`: where the pressing event happened, in window coordinates.
    // `startVisibleRect`: the board's visible rectangle then, in board points.
    // `scaleFactor`: the board's zoom (1.0 = actual size); one that is not a positive finite number
    // counts as 1.0, so no step can scroll to an infinite rectangle.
    DragScrollTracker(QPointF startInWindow, QRectF startVisibleRect, double scaleFactor);

    // Records the pointer at a new place and answers the visible rectangle that keeps the board
    // under it. Every step is measured from the start, never from the previous step.
    QRectF visibleRectFor(QPointF pointerInWindow);

    // The board displacement, in board points, for the pointer at a place.
    QPointF displacementFor(QPointF pointerInWindow) const;

    // Whether the board was displaced by more than one point along either axis at some step,
    // even if the pointer came back since.
    bool moved() const { return m_moved; }

    double scaleFactor() const { return m_scaleFactor; }
    // The scale a tracker uses for a given zoom.
    static double usableScale(double scaleFactor);

private:
    QPointF m_start;
    QRectF m_startVisibleRect;
    double m_scaleFactor;
    bool m_moved = false;
};

} // namespace tdr
