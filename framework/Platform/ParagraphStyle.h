#pragma once
// The paragraph-level formatting a text attribute can carry. Plain value; the text system reads
// the style of a paragraph's first character for the whole paragraph.
#include "Platform/NSTextAlignment.h"

namespace tdr {

struct ParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::natural;
    // Indents from the paragraph's leading edge (left in left-to-right text, right in right-to-left),
    // in points: of the first line, and of every other line.
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    NSWritingDirection baseWritingDirection = NSWritingDirection::natural;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

} // namespace tdr
