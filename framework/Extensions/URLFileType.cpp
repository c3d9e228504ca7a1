#include "Extensions/URLFileType.h"

#include <QMimeDatabase>
#include <QUrl>

namespace tdr {

namespace {
// The root of every kind of file content; folders and other non-data kinds are outside it.
const QString dataTypeName = QStringLiteral("application/octet-stream");

bool isDataType(const QMimeType& type)
{
    return type.isValid() && type.inherits(dataTypeName);
}

QString pathExtension(const QUrl& url)
{
    const QString name = url.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}
} // namespace

QString mimeType(const QUrl& url)
{
    const QString extension = pathExtension(url);
    if (extension.isEmpty())
        return dataTypeName;
    // A stand-in base name, so only the extension's globs can match.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension,
                                                           QMimeDatabase::MatchExtension);
    if (type.isDefault() || !isDataType(type))
        return dataTypeName;
    return type.name();
}

bool conforms(const QUrl& url, const QMimeType& type)
{
    const QMimeType fileType = QMimeDatabase().mimeTypeForName(mimeType(url));
    if (!isDataType(fileType) || !type.isValid())
        return false;
    return fileType.inherits(type.name());
}

bool conformsToOneOf(const QUrl& url, const QList<QMimeType>& types)
{
    for (const QMimeType& type : types) {
        if (conforms(url, type))
            return true;
    }
    return false;
}

} // namespace tdr
