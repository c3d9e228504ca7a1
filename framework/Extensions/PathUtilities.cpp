/*
 * Builds small paths and paints gradients and clips with them. The public gradient functions all
 * come down to drawGradient() with a list of stops and an angle. The triangles and chevrons name
 * their corners through Box and hand them to polygon(), to which chevron() adds the stroke
 * settings. Gradient fills and the inverse clip work on the current painter and return early
 * without an active one; the rest only make or change a path and need no painter.
 */
#include "Extensions/PathUtilities.h"

#include "Platform/BezierPath.h"
#include "Platform/Color.h"
#include "Platform/GraphicsContext.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace tdr {

namespace {

// Paints the gradient's stops inside the path, running across its bounds at the angle so that
// the first and last stops touch the far corners.
void drawGradient(const BezierPath& path, const std::vector<std::pair<double, Color>>& stops, double angle)
{
    // Looked at before anything is painted, so one pattern colour among the stops leaves out the
    // whole fill.
    for (const auto& stop : stops) {
        if (stop.second.isPattern())
            return;
    }
    QPainter* painter = GraphicsContext::current();
    if (!painter || !painter->isActive())
        return;
    const QRectF bounds = path.bounds();
    const double radians = angle * std::numbers::pi / 180.0;
    const double dx = std::cos(radians), dy = std::sin(radians);
    // Half the length of the bounds as seen along the gradient's direction. For bounds of 100 by
    // 40 it is 50 at 0 degrees, 20 at 90 and about 49.5 at 45. The absolute values keep it
    // positive for angles whose cosine or sine is negative.
    const double reach = std::fabs(bounds.width() / 2 * dx) + std::fabs(bounds.height() / 2 * dy);
    const QPointF centre = bounds.center();
    // The line runs through the centre, `reach` to either side, so stop 0 lies at the end the
    // angle points away from and stop 1 at the end it points to.
    QLinearGradient gradient(centre - QPointF(dx, dy) * reach, centre + QPointF(dx, dy) * reach);
    for (const auto& [location, color] : stops)
        gradient.setColorAt(location, color.toQColor());
    path.fill(*painter, gradient);
}

// The points are joined in the order given; `closed` adds the edge from the last back to the
// first.
BezierPath polygon(std::initializer_list<QPointF> points, bool closed)
{
    BezierPath path;
    path.appendPoints(points);
    if (closed)
        path.closePath();
    return path;
}

// The edges and middles of a rectangle, worked out once. For x 10, y 20, width 30 and height 8,
// maxX is 40, maxY 28, midX 25 and midY 24.
struct Box {
    double minX, minY, maxX, maxY, midX, midY;
    explicit Box(const QRectF& r)
        : minX(r.x()), minY(r.y()), maxX(r.x() + r.width()), maxY(r.y() + r.height()),
          midX(r.x() + r.width() / 2), midY(r.y() + r.height() / 2)
    {
    }
};

// The path stays open, since closing it would draw a third stroke between the two ends. The middle
// point is the tip. Without `roundEnds` the path keeps the cap and join it was created with.
BezierPath chevron(std::initializer_list<QPointF> points, double width, bool roundEnds)
{
    BezierPath path = polygon(points, false);
    if (roundEnds) {
        path.setLineCapStyle(BezierPath::LineCapStyle::round);
        path.setLineJoinStyle(BezierPath::LineJoinStyle::round);
    }
    path.setLineWidth(width);
    return path;
}

} // namespace

void linearGradientFill(const BezierPath& path, const Color& starting, const Color& ending)
{
    // At 90 degrees the gradient runs along y, so its reach depends on the height of the bounds
    // alone.
    linearGradientFill(path, starting, ending, 90);
}

void horizontalLinearGradientFill(const BezierPath& path, const Color& starting, const Color& ending)
{
    linearGradientFill(path, starting, ending, 0);
}

void linearGradientFill(const BezierPath& path, const Color& starting, const Color& ending, double angle)
{
    drawGradient(path, {{0.0, starting}, {1.0, ending}}, angle);
}

void bilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor)
{
    bilinearGradientFill(path, outerColor, innerColor, 90);
}

void horizontalBilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor)
{
    bilinearGradientFill(path, outerColor, innerColor, 0);
}

void bilinearGradientFill(const BezierPath& path, const Color& outerColor, const Color& innerColor, double angle)
{
    // The outer colour is given twice, at 0 and 1, which makes the fill symmetric about the centre
    // of the bounds, where the inner colour sits at 0.5.
    drawGradient(path, {{0.0, outerColor}, {0.5, innerColor}, {1.0, outerColor}}, angle);
}

BezierPath pathWithLeftPointingTriangle(const QRectF& rect)
{
    const Box b(rect);
    // The tip is the middle of the minX edge, and the opposite edge is the whole maxX side.
    return polygon({{b.minX, b.midY}, {b.maxX, b.maxY}, {b.maxX, b.minY}}, true);
}

BezierPath pathWithRightPointingTriangle(const QRectF& rect)
{
    const Box b(rect);
    return polygon({{b.minX, b.maxY}, {b.maxX, b.midY}, {b.minX, b.minY}}, true);
}

