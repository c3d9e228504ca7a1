/*
 * Computes the heads at both ends of a straight line. The slope is turned into a step along the
 * line and a sideways offset, which give two base corners for each tip, and headPath joins tip and
 * corners in the chosen style.
 */
#include "Extensions/ArrowHeads.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>

namespace tdr {

namespace {

enum class StartingSide { left, right };
enum class Terminus { start, end };

// A plain console line, without the logger's level prefix.
void printLine(const char* text)
{
    QByteArray bytes(text);
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

BezierPath headPath(ArrowStyle style, const QPointF& tip, const QPointF& corner1, const QPointF& corner2)
{
    BezierPath path;
    path.moveTo(tip);
    switch (style) {
    case ArrowStyle::none:
        break;
    case ArrowStyle::closed:
        path.lineTo(corner1);
        path.lineTo(corner2);
        path.lineTo(tip);
        break;
    case ArrowStyle::open:
        path.lineTo(corner1);
        path.lineTo(tip);
        path.lineTo(corner2);
        path.lineTo(tip);
        break;
    case ArrowStyle::notched: {
        const QPointF baseMiddle(corner1.x() + (corner2.x() - corner1.x()) / 2,
                                 corner1.y() + (corner2.y() - corner1.y()) / 2);
        // The notch lies halfway between the tip and the middle of the base. With the tip at (0,
        // 0) and corners (-10, -4) and (-10, 4), the middle is (-10, 0) and the notch (-5, 0).
        const QPointF notch(tip.x() - (tip.x() - baseMiddle.x()) / 2, tip.y() - (tip.y() - baseMiddle.y()) / 2);
        path.lineTo(corner1);
        path.lineTo(notch);
        path.lineTo(corner2);
        path.lineTo(tip);
        break;
    }
    }
    return path;
}

} // namespace

std::optional<ArrowStyle> arrowStyleFromRawValue(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return ArrowStyle(rawValue);
}

ArrowHeads arrowHeadsForLine(const QPointF& startPoint, const QPointF& endPoint, ArrowStyle startStyle,
                             ArrowStyle endStyle, double lineWidth, double arrowLength)
{
    if (startStyle == ArrowStyle::none && endStyle == ArrowStyle::none)
        return {};

    const double sx = startPoint.x(), sy = startPoint.y();
    const double ex = endPoint.x(), ey = endPoint.y();
    StartingSide side;
    // Equal x values count as left, so a vertical line takes this branch. A NaN makes both
    // comparisons false.
    if (ex >= sx) {
        side = StartingSide::left;
    } else if (sx >= ex) {
        side = StartingSide::right;
    } else {
        printLine("Error calculating starting side");
        return {};
    }

    // The offset denominator and the sign-inverting clamp shape every stored board's arrows;
    // they are kept exactly.
    double m = (ey - sy) / ((sx - ex) + 0.1);
    // A line from (0, 0) straight to (0, 100) gives 100 / 0.1 = 1000, which becomes -350. With a
    // length of 10 the rise is then about -9.97, so the end corners lie near y = 90, behind the
    // tip.
    if (m > 350)
        m = -350;
    else if (m < -350)
        m = 350;

    const double length = arrowLength + lineWidth;
    // This equals length / (|m| + 1), so run and the size of rise add up to length. At m = -1 and
    // length 10 both measure 5, which makes the head about 7.07 long.
    const double run = std::sqrt(length * length / ((std::fabs(m) + 1) * (std::fabs(m) + 1)));
    const double rise = run * m;
    const double ox = side == StartingSide::left ? run : -run;
    const double oy = side == StartingSide::left ? rise : -rise;
    // The offset (hb * m, hb) is perpendicular to the line and half of lineWidth + 4 long; adding
    // it on one side and subtracting it on the other gives the full base.
    const double hb = std::sqrt((lineWidth + 4) * (lineWidth + 4) / ((m * m + 1) * 4));

    auto build = [&](Terminus terminus, ArrowStyle style) -> std::optional<BezierPath> {
        if (style == ArrowStyle::none)
            return std::nullopt;
        // The end head steps back from its tip and the start head steps forward, so both bases lie
        // towards the inside of the line.
        if (terminus == Terminus::end)
            return headPath(style, endPoint, {ex - ox - hb * m, ey + oy - hb}, {ex - ox + hb * m, ey + oy + hb});
        return headPath(style, startPoint, {sx + ox + hb * m, sy - oy + hb}, {sx + ox - hb * m, sy - oy - hb});
    };

    ArrowHeads heads;
    heads.tail = build(Terminus::end, endStyle);
    heads.head = build(Terminus::start, startStyle);
    return heads;
}

} // namespace tdr
