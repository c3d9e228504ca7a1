/*
 * Reads the text of an RTFD package from a folder on disk or from a file wrapper in memory,
 * handing the bytes of "TXT.rtf" to RTFReader in both cases. The disk form checks the resolved
 * path before it opens the file and returns the text alone. The in-memory form also collects the
 * attachment names the reader reports and matches them to the package's files.
 */
#include "Extensions/RTF/RTFDReader.h"

#include "Extensions/FileReading.h"
#include "Extensions/ImportLimits.h"
#include "Extensions/RTF/RTFReader.h"
#include "Platform/FileWrapper.h"

#include <QDir>
#include <QFileInfo>

namespace tdr {

std::optional<AttributedString> RTFDReader::read(const QString& packagePath)
{
    if (!QFileInfo(packagePath).isDir())
        return std::nullopt;
    // Through links only to a file of the package itself: a link may not bring in another file.
    const QString package = QFileInfo(packagePath).canonicalFilePath();
    const QString textPath = QFileInfo(QDir(packagePath).filePath(QStringLiteral("TXT.rtf"))).canonicalFilePath();
    // The slash keeps a sibling such as "a.rtfd2" from passing as part of "a.rtfd". A missing text
    // file has an empty canonical path and fails here as well.
    if (package.isEmpty() || !textPath.startsWith(package + QLatin1Char('/')))
        return std::nullopt;
    QString reason;
    const std::optional<QByteArray> text = readRegularFile(textPath, reason, maximumImportedTextFileBytes);
    if (!text)
        return std::nullopt;
    return RTFReader::read(*text);
}

std::optional<RTFDReader::Contents> RTFDReader::read(const FileWrapper& package)
{
    if (!package.isDirectory())
        return std::nullopt;
    const FileWrapper* text = package.fileWrapper(QStringLiteral("TXT.rtf"));
    if (!text || !text->isRegularFile())
        return std::nullopt;
    std::vector<RTFReader::AttachmentName> names;
    std::optional<AttributedString> string = RTFReader::read(text->regularFileContents(), &names);
    if (!string)
        return std::nullopt;
    Contents contents{std::move(*string), {}};
    for (const RTFReader::AttachmentName& named : names) {
        // Only a file of the package itself: a name is never followed out of it.
        const FileWrapper* file = named.name == QLatin1StringView("TXT.rtf") ? nullptr : package.fileWrapper(named.name);
        if (!file)
            continue;
        // The copy can take the name used in the text without renaming the package's own wrapper.
        auto attachment = std::make_shared<FileWrapper>(*file);
        attachment->setPreferredFilename(named.name);
        contents.attachments.emplace(named.location, std::move(attachment));
    }
    return contents;
}

} // namespace tdr
