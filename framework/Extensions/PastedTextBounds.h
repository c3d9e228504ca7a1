#pragma once
// Whether the text a paste brings stays within maximumPastedTextBytes and maximumPastedLineCount
// (ImportLimits.h), told before the text is decoded or read into anything: the board's paste and
// the note editor's ask the same, and so do the board's drops of text. Lines are counted as Qt's
// text readers break paragraphs: at a line feed, a carriage return (with the line feed after it,
// once) and U+2029; a break at the very end ends the last line and starts none.
#include "Extensions/PasteRefusal.h"

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace tdr {

// The text as UTF-8 bytes: its size first, then its lines. None when it is within both.
std::optional<PasteRefusal> pastedTextRefusal(QByteArrayView utf8);
// Decoded text (HTML or Markdown as Qt decodes it, a text read from RTF): its lines.
std::optional<PasteRefusal> pastedLinesRefusal(QStringView text);

// The lines of the text: its breaks, and one more unless it is empty or ends in a break.
qsizetype pastedLineCount(QByteArrayView utf8);
qsizetype pastedLineCount(QStringView text);
// The line breaks of the text.
qsizetype pastedLineBreakCount(QByteArrayView utf8);
qsizetype pastedLineBreakCount(QStringView text);

} // namespace tdr
