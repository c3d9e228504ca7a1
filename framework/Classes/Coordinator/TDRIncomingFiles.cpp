#include "Classes/Coordinator/TDRIncomingFiles.h"

#include "Extensions/ImageUtilities.h"
#include "Platform/TDRLocalize.h"

#include <QFileInfo>

namespace tdr {

namespace {

QString localized(const char* english)
{
    return TDRLocalize::string(QString::fromLatin1(english));
}

// A symbolic link stands for an alias (isAlias): its final target when that exists, else the
// link itself. One look at the file for all that is asked of it after.
QFileInfo resolved(const QString& path)
{
    QFileInfo info(path);
    if (!info.isSymLink() || !info.exists())
        return info;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info : QFileInfo(target);
}

} // namespace

TDRIncomingFiles::TDRIncomingFiles(Use use, const QStringList& textExtensions)
    : m_use(use), m_textExtensions(textExtensions), m_pictureTypes(NSImage::contentTypes()),
      m_reasons{.notFound = localized("it could not be found"),
                .folder = localized("it is a folder"),
                .notRegular = localized("it is not a regular file"),
                .neither = localized("it is neither a picture nor a text document")}
{
    if (m_use == Use::drop)
        m_pictureTypes.removeIf([](const QMimeType& type) { return type.name() == QLatin1StringView("image/svg+xml"); });
}

IncomingFile TDRIncomingFiles::check(const QString& path) const
{
    const QFileInfo info = resolved(path);
    IncomingFile file{.readPath = info.filePath()};
    const QString extension = info.suffix();
    const bool textByName = m_textExtensions.contains(extension, Qt::CaseInsensitive);
    const bool regular = info.isFile();
    if (info.isDir() && textByName && extension.compare(QLatin1StringView("rtfd"), Qt::CaseInsensitive) == 0) {
        file.kind = IncomingFile::Kind::text;
        return file;
    }
    // Anything but a regular file is known by its name alone: looking inside could block, and
    // asking the file system again costs a drop of many files.
    QMimeType type;
    if (regular)
        type = m_database.mimeTypeForFile(info);
    else if (const QList<QMimeType> byName = m_database.mimeTypesForFileName(info.fileName()); !byName.isEmpty())
        type = byName.front();
    if (m_pictureTypes.contains(type))
        file.kind = IncomingFile::Kind::picture;
    else if (textByName || (m_use == Use::paste && regular && type.inherits(QStringLiteral("text/plain"))))
        file.kind = IncomingFile::Kind::text;
    if (!regular)
        file.reason = !info.exists() ? m_reasons.notFound : info.isDir() ? m_reasons.folder : m_reasons.notRegular;
    else if (file.kind == IncomingFile::Kind::other)
        file.reason = m_reasons.neither;
    return file;
}

} // namespace tdr
