/*
 * Turns a formatting run into its JSON object and back, and its styles into texts and back.
 * Encoding cannot fail here, while decoding reads styles, link and range in that order, and the
 * first bad member throws through fail, so a caller never receives a half-read run. Both
 * directions use the same three keys and the same style texts, so what one writes the other looks
 * for.
 */
#include "Classes/Models/TDRNoteAttributeRun.h"

#include "Extensions/ValueTextForms.h"
#include "Platform/DecodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <array>
#include <cmath>

namespace tdr {

namespace {

// The list that noteStyleFromRawValue searches. A style added to the enumeration and to rawValue
// but not here would be written by encode and then refused by decode.
constexpr std::array<TDRNoteStyle, 4> allStyles = {TDRNoteStyle::underline, TDRNoteStyle::strikethrough,
                                                   TDRNoteStyle::bold, TDRNoteStyle::italic};

const QString stylesKey = QStringLiteral("styles");
const QString linkKey = QStringLiteral("link");
const QString rangeKey = QStringLiteral("range");

// Being noreturn, it lets the callers use an optional or iterator straight after the check that
// guards it.
[[noreturn]] void fail(DecodingError::Kind kind, const QString& description)
{
    throw DecodingError(kind, description);
}

// The member under `key`, none when absent or null.
std::optional<QJsonValue> optionalMember(const QJsonObject& object, const QString& key)
{
    // QJsonObject::value gives an undefined value for a missing key and a null value for a stored
    // null, so both have to be tested.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

// Looks the key up itself instead of through optionalMember, because absent and null raise
// different errors here. Order and repeats in the array are kept, and an empty array gives a run
// without styles.
std::vector<TDRNoteStyle> decodeStyles(const QJsonObject& object)
{
    const auto found = object.constFind(stylesKey);
    if (found == object.constEnd())
        fail(DecodingError::Kind::keyNotFound, QStringLiteral("No value associated with key \"styles\"."));
    if (found->isNull())
        fail(DecodingError::Kind::valueNotFound, QStringLiteral("Expected an array for key \"styles\" but found null."));
    if (!found->isArray())
        fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an array for key \"styles\"."));
    std::vector<TDRNoteStyle> styles;
    for (const QJsonValue element : found->toArray()) {
        if (!element.isString())
            fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected to decode String for TDRNote.Style"));
        const std::optional<TDRNoteStyle> style = noteStyleFromRawValue(element.toString());
        if (!style)
            fail(DecodingError::Kind::dataCorrupted,
                 QStringLiteral("Cannot initialize Style from invalid String value %1").arg(element.toString()));
        styles.push_back(*style);
    }
    return styles;
}

std::optional<QUrl> decodeLink(const QJsonObject& object)
{
    const std::optional<QJsonValue> value = optionalMember(object, linkKey);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected a string for key \"link\"."));
    std::optional<QUrl> url = fromString<QUrl>(value->toString());
    if (!url)
        fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Invalid URL string."));
    return url;
}

// Accepts whole numbers of either sign: 3 and 3.0 both give 3, -1 stays -1, and 2.5 is refused.
// Text, null and a missing element all fail the first test and are reported as missing.
qint64 rangeBound(const QJsonValue& value, const char* what)
{
    if (!value.isDouble())
        fail(DecodingError::Kind::dataCorrupted, QStringLiteral("Range %1 value missing").arg(QLatin1StringView(what)));
    // Whole numbers within 64 bits only; toInteger() is exact where toDouble() is not.
    const double number = value.toDouble();
    // The limit lies just below 2^63, about 9.223e18, so a number that passes always fits in
    // qint64.
    if (std::trunc(number) != number || !(std::abs(number) < 9.2e18))
        fail(DecodingError::Kind::dataCorrupted,
             QStringLiteral("Range %1 value does not fit in Int.").arg(QLatin1StringView(what)));
    return value.toInteger();
}

std::optional<NSRange> decodeRange(const QJsonObject& object)
{
    const std::optional<QJsonValue> value = optionalMember(object, rangeKey);
    if (!value)
        return std::nullopt;
    if (!value->isArray())
        fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an array for key \"range\"."));
    const QJsonArray pair = value->toArray();
    // QJsonArray::at gives an undefined value past the end, so [3] fails with "Range length value
    // missing" without a size check. Further elements are ignored: [3, 5, 9] gives location 3 and
    // length 5. Braces evaluate left to right, so a bad location is reported before a bad length.
    return NSRange{rangeBound(pair.at(0), "location"), rangeBound(pair.at(1), "length")};
}

} // namespace

QString rawValue(TDRNoteStyle style)
{
    switch (style) {
    case TDRNoteStyle::underline:
        return QStringLiteral("Underline");
    case TDRNoteStyle::strikethrough:
        return QStringLiteral("Strikethrough");
    case TDRNoteStyle::bold:
        return QStringLiteral("Bold");
    case TDRNoteStyle::italic:
        return QStringLiteral("Italic");
    }
    // Reached only by a number cast to the type that matches no enumerator.
    return QString();
}

std::optional<TDRNoteStyle> noteStyleFromRawValue(const QString& rawValueText)
{
    // Compares against rawValue itself, so the texts are spelled in one place. "Bold" matches at
    // the third entry, while "bold" runs through all four and gives none.
    for (TDRNoteStyle style : allStyles) {
        if (rawValue(style) == rawValueText)
            return style;
    }
    return std::nullopt;
}

bool TDRNoteAttributeRun::contains(TDRNoteStyle style) const
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

// A bold run at location 3 with length 5 and no link becomes {"styles": ["Bold"], "range": [3,
// 5]}.
QJsonObject TDRNoteAttributeRun::encode() const
{
    QJsonArray styleTexts;
    for (TDRNoteStyle style : styles)
        styleTexts.append(rawValue(style));
    // Inserted even when the array is empty, because decodeStyles refuses an object without this
    // key.
    QJsonObject object{{stylesKey, styleTexts}};
    if (link)
        object.insert(linkKey, xmlString(*link));
    if (range)
        object.insert(rangeKey, QJsonArray{range->location, range->length});
    return object;
}

TDRNoteAttributeRun TDRNoteAttributeRun::decode(const QJsonValue& value)
{
    if (!value.isObject())
        fail(DecodingError::Kind::typeMismatch, QStringLiteral("Expected an object for a formatting run."));
    const QJsonObject object = value.toObject();
    TDRNoteAttributeRun run;
    run.styles = decodeStyles(object);
    run.link = decodeLink(object);
    run.range = decodeRange(object);
    return run;
}

} // namespace tdr
