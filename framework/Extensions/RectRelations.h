#pragma once
// How two rectangles relate, as the board's queries ask it. Rectangles are taken standardised (a
// negative width or height counts from the other edge); edges count as part of a rectangle.
// Anything holding a coordinate that is not a number relates to nothing. (rectContainsPoint is the
// exception to the edges: it is the click's test.)
#include <QRectF>

#include <algorithm>
#include <limits>

namespace tdr {

// A rectangle that meets nothing, for a place filed nowhere or a note no area reaches.
inline QRectF rectMeetingNothing() { return QRectF(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0); }

// They share at least one point: rectangles touching along an edge or at a corner meet, and a
// rectangle of zero size (a point) meets every rectangle it lies on or at the edge of.
inline bool rectsIntersect(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    return r.left() <= s.right() && s.left() <= r.right() && r.top() <= s.bottom() && s.top() <= r.bottom();
}

// They share an area of positive width and positive height: touching is not overlapping.
inline bool rectsOverlap(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    // Each coordinate takes part in a comparison, so one that is not a number fails it.
    return r.left() < r.right() && s.left() < s.right() && r.top() < r.bottom() && s.top() < s.bottom()
        && std::max(r.left(), s.left()) < std::min(r.right(), s.right())
        && std::max(r.top(), s.top()) < std::min(r.bottom(), s.bottom());
}

// Every point of `inner` lies in `outer`; equal rectangles contain each other.
inline bool rectContainsRect(const QRectF& outer, const QRectF& inner)
{
    const QRectF r = outer.normalized();
    const QRectF s = inner.normalized();
    return r.left() <= s.left() && s.right() <= r.right() && r.top() <= s.top() && s.bottom() <= r.bottom();
}

// The point lies in the rectangle as a click does on the board: the rectangle taken standardised,
// its left and top edges belong to it, its right and bottom edges do not, and an empty rectangle
// holds no point. (QRectF::contains counts the far edges too.)
inline bool rectContainsPoint(const QRectF& rect, const QPointF& point)
{
    const QRectF r = rect.normalized();
    return r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() && point.y() < r.bottom();
}

// The smallest rectangle holding both. Unlike QRectF::united, a rectangle of zero size counts
// as the point where it lies.
inline QRectF unitedRect(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    const double left = std::min(r.left(), s.left());
    const double top = std::min(r.top(), s.top());
    return QRectF(left, top, std::max(r.right(), s.right()) - left, std::max(r.bottom(), s.bottom()) - top);
}

} // namespace tdr
