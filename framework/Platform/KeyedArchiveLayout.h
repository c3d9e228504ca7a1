#pragma once
// The names and shapes of our keyed archive's bytes, shared by its writer and its reader; the
// layout itself is described in KeyedArchive.h.
#include <QCborMap>
#include <QCborValue>
#include <QString>

namespace tdr::keyed_archive_layout {

inline const QString archiverKey = QStringLiteral("archiver");
inline const QString archiverName = QStringLiteral("TandKit");
inline const QString versionKey = QStringLiteral("version");
inline const QString rootKey = QStringLiteral("root");
inline const QString classKey = QStringLiteral("class");
inline const QString fieldsKey = QStringLiteral("fields");
inline constexpr qint64 archiveVersion = 1;

// An object is a map of exactly its class name and its fields.
inline bool isObject(const QCborValue& value)
{
    if (!value.isMap())
        return false;
    const QCborMap map = value.toMap();
    return map.size() == 2 && map.value(classKey).isString() && map.value(fieldsKey).isMap();
}

} // namespace tdr::keyed_archive_layout
