#include "Platform/BezierPath.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace tdr {

namespace {

// Cosine and sine of an angle in degrees, exact at the quarter turns so that arcs of radius 0
// and the ends of quarter arcs land exactly on their rectangle's corners and sides.
QPointF unitVector(double degrees)
{
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0)
        turn += 360.0;
    if (turn == 0.0)
        return {1, 0};
    if (turn == 90.0)
        return {0, 1};
    if (turn == 180.0)
        return {-1, 0};
    if (turn == 270.0)
        return {0, -1};
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

QPointF pointOnEllipse(const QPointF& center, double rx, double ry, double degrees)
{
    const QPointF u = unitVector(degrees);
    return {center.x() + rx * u.x(), center.y() + ry * u.y()};
}

// One cubic segment approximating the elliptical arc from angle `from` to `to` (at most 90
// degrees apart), appended to a path whose current point is already the arc's start.
void appendArcSegment(BezierPath& path, const QPointF& center, double rx, double ry, double from, double to)
{
    const double k = 4.0 / 3.0 * std::tan((to - from) * std::numbers::pi / 180.0 / 4.0);
    const QPointF a = unitVector(from);
    const QPointF b = unitVector(to);
    const QPointF start = pointOnEllipse(center, rx, ry, from);
    const QPointF end = pointOnEllipse(center, rx, ry, to);
    // Tangents of a circle at angle t point along (-sin t, cos t).
    const QPointF control1(start.x() - k * rx * a.y(), start.y() + k * ry * a.x());
    const QPointF control2(end.x() + k * rx * b.y(), end.y() - k * ry * b.x());
    path.curveTo(end, control1, control2);
}

} // namespace

BezierPath BezierPath::withRect(const QRectF& rect)
{
    const double minX = rect.x(), minY = rect.y();
    const double maxX = minX + rect.width(), maxY = minY + rect.height();
    BezierPath path;
    path.moveTo({minX, minY});
    path.lineTo({maxX, minY});
    path.lineTo({maxX, maxY});
    path.lineTo({minX, maxY});
    path.closePath();
    return path;
}

BezierPath BezierPath::withRoundedRect(const QRectF& rect, double xRadius, double yRadius)
{
    const double rx = std::min(xRadius, rect.width() * 0.5);
    const double ry = std::min(yRadius, rect.height() * 0.5);
    if (!(rx > 0) || !(ry > 0))
        return withRect(rect);

    const double minX = rect.x(), minY = rect.y();
    const double maxX = minX + rect.width(), maxY = minY + rect.height();
    BezierPath path;
    path.moveTo({minX + rx, minY});
    path.lineTo({maxX - rx, minY});
    appendArcSegment(path, {maxX - rx, minY + ry}, rx, ry, 270, 360);
    path.lineTo({maxX, maxY - ry});
    appendArcSegment(path, {maxX - rx, maxY - ry}, rx, ry, 0, 90);
    path.lineTo({minX + rx, maxY});
    appendArcSegment(path, {minX + rx, maxY - ry}, rx, ry, 90, 180);
    path.lineTo({minX, minY + ry});
    appendArcSegment(path, {minX + rx, minY + ry}, rx, ry, 180, 270);
    path.closePath();
    return path;
}

void BezierPath::append(ElementType type, const QPointF& p0, const QPointF& p1, const QPointF& p2)
{
    m_elements.push_back(Element{type, {p0, p1, p2}});
}

void BezierPath::moveTo(const QPointF& point) { append(ElementType::moveTo, point); }

void BezierPath::lineTo(const QPointF& point)
{
    append(hasCurrentPoint() ? ElementType::lineTo : ElementType::moveTo, point);
}

void BezierPath::curveTo(const QPointF& end, const QPointF& control1, const QPointF& control2)
{
    if (!hasCurrentPoint())
        moveTo(control1);
    append(ElementType::curveTo, control1, control2, end);
}

void BezierPath::closePath()
{
    if (hasCurrentPoint())
        append(ElementType::closePath, subpathStart());
}

void BezierPath::appendPoints(const std::vector<QPointF>& points)
{
    for (const QPointF& point : points)
        lineTo(point);
}

