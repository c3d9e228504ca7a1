#pragma once
// Reading the members of our JSON records the way a strict keyed decoder does: a required key
// must be there and hold a value of the asked kind, else DecodingError is raised with the
// decoder's own wording. Shared by every record's JSON form.
#include "Platform/NSTextAlignment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace tdr {
enum class NoteBorderStyle : std::int64_t;
}

namespace tdr::json {

// "a Boolean", "a number", "a string", "an array", "an object" or "null", for messages.
QString kindOf(const QJsonValue& value);

// Raise DecodingError: a value of another kind than wanted under the key, and a value of the
// right kind that cannot be used.
[[noreturn]] void mismatch(const char* wanted, const QJsonValue& found, const char* key);
[[noreturn]] void corrupted(const QString& description);

// The value under a key that must be there; null counts as missing a value.
QJsonValue required(const QJsonObject& object, const char* key);

// The value as an object; `what` names the record being read.
QJsonObject objectValue(const QJsonValue& value, const char* what);

// The value of a key as the kind asked for.
bool boolFrom(const QJsonValue& value, const char* key);
QString stringFrom(const QJsonValue& value, const char* key);
double doubleFrom(const QJsonValue& value, const char* key);
QJsonArray arrayFrom(const QJsonValue& value, const char* key);
// A whole number within the 64-bit range; 2.0 is one, 2.5 is not.
qint64 integerFrom(const QJsonValue& value, const char* key);
// The 36-character text form only; the nil UUID is a UUID too.
QUuid uuidFrom(const QJsonValue& value, const char* key);
// A list of width then height, as sizes are coded.
QSizeF sizeFrom(const QJsonValue& value, const char* key);
// A list of x then y, as points are coded.
QPointF pointFrom(const QJsonValue& value, const char* key);
// Any integer that fits the platform integer, kept as it is, a case of the enumeration or not.
NSTextAlignment alignmentFrom(const QJsonValue& value, const char* key);
// Binary data as the JSON coder writes it: Base64 text. Null counts as missing a value.
QByteArray dataFrom(const QJsonValue& value);

// The numbers of the border styles (0 to 4) only.
NoteBorderStyle borderStyleFrom(const QJsonValue& value, const char* key);

// A value that may be left out: a missing key and null both read as unset.
template <typename Read>
auto ifPresent(const QJsonObject& object, const char* key, Read read) -> std::optional<decltype(read(QJsonValue(), key))>
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return read(value, key);
}

} // namespace tdr::json
