/*
 * Measures distances from points to segments for hit tests, and moves a point outside a rectangle
 * along a line to the rectangle's edge. Everything works on plain values and keeps no state.
 */
#include "Functions/HXGeometry.h"

#include <algorithm>
#include <cmath>

double HXDistanceBetweenPoints(HXPoint p, HXPoint q) { return std::sqrt(HXDist2(p, q)); }

double HXDist2(HXPoint p, HXPoint q)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

double HXDistanceBetweenPointAndLine(HXPoint p, HXPoint a, HXPoint b)
{
    const double lengthSquared = HXDist2(a, b);
    if (lengthSquared == 0.0)
        return HXDistanceBetweenPoints(p, a);
    // Where p projects onto the line: 0 at a, 1 at b, outside that range beyond an end. For p (3,
    // 4), a (0, 0), b (10, 0) it is 30 / 100 = 0.3, so the nearest point is (3, 0) and the
    // distance 4.
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / lengthSquared;
    if (t < 0.0)
        return HXDistanceBetweenPoints(p, a);
    if (t > 1.0)
        return HXDistanceBetweenPoints(p, b);
    return HXDistanceBetweenPoints(p, HXPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
}

bool HXHitTestForLine(HXPoint p, HXPoint a, HXPoint b, double lineWidth)
{
    // A width of 5 gives 2.5, cut to 2; widths below 4 give 1.
    const double tolerance = std::trunc(std::max(1.0, lineWidth / 2.0));
    return HXDistanceBetweenPointAndLine(p, a, b) <= tolerance;
}

HXPoint HXIntersectionPoint(HXPoint a, HXPoint b, HXRect rect)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double minX = rect.x;
    const double minY = rect.y;
    const double maxX = rect.x + rect.width;
    const double maxY = rect.y + rect.height;
    // The other coordinate along the line; where the line runs parallel to that axis it has no
    // single answer, so the coordinate stays, held within the rectangle.
    const auto yAt = [&](double x, double current) {
        // The inner max keeps the bounds in order for a negative height, as std::clamp requires.
        return dx != 0.0 ? b.y + (x - b.x) * dy / dx : std::clamp(current, minY, std::max(minY, maxY));
    };
    const auto xAt = [&](double y, double current) {
        return dy != 0.0 ? b.x + (y - b.y) * dx / dy : std::clamp(current, minX, std::max(minX, maxX));
    };
    HXPoint point = a;
    // Each step tests the point the previous one moved. With a (-5, 25), b (5, 5) and a 10 by 10
    // rectangle at the origin, the left edge gives (0, 15), then maxY gives (2.5, 10).
    if (point.x < minX) {
        point.x = minX;
        point.y = yAt(point.x, point.y);
    }
    if (point.y > maxY) {
        point.y = maxY;
        point.x = xAt(point.y, point.x);
    }
    if (point.x > maxX) {
        point.x = maxX;
        point.y = yAt(point.x, point.y);
    }
    if (point.y < minY) {
        point.y = minY;
        point.x = xAt(point.y, point.x);
    }
    return point;
}

HXRect HXScaledRect(HXRect rect, double scale)
{
    return HXRect{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}
