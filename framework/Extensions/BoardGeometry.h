#pragma once
// The board's outer limits. Numbers from files, the clipboard or drops are outside input: they are
// clamped here before anything lays out, draws or allocates with them, so no NaN or astronomically
// large rectangle reaches the canvas.
#include <algorithm>
#include <cmath>

namespace tdr {

// Largest coordinate or length on a board, in points: Qt's largest widget extent.
inline constexpr double maximumBoardCoordinate = 16777215.0;

// A coordinate within ±maximumBoardCoordinate; NaN becomes `fallback`.
inline double clampedBoardCoordinate(double value, double fallback = 0.0)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, -maximumBoardCoordinate, maximumBoardCoordinate);
}

// A length within 0…maximumBoardCoordinate; NaN becomes `fallback`.
inline double clampedBoardLength(double value, double fallback = 0.0)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, 0.0, maximumBoardCoordinate);
}

} // namespace tdr
