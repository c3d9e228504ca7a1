// The dictionaries in which the application receives and returns note styles.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Extensions/Archivable.h"
#include "Extensions/TextAlignmentNames.h"
#include "Extensions/VariantUtilities.h"

#include <QSize>

namespace tdr {

namespace {

namespace Key = NoteStyleKey;

// ---- Reading the application's values -------------------------------------------------------
// A key that is missing, null or of another kind answers none.

std::optional<QString> stringValue(const QVariantMap& dictionary, const char* key)
{
    // QVariantMap answers an invalid QVariant for a missing key, and its type is none of those
    // tested below, so the one type test covers both an absent key and a wrong kind.
    const QVariant value = dictionary.value(QLatin1StringView(key));
    // The stored type is compared, not whether it can be converted: QVariant would gladly turn the
    // number 12 into the text "12", which would then pass for a name or an identifier.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Three answers matter to the callers: true, false and none. None lets a flag keep its default and
// leaves a style value unset, which is not the same as switching it off.
std::optional<bool> boolValue(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1StringView(key));
    // A number 1 or the text "true" is not taken as a flag, although QVariant could convert both.
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<double> doubleValue(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1StringView(key));
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> truncatedIntegerValue(const QVariantMap& dictionary, const char* key)
{
    // The tdr:: prefix is needed: within this unnamed namespace the plain name finds the
    // two-argument reader being defined, which hides the one-argument helper, and the call would
    // not compile.
    return tdr::truncatedIntegerValue(dictionary.value(QLatin1StringView(key)));
}

// Only a number that is a whole number within the 64-bit range (2.5 is not taken, 2.0 is).
std::optional<qint64> exactIntegerValue(const QVariantMap& dictionary, const char* key)
{
    // Qualified for the same reason as in the truncating reader above.
    return tdr::exactIntegerValue(dictionary.value(QLatin1StringView(key)));
}

std::optional<QSizeF> sizeValue(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1StringView(key));
    // The floating-point form comes first because it is what attribsAsBridgedDict writes. A
    // whole-number QSize is accepted as well and widened, so 120 by 80 becomes 120.0 by 80.0.
    if (value.typeId() == QMetaType::QSizeF)
        return value.toSizeF();
    if (value.typeId() == QMetaType::QSize)
        return QSizeF(value.toSize());
    return std::nullopt;
}

// Colour data unarchived without a word: bytes that hold no colour leave the colour absent.
std::optional<Color> colorValue(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1StringView(key));
    // Only archived bytes count as a colour; a colour object or a colour name under the key is
    // answered with none.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return KeyedUnarchiver::unarchivedObject<Color>(value.toByteArray());
}

std::optional<QVariantMap> dictionaryValue(const QVariantMap& dictionary, const char* key)
{
    const QVariant value = dictionary.value(QLatin1StringView(key));
    // A hash is accepted beside a map, since nested dictionaries may be built as either; toMap
    // gives the callers one form to work with.
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash)
        return value.toMap();
    return std::nullopt;
}

// ---- Writing -------------------------------------------------------------------------------

template <typename Value>
void insertIfPresent(QVariantMap& dictionary, const char* key, const std::optional<Value>& value)
{
    // An unset value writes no key at all, and the readers take a missing key as none, so unset
    // survives the round trip. The QVariant keeps the value's own type, which matters because the
    // readers test that type: a bool must arrive as a bool.
    if (value)
        dictionary.insert(QLatin1StringView(key), QVariant::fromValue(*value));
}

// A colour that cannot be archived is left out, silently.
void insertColorIfPresent(QVariantMap& dictionary, const char* key, const std::optional<Color>& color)
{
    // No colour means no key, just as for the other values; the JSON form differs here and writes
    // its colour keys in any case.
    if (!color)
        return;
    // The data goes in as a QByteArray, the one type that colorValue accepts.
    if (const std::optional<QByteArray> data = KeyedArchiver::archivedData(*color))
        dictionary.insert(QLatin1StringView(key), *data);
}

