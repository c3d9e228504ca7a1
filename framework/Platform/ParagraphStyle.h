#pragma once
// The paragraph-level formatting a text attribute can carry. Plain value; the text system reads
// the style of a paragraph's first character for the whole paragraph.
#include "Platform/NSTextAlignment.h"

namespace tdr {

// How a line that is too long for its width ends, with the platform's numbers.
enum class NSLineBreakMode : int {
    byWordWrapping = 0,
    byCharWrapping = 1,
    byClipping = 2,
    byTruncatingHead = 3,
    byTruncatingTail = 4,
    byTruncatingMiddle = 5,
};

struct ParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::natural;
    // Indents from the paragraph's leading edge (left in left-to-right text, right in right-to-left),
    // in points: of the first line, and of every other line.
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    NSWritingDirection baseWritingDirection = NSWritingDirection::natural;
    // Only one-line texts drawn by themselves truncate (textTruncatedToWidth); note text wraps.
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

} // namespace tdr
