#pragma once
// What a QTextEdit may read of pasted or dropped data, within the bounds the board's paste keeps.
// QTextEdit reads one form: Markdown when it is the first format offered, else (taking rich text)
// Qt's own rich text or HTML, else the plain text (or a list of links, read as its text). That form
// is fetched once here and handed on only within the bounds of Extensions/ImportLimits.h, all
// counted before any parser sees it: any form within maximumPastedTextBytes and
// maximumPastedLineCount (PastedTextBounds.h); a list of links within maximumDroppedFileCount
// entries; HTML and Markdown within maximumPastedFormattedTextBytes, and within
// maximumPastedFormattingElementCount elements and maximumPastedPictureCount pictures
// (HTMLNestingDepth.h, MarkdownCensus.h); HTML nested no deeper than maximumHTMLNestingDepth.
// A rich form that fails a bound gives way to the plain text when that is within them and not
// empty; otherwise the paste is refused, naming the bound passed.
//
// The form handed on always offers a format: Qt 6.4's QWidgetTextControl::insertFromMimeData
// reads the first format of what it is given without looking whether there is one, so data
// offering none must never reach it. A source offering nothing QTextEdit reads (a picture alone,
// the board's own notes alone, nothing at all) gives nothing to read.
#include "Extensions/PasteRefusal.h"

#include <memory>
#include <optional>

class QMimeData;

namespace tdr {

struct BoundedTextEditPaste {
    // The one form QTextEdit is to read, holding the bytes that were checked, under one format.
    // Null when the source offers nothing QTextEdit reads, or when the paste is refused.
    std::unique_ptr<QMimeData> data;
    // The bound the paste passed, when it is refused.
    std::optional<PasteRefusal> refusal;

    bool isRefused() const { return refusal.has_value(); }
    bool hasNothingToRead() const { return !data && !refusal; }
};

BoundedTextEditPaste boundedTextEditPaste(const QMimeData& source, bool acceptsRichText);

// Whether QTextEdit would find a form to read, told by the formats offered alone: no payload is
// fetched, so asking costs nothing however large the data (an empty text counts).
bool offersTextEditForm(const QMimeData& source, bool acceptsRichText);

} // namespace tdr
