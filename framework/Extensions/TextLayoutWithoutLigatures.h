#pragma once
// Note text laid out for output whose text is read back (a PDF, a print): by the layout rules
// (TextLayoutRules.h), with the standard ligatures left out, so a reader of the file finds "fi",
// "ffi" and "fl" as the letters typed rather than as one glyph each.
//
// Letters apart can make a line a little wider than with their ligatures. A paragraph whose lines
// would then hold other characters than layOutParagraph's is laid out with its ligatures instead:
// nothing moves from one line to another, so a printed note is as tall as the one measured.
#include "Extensions/TextLayoutRules.h"

namespace tdr {

// As layOutParagraph, whose result it answers either way.
ParagraphLayoutResult layOutParagraphWithoutLigatures(QTextLayout& layout, const LayoutParagraph& paragraph,
                                                      const TextContainer& container, double top);

} // namespace tdr