// Shared by both dictionaries that carry flags. All seven are written, on or off, so that a reader
// whose defaults differ still gets the exact state.
void insertFlags(QVariantMap& dictionary, const NoteStyle::IncludedAttributes& flags)
{
    dictionary.insert(QLatin1StringView(Key::includesFontStyle), flags.fontStyle);
    dictionary.insert(QLatin1StringView(Key::includesTextAlignmentAndIndent), flags.textAlignmentAndIndent);
    dictionary.insert(QLatin1StringView(Key::includesTextColor), flags.textColor);
    dictionary.insert(QLatin1StringView(Key::includesBodyStyle), flags.bodyStyle);
    dictionary.insert(QLatin1StringView(Key::includesSizeSetting), flags.sizeSetting);
    dictionary.insert(QLatin1StringView(Key::includesFadedSetting), flags.fadedSetting);
    dictionary.insert(QLatin1StringView(Key::includesMagneticSetting), flags.magneticSetting);
}

} // namespace

// ---- Writers ---------------------------------------------------------------------------------

QVariantMap NoteStyle::asBridgedDict() const
{
    // The style's m_id is not among these keys. A style read back through the dictionary
    // constructor therefore has the m_id its default constructor gives it, while m_uniqueID is
    // carried over.
    QVariantMap dictionary;
    dictionary.insert(QLatin1StringView(Key::name), m_name);
    dictionary.insert(QLatin1StringView(Key::includedAttributes), includedAttributesAsBridgedDict());
    dictionary.insert(QLatin1StringView(Key::attributes), attribsAsBridgedDict());
    dictionary.insert(QLatin1StringView(Key::uniqueID), m_uniqueID);
    // Written even when empty, so a reader replaces its shortcut with the empty text; the XML form
    // leaves an empty one out.
    dictionary.insert(QLatin1StringView(Key::keyboardShortcut), m_keyboardShortcut);
    return dictionary;
}

QVariantMap NoteStyle::includedAttributesAsBridgedDict() const
{
    QVariantMap dictionary;
    insertFlags(dictionary, m_includedAttributes);
    return dictionary;
}

QVariantMap NoteStyle::attribsAsBridgedDict() const
{
    const Attributes& values = m_attributes;
    QVariantMap dictionary;
    // The flags are repeated here beside the values. The dictionary constructor does not read them
    // from this place: it takes them from the IncludedAttributes dictionary, and Attributes::from
    // looks only at the value keys.
    insertFlags(dictionary, m_includedAttributes);
    insertIfPresent(dictionary, Key::fontSize, values.fontSize);
    // The alignment has to be set before it can be dereferenced. toString answers an optional
    // itself, so an alignment it has no text for leaves the key out too.
    if (values.alignment)
        insertIfPresent(dictionary, Key::alignment, toString(*values.alignment));
    insertIfPresent(dictionary, Key::indentLevel, values.indentLevel);
    insertColorIfPresent(dictionary, Key::textColor, values.textColor);
    insertIfPresent(dictionary, Key::borderThickness, values.borderThickness);
    // Here toString takes the whole optional, so no separate test is needed; an unset border type
    // and one without a text both leave the key out.
    insertIfPresent(dictionary, Key::borderType, toString(values.borderType));
    insertColorIfPresent(dictionary, Key::borderColor, values.borderColor);
    insertColorIfPresent(dictionary, Key::fillColor, values.fillColor);
    insertIfPresent(dictionary, Key::size, values.size);
    insertIfPresent(dictionary, Key::faded, values.faded);
    insertIfPresent(dictionary, Key::magnetic, values.magnetic);
    insertIfPresent(dictionary, Key::shadow, values.shadow);
    insertIfPresent(dictionary, Key::isBold, values.isBold);
    insertIfPresent(dictionary, Key::isItalic, values.isItalic);
    insertIfPresent(dictionary, Key::isUnderlined, values.isUnderlined);
    insertIfPresent(dictionary, Key::isStruckthrough, values.isStruckthrough);
    return dictionary;
}

