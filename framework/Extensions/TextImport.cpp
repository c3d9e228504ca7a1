/*
 * Turns a file into attributed text by choosing a reader from the path's extension. Apart from the
 * package reader, which is given the path itself, the readers load the whole file through
 * readWholeFile and then parse or decode the bytes. Helpers below the readers pass the reason for
 * a failure up in an error string, and the readers log it and return nullopt.
 */
#include "Extensions/TextImport.h"

#include "Extensions/FileReading.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/Import/WordProcessorDocumentReader.h"
#include "Extensions/RTF/RTFDReader.h"
#include "Extensions/RTF/RTFReader.h"
#include "Extensions/SimpleLogger.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace tdr {

namespace {

// The last path component's extension, lower-cased: the text after its last dot, unless that dot
// leads the name or ends it.
QString lowerCasedExtension(const QString& path)
{
    // Trailing slashes go first, since a folder's path may end in one: "notes.rtfd/" must still
    // give "rtfd". The size check keeps a bare "/" from being emptied.
    QString name = path;
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    qsizetype leadingDots = 0;
    while (leadingDots < name.size() && name[leadingDots] == QLatin1Char('.'))
        ++leadingDots;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // ".rtf" has one leading dot and its last dot at 0, so it has no extension; "..a.RTF" has two
    // and its last dot at 3, giving "rtf". A name without a dot has -1 here and stops too.
    if (dot < leadingDots || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1).toLower();
}

// Sets `error` only when it returns nothing; after a successful read the caller's string is
// unchanged.
std::optional<QByteArray> readWholeFile(const QString& path, QString& error)
{
    QString reason;
    std::optional<QByteArray> data = readRegularFile(path, reason, maximumImportedTextFileBytes);
    if (!data)
        error = QStringLiteral("The file \"%1\" could not be read: %2").arg(path, reason);
    return data;
}

std::optional<AttributedString> readRichText(const QString& path)
{
    QString error;
    const std::optional<QByteArray> data = readWholeFile(path, error);
    if (!data) {
        logger.error(QStringLiteral("Could not get data for rtf file: ") + error);
        return std::nullopt;
    }
    return RTFReader::read(*data);
}

std::optional<AttributedString> readRichTextPackage(const QString& path)
{
    // A package is a folder, but whatever exists at the path is handed to the reader.
    if (!QFileInfo::exists(path)) {
        logger.error(QStringLiteral("Could not get file wrapper for rtfd file: ")
                     + QStringLiteral("The file \"%1\" could not be opened: No such file or directory").arg(path));
        return std::nullopt;
    }
    return RTFDReader::read(path);
}

std::optional<AttributedString> readWordProcessorDocument(const QString& path, QDeadlineTimer deadline)
{
    QString error;
    const std::optional<QByteArray> data = readWholeFile(path, error);
    if (!data) {
        logger.error(QStringLiteral("Could not get data for doc/docx/odt file: ") + error);
        return std::nullopt;
    }
    // `error` is still empty after the successful read, so it can be reused for the reader's own
    // reason.
    std::optional<AttributedString> text = WordProcessorDocumentReader::read(*data, error, deadline);
    if (!text)
        logger.error(QStringLiteral("Could not initialise attributed string: ") + error);
    return text;
}

std::optional<QString> decodeUTF8(const QByteArray& data, const QString& path, QString& error)
{
    // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
    // would hold it back, waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        error = QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path);
        return std::nullopt;
    }
    return text;
}

std::optional<QString> decodeASCII(const QByteArray& data, const QString& path, QString& error)
{
    // The cast matters where char is signed: byte 0xE9 would be negative there and pass as less
    // than 0x7F.
    if (std::any_of(data.begin(), data.end(), [](char byte) { return uchar(byte) > 0x7F; })) {
        error = QStringLiteral("The file \"%1\" is not ASCII text").arg(path);
        return std::nullopt;
    }
    return QString::fromLatin1(data);
}

std::optional<AttributedString> readPlainText(const QString& path)
{
    QString readError;
    const std::optional<QByteArray> data = readWholeFile(path, readError);
    // Both start as the read error, so when there is no data to decode, each of the two log lines
    // below still gives the reason. Once there is data, each decoder that fails replaces its own.
    QString utf8Error = readError;
    QString asciiError = readError;
    if (data) {
        if (std::optional<QString> text = decodeUTF8(*data, path, utf8Error))
            return AttributedString(*text);
        if (std::optional<QString> text = decodeASCII(*data, path, asciiError))
            return AttributedString(*text);
    }
    logger.error(QStringLiteral("Could not get utf8 or ASCII data for text file: ASCII error ") + asciiError);
    logger.error(QStringLiteral("Could not get utf8 or ASCII data for text file: utf8 error ") + utf8Error);
    return std::nullopt;
}

} // namespace

std::optional<AttributedString> attributedStringWithFile(const QString& path, QDeadlineTimer deadline)
{
    const QString extension = lowerCasedExtension(path);
    if (extension == QLatin1String("rtf"))
        return readRichText(path);
    if (extension == QLatin1String("rtfd"))
        return readRichTextPackage(path);
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx") || extension == QLatin1String("odt"))
        return readWordProcessorDocument(path, deadline);
    return readPlainText(path);
}

} // namespace tdr
