#pragma once
// Reading a text document from a file as attributed text, for files pasted or dropped on the board.
//
// The kind is chosen by the extension alone, whatever its case: "rtf" is rich text, "rtfd" a rich
// text package (a folder), "doc", "docx" and "odt" word-processor documents (whose format is then
// told from their content), and anything else, or no extension, plain text (UTF-8, else ASCII,
// without attributes). A file larger than the import bound (maximumImportedTextFileBytes,
// ImportLimits.h; for a package, its text file) is not read. Failures are logged as errors and
// give nothing; an empty text file gives empty text.
#include "Platform/AttributedString.h"

#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace tdr {

// `deadline` bounds the one reader that runs another program (binary Word, through antiword):
// it is stopped there, and the file gives nothing. The other readers are bounded by the size.
std::optional<AttributedString> attributedStringWithFile(const QString& path,
                                                         QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

} // namespace tdr
