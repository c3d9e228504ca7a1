#include "Extensions/BezierPathShapes.h"

#include "Extensions/DoubleUtilities.h"
#include "Platform/BezierPath.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Where a corner lies on its rectangle; each corner is (minX or maxX, minY or maxY).
enum ExtremaSet : unsigned { minX = 1, minY = 2, maxX = 4, maxY = 8 };

QPointF cornerPoint(const QRectF& rect, unsigned extrema)
{
    return {extrema & maxX ? rect.x() + rect.width() : rect.x(), extrema & maxY ? rect.y() + rect.height() : rect.y()};
}

struct Corner {
    unsigned extrema;
    RoundedCornerOptions unflippedName;
    RoundedCornerOptions flippedName;
    double fromAngle;
    double toAngle;
};

// Round the rectangle in the order the outline is drawn: minY side first.
constexpr Corner corners[] = {
    {minX | minY, RoundedCornerOptions::bottomLeft, RoundedCornerOptions::topLeft, 180, 270},
    {maxX | minY, RoundedCornerOptions::bottomRight, RoundedCornerOptions::topRight, 270, 360},
    {maxX | maxY, RoundedCornerOptions::topRight, RoundedCornerOptions::bottomRight, 0, 90},
    {minX | maxY, RoundedCornerOptions::topLeft, RoundedCornerOptions::bottomLeft, 90, 180},
};

// Tooth and bubble spacing: the 45-degree corner inset a, and the step on the horizontal and
// vertical sides that fits a whole number of units of about `unit` between the insets, rounded
// to hundredths. A step of 0 marks a side too short for one unit.
struct Spacing {
    double inset;
    double horizontalStep;
    double verticalStep;
};

double sideStep(double innerLength, double unit)
{
    if (!(innerLength >= unit))
        return 0;
    // Past maximumOutlineUnitsPerSide units a side the units widen instead, so a note as large as
    // the board gets thousands of path elements, not millions. Such a step is not rounded: rounded
    // down, the hundredths lost on each of thousands of units would leave room for one more unit,
    // and the row would run a whole widened unit past the far corner.
    const double units = std::round(innerLength / unit);
    const double step = units > maximumOutlineUnitsPerSide
                            ? innerLength / maximumOutlineUnitsPerSide
                            : preciseRound(innerLength / units, RoundingPrecision::hundredth);
    // A negative unit gives a negative or infinite step, whose rows would never end.
    return step > 0 && std::isfinite(step) ? step : 0;
}

Spacing spacing(const QRectF& rect, double unit)
{
    const double inset = std::sqrt(unit * unit / 2);
    return {inset, sideStep(rect.width() - 2 * inset, unit), sideStep(rect.height() - 2 * inset, unit)};
}

// Whether a row running in `direction` (+1 or -1) from `position` has room for another unit
// before `limit`. Rounding down and up stops a row within about one point of the far inset.
bool hasRoomForAnother(double position, double limit, double direction)
{
    return direction > 0 ? std::floor(limit) > std::ceil(position) : std::floor(position) > std::ceil(limit);
}

// Advances a row, refusing to stall when the step no longer changes huge coordinates.
bool advance(double& position, double delta)
{
    const double next = position + delta;
    if (next == position)
        return false;
    position = next;
    return true;
}

} // namespace

BezierPath pathWithRoundedRect(const QRectF& rect, double radius)
{
    return BezierPath::withRoundedRect(rect, radius, radius);
}

BezierPath pathWithRoundedRect(const QRectF& rect, RoundedCornerOptions chosen, double radius, bool isFlipped)
{
    const double wanted = radius > 0 ? radius : 0;
    const double r = std::max(0.0, std::min(wanted, std::min(rect.width(), rect.height()) * 0.5));
    const QRectF inner(rect.x() + r, rect.y() + r, rect.width() - 2 * r, rect.height() - 2 * r);

    BezierPath path;
    for (const Corner& corner : corners) {
        if (chosen.contains(isFlipped ? corner.flippedName : corner.unflippedName))
            path.appendArc(cornerPoint(inner, corner.extrema), r, corner.fromAngle, corner.toAngle);
        else
            path.appendPoints({cornerPoint(rect, corner.extrema)});
    }
    path.closePath();
    return path;
}

