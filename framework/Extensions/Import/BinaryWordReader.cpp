/*
 * Gets plain text out of a binary Word document by running antiword over its bytes. The public
 * read finds the program and passes on to readWith, which checks the program and the time left,
 * builds the command, shortens its time limit to the deadline and runs it. A failed run is turned
 * into a message in `error`; a good one has its output decoded and trimmed. `error` is written
 * just on the paths that return no text.
 */
#include "Extensions/Import/BinaryWordReader.h"

#include "Extensions/Import/SandboxedCommand.h"

#include <algorithm>

namespace tdr {

namespace {

SandboxedCommand antiwordCommand(const QString& program)
{
    SandboxedCommand command;
    command.program = program;
    // UTF-8 text, each paragraph on one line. The mapping files are found through ANTIWORDHOME,
    // so no home folder is needed.
    command.arguments = {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0")};
    command.inputName = QStringLiteral("document.doc");
    command.environment = {{QStringLiteral("ANTIWORDHOME"), QStringLiteral("/usr/share/antiword")}};
    return command;
}

// The first line antiword gave on its standard error, which says what it disliked.
QString complaint(const SandboxedCommand::Result& result)
{
    for (const QString& line : QString::fromUtf8(result.errorOutput).split(QLatin1Char('\n'))) {
        // Blank lines are passed over, and the cut to 200 characters keeps one long line from
        // swamping the message. When nothing but blanks came, the exit code is the clue left.
        if (!line.trimmed().isEmpty())
            return line.trimmed().left(200);
    }
    return QStringLiteral("it ended with code %1").arg(result.exitCode);
}

// Takes the command as well as the result because the messages quote the limits of this run: with
// 1200 ms left until the deadline, the time-out message says 1200 ms. The last message is for a
// program that ran to its end and still did not succeed.
QString failure(const SandboxedCommand& command, const SandboxedCommand::Result& result)
{
    switch (result.outcome) {
    case SandboxedCommand::Outcome::notStarted:
        return QStringLiteral("antiword could not be started: %1").arg(result.reason);
    case SandboxedCommand::Outcome::timedOut:
        return QStringLiteral("antiword took more than %1 ms over the Word 97-2004 document")
            .arg(command.limits.timeoutMilliseconds);
    case SandboxedCommand::Outcome::outputTooLarge:
        return QStringLiteral("The Word 97-2004 document's text holds more than %1 bytes").arg(command.limits.maximumOutputSize);
    case SandboxedCommand::Outcome::crashed:
        return QStringLiteral("antiword stopped before it had read the Word 97-2004 document");
    case SandboxedCommand::Outcome::finished:
        break;
    }
    return QStringLiteral("antiword could not read the Word 97-2004 document: %1").arg(complaint(result));
}

// antiword puts an empty line before the text and may end it with more.
QString trimmedLineFeeds(QString text)
{
    // "\n\nOne\n\nTwo\n" becomes "One\n\nTwo": line feeds inside the text stay. In a text of line
    // feeds alone `start` reaches the end, the second loop stops at once, and the result is empty.
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char('\n'))
        ++start;
    qsizetype end = text.size();
    while (end > start && text[end - 1] == QLatin1Char('\n'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool BinaryWordReader::looksLikeBinaryWord(const QByteArray& data)
{
    // The literal holds no zero byte, so all eight bytes are compared, and shorter data gives
    // false. Other compound files begin the same way, so a match does not prove that the data is a
    // Word document.
    return data.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

QString BinaryWordReader::antiwordPath()
{
    return SandboxedCommand::systemProgram(QStringLiteral("antiword"));
}

std::optional<AttributedString> BinaryWordReader::read(const QByteArray& data, QString& error, QDeadlineTimer deadline)
{
    return readWith(antiwordPath(), data, error, deadline);
}

std::optional<AttributedString> BinaryWordReader::readWith(const QString& antiword, const QByteArray& data,
                                                           QString& error, QDeadlineTimer deadline)
{
    if (antiword.isEmpty()) {
        error = QStringLiteral("Word 97-2004 documents cannot be read without antiword; save the document as .docx, .odt or .rtf");
        return std::nullopt;
    }
    SandboxedCommand command = antiwordCommand(antiword);
    // A deadline without end must be told apart first: its remainingTime() is -1, which the test
    // below would take for time run out.
    if (!deadline.isForever()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            error = QStringLiteral("No time was left to read the Word 97-2004 document");
            return std::nullopt;
        }
        // The smaller limit wins: 60000 ms left keeps a limit of 5000, while 1200 ms left lowers
        // it to 1200. The minimum is taken in 64 bits and cannot exceed the limit already set, so
        // the cast to int loses nothing.
        command.limits.timeoutMilliseconds = int(std::min<qint64>(command.limits.timeoutMilliseconds, left));
    }
    const SandboxedCommand::Result result = command.run(data);
    // Output from a failed run is discarded, so a caller does not get part of a document as if it
    // were the whole.
    if (!result.succeeded()) {
        error = failure(command, result);
        return std::nullopt;
    }
    return AttributedString(trimmedLineFeeds(QString::fromUtf8(result.output)));
}

} // namespace tdr
