#pragma once
// Paragraph alignment and writing direction with the platform's numbers, which travel in
// preferences and in the JSON forms.

namespace tdr {

enum class NSTextAlignment : int {
    left = 0,
    right = 1,
    center = 2,
    justified = 3,
    natural = 4,
};

enum class NSWritingDirection : int {
    natural = -1,
    leftToRight = 0,
    rightToLeft = 1,
};

} // namespace tdr
