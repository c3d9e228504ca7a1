#pragma once
// A drawing path that keeps its elements (move, line, curve, close) and its stroke attributes
// (width, cap, join, dash, winding rule), so outlines can be built, inspected, counted and
// transformed before they are painted through QPainterPath.
//
// Angles are in degrees measured from +x towards +y in the path's own coordinates; with Qt's
// y axis pointing down that is clockwise on screen, exactly like a flipped view.
#include <QPointF>
#include <QRectF>
#include <array>
#include <vector>

class QBrush;
class QPainter;
class QPainterPath;
class QPen;
class QTransform;

namespace tdr {

class BezierPath {
public:
    enum class ElementType { moveTo, lineTo, curveTo, closePath };

    struct Element {
        ElementType type = ElementType::moveTo;
        // moveTo, lineTo: points[0] is the point. curveTo: first control, second control, end.
        // closePath: points[0] is the start of the subpath it closes.
        std::array<QPointF, 3> points{};

        QPointF endPoint() const { return type == ElementType::curveTo ? points[2] : points[0]; }
        friend bool operator==(const Element& a, const Element& b) = default;
    };

    enum class LineCapStyle { butt = 0, round = 1, square = 2 };
    enum class LineJoinStyle { miter = 0, round = 1, bevel = 2 };
    enum class WindingRule { nonZero = 0, evenOdd = 1 };

    BezierPath() = default;

    // Move to the rectangle's (minX, minY), lines round through (maxX, minY), (maxX, maxY),
    // (minX, maxY), close.
    static BezierPath withRect(const QRectF& rect);
    // Rectangle with elliptical corners; each radius is cut to half the matching side, and a
    // radius of 0 or less on either axis gives the plain rectangle.
    static BezierPath withRoundedRect(const QRectF& rect, double xRadius, double yRadius);

    // Building.
    void moveTo(const QPointF& point);
    // Without a current point a line becomes a move, and a curve first moves to its first
    // control point.
    void lineTo(const QPointF& point);
    void curveTo(const QPointF& end, const QPointF& control1, const QPointF& control2);
    // Closes the current subpath; nothing on an empty path.
    void closePath();
    // Each point continues the path with a line; the first becomes the start of an empty path.
    void appendPoints(const std::vector<QPointF>& points);
    // Arc of a circle from startAngle to endAngle, always by increasing angle (180 to 0 passes
    // through 270), as cubic segments of at most 90 degrees. When the path has a current point
    // a straight line to the arc's start comes first; otherwise the arc's start is moved to.
    // Equal angles give no sweep; a sweep of more than a full turn is one full turn.
    void appendArc(const QPointF& center, double radius, double startAngle, double endAngle);
    // The other path's elements after this path's (its first move begins a new subpath).
    void appendPath(const BezierPath& other);
    // Maps every point of the path in place.
    void transform(const QTransform& matrix);
    void removeAllPoints();

    // Reading.
    bool isEmpty() const { return m_elements.empty(); }
    int elementCount() const { return int(m_elements.size()); }
    const Element& elementAt(int index) const { return m_elements.at(size_t(index)); }
    const std::vector<Element>& elements() const { return m_elements; }
    // Count of elements of one kind.
    int count(ElementType type) const;
    // Where the next line would start: the last point, or the start of the subpath just closed.
    // Meaningless on an empty path (hasCurrentPoint() false).
    bool hasCurrentPoint() const { return !m_elements.empty(); }
    QPointF currentPoint() const;
    // Tight box of the drawn outline (curves at their extremes, not their control points);
    // an empty path gives an empty rectangle at the origin.
    QRectF bounds() const;

    // Stroke and fill attributes. Defaults: width 1, butt caps, miter joins, solid, non-zero winding.
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    LineCapStyle lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(LineCapStyle style) { m_lineCap = style; }
    LineJoinStyle lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(LineJoinStyle style) { m_lineJoin = style; }
    WindingRule windingRule() const { return m_windingRule; }
    void setWindingRule(WindingRule rule) { m_windingRule = rule; }
    // Dash and gap lengths in points, alternating; empty means a solid line.
    const std::vector<double>& lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    void setLineDash(const std::vector<double>& pattern, double phase);

    // For painting. The painter path carries the winding rule as its fill rule.
    QPainterPath toQPainterPath() const;
    // A pen with this path's width, cap, join and dash, painting with the brush.
    QPen pen(const QBrush& brush) const;
    // Paint into the painter without changing its pen, brush or other state.
    void fill(QPainter& painter, const QBrush& brush) const;
    void stroke(QPainter& painter, const QBrush& brush) const;

    friend bool operator==(const BezierPath& a, const BezierPath& b) = default;

private:
    void append(ElementType type, const QPointF& p0, const QPointF& p1 = {}, const QPointF& p2 = {});
    QPointF subpathStart() const;

    std::vector<Element> m_elements;
    double m_lineWidth = 1.0;
    LineCapStyle m_lineCap = LineCapStyle::butt;
    LineJoinStyle m_lineJoin = LineJoinStyle::miter;
    WindingRule m_windingRule = WindingRule::nonZero;
    std::vector<double> m_dash;
    double m_dashPhase = 0.0;
};

} // namespace tdr
