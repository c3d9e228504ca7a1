// The coded form of a note style inside larger JSON records (the drag item of the styles table,
// the data store's record). Strict where a keyed coder is strict (required keys, value types,
// border styles 0 to 4), lenient for colours, which read as none whatever their key holds.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "Extensions/CodableWrappers.h"
#include "Extensions/JSONDecoding.h"
#include "Extensions/DebugDescription.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace tdr {

namespace {

using namespace json;

namespace Keys {
// The style.
constexpr char id[] = "id";
constexpr char name[] = "name";
// These texts differ from those of NoteStyleKey, which begin with a capital, so a dictionary made
// for the application cannot be decoded here, nor the other way round.
constexpr char includedAttributes[] = "includedAttributes";
constexpr char attributes[] = "attributes";
constexpr char uniqueID[] = "uniqueID";
constexpr char keyboardShortcut[] = "keyboardShortcut";

// The inclusion flags.
constexpr char fontStyle[] = "fontStyle";
constexpr char textAlignmentAndIndent[] = "textAlignmentAndIndent";
constexpr char bodyStyle[] = "bodyStyle";
// The same text as the colour value's key below. They do not clash because the flags and the
// values are coded as two separate objects.
constexpr char textColorFlag[] = "textColor";
constexpr char fadedSetting[] = "fadedSetting";
constexpr char sizeSetting[] = "sizeSetting";
constexpr char magneticSetting[] = "magneticSetting";

// The values.
constexpr char fontSize[] = "fontSize";
constexpr char textColor[] = "textColor";
constexpr char borderThickness[] = "borderThickness";
// Holds the raw number of the border style, not its name as in the dictionary and XML forms.
constexpr char borderType[] = "borderType";
constexpr char borderColor[] = "borderColor";
constexpr char fillColor[] = "fillColor";
constexpr char alignment[] = "alignment";
constexpr char indentLevel[] = "indentLevel";
// Holds an array of two numbers, the width and then the height.
constexpr char size[] = "size";
constexpr char faded[] = "faded";
constexpr char magnetic[] = "magnetic";
constexpr char shadow[] = "shadow";
constexpr char isBold[] = "isBold";
constexpr char isItalic[] = "isItalic";
constexpr char isUnderlined[] = "isUnderlined";
constexpr char isStruckthrough[] = "isStruckthrough";
} // namespace Keys

// ---- Keys --------------------------------------------------------------------------------------

// The key must be there; whatever it holds, an unusable colour reads as none.
std::optional<Color> colorFrom(const QJsonObject& object, const char* key)
{
    // A key holding null passes this test, as contains asks only whether the key exists. So null
    // reads as no colour, while a missing key fails the whole record.
    if (!object.contains(QLatin1StringView(key)))
        throw DecodingError(DecodingError::Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(QLatin1StringView(key)));
    return CodableOptionalColor::decode(object.value(QLatin1StringView(key))).wrappedValue();
}

// An unset value gets no key, which ifPresent reads back as none. The write function turns the
// value into its JSON form and is called only when there is a value.
template <typename Value, typename Write>
void insertIfSet(QJsonObject& object, const char* key, const std::optional<Value>& value, Write write)
{
    if (value)
        object.insert(QLatin1StringView(key), write(*value));
}

// A number JSON cannot hold (NaN, infinity) fails the record with EncodingError, as the note's
// form does: Qt would write null, which no reader takes back as the number.
double finite(double value, const char* key)
{
    // Checked before the value reaches the object, so the exception leaves encode and no partly
    // written record is returned. The key goes into the message to show which value was at fault.
    if (!std::isfinite(value))
        throw EncodingError(EncodingError::Kind::invalidValue,
                            QStringLiteral("Unable to encode %1 directly in JSON for key \"%2\".")
                                .arg(numberText(value), QLatin1StringView(key)));
    return value;
}

// Two overloads keep the kinds apart: an integer becomes a JSON number and a bool becomes true or
// false, which the strict readers on the decoding side tell apart.
QJsonValue plain(qint64 value) { return value; }
QJsonValue plain(bool value) { return value; }

} // namespace

