#pragma once
// Geometry of connection lines: edge crossings, rectangle scaling, point distances and hit tests.
#include <QLineF>
#include <QPointF>
#include <QRectF>

namespace tdr {

// Where the line from `start` (outside) to `end` (inside) crosses the rectangle's edge.
// A start on or inside the rectangle comes back unchanged. A clip whose divisor is zero
// (start and end on one horizontal or vertical line) keeps the clipped coordinate.
QPointF intersectionPoint(const QRectF& rect, const QPointF& start, const QPointF& end);

// Multiplies origin and size by the factor.
void scale(QRectF& rect, double factor);

// Euclidean distance, or its square when `root` is false.
double distance(const QPointF& point, const QPointF& to, bool root = true);

// Distance to the nearest point of the segment from line.p1() to line.p2().
double distance(const QPointF& point, const QLineF& segment);

// Whether the point lies within the hit tolerance of the segment: half the thickness, at least 1,
// cut to a whole number. A non-finite thickness counts as 1.
bool isHitting(const QPointF& point, const QLineF& segment, double thickness);

// The same operations as class methods, for the application's callers.
class HXGeography {
public:
    static double HXDistanceBetweenPoints(const QPointF& a, const QPointF& b);
    static QPointF HXIntersectionPoint(const QPointF& start, const QPointF& end, const QRectF& rect);
    static QRectF HXScaledRect(const QRectF& rect, double factor);
    static bool HXHitTestForLine(const QPointF& point, const QPointF& lineStart, const QPointF& lineEnd, double tolerance);
};

} // namespace tdr
