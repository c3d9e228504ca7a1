#pragma once
// Note outlines: rounded rectangles (all corners or chosen ones), the jagged saw-tooth outline
// and the cloud outline of semicircular bubbles. Each returns a new path in the rectangle's own
// coordinates; on the canvas, whose y axis points down, the minY edge is the top.
#include "Platform/BezierPath.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace tdr {

// Which corners of a rectangle to round, named as the rectangle is seen on screen.
class RoundedCornerOptions {
public:
    using RawValue = std::int64_t;

    static const RoundedCornerOptions topLeft;
    static const RoundedCornerOptions topRight;
    static const RoundedCornerOptions bottomLeft;
    static const RoundedCornerOptions bottomRight;

    constexpr RoundedCornerOptions() = default;
    constexpr explicit RoundedCornerOptions(RawValue rawValue) : m_rawValue(rawValue) {}
    constexpr RoundedCornerOptions(std::initializer_list<RoundedCornerOptions> members)
    {
        for (RoundedCornerOptions member : members)
            m_rawValue |= member.m_rawValue;
    }

    constexpr RawValue rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(RoundedCornerOptions member) const { return (m_rawValue & member.m_rawValue) == member.m_rawValue; }

    constexpr RoundedCornerOptions unionWith(RoundedCornerOptions other) const { return RoundedCornerOptions(m_rawValue | other.m_rawValue); }
    constexpr RoundedCornerOptions intersection(RoundedCornerOptions other) const { return RoundedCornerOptions(m_rawValue & other.m_rawValue); }
    constexpr RoundedCornerOptions symmetricDifference(RoundedCornerOptions other) const { return RoundedCornerOptions(m_rawValue ^ other.m_rawValue); }
    constexpr RoundedCornerOptions subtracting(RoundedCornerOptions other) const { return RoundedCornerOptions(m_rawValue & ~other.m_rawValue); }
    constexpr void formUnion(RoundedCornerOptions other) { m_rawValue |= other.m_rawValue; }
    constexpr void formIntersection(RoundedCornerOptions other) { m_rawValue &= other.m_rawValue; }
    constexpr void formSymmetricDifference(RoundedCornerOptions other) { m_rawValue ^= other.m_rawValue; }
    constexpr void subtract(RoundedCornerOptions other) { m_rawValue &= ~other.m_rawValue; }

    // Adds the member; true when it was not there before.
    constexpr bool insert(RoundedCornerOptions member)
    {
        const bool inserted = !contains(member);
        formUnion(member);
        return inserted;
    }
    // Removes the member; gives what of it was present, or none.
    constexpr std::optional<RoundedCornerOptions> remove(RoundedCornerOptions member)
    {
        const RoundedCornerOptions present = intersection(member);
        subtract(member);
        return present.isEmpty() ? std::nullopt : std::optional(present);
    }
    // Adds the member; gives what of it was already present, or none.
    constexpr std::optional<RoundedCornerOptions> update(RoundedCornerOptions member)
    {
        const RoundedCornerOptions present = intersection(member);
        formUnion(member);
        return present.isEmpty() ? std::nullopt : std::optional(present);
    }

    constexpr bool isSubset(RoundedCornerOptions of) const { return (m_rawValue & ~of.m_rawValue) == 0; }
    constexpr bool isSuperset(RoundedCornerOptions of) const { return of.isSubset(*this); }
    constexpr bool isDisjoint(RoundedCornerOptions with) const { return (m_rawValue & with.m_rawValue) == 0; }

    friend constexpr bool operator==(RoundedCornerOptions, RoundedCornerOptions) = default;

private:
    RawValue m_rawValue = 0;
};

inline constexpr RoundedCornerOptions RoundedCornerOptions::topLeft(RawValue(1));
inline constexpr RoundedCornerOptions RoundedCornerOptions::topRight(RawValue(2));
inline constexpr RoundedCornerOptions RoundedCornerOptions::bottomLeft(RawValue(4));
inline constexpr RoundedCornerOptions RoundedCornerOptions::bottomRight(RawValue(8));

// All four corners rounded with the radius, cut to half the width across and half the height
// down (so a short rectangle gets elliptical ends); 0 or less gives the plain rectangle.
// Outline of the "Rounded" border style.
BezierPath pathWithRoundedRect(const QRectF& rect, double radius);

// Only the chosen corners rounded, the others square. The radius is cut to half the shorter
// side; a negative one counts as 0. isFlipped says whether the minY edge is the top on screen
// (true on the canvas) or the bottom.
BezierPath pathWithRoundedRect(const QRectF& rect, RoundedCornerOptions corners, double radius, bool isFlipped);

// The most teeth or bubbles a jagged or cloud outline puts on one side: a side that would take
// more gets this many, wider ones, spanning it exactly, so the outline of a huge note stays
// cheap to build and draw. At the canvas's tooth and bubble sizes, sides up to about 20,000
// points are not affected.
inline constexpr int maximumOutlineUnitsPerSide = 2048;

// Saw teeth pointing outwards all round the rectangle: zig is the nominal width of a tooth,
// zag its height beyond the edge. A zig or zag of 0 gives the plain rectangle.
BezierPath pathWithZigZagRect(const QRectF& rect, double zig, double zag);

// Half-circle bubbles of nominal diameter bubbleWidth all round the rectangle, bulging outwards,
// with one bubble across each corner. A bubble width of 0 gives the plain rectangle.
BezierPath pathWithCloudRect(const QRectF& rect, double bubbleWidth);

} // namespace tdr