// ---- Inclusion flags ---------------------------------------------------------------------------

QJsonObject NoteStyle::IncludedAttributes::encode() const
{
    // Every flag is written, the ones that are off included, because decode requires all seven
    // keys.
    return {{QLatin1StringView(Keys::fontStyle), fontStyle},
            {QLatin1StringView(Keys::textAlignmentAndIndent), textAlignmentAndIndent},
            {QLatin1StringView(Keys::bodyStyle), bodyStyle},
            {QLatin1StringView(Keys::textColorFlag), textColor},
            {QLatin1StringView(Keys::fadedSetting), fadedSetting},
            {QLatin1StringView(Keys::sizeSetting), sizeSetting},
            {QLatin1StringView(Keys::magneticSetting), magneticSetting}};
}

NoteStyle::IncludedAttributes NoteStyle::IncludedAttributes::decode(const QJsonValue& value)
{
    const QJsonObject object = objectValue(value, Keys::includedAttributes);
    // Both steps can fail the record: required for a missing key, boolFrom for a value of another
    // type. The dictionary reader, by contrast, keeps the default in both cases.
    auto flag = [&](const char* key) { return boolFrom(required(object, key), key); };
    IncludedAttributes flags;
    flags.fontStyle = flag(Keys::fontStyle);
    flags.textAlignmentAndIndent = flag(Keys::textAlignmentAndIndent);
    flags.bodyStyle = flag(Keys::bodyStyle);
    flags.textColor = flag(Keys::textColorFlag);
    flags.fadedSetting = flag(Keys::fadedSetting);
    flags.sizeSetting = flag(Keys::sizeSetting);
    flags.magneticSetting = flag(Keys::magneticSetting);
    return flags;
}

// ---- Values --------------------------------------------------------------------------------------

QJsonObject NoteStyle::Attributes::encode() const
{
    QJsonObject object;
    // The overloaded name plain cannot be passed as a template argument by itself, since the
    // compiler could not tell which overload is meant. This generic lambda puts the choice off
    // until the value's type is known.
    auto plainValue = [](auto value) { return plain(value); };
    // A NaN font size throws here and so ends the encoding of the whole style, not just of this
    // value.
    insertIfSet(object, Keys::fontSize, fontSize, [](double value) { return QJsonValue(finite(value, Keys::fontSize)); });
    // The colour keys are inserted even when there is no colour, unlike the other values:
    // colorFrom throws when the key is missing. Using insertIfSet here would make any style
    // without a text colour impossible to decode.
    object.insert(QLatin1StringView(Keys::textColor), CodableOptionalColor(textColor).encode());
    insertIfSet(object, Keys::borderThickness, borderThickness, plainValue);
    insertIfSet(object, Keys::borderType, borderType, [](NoteBorderStyle style) { return QJsonValue(qint64(rawValue(style))); });
    object.insert(QLatin1StringView(Keys::borderColor), CodableOptionalColor(borderColor).encode());
    object.insert(QLatin1StringView(Keys::fillColor), CodableOptionalColor(fillColor).encode());
    // The number is written as it stands, including one that matches no known alignment;
    // defaultStyle can supply such a number from the preferences.
    insertIfSet(object, Keys::alignment, alignment, [](NSTextAlignment value) { return QJsonValue(int(value)); });
    insertIfSet(object, Keys::indentLevel, indentLevel, plainValue);
    // A size of 120 by 80 is written as [120, 80]. Both sides are checked, so one infinite side is
    // enough to fail the record.
    insertIfSet(object, Keys::size, size, [](const QSizeF& value) {
        return QJsonArray{finite(value.width(), Keys::size), finite(value.height(), Keys::size)};
    });
    insertIfSet(object, Keys::faded, faded, plainValue);
    insertIfSet(object, Keys::magnetic, magnetic, plainValue);
    insertIfSet(object, Keys::shadow, shadow, plainValue);
    insertIfSet(object, Keys::isBold, isBold, plainValue);
    insertIfSet(object, Keys::isItalic, isItalic, plainValue);
    insertIfSet(object, Keys::isUnderlined, isUnderlined, plainValue);
    insertIfSet(object, Keys::isStruckthrough, isStruckthrough, plainValue);
    return object;
}

