#pragma once
// A paragraph style of the indents and alignment given, for the text command tests.
#include "Platform/ParagraphStyle.h"

namespace tdrtest {

inline tdr::ParagraphStyle indented(double first, double head,
                                    tdr::NSTextAlignment alignment = tdr::NSTextAlignment::natural)
{
    tdr::ParagraphStyle style;
    style.firstLineHeadIndent = first;
    style.headIndent = head;
    style.alignment = alignment;
    return style;
}

} // namespace tdrtest
