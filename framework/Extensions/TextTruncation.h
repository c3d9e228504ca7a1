#pragma once
// Tail truncation of one-line texts (connection labels): a text whose paragraph style asks to
// truncate its tail is cut, with an ellipsis, to the width it is drawn in.
#include "Platform/AttributedString.h"

namespace tdr {

// When the first character's paragraph style truncates the tail and the text is wider than
// `width` points: the longest start of the text that fits with "…" after it (Qt's elision in the
// first character's font at its whole pixel size), the ellipsis taking the attributes of the
// last character kept, or of the first character when nothing fits. Otherwise the text unchanged.
AttributedString textTruncatedToWidth(const AttributedString& text, double width);

} // namespace tdr
