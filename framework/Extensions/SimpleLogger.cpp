/*
 * Writes each message to standard output as one line of UTF-8 text, with its level as a prefix;
 * every level goes through writeLine.
 */
#include "Extensions/SimpleLogger.h"

#include <cstdio>

namespace tdr {

void SimpleLogger::writeLine(const QString& line)
{
    // One write per line keeps lines whole when threads log at once.
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at once, so a line is not left in the buffer if the program then stops abnormally.
    std::fflush(stdout);
}

void SimpleLogger::error(const QString& message) const { writeLine(QStringLiteral("Error: ") + message); }
void SimpleLogger::warning(const QString& message) const { writeLine(QStringLiteral("Warning: ") + message); }
// Without a message the line is the bare word, with no prefix.
void SimpleLogger::info() const { writeLine(QStringLiteral("Flag")); }
void SimpleLogger::info(const QString& message) const { writeLine(QStringLiteral("Info: ") + message); }
void SimpleLogger::critical(const QString& message) const { writeLine(QStringLiteral("Critical: ") + message); }

} // namespace tdr
