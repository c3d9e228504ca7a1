#pragma once
// How much Qt's Markdown reader could make of Markdown from outside, counted from above in one
// pass over the text before any parser sees it. Its list items and table rows cost about the
// square of their number in Qt's reader, and each picture the length of the paragraph it stands
// in, so too many are not handed to it.
//
// Elements: every line that holds more than blanks, every marker at the start of a line that opens
// a quote or a list item (">", "-", "*", "+", "1." and "1)"; "> - x" opens two), every "|" (a
// table's cell border) and every picture ("![").
#include <QStringView>

namespace tdr {

struct MarkdownCensus {
    qsizetype elements = 0;
    qsizetype pictures = 0;
};

// Linear in the text; keeps nothing.
MarkdownCensus markdownCensus(QStringView markdown);

} // namespace tdr
