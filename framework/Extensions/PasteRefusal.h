#pragma once
// A paste refused whole because what it brought passed one of its bounds (ImportLimits.h, the HTML
// nesting depth, the pasteboard's payload limit): which bound, how much the clipboard held of it
// and the most one paste may take. The alert that tells the user names both.
#include <QtGlobal>

namespace tdr {

struct PasteRefusal {
    enum class Bound {
        textBytes,           // the bytes of the text form read (plain text, RTF, HTML, Markdown, links)
        textLines,           // the lines (paragraphs) of that text
        pictureBytes,        // the encoded bytes of a picture
        notesBytes,          // the bytes of the board's own notes
        linkCount,           // the entries of a list of links or files, read as text
        htmlNestingDepth,    // how deep HTML's elements nest (brought: the first depth past the limit)
        formattedTextBytes,  // the bytes of HTML or Markdown
        formattingElements,  // the elements of HTML or Markdown
        formattedPictures,   // the pictures of HTML or Markdown
    };

    Bound bound = Bound::textBytes;
    qint64 brought = 0;
    qint64 limit = 0;

    bool operator==(const PasteRefusal&) const = default;
};

} // namespace tdr
