#pragma once
// Reading the members of our JSON records the way a strict keyed decoder does: a required key
// must be there and hold a value of the asked kind, else DecodingError is raised with the
// decoder's own wording. Shared by every record's JSON form.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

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

} // namespace tdr::json
