#pragma once
// The text forms of values in the older XML files the application's helpers read and write
// (writers and readers by value kind). They are not the framework's value text forms
// (Extensions/ValueTextForms.h), whose rules differ: colours here are three parts split at single
// spaces, Booleans "Yes"/"No" read true only for "YES" in any case, numbers go through 32-bit
// floats and the "%f" text of HXNumberText.h, and runs of numbers are joined by ", ".
//
// Numbers are written and read in the C locale whatever the process's locale. Malformed text
// reads as the fallback of its kind; nothing logs or raises. Thread safe.
#include "Platform/NSRange.h"

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <vector>

namespace tdr {

class Color;
class IndexSet;

// Red, green and blue of the colour in plain RGB, each by HXStringFromFloat, joined by single
// spaces; the empty text for no colour or a pattern.
QString HXXMLStringValueFromColor(const std::optional<Color>& color);
// Exactly three parts split at single spaces: the plain RGB colour of their float values with
// alpha 1; none for anything else.
std::optional<Color> HXColorFromXMLStringValue(const QString& text);

// "yyyy-MM-dd HH:mm:ss +hhmm" in local time; the empty text for no date.
QString HXXMLStringValueFromDate(const std::optional<QDateTime>& date);
// The date of that form; the current date and time for empty or unreadable text.
QDateTime HXDateFromXMLStringValue(const QString& text);

// A URL's absolute text; a text is made a URL first. The empty text for no value, a text that is
// no URL, or a value of another kind.
QString HXXMLStringValueFromURL(const QVariant& value);
// None for the empty text or text that is no URL.
std::optional<QUrl> HXURLFromXMLStringValue(const QString& text);

// "location,length"; "0,0" when either is negative.
QString HXXMLStringValueFromRange(NSRange range);
// Exactly two comma-separated integers (read as HXIntegerFromXMLStringValue reads); a negative
// location gives (0, 0), a negative length 0; anything else (0, 0).
NSRange HXRangeFromXMLStringValue(const QString& text);

// x and y (width and height) as 32-bit floats by HXStringFromFloat, joined by ",".
QString HXXMLStringValueFromPoint(QPointF point);
QString HXXMLStringValueFromSize(QSizeF size);
// Exactly two comma-separated parts: their float values; otherwise zero.
QPointF HXPointFromXMLStringValue(const QString& text);
QSizeF HXSizeFromXMLStringValue(const QString& text);

// "Yes" or "No"; true only for "YES" in any letter case.
QString HXXMLStringValueFromBool(bool value);
bool HXBoolFromXMLStringValue(const QString& text);

// The value made a 32-bit float, by HXStringFromFloat; read back as a 32-bit float (0 when empty).
QString HXXMLStringValueFromFloat(double value);
double HXFloatFromXMLStringValue(const QString& text);

// "%li"; the unsigned writer writes the signed form of the same bits.
QString HXXMLStringValueFromInteger(qint64 value);
QString HXXMLStringValueFromUnsigned(quint64 value);
// The integer at the start of the text (after white space, with an optional sign, as far as
// digits go, saturating at the 64-bit limits); 0 when there is none.
qint64 HXIntegerFromXMLStringValue(const QString& text);
quint64 HXUnsignedFromXMLStringValue(const QString& text);

// By HXStringFromDouble; read back as a double (0 when empty or unreadable).
QString HXXMLStringValueFromDouble(double value);
double HXDoubleFromXMLStringValue(const QString& text);

// Runs text: values that follow each other by one make a run "first-last", a lone value its
// number, joined by ", ": {1, 2, 3, 5} is "1-3, 5", the array 1, 2, 3, 7, 5, 6 is "1-3, 7, 5-6".
// No set gives the empty text.
QString HXXMLStringValueFromIndexes(const std::optional<IndexSet>& indexes);
QString HXXMLStringValueFromArrayOfIndexes(const std::vector<qint64>& indexes);
// Reading splits at ", "; an item with "-" adds the values from the integer before its first "-"
// to the integer after it when the first is not larger; another item adds its integer (integers
// are read from the start of each piece, 0 when there is none).
IndexSet HXIndexesFromXMLStringValue(const QString& text);
// The same in text order, duplicates kept; at most maximumIndexArrayCount values, since the runs
// of a short text can name billions.
inline constexpr qsizetype maximumIndexArrayCount = qsizetype(1) << 24;
std::vector<qint64> HXArrayOfIndexesFromStringValue(const QString& text);

} // namespace tdr
