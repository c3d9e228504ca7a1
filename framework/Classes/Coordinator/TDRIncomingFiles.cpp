#include "Classes/Coordinator/TDRIncomingFiles.h"

#include "Extensions/FileReading.h"
#include "Extensions/ImageUtilities.h"
#include "Extensions/ImportLimits.h"
#include "Platform/PictureBudget.h"
#include "Platform/TDRLocalize.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

// As much of a file's start as the type database looks at.
constexpr qint64 sniffedBytes = 16 * 1024;

} // namespace

// The kind the name alone gives: a type of ours among those its name may have decides (a second
// type that claims the same extension changes nothing), as does a name whose every type agrees.
// None when the name has no type, or its types disagree on whether it is text.
std::optional<IncomingFile::Kind> TDRIncomingFiles::kindByName(const QString& name) const
{
    const QList<QMimeType> candidates = m_database.mimeTypesForFileName(name);
    if (candidates.isEmpty())
        return std::nullopt;
    if (std::any_of(candidates.begin(), candidates.end(), [&](const QMimeType& type) { return m_pictureTypes.contains(type); }))
        return IncomingFile::Kind::picture;
    if (m_use == Use::drop)
        return IncomingFile::Kind::other;
    const auto textual = [](const QMimeType& type) { return type.inherits(QStringLiteral("text/plain")); };
    if (std::all_of(candidates.begin(), candidates.end(), textual))
        return IncomingFile::Kind::text;
    if (std::none_of(candidates.begin(), candidates.end(), textual))
        return IncomingFile::Kind::other;
    return std::nullopt;
}

// The kind its first bytes give, with its name, for a regular file its name does not decide. A
// file larger than anything its kind could be read as is not opened, and it is opened the one way
// outside files are (it could have become a pipe since it was looked at).
IncomingFile::Kind TDRIncomingFiles::kindByContents(const QString& path, const QString& name) const
{
    // A drop reads only pictures by what is in them; a paste text documents too.
    const qint64 bound = m_use == Use::drop ? pictureBudgetBytes : std::max(pictureBudgetBytes, maximumImportedTextFileBytes);
    QFile file;
    QString reason;
    const std::optional<OpenedFileStatus> opened = openRegularFile(file, path, reason, bound);
    if (!opened)
        return IncomingFile::Kind::other;
    const QByteArray start = file.read(std::min(sniffedBytes, opened->size));
    const QMimeType type = m_database.mimeTypeForFileNameAndData(name, start);
    if (m_pictureTypes.contains(type))
        return IncomingFile::Kind::picture;
    if (m_use == Use::paste && type.inherits(QStringLiteral("text/plain")))
        return IncomingFile::Kind::text;
    return IncomingFile::Kind::other;
}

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
    // The name decides wherever it can: looking inside costs a drop of many files, and anything
    // but a regular file could block or never end.
    if (textByName)
        file.kind = IncomingFile::Kind::text;
    else if (const std::optional<IncomingFile::Kind> byName = kindByName(info.fileName()))
        file.kind = *byName;
    else if (regular)
        file.kind = kindByContents(info.filePath(), info.fileName());
    if (!regular)
        file.reason = !info.exists() ? m_reasons.notFound : info.isDir() ? m_reasons.folder : m_reasons.notRegular;
    else if (file.kind == IncomingFile::Kind::other)
        file.reason = m_reasons.neither;
    return file;
}

} // namespace tdr
