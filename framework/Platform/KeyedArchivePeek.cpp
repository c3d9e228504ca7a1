// A look into an archive's bytes without building it: a streaming CBOR reader walks from the
// envelope to the root object's fields and reads an array's length from its header.
#include "Platform/KeyedArchive.h"

#include "Platform/KeyedArchiveLayout.h"

#include <QCborStreamReader>

namespace tdr {

using namespace keyed_archive_layout;

namespace {

// The text of the string at the reader, which moves past it; none for anything else.
std::optional<QString> readText(QCborStreamReader& reader)
{
    if (!reader.isString()) {
        reader.next();
        return std::nullopt;
    }
    QString text;
    QCborStreamReader::StringResult<QString> piece = reader.readString();
    while (piece.status == QCborStreamReader::Ok) {
        text += piece.data;
        piece = reader.readString();
    }
    if (piece.status == QCborStreamReader::Error)
        return std::nullopt;
    return text;
}

// Enters the map at the reader and stops at the value under `key`; false, with the reader
// anywhere, when the value is no map or has no such key.
bool enterMapValue(QCborStreamReader& reader, const QString& key)
{
    if (!reader.isMap() || !reader.enterContainer())
        return false;
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        if (readText(reader) == key)
            return reader.lastError() == QCborError::NoError;
        reader.next();
    }
    return false;
}

} // namespace

std::optional<qsizetype> KeyedUnarchiver::rootFieldArrayLength(const QByteArray& data, const QString& key)
{
    QCborStreamReader reader(data);
    if (!reader.isTag() || reader.toTag() != QCborTag(QCborKnownTags::Signature) || !reader.next())
        return std::nullopt;
    if (!enterMapValue(reader, rootKey) || !enterMapValue(reader, fieldsKey) || !enterMapValue(reader, key))
        return std::nullopt;
    if (!reader.isArray())
        return std::nullopt;
    if (reader.isLengthKnown())
        return qsizetype(std::min<quint64>(reader.length(), quint64(std::numeric_limits<qsizetype>::max())));
    // An array of unknown length is counted element by element.
    if (!reader.enterContainer())
        return std::nullopt;
    qsizetype count = 0;
    while (reader.lastError() == QCborError::NoError && reader.hasNext() && reader.next())
        ++count;
    return count;
}

} // namespace tdr
