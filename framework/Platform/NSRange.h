#pragma once
// A range of UTF-16 code units in a QString, with the platform's not-found convention.
#include <QtGlobal>
#include <algorithm>
#include <limits>

namespace tdr {

inline constexpr qsizetype NSNotFound = std::numeric_limits<qsizetype>::max();

struct NSRange {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype max() const { return location + length; }
    constexpr bool contains(qsizetype index) const { return index >= location && index < location + length; }
    constexpr bool isNotFound() const { return location == NSNotFound; }
    friend constexpr bool operator==(const NSRange&, const NSRange&) = default;
};

constexpr NSRange NSMakeRange(qsizetype location, qsizetype length) { return NSRange{location, length}; }
constexpr NSRange notFoundRange() { return NSRange{NSNotFound, 0}; }
constexpr qsizetype NSMaxRange(NSRange range) { return range.location + range.length; }
constexpr bool NSLocationInRange(qsizetype location, NSRange range) { return range.contains(location); }

// The overlap of two ranges; a zero-length range at the later start when they do not meet.
constexpr NSRange NSIntersectionRange(NSRange a, NSRange b)
{
    const qsizetype start = std::max(a.location, b.location);
    const qsizetype end = std::min(a.max(), b.max());
    if (end < start)
        return NSRange{0, 0};
    return NSRange{start, end - start};
}

constexpr NSRange NSUnionRange(NSRange a, NSRange b)
{
    const qsizetype start = std::min(a.location, b.location);
    const qsizetype end = std::max(a.max(), b.max());
    return NSRange{start, end - start};
}

} // namespace tdr