// ---- Readers ---------------------------------------------------------------------------------

NoteStyle::NoteStyle(const QVariantMap& dictionary) : NoteStyle()
{
    // The delegated default constructor has already filled every member, so each key that is
    // absent or of the wrong kind simply leaves the default in place.
    if (const std::optional<QString> name = stringValue(dictionary, Key::name))
        m_name = *name;
    if (const std::optional<QString> uniqueID = stringValue(dictionary, Key::uniqueID))
        m_uniqueID = *uniqueID;
    if (const std::optional<QString> shortcut = stringValue(dictionary, Key::keyboardShortcut))
        m_keyboardShortcut = *shortcut;
    // Without a usable flags dictionary the default flags stay; with one, they are replaced by the
    // result of IncludedAttributes::from, which begins from its own defaults.
    if (const std::optional<QVariantMap> flags = dictionaryValue(dictionary, Key::includedAttributes))
        m_includedAttributes = IncludedAttributes::from(*flags);
    // The values are replaced as a whole and not merged: a value missing from the nested
    // dictionary becomes none, even if the default constructor had set it.
    if (const std::optional<QVariantMap> values = dictionaryValue(dictionary, Key::attributes))
        m_attributes = Attributes::from(*values);
}

NoteStyle::IncludedAttributes NoteStyle::IncludedAttributes::from(const QVariantMap& dictionary)
{
    // Starts from the defaults of the type, which decide the state of each flag the dictionary
    // does not give as a bool.
    IncludedAttributes flags;
    auto read = [&](const char* key, bool& flag) {
        if (const std::optional<bool> value = boolValue(dictionary, key))
            flag = *value;
    };
    read(Key::includesFontStyle, flags.fontStyle);
    read(Key::includesTextAlignmentAndIndent, flags.textAlignmentAndIndent);
    read(Key::includesBodyStyle, flags.bodyStyle);
    read(Key::includesTextColor, flags.textColor);
    read(Key::includesFadedSetting, flags.fadedSetting);
    read(Key::includesSizeSetting, flags.sizeSetting);
    read(Key::includesMagneticSetting, flags.magneticSetting);
    return flags;
}

NoteStyle::Attributes NoteStyle::Attributes::from(const QVariantMap& dictionary)
{
    Attributes values;
    values.fontSize = doubleValue(dictionary, Key::fontSize);
    values.textColor = colorValue(dictionary, Key::textColor);
    // The two whole-number values follow different rules: the thickness goes through the
    // truncating reader, whereas the indent level below is taken only when it is exactly whole.
    values.borderThickness = truncatedIntegerValue(dictionary, Key::borderThickness);
    // Without a text under the key the border type stays as it was constructed; with one,
    // noteBorderStyle decides what the name means.
    if (const std::optional<QString> name = stringValue(dictionary, Key::borderType))
        values.borderType = noteBorderStyle(*name);
    values.borderColor = colorValue(dictionary, Key::borderColor);
    values.fillColor = colorValue(dictionary, Key::fillColor);
    if (const std::optional<QString> word = stringValue(dictionary, Key::alignment))
        values.alignment = textAlignment(*word);
    values.indentLevel = exactIntegerValue(dictionary, Key::indentLevel);
    values.size = sizeValue(dictionary, Key::size);
    values.faded = boolValue(dictionary, Key::faded);
    values.magnetic = boolValue(dictionary, Key::magnetic);
    values.shadow = boolValue(dictionary, Key::shadow);
    values.isBold = boolValue(dictionary, Key::isBold);
    values.isItalic = boolValue(dictionary, Key::isItalic);
    values.isUnderlined = boolValue(dictionary, Key::isUnderlined);
    values.isStruckthrough = boolValue(dictionary, Key::isStruckthrough);
    return values;
}

} // namespace tdr
