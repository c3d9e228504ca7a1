#pragma once
// Coded forms of colours, fonts, pictures and attributed text inside our JSON records: one JSON
// value, the Base64 text of the value's keyed archive (Extensions/Archivable.h).
//
// The plain wrappers fail outward: decode() raises DecodingError when the JSON value is no Base64
// text (the coder's own complaint) or the archive holds no value ("Could not decode colour", …),
// and ArchiveError, unchanged, when the archive itself cannot be read; encode() raises
// ArchiveError when the value cannot be archived. The optional wrappers never fail to decode:
// anything unusable reads as none, silently. An optional wrapper holding none encodes as an empty
// JSON object, the value a coder records for a field that wrote nothing.
#include <QJsonValue>
#include <optional>
#include <utility>

class QFont;

namespace tdr {

class AttributedString;
class Color;
class Image;

template <typename T>
class CodableValue {
public:
    explicit CodableValue(T wrappedValue) : m_wrappedValue(std::move(wrappedValue)) {}

    const T& wrappedValue() const { return m_wrappedValue; }
    void setWrappedValue(T wrappedValue) { m_wrappedValue = std::move(wrappedValue); }

    QJsonValue encode() const;
    static CodableValue decode(const QJsonValue& value);

private:
    T m_wrappedValue;
};

template <typename T>
class CodableOptionalValue {
public:
    CodableOptionalValue() = default;
    explicit CodableOptionalValue(std::optional<T> wrappedValue) : m_wrappedValue(std::move(wrappedValue)) {}

    const std::optional<T>& wrappedValue() const { return m_wrappedValue; }
    void setWrappedValue(std::optional<T> wrappedValue) { m_wrappedValue = std::move(wrappedValue); }

    QJsonValue encode() const;
    static CodableOptionalValue decode(const QJsonValue& value) noexcept;

private:
    std::optional<T> m_wrappedValue;
};

using CodableColor = CodableValue<Color>;
using CodableOptionalColor = CodableOptionalValue<Color>;
using CodableFont = CodableValue<QFont>;
using CodableImage = CodableValue<Image>;
using CodableOptionalImage = CodableOptionalValue<Image>;
using CodableNSAttributedString = CodableValue<AttributedString>;
using CodableOptionalNSAttributedString = CodableOptionalValue<AttributedString>;

} // namespace tdr
