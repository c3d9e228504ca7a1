/*
 * Clips connection lines against rectangles, scales rectangles and tests points against segments.
 * The intersection starts from the line's start and pulls it onto one edge after another, always
 * along the original line. Hit testing builds on the segment distance, which itself builds on the
 * point distance. The HXGeography methods only forward to the free functions, with scaling done on
 * a copy.
 */
#include "Extensions/GeometryUtilities.h"

#include <cmath>

namespace tdr {

namespace {
// Moves p along the line through s and e until the clipped coordinate equals `edge`.
void clipX(QPointF& p, double edge, const QPointF& s, const QPointF& e)
{
    p.setX(edge);
    const double divisor = s.x() - e.x();
    if (divisor == 0.0)
        return;
    // The parameter runs from 0 at e to 1 at s, so the other coordinate is interpolated from e.
    const double t = (edge - e.x()) / divisor;
    p.setY(e.y() + t * (s.y() - e.y()));
}

void clipY(QPointF& p, double edge, const QPointF& s, const QPointF& e)
{
    p.setY(edge);
    const double divisor = s.y() - e.y();
    if (divisor == 0.0)
        return;
    const double t = (edge - e.y()) / divisor;
    p.setX(e.x() + t * (s.x() - e.x()));
}
} // namespace

QPointF intersectionPoint(const QRectF& rect, const QPointF& start, const QPointF& end)
{
    const double minX = rect.x();
    const double minY = rect.y();
    const double maxX = rect.x() + rect.width();
    const double maxY = rect.y() + rect.height();
    QPointF p = start;
    // Each test reads the already moved p, so a corner start may be clipped twice. With a
    // rectangle from (0, 0) to (10, 10), start (-10, -25) and end (5, 5), the left edge gives (0,
    // -5), then the top edge gives (2.5, 0).
    if (minX > p.x())
        clipX(p, minX, start, end);
    if (p.y() > maxY)
        clipY(p, maxY, start, end);
    if (p.x() > maxX)
        clipX(p, maxX, start, end);
    if (minY > p.y())
        clipY(p, minY, start, end);
    return p;
}

void scale(QRectF& rect, double factor)
{
    rect = QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

double distance(const QPointF& point, const QPointF& to, bool root)
{
    const double dx = point.x() - to.x();
    const double dy = point.y() - to.y();
    const double squared = dx * dx + dy * dy;
    return root ? std::sqrt(squared) : squared;
}

double distance(const QPointF& point, const QLineF& segment)
{
    const QPointF s = segment.p1();
    const QPointF e = segment.p2();
    const double lengthSquared = distance(s, e, false);
    // A segment of no length has no direction to project on, and dividing by it would fail.
    if (lengthSquared == 0.0)
        return distance(s, point);
    // Projection of the point onto the line: for (0, 0) to (10, 0) and point (3, 4), t is 0.3, the
    // nearest point (3, 0) and the distance 4.
    const double t = ((point.x() - s.x()) * (e.x() - s.x()) + (point.y() - s.y()) * (e.y() - s.y())) / lengthSquared;
    if (t < 0)
        return distance(s, point);
    if (t > 1)
        return distance(e, point);
    return distance(QPointF(s.x() + t * (e.x() - s.x()), s.y() + t * (e.y() - s.y())), point);
}

bool isHitting(const QPointF& point, const QLineF& segment, double thickness)
{
    double tolerance = std::isfinite(thickness) ? thickness / 2.0 : 1.0;
    if (!(tolerance >= 1.0))
        tolerance = 1.0;
    // Thickness 5 gives 2.5, cut to 2, so a distance of 2.3 misses.
    const double n = std::trunc(tolerance);
    const double d = distance(point, segment);
    return -n <= d && d <= n;
}

double HXGeography::HXDistanceBetweenPoints(const QPointF& a, const QPointF& b) { return distance(a, b); }

QPointF HXGeography::HXIntersectionPoint(const QPointF& start, const QPointF& end, const QRectF& rect)
{
    return intersectionPoint(rect, start, end);
}

QRectF HXGeography::HXScaledRect(const QRectF& rect, double factor)
{
    QRectF copy = rect;
    scale(copy, factor);
    return copy;
}

bool HXGeography::HXHitTestForLine(const QPointF& point, const QPointF& lineStart, const QPointF& lineEnd, double tolerance)
{
    return isHitting(point, QLineF(lineStart, lineEnd), tolerance);
}

} // namespace tdr
