#include "Extensions/RTF/RTFDReader.h"

#include "Extensions/RTF/RTFReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tdr {

std::optional<AttributedString> RTFDReader::read(const QString& packagePath)
{
    if (!QFileInfo(packagePath).isDir())
        return std::nullopt;
    QFile text(QDir(packagePath).filePath(QStringLiteral("TXT.rtf")));
    if (!text.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RTFReader::read(text.readAll());
}

} // namespace tdr
