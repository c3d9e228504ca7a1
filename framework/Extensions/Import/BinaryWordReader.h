#pragma once
// Reading the text of a binary Word document (Word 97 to 2004, ".doc") through antiword, a helper
// program from the system's packages, run bounded and sandboxed (SandboxedCommand): the format is
// intricate and old, and a fault in its reader must not reach this process or the user's files.
// The text comes without attributes.
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tdr {

class BinaryWordReader {
public:
    BinaryWordReader() = delete;

    // The compound-file signature these documents start with.
    static bool looksLikeBinaryWord(const QByteArray& data);
    // The document's text; none, with the reason in `error`, when antiword is missing, fails, or
    // passes a bound.
    static std::optional<AttributedString> read(const QByteArray& data, QString& error);
};

} // namespace tdr
