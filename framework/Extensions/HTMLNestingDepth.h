#pragma once
// How deep the elements of HTML from outside would nest once Qt's HTML reader has read them,
// found by one pass over the text before any parser sees it. Qt's reader costs about the square
// of the depth (10,000 levels take seconds), so deeper HTML is not handed to it.
//
// The count follows the reader's rules, erring on the deep side: every "<" that does not open a
// comment, a declaration or an end tag opens an element, whose tag runs to the next ">"; "br",
// "hr", "img", "meta" and a tag ending "/>" (with no quote in it) hold nothing; "p" and "li"
// directly inside an element of their own name close it; an end tag closes the innermost open
// element of its name and everything inside it, and is passed over when none is open. Names
// compare without case.
#include <QStringView>

namespace tdr {

// Deeper than this is refused, as for RTF groups.
inline constexpr int maximumHTMLNestingDepth = 256;

// Whether the elements of `html` nest deeper than `maximumDepth`. Linear in the text; what it
// keeps is bounded by the depth, and it stops at the first element past it.
bool htmlNestsDeeperThan(QStringView html, int maximumDepth = maximumHTMLNestingDepth);

// What the same pass finds: whether the elements nest too deep (the count stops there), how many
// elements open (every start tag with a name, those that hold nothing too) and how many of them are
// pictures ("img"), whose cost in Qt's reader grows with the paragraph they stand in.
struct HTMLCensus {
    bool nestsTooDeep = false;
    qsizetype elements = 0;
    qsizetype pictures = 0;
};
HTMLCensus htmlCensus(QStringView html, int maximumDepth = maximumHTMLNestingDepth);

} // namespace tdr
