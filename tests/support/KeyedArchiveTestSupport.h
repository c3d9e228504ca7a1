#pragma once
// Editing keyed archive bytes directly, for tests of what decoders make of damaged archives.
#include <QByteArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>

namespace tdrtest {

// The archive with one field of its root object replaced, or removed when `value` is undefined.
inline QByteArray archiveWithField(const QByteArray& data, const QString& key, const QCborValue& value)
{
    const QCborValue archive = QCborValue::fromCbor(data);
    QCborMap envelope = archive.taggedValue().toMap();
    QCborMap root = envelope.value(QStringLiteral("root")).toMap();
    QCborMap fields = root.value(QStringLiteral("fields")).toMap();
    if (value.isUndefined())
        fields.remove(key);
    else
        fields.insert(key, value);
    root.insert(QStringLiteral("fields"), fields);
    envelope.insert(QStringLiteral("root"), root);
    return QCborValue(archive.tag(), envelope).toCbor();
}

// The fields of the archive's root object.
inline QCborMap rootFields(const QByteArray& data)
{
    const QCborMap envelope = QCborValue::fromCbor(data).taggedValue().toMap();
    return envelope.value(QStringLiteral("root")).toMap().value(QStringLiteral("fields")).toMap();
}

} // namespace tdrtest
