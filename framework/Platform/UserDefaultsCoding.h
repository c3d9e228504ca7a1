#pragma once
// How UserDefaults keeps the kind of a value in Qt's INI settings files, which store flags and
// numbers as bare text and hand them back as text; and the platform's conversions of the typed
// reads.
//
// File form, chosen so the file stays readable and hand edits behave:
//   flag             "true" / "false"
//   whole number     its decimal text ("-12")
//   floating point   its shortest exact text with a decimal point or exponent ("12.0", "0.8",
//                    "1e+20", "-0.0", "nan", "inf")
//   text             as it is, unless it would read back as one of the above or begins with
//                    "@Text(": then wrapped as "@Text(" + text + ")"
//   bytes            Qt's own form, @ByteArray(...), which keeps them bytes
// Only canonical forms read as flags or numbers: "0.80", "007" or " 1" read back as texts.
#include <QString>
#include <QVariant>

#include <optional>

namespace tdr::UserDefaultsCoding {

// Whether the store keeps the value with its kind: a flag, integer, floating-point number, text or
// bytes. (Qt's INI form turns lists back into texts and loses their elements' kinds.)
bool isStorable(const QVariant& value);

// The value as handed to QSettings, and back.
QVariant storedForm(const QVariant& value);
QVariant valueFromStoredForm(const QVariant& stored);

// The typed reads' conversions of a value of any kind (UserDefaults documents them).
bool boolValue(const QVariant& value);
qint64 integerValue(const QVariant& value);
double doubleValue(const QVariant& value);
std::optional<QString> stringValue(const QVariant& value);

// A value's text in a debugging listing: texts as they are, numbers in their shortest form, flags
// as "true" or "false", bytes as "{length = 3, bytes = 0x0a0b0c}".
QString description(const QVariant& value);

} // namespace tdr::UserDefaultsCoding
