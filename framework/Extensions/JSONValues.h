#pragma once
// Typed reading of the members of our JSON records, shared by their coded forms. Each reader
// raises DecodingError (typeMismatch, valueNotFound, keyNotFound or dataCorrupted) with the key in
// its description; a strict record lets it pass, a lenient one catches it per member.
#include "Platform/NSTextAlignment.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace tdr {

enum class NoteBorderStyle : std::int64_t;

// "a Boolean", "a number", "a string", "an array", "an object" or "null", for messages.
QString kindOf(const QJsonValue& value);

[[noreturn]] void throwMismatch(const char* wanted, const QJsonValue& found, const char* key);
[[noreturn]] void throwCorrupted(const QString& description);

// The value as an object; `what` names the record in the message.
QJsonObject objectValue(const QJsonValue& value, const char* what);

bool boolFrom(const QJsonValue& value, const char* key);
QString stringFrom(const QJsonValue& value, const char* key);
double doubleFrom(const QJsonValue& value, const char* key);
// A whole number within the 64-bit range; 2.0 is one, 2.5 is not.
qint64 integerFrom(const QJsonValue& value, const char* key);
// A list of width then height, as sizes are coded.
QSizeF sizeFrom(const QJsonValue& value, const char* key);
// A list of x then y, as points are coded.
QPointF pointFrom(const QJsonValue& value, const char* key);
// Only the 36-character form; the nil UUID is a UUID too.
QUuid uuidFrom(const QJsonValue& value, const char* key);
// Any integer that fits the platform integer, kept unchanged, 0 to 4 or not.
NSTextAlignment alignmentFrom(const QJsonValue& value, const char* key);
// The numbers of the border styles (0 to 4) only.
NoteBorderStyle borderStyleFrom(const QJsonValue& value, const char* key);

// The value under a key that must be there (null counts as missing a value).
QJsonValue required(const QJsonObject& object, const char* key);

// A value that may be left out: a missing key and null both read as unset.
template <typename Read>
auto ifPresent(const QJsonObject& object, const char* key, Read read) -> std::optional<decltype(read(QJsonValue(), key))>
{
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return read(value, key);
}

} // namespace tdr
