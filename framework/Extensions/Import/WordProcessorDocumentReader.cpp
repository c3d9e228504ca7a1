/*
 * Tells a document's format from its bytes and hands it to the matching reader. RTF and zip
 * signatures are tried before binary Word, and a zip archive is opened once and then asked whether
 * it is a Word or an OpenDocument text. Each path that recognises no format leaves a reason in the
 * error string.
 */
#include "Extensions/Import/WordProcessorDocumentReader.h"

#include "Extensions/Import/BinaryWordReader.h"
#include "Extensions/Import/DocxReader.h"
#include "Extensions/Import/OdtReader.h"
#include "Extensions/Import/ZipArchiveReader.h"
#include "Extensions/RTF/RTFReader.h"

namespace tdr {

namespace {

bool looksLikeRTF(const QByteArray& data)
{
    // Trimming lets white space stand before the signature; the reader still gets the untrimmed
    // data.
    return data.trimmed().startsWith("{\\rtf");
}

bool looksLikeZip(const QByteArray& data)
{
    // The second signature is the end-of-directory record, with which an archive without entries
    // begins.
    return data.startsWith("PK\x03\x04") || data.startsWith("PK\x05\x06");
}

std::optional<AttributedString> readArchive(const QByteArray& data, QString& error)
{
    const std::unique_ptr<ZipArchiveReader> archive = ZipArchiveReader::open(data, error);
    if (!archive)
        return std::nullopt;
    if (DocxReader::isDocx(*archive))
        return DocxReader::read(*archive, error);
    if (OdtReader::isOdt(*archive))
        return OdtReader::read(*archive, error);
    error = QStringLiteral("The archive is neither a Word nor an OpenDocument text document");
    return std::nullopt;
}

} // namespace

std::optional<AttributedString> WordProcessorDocumentReader::read(const QByteArray& data, QString& error,
                                                                  QDeadlineTimer deadline)
{
    if (looksLikeRTF(data)) {
        // This reader reports no reason of its own, so one is supplied here.
        std::optional<AttributedString> text = RTFReader::read(data);
        if (!text)
            error = QStringLiteral("The RTF document cannot be read");
        return text;
    }
    if (looksLikeZip(data))
        return readArchive(data, error);
    if (BinaryWordReader::looksLikeBinaryWord(data))
        return BinaryWordReader::read(data, error, deadline);
    error = QStringLiteral("The document's format is not recognised");
    return std::nullopt;
}

} // namespace tdr
