#pragma once
// What a QTextEdit may read of pasted or dropped data, within the bounds the board's paste keeps.
// QTextEdit reads one form: Markdown when it is the first format offered, else (taking rich text)
// Qt's own rich text or HTML, else the plain text. That form is read once here: a payload over
// Pasteboard::maximumPayloadBytes is refused, as the board refuses it, and HTML nested deeper than
// maximumHTMLNestingDepth (Extensions/HTMLNestingDepth.h) is never handed to Qt's parser. A rich
// form that fails a bound gives way to the plain text when that is within them and not empty;
// otherwise the paste is refused.
#include <memory>

class QMimeData;

namespace tdr {

struct BoundedTextEditPaste {
    // The one form QTextEdit is to read, holding the bytes that were checked; empty when the
    // source offers nothing QTextEdit reads. Null when refused.
    std::unique_ptr<QMimeData> data;
    bool isRefused() const { return !data; }
};

BoundedTextEditPaste boundedTextEditPaste(const QMimeData& source, bool acceptsRichText);

// Whether QTextEdit would find a form to read, told by the formats offered alone: no payload is
// fetched, so asking costs nothing however large the data (an empty text counts).
bool offersTextEditForm(const QMimeData& source, bool acceptsRichText);

} // namespace tdr
