#pragma once
// XML property lists (the vocabulary dict, array, string, data, integer, real, true, false and
// date) to and from QVariant, through the XML layer, and on a pasteboard.
//
//   dict  <-> QVariantMap (keys are text)     array   <-> QVariantList
//   string <-> QString                         data    <-> QByteArray (Base64)
//   integer <-> qint64 (any integral number)   real    <-> double (finite only)
//   true/false <-> bool                        date    <-> QDateTime (UTC, ISO 8601)
//
// Reading is for data from other programs: the XML layer's limits hold (no DTD, no entities,
// 256 levels), non-finite reals and integers outside 64 bits are refused, and bytes that are not
// a property list give none with one error line naming the type and the reason.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace tdr {

class Pasteboard;

// The XML text of the value; none when it holds something a property list cannot.
std::optional<QByteArray> propertyListData(const QVariant& value);
// The value in the bytes; none, with the line "Could not read the property list for <type>:
// <reason>" logged, when they are not a property list.
std::optional<QVariant> propertyListFromData(const QByteArray& data, const QString& type);

// The pasteboard's property list for a type.
bool setPropertyList(Pasteboard& pasteboard, const QVariant& value, const QString& type);
std::optional<QVariant> propertyList(const Pasteboard& pasteboard, const QString& type);

} // namespace tdr
