#pragma once
// The one measure of the height of note text at a width. It runs in TextManager::shared() and lays
// text out by the rules of TextLayoutRules.h, which drawing follows too.
//
// `width` is the width left for the text itself (a note's own padding already taken off); with
// `linePadding` every line loses standardLineFragmentPadding more at each end. `compatibility`
// chooses whole-point line heights (the compatibility typesetter behaviour) over exact ones. The
// height comes back exactly as laid out: no rounding, no padding added, no minimum.
#include <QString>

namespace tdr {

class AttributedString;
struct TextAttributes;

double heightForDrawing(const AttributedString& string, double width, bool linePadding, bool compatibility);

// Plain text with the same attributes on every character.
double heightForDrawing(const QString& text, double width, bool linePadding, bool compatibility,
                        const TextAttributes& attributes);

// The room the widest line takes when no width limits it (the text's drawing width), by the same
// rules, padding and line-height policy: measured at any width at least this, the text keeps its
// lines and heightForDrawing gives its unlimited height. Unrounded; blanks that end a paragraph
// count, as in the platform's drawing size; 0 for text without lines.
double widthForDrawing(const AttributedString& string, bool linePadding, bool compatibility);

} // namespace tdr
