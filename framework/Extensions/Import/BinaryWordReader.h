#pragma once
// Reading the text of a binary Word document (Word 97 to 2004, ".doc") through antiword, a helper
// program from the system's packages, run bounded and sandboxed (SandboxedCommand): the format is
// intricate and old, and a fault in its reader must not reach this process or the user's files.
// The text comes without attributes.
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace tdr {

class BinaryWordReader {
public:
    BinaryWordReader() = delete;

    // The compound-file signature these documents start with.
    static bool looksLikeBinaryWord(const QByteArray& data);
    // antiword from the system's own folders, never from PATH (SandboxedCommand::systemProgram);
    // empty when it is not installed.
    static QString antiwordPath();
    // The document's text; none, with the reason in `error`, when antiword is missing, fails,
    // passes a bound, or has not finished by `deadline` (its own deadline, 5 s, holds too).
    static std::optional<AttributedString> read(const QByteArray& data, QString& error,
                                                QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // The same through the given program (an absolute path; tests give stand-ins for antiword).
    static std::optional<AttributedString> readWith(
        const QString& antiword, const QByteArray& data, QString& error,
        QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
};

} // namespace tdr