NoteStyle::Attributes NoteStyle::Attributes::decode(const QJsonValue& value)
{
    // The key is given for the error text; the value itself has already been taken out of the
    // style's object by the caller.
    const QJsonObject object = objectValue(value, Keys::attributes);
    Attributes values;
    // With ifPresent only the absence of the key is forgiven. A value that is there still goes
    // through its reader, which may refuse it and fail the record.
    values.fontSize = ifPresent(object, Keys::fontSize, doubleFrom);
    // The colours follow the opposite rule to their neighbours: the key is required, but its
    // content is not judged.
    values.textColor = colorFrom(object, Keys::textColor);
    values.borderThickness = ifPresent(object, Keys::borderThickness, integerFrom);
    values.borderType = ifPresent(object, Keys::borderType, borderStyleFrom);
    values.borderColor = colorFrom(object, Keys::borderColor);
    values.fillColor = colorFrom(object, Keys::fillColor);
    values.alignment = ifPresent(object, Keys::alignment, alignmentFrom);
    values.indentLevel = ifPresent(object, Keys::indentLevel, integerFrom);
    // Expects the array form that encode writes, not an object with named sides.
    values.size = ifPresent(object, Keys::size, sizeFrom);
    values.faded = ifPresent(object, Keys::faded, boolFrom);
    values.magnetic = ifPresent(object, Keys::magnetic, boolFrom);
    values.shadow = ifPresent(object, Keys::shadow, boolFrom);
    values.isBold = ifPresent(object, Keys::isBold, boolFrom);
    values.isItalic = ifPresent(object, Keys::isItalic, boolFrom);
    values.isUnderlined = ifPresent(object, Keys::isUnderlined, boolFrom);
    values.isStruckthrough = ifPresent(object, Keys::isStruckthrough, boolFrom);
    return values;
}

// ---- The style -----------------------------------------------------------------------------------

QJsonObject NoteStyle::encode() const
{
    // This form carries m_id, which the dictionary and XML forms leave out, so a style keeps its
    // identity when coded and decoded. All six keys are written, an empty shortcut included,
    // because decode requires each of them. An EncodingError from the attributes passes straight
    // through to the caller.
    return {{QLatin1StringView(Keys::id), uuidText(m_id)},
            {QLatin1StringView(Keys::name), m_name},
            {QLatin1StringView(Keys::includedAttributes), m_includedAttributes.encode()},
            {QLatin1StringView(Keys::attributes), m_attributes.encode()},
            {QLatin1StringView(Keys::uniqueID), m_uniqueID},
            {QLatin1StringView(Keys::keyboardShortcut), m_keyboardShortcut}};
}

NoteStyle NoteStyle::decode(const QJsonValue& value)
{
    const QJsonObject object = objectValue(value, "NoteStyle");
    // A local style is filled step by step and returned only at the end, so a failure in any step
    // leaves the caller with the exception and no half-read style.
    NoteStyle style;
    style.m_id = uuidFrom(required(object, Keys::id), Keys::id);
    style.m_name = stringFrom(required(object, Keys::name), Keys::name);
    // The nested decoders throw as well, so one missing flag is enough to reject the whole style.
    style.m_includedAttributes = IncludedAttributes::decode(required(object, Keys::includedAttributes));
    style.m_attributes = Attributes::decode(required(object, Keys::attributes));
    style.m_uniqueID = stringFrom(required(object, Keys::uniqueID), Keys::uniqueID);
    style.m_keyboardShortcut = stringFrom(required(object, Keys::keyboardShortcut), Keys::keyboardShortcut);
    return style;
}

} // namespace tdr