BezierPath pathWithUpPointingTriangle(const QRectF& rect)
{
    const Box b(rect);
    return polygon({{b.minX, b.minY}, {b.midX, b.maxY}, {b.maxX, b.minY}}, true);
}

BezierPath pathWithDownPointingTriangle(const QRectF& rect)
{
    const Box b(rect);
    return polygon({{b.minX, b.maxY}, {b.midX, b.minY}, {b.maxX, b.maxY}}, true);
}

BezierPath pathWithUpPointingTriangle(const QRectF& rect, bool isFlipped)
{
    // In a flipped view larger y lies lower on screen, so the shape whose tip is at minY is the
    // one that looks as if it points up.
    return isFlipped ? pathWithDownPointingTriangle(rect) : pathWithUpPointingTriangle(rect);
}

BezierPath pathWithDownPointingTriangle(const QRectF& rect, bool isFlipped)
{
    return isFlipped ? pathWithUpPointingTriangle(rect) : pathWithDownPointingTriangle(rect);
}

BezierPath pathWithLeftPointingChevron(const QRectF& rect, double width)
{
    const Box b(rect);
    return chevron({{b.maxX, b.maxY}, {b.minX, b.midY}, {b.maxX, b.minY}}, width, true);
}

BezierPath pathWithRightPointingChevron(const QRectF& rect, double width)
{
    const Box b(rect);
    return chevron({{b.minX, b.maxY}, {b.maxX, b.midY}, {b.minX, b.minY}}, width, true);
}

BezierPath pathWithUpPointingChevron(const QRectF& rect, double width)
{
    const Box b(rect);
    return chevron({{b.minX, b.minY}, {b.midX, b.maxY}, {b.maxX, b.minY}}, width, true);
}

BezierPath pathWithDownPointingChevron(const QRectF& rect, double width)
{
    const Box b(rect);
    // The width decides the ends here: 1.5 gets round caps and joins, while exactly 1 does not.
    return chevron({{b.minX, b.maxY}, {b.midX, b.minY}, {b.maxX, b.maxY}}, width, width > 1);
}

BezierPath pathWithUpPointingChevron(const QRectF& rect, bool isFlipped, double width)
{
    return isFlipped ? pathWithDownPointingChevron(rect, width) : pathWithUpPointingChevron(rect, width);
}

BezierPath pathWithDownPointingChevron(const QRectF& rect, bool isFlipped, double width)
{
    return isFlipped ? pathWithUpPointingChevron(rect, width) : pathWithDownPointingChevron(rect, width);
}

void addInverseClip(const BezierPath& path)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || !painter->isActive())
        return;
    // Without a clip the whole device is drawable: its rectangle in the painter's coordinates.
    const QRectF box = painter->hasClipping()
        ? painter->clipBoundingRect()
        : painter->combinedTransform().inverted().mapRect(QRectF(painter->viewport()));
    // The box and the path go into one outline under the even-odd rule: a point in the box alone
    // is enclosed once and stays drawable, a point also inside a simple path is enclosed twice and
    // drops out. Parts of the path beyond the box add nothing, because the result is intersected
    // with the clip already set, which the box bounds.
    BezierPath outside = BezierPath::withRect(box);
    outside.appendPath(path);
    outside.setWindingRule(BezierPath::WindingRule::evenOdd);
    painter->setClipPath(outside.toQPainterPath(), Qt::IntersectClip);
}

void standardLineDash(BezierPath& path, double scaleFactor)
{
    double dash = 3, gap = 2;
    // A scale factor of 2 gives a dash of 1.5 and a gap of 1. The factor must not be 0, as both
    // lengths are divided by it.
    if (scaleFactor != 1) {
        dash /= scaleFactor;
        gap /= scaleFactor;
    }
    path.setLineDash({dash, gap}, 0);
}

BezierPath& insetPath(BezierPath& path, double distance)
{
    if (distance == 0)
        return path;
    const QRectF bounds = path.bounds();
    // Needed before the divisions below, which would otherwise divide by zero for a straight
    // horizontal or vertical line.
    if (bounds.width() == 0 || bounds.height() == 0)
        return path;
    const QRectF inset = bounds.adjusted(distance, distance, -distance, -distance);
    // Each axis has its own factor: bounds of 100 by 40 inset by 5 become 90 by 30, so sx is 0.9
    // and sy 0.75. Keep the distance below half the shorter side; at half a factor reaches 0 and
    // flattens the path, and beyond it the factor turns negative and mirrors it.
    const double sx = inset.width() / bounds.width();
    const double sy = inset.height() / bounds.height();
    const QPointF centre = bounds.center();
    QTransform transform;
    // QTransform applies the step added last first: the centre moves to the origin, the path is
    // scaled there, then moved back. Scaling without the two moves would shift the path towards or
    // away from the origin.
    transform.translate(centre.x(), centre.y());
    transform.scale(sx, sy);
    transform.translate(-centre.x(), -centre.y());
    path.transform(transform);
    return path;
}

} // namespace tdr
