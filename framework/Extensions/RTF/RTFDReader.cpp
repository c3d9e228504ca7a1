#include "Extensions/RTF/RTFDReader.h"

#include "Extensions/FileReading.h"
#include "Extensions/RTF/RTFReader.h"

#include <QDir>
#include <QFileInfo>

namespace tdr {

std::optional<AttributedString> RTFDReader::read(const QString& packagePath)
{
    if (!QFileInfo(packagePath).isDir())
        return std::nullopt;
    QString reason;
    const std::optional<QByteArray> text = readRegularFile(QDir(packagePath).filePath(QStringLiteral("TXT.rtf")), reason);
    if (!text)
        return std::nullopt;
    return RTFReader::read(*text);
}

} // namespace tdr
