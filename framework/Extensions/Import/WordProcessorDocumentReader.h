#pragma once
// Reading a word-processor document whose format is told from its content, not its name: RTF,
// Word (.docx), OpenDocument text (.odt) or binary Word (.doc, through BinaryWordReader).
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace tdr {

class WordProcessorDocumentReader {
public:
    WordProcessorDocumentReader() = delete;

    // The most a document's text entry may hold, inflated; larger ones are refused unread.
    static constexpr qint64 maximumEntrySize = 32 * 1024 * 1024;

    // The document's text; none, with the reason in `error`, when it cannot be read. A binary
    // Word document is not read past `deadline` (BinaryWordReader); the other formats are read
    // here, bounded by their size.
    static std::optional<AttributedString> read(const QByteArray& data, QString& error,
                                                QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};

} // namespace tdr