void BezierPath::appendArc(const QPointF& center, double radius, double startAngle, double endAngle)
{
    double sweep = endAngle - startAngle;
    if (!std::isfinite(sweep))
        sweep = 0;
    if (sweep < 0)
        sweep += 360.0 * std::ceil(-sweep / 360.0);
    sweep = std::min(sweep, 360.0);

    lineTo(pointOnEllipse(center, radius, radius, startAngle));
    const int segments = int(std::ceil(sweep / 90.0));
    const double step = segments > 0 ? sweep / segments : 0;
    for (int i = 0; i < segments; ++i) {
        const double from = startAngle + step * i;
        const double to = i + 1 == segments ? startAngle + sweep : from + step;
        appendArcSegment(*this, center, radius, radius, from, to);
    }
}

void BezierPath::appendPath(const BezierPath& other)
{
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
}

void BezierPath::transform(const QTransform& matrix)
{
    for (Element& element : m_elements) {
        for (QPointF& point : element.points)
            point = matrix.map(point);
    }
}

void BezierPath::removeAllPoints() { m_elements.clear(); }

int BezierPath::count(ElementType type) const
{
    return int(std::count_if(m_elements.begin(), m_elements.end(),
                             [type](const Element& element) { return element.type == type; }));
}

QPointF BezierPath::subpathStart() const
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->type == ElementType::moveTo || it->type == ElementType::closePath)
            return it->points[0];
    }
    return {};
}

QPointF BezierPath::currentPoint() const
{
    return m_elements.empty() ? QPointF() : m_elements.back().endPoint();
}

QRectF BezierPath::bounds() const
{
    return m_elements.empty() ? QRectF() : toQPainterPath().boundingRect();
}

void BezierPath::setLineDash(const std::vector<double>& pattern, double phase)
{
    m_dash = pattern;
    m_dashPhase = phase;
}

QPainterPath BezierPath::toQPainterPath() const
{
    QPainterPath result;
    result.setFillRule(m_windingRule == WindingRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // After a close, a following line or curve starts a new subpath at the closed one's start;
    // QPainterPath would begin it at the origin, so the move is made explicit.
    std::optional<QPointF> restartAt;
    for (const Element& element : m_elements) {
        if (restartAt && element.type != ElementType::moveTo && element.type != ElementType::closePath)
            result.moveTo(*restartAt);
        restartAt.reset();
        switch (element.type) {
        case ElementType::moveTo:
            result.moveTo(element.points[0]);
            break;
        case ElementType::lineTo:
            result.lineTo(element.points[0]);
            break;
        case ElementType::curveTo:
            result.cubicTo(element.points[0], element.points[1], element.points[2]);
            break;
        case ElementType::closePath:
            result.closeSubpath();
            restartAt = element.points[0];
            break;
        }
    }
    return result;
}

QPen BezierPath::pen(const QBrush& brush) const
{
    static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::RoundCap, Qt::SquareCap};
    // A miter longer than the limit falls back to a bevel (Qt's plain miter would draw a clipped
    // spike into every cusp of the cloud outline). The limit is the usual 10 line widths from
    // inner to outer corner; Qt measures from the join point, so half of it.
    static constexpr Qt::PenJoinStyle joins[] = {Qt::SvgMiterJoin, Qt::RoundJoin, Qt::BevelJoin};
    QPen result(brush, m_lineWidth, Qt::SolidLine, caps[int(m_lineCap)], joins[int(m_lineJoin)]);
    result.setMiterLimit(5.0);
    if (!m_dash.empty()) {
        // Qt counts dash lengths in line widths, and needs an even count: an odd pattern
        // repeats with dashes and gaps swapped, so it is written out twice.
        const double unit = m_lineWidth > 0 ? m_lineWidth : 1.0;
        QList<qreal> pattern;
        for (int pass = 0; pass < (m_dash.size() % 2 ? 2 : 1); ++pass) {
            for (double length : m_dash)
                pattern.append(length / unit);
        }
        result.setDashPattern(pattern);
        result.setDashOffset(m_dashPhase / unit);
    }
    return result;
}

void BezierPath::fill(QPainter& painter, const QBrush& brush) const
{
    painter.fillPath(toQPainterPath(), brush);
}

void BezierPath::stroke(QPainter& painter, const QBrush& brush) const
{
    painter.strokePath(toQPainterPath(), pen(brush));
}

} // namespace tdr
