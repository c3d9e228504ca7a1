#pragma once
// Text seen from too far away to read: its lines estimated from its characters, without laying
// it out. A picture that shows a text's lines less than a pixel high (a thumbnail of a large
// board) takes its height and the bars it draws in place of glyphs from here: it cannot show
// more, and laying out and shaping every text would cost it most of its time.
//
// The estimate: each paragraph (CR, LF, CR LF and U+2029 end one; an empty one is a line, as the
// text system lays it out) is its characters' average advances at their sizes (characters without
// a font take the default font's) broken into lines of the width less the room a word left over
// at a line's end takes on average. One line of a paragraph is as high as the line of its largest
// size in the pinned note font, the others as the line of its average size; rounded up to whole
// points under the whole-point policy. It is only ever an approximation: the text system alone
// gives a text's real height
// (TextMeasurement.h).
#include "Extensions/TextLayoutRules.h"

#include <optional>

namespace tdr {

class AttributedString;

// The largest font size of the text's characters; the default font's for characters without one
// and for the empty text.
double largestFontSizeIn(const AttributedString& text);

// The height of a line of text of that size, as the estimate takes it.
double estimatedLineHeight(double fontSize, LineHeightPolicy policy);

// Whether the text's tallest line would be less than a pixel high at `pixelsPerPoint`.
bool isBelowAPixel(const AttributedString& text, double pixelsPerPoint, LineHeightPolicy policy);

// The estimated height of the text laid out `width` wide.
double estimatedTextHeight(const AttributedString& text, double width, LineHeightPolicy policy);
// The estimated width of its widest line when no width limits it.
double estimatedTextWidth(const AttributedString& text);
// How much room its characters' ink takes, as the estimate sees it: the sum over its characters
// of their advance times their line's height.
double estimatedTextArea(const AttributedString& text, LineHeightPolicy policy);

// The estimated height, or area, of a text below a pixel at `pixelsPerPoint`, looking at its
// fonts once; none for a text that is not.
std::optional<double> estimatedTextHeightBelowAPixel(const AttributedString& text, double width, double pixelsPerPoint,
                                                     LineHeightPolicy policy);
std::optional<double> estimatedTextAreaBelowAPixel(const AttributedString& text, double pixelsPerPoint,
                                                   LineHeightPolicy policy);

} // namespace tdr
