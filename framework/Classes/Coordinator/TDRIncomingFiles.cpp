#include "Classes/Coordinator/TDRIncomingFiles.h"

#include "Extensions/ApplicationSupport.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/TDRLocalize.h"

#include <QFileInfo>

namespace tdr {

namespace {

QString localized(const char* english)
{
    return TDRLocalize::string(QString::fromLatin1(english));
}

QString notRegularFileReason(const QFileInfo& info)
{
    if (!info.exists())
        return localized("it could not be found");
    if (info.isDir())
        return localized("it is a folder");
    return localized("it is not a regular file");
}

// A symbolic link stands for an alias: its final target when that exists, else the path itself.
QString resolvedPath(const QString& path)
{
    if (!isAlias(path))
        return path;
    const QString target = QFileInfo(path).canonicalFilePath();
    return !target.isEmpty() && QFileInfo::exists(target) ? target : path;
}

} // namespace

TDRIncomingFiles::TDRIncomingFiles(Use use, const QStringList& textExtensions)
    : m_use(use), m_textExtensions(textExtensions), m_pictureTypes(NSImage::contentTypes())
{
    if (m_use == Use::drop)
        m_pictureTypes.removeIf([](const QMimeType& type) { return type.name() == QLatin1StringView("image/svg+xml"); });
}

IncomingFile TDRIncomingFiles::check(const QString& path) const
{
    IncomingFile file{.readPath = resolvedPath(path)};
    const QFileInfo info(file.readPath);
    const QString extension = info.suffix();
    const bool textByName = m_textExtensions.contains(extension, Qt::CaseInsensitive);
    const bool regular = info.isFile();
    if (info.isDir() && textByName && extension.compare(QLatin1StringView("rtfd"), Qt::CaseInsensitive) == 0) {
        file.kind = IncomingFile::Kind::text;
        return file;
    }
    // Anything but a regular file is known by its name alone: looking inside could block.
    const QMimeType type =
        m_database.mimeTypeForFile(file.readPath, regular ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
    if (m_pictureTypes.contains(type))
        file.kind = IncomingFile::Kind::picture;
    else if (textByName || (m_use == Use::paste && regular && type.inherits(QStringLiteral("text/plain"))))
        file.kind = IncomingFile::Kind::text;
    if (!regular)
        file.reason = notRegularFileReason(info);
    else if (file.kind == IncomingFile::Kind::other)
        file.reason = localized("it is neither a picture nor a text document");
    return file;
}

} // namespace tdr
