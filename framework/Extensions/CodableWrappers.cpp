/*
 * Turns a wrapped value into Base64 text of its keyed archive and back. Both wrapper templates go
 * through the same two helpers, which throw on failure; the optional wrapper adds a form for none
 * when encoding and swallows every failure when decoding. The template bodies live here, so only
 * the types instantiated at the end can be used elsewhere.
 */
#include "Extensions/CodableWrappers.h"

#include "Extensions/Archivable.h"
#include "Extensions/JSONDecoding.h"
#include "Platform/AttributedString.h"
#include "Platform/Color.h"
#include "Platform/DecodingError.h"
#include "Platform/Image.h"

#include <QFont>
#include <QJsonObject>

namespace tdr {

namespace {

// The general template has no body, so a type without its own text below fails at link time.
template <typename T>
QString decodingFailureText();
template <>
QString decodingFailureText<Color>() { return QStringLiteral("Could not decode colour"); }
template <>
QString decodingFailureText<QFont>() { return QStringLiteral("Could not decode font"); }
template <>
QString decodingFailureText<Image>() { return QStringLiteral("Could not decode image"); }
template <>
QString decodingFailureText<AttributedString>() { return QStringLiteral("Could not decode NSAttributedString"); }

template <typename T>
QJsonValue archiveValue(const T& value)
{
    QString error;
    const std::optional<QByteArray> data = KeyedArchiver::archivedData(value, &error);
    if (!data)
        throw ArchiveError(error);
    return QString::fromLatin1(data->toBase64());
}

template <typename T>
T unarchiveValue(const QJsonValue& value)
{
    QString error;
    std::optional<T> object = KeyedUnarchiver::unarchivedObject<T>(json::dataFrom(value), &error);
    // The error text is tested before the object: a reported error means the archive was
    // unreadable, while no error and no object means it was read but held no value. Swapping the
    // tests would report both as DecodingError.
    if (!error.isEmpty())
        throw ArchiveError(error);
    if (!object)
        throw DecodingError(DecodingError::Kind::dataCorrupted, decodingFailureText<T>());
    // Moves the value out of the local optional, sparing a copy.
    return std::move(*object);
}

} // namespace

template <typename T>
QJsonValue CodableValue<T>::encode() const
{
    return archiveValue(m_wrappedValue);
}

template <typename T>
CodableValue<T> CodableValue<T>::decode(const QJsonValue& value)
{
    return CodableValue(unarchiveValue<T>(value));
}

template <typename T>
QJsonValue CodableOptionalValue<T>::encode() const
{
    if (!m_wrappedValue)
        return QJsonObject();
    return archiveValue(*m_wrappedValue);
}

template <typename T>
CodableOptionalValue<T> CodableOptionalValue<T>::decode(const QJsonValue& value) noexcept
{
    // The catch must take every exception, since one leaving a noexcept function ends the program.
    try {
        return CodableOptionalValue(unarchiveValue<T>(value));
    } catch (...) {
        return CodableOptionalValue();
    }
}

// A new wrapped type needs a line here and a failure text above; fonts have no optional form.
template class CodableValue<Color>;
template class CodableOptionalValue<Color>;
template class CodableValue<QFont>;
template class CodableValue<Image>;
template class CodableOptionalValue<Image>;
template class CodableValue<AttributedString>;
template class CodableOptionalValue<AttributedString>;

} // namespace tdr
