#pragma once
// Arrow heads at the ends of a straight connection line.
#include <QPointF>
#include <cstdint>
#include <optional>

#include "Platform/BezierPath.h"

namespace tdr {

enum class ArrowStyle : std::int64_t {
    none = 0,    // no head
    closed = 1,  // a triangle, filled
    open = 2,    // two strokes from the tip, no base
    notched = 3, // a triangle whose base is pushed in towards the tip, filled
};

// The style for a stored number, or none for a number outside 0 to 3.
std::optional<ArrowStyle> arrowStyleFromRawValue(std::int64_t rawValue);

struct ArrowHeads {
    std::optional<BezierPath> head; // at the start point; absent for ArrowStyle::none
    std::optional<BezierPath> tail; // at the end point; absent for ArrowStyle::none
};

// The heads for the line from startPoint to endPoint. A head is about arrowLength + lineWidth
// long (shorter on diagonals) and lineWidth + 4 wide at its base. The paths are open (no close
// element) and carry no attributes. A start or end x that is not a number prints
// "Error calculating starting side" and gives no heads.
ArrowHeads arrowHeadsForLine(const QPointF& startPoint, const QPointF& endPoint, ArrowStyle startStyle,
                             ArrowStyle endStyle, double lineWidth, double arrowLength);

} // namespace tdr