BezierPath pathWithZigZagRect(const QRectF& rect, double zig, double zag)
{
    if (zig == 0 || zag == 0)
        return BezierPath::withRect(rect);

    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double maxX = x + w, maxY = y + h;
    const Spacing s = spacing(rect, zig);
    const double a = s.inset;
    const double b = std::sqrt(a * a - (zig / 2) * (zig / 2));
    const double c = zag - b;
    double d = std::sqrt(c * c / 2); // how far a corner tooth's tip lies beyond the corner
    if (s.horizontalStep == 0 || s.verticalStep == 0)
        d = d + (zag - d) / 4;

    BezierPath path;
    // One side's row of teeth: `at(along, out)` places a point `along` the side and `out`
    // beyond its edge.
    auto teeth = [&](auto at, double start, double limit, double step, double direction) {
        path.lineTo(at(start, 0));
        double along = start;
        while (hasRoomForAnother(along, limit, direction)) {
            path.lineTo(at(along + direction * step / 2, zag));
            path.lineTo(at(along + direction * step, 0));
            if (!advance(along, direction * step))
                break;
        }
    };
    auto minYSide = [&](double along, double out) { return QPointF(along, y - out); };
    auto maxXSide = [&](double along, double out) { return QPointF(maxX + out, along); };
    auto maxYSide = [&](double along, double out) { return QPointF(along, maxY + out); };
    auto minXSide = [&](double along, double out) { return QPointF(x - out, along); };

    path.moveTo({x - d, y - d});
    if (s.horizontalStep > 0)
        teeth(minYSide, x + a, maxX - a, s.horizontalStep, +1);
    else
        path.lineTo({x + (w + d) / 2, y});
    path.lineTo({maxX + d, y - d});
    if (s.verticalStep > 0)
        teeth(maxXSide, y + a, maxY - a, s.verticalStep, +1);
    else
        path.lineTo({maxX, y + (h + d) / 2});
    path.lineTo({maxX + d, maxY + d});
    if (s.horizontalStep > 0)
        teeth(maxYSide, maxX - a, x + a, s.horizontalStep, -1);
    else
        path.lineTo({x + (w + d) / 2, maxY});
    path.lineTo({x - d, maxY + d});
    if (s.verticalStep > 0)
        teeth(minXSide, maxY - a, y + a, s.verticalStep, -1);
    else
        path.lineTo({x, y + (h + d) / 2});
    path.lineTo({x - d, y - d});
    path.closePath();
    return path;
}

BezierPath pathWithCloudRect(const QRectF& rect, double bubbleWidth)
{
    if (bubbleWidth == 0)
        return pathWithRoundedRect(rect, bubbleWidth / 2);

    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const double maxX = x + w, maxY = y + h;
    const Spacing s = spacing(rect, bubbleWidth);
    const double a = s.inset;
    const bool cornerBubbles = s.horizontalStep > 0 && s.verticalStep > 0;

    BezierPath path;
    QPointF p(s.horizontalStep > 0 ? x + a : x, y);
    path.moveTo(p);

    // One side's bubbles, each a half circle from `fromAngle` to `toAngle` that starts at the
    // tracked point p and moves it along the side. A short side (step 0) is bridged by one or
    // two half circles spanning its whole length.
    auto bubbles = [&](bool horizontal, double direction, double limit, double step, double fromAngle, double toAngle) {
        double along = horizontal ? p.x() : p.y();
        auto bubble = [&](double diameter) {
            const double radius = diameter / 2;
            const double centre = along + direction * radius;
            path.appendArc(horizontal ? QPointF(centre, p.y()) : QPointF(p.x(), centre), radius, fromAngle, toAngle);
            const bool moved = advance(along, direction * diameter);
            (horizontal ? p.rx() : p.ry()) = along;
            return moved;
        };
        if (step > 0) {
            while (hasRoomForAnother(along, limit, direction) && bubble(step)) {
            }
            return;
        }
        const double length = horizontal ? w : h;
        if (length / 2 > 0.8 * bubbleWidth) {
            bubble(length / 2);
            bubble(length / 2);
        } else {
            bubble(length);
        }
    };
    auto cornerBubble = [&](const QPointF& centre, double fromAngle, double toAngle, const QPointF& end) {
        if (!cornerBubbles)
            return;
        path.appendArc(centre, bubbleWidth / 2, fromAngle, toAngle);
        p = end;
    };

    bubbles(true, +1, maxX - a, s.horizontalStep, 180, 0);
    cornerBubble({maxX - a / 2, y + a / 2}, 225, 45, {maxX, y + a});
    bubbles(false, +1, maxY - a, s.verticalStep, 270, 90);
    cornerBubble({maxX - a / 2, maxY - a / 2}, 315, 135, {maxX - a, maxY});
    bubbles(true, -1, x + a, s.horizontalStep, 0, 180);
    cornerBubble({x + a / 2, maxY - a / 2}, 45, 225, {x, maxY - a});
    bubbles(false, -1, y + a, s.verticalStep, 90, 270);
    cornerBubble({x + a / 2, y + a / 2}, 135, 315, {x + a, y});
    path.closePath();
    return path;
}

} // namespace tdr
