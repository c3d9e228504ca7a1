// Note style settings as the application exchanges them: the key vocabulary, the flat
// dictionaries of a note's settings, applying a style dictionary and the fit test on one.
#include "Classes/Models/TDRNote.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/Archivable.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/VariantUtilities.h"

#include <QVariantMap>

#include <algorithm>
#include <array>

namespace tdr {

namespace {

using StyleKey = TDRNote::PropertyKeys::Style;

// In declaration order of the cases.
constexpr std::array<QLatin1StringView, TDRNote::PropertyKeys::styleCount> styleKeyTexts = {
    TDRNote::styleNameKey,
    TDRNote::styleAttributesKey,
    TDRNote::styleKeyboardShortcutKey,
    TDRNote::styleUniqueIDKey,
    TDRNote::styleIncludesFontStyleKey,
    TDRNote::styleIncludesTextAlignmentAndIndentKey,
    TDRNote::styleIncludesBodyStyleKey,
    TDRNote::styleIncludesTextColorKey,
    TDRNote::styleIncludesSizeSettingKey,
    TDRNote::styleIncludesFadedSettingKey,
    TDRNote::styleIncludesMagneticSettingKey,
    TDRNote::styleFontSizeKey,
    TDRNote::styleTextColorKey,
    TDRNote::styleBorderThicknessKey,
    TDRNote::styleBorderTypeKey,
    TDRNote::styleBorderColorKey,
    TDRNote::styleFillColorKey,
    TDRNote::styleAlignmentKey,
    TDRNote::styleIndentLevelKey,
    TDRNote::styleSizeKey,
    TDRNote::styleFadedKey,
    TDRNote::styleMagneticKey,
    TDRNote::styleShadowKey,
    TDRNote::styleIsBoldKey,
    TDRNote::styleIsItalicKey,
    TDRNote::styleIsUnderlinedKey,
    TDRNote::styleIsStruckthroughKey,
};

// The archive of a set colour; nothing when unset or when it cannot be archived (which logs).
void insertColor(QVariantMap& dictionary, QLatin1StringView key, const std::optional<Color>& color)
{
    if (!color)
        return;
    if (const std::optional<QByteArray> data = archived(*color))
        dictionary.insert(key, *data);
}

// Written only as true.
void insertIfTrue(QVariantMap& dictionary, QLatin1StringView key, const std::optional<bool>& value)
{
    if (value.value_or(false))
        dictionary.insert(key, true);
}

// Set only by the Boolean true; a missing entry counts as `whenMissing`.
bool flagIsSet(const QVariantMap& dictionary, QLatin1StringView key, bool whenMissing)
{
    // A missing entry and an entry of the wrong type are told apart here: only the first falls
    // back to `whenMissing`. With `whenMissing` true, a stored number 1 or text "true" still
    // counts as off, because the type test below accepts nothing but a Boolean.
    const auto entry = dictionary.constFind(key);
    if (entry == dictionary.constEnd())
        return whenMissing;
    return entry->typeId() == QMetaType::Bool && entry->toBool();
}

} // namespace

QString rawValue(TDRNote::PropertyKeys::Style key)
{
    // The case's number is its position in `styleKeyTexts`, so the table and the enumeration must
    // keep the same order; a case added to one alone shifts every text after it. A number beyond
    // the table gives a null string instead of a read past its end.
    const size_t index = size_t(key);
    return index < styleKeyTexts.size() ? QString(styleKeyTexts[index]) : QString();
}

std::optional<TDRNote::PropertyKeys::Style> TDRNote::PropertyKeys::styleFromRawValue(const QString& raw)
{
    // The inverse of `rawValue`: the position of the matching text becomes the case. The match is
    // exact, including upper and lower case, and an unknown text gives none.
    const auto found = std::find(styleKeyTexts.begin(), styleKeyTexts.end(), raw);
    if (found == styleKeyTexts.end())
        return std::nullopt;
    return Style(found - styleKeyTexts.begin());
}

QVariantMap TDRNote::styleAttributesAsBridgedDict()
{
    // Asks for a style without the include flags switched on and leaves the conversion to
    // `NoteStyle`, whereas the method below builds its dictionary entry by entry.
    return styleAttributes(false).attribsAsBridgedDict();
}

QVariantMap TDRNote::styleAttributesAsBridgedDictWithIncludeAll(bool includeAll)
{
    // The whole-text styles and the magnetic flag follow the rules of the derived style.
    const NoteStyle style = styleAttributes(includeAll);
    // Only the magnetic flag and the four text styles are taken from here; the other entries come
    // straight from the note's own fields and colour getters.
    const NoteStyle::Attributes& values = style.attributes();
    QVariantMap dictionary;
    if (includeAll) {
        for (QLatin1StringView key : {styleIncludesFontStyleKey, styleIncludesTextAlignmentAndIndentKey,
                                      styleIncludesBodyStyleKey, styleIncludesTextColorKey, styleIncludesSizeSettingKey,
                                      styleIncludesFadedSettingKey, styleIncludesMagneticSettingKey})
            dictionary.insert(key, true);
    }
    dictionary.insert(styleFontSizeKey, d().fontSize);
    dictionary.insert(styleAlignmentKey, qint64(d().alignment));
    // The form has no negative levels.
    dictionary.insert(styleIndentLevelKey, std::max<qint64>(d().indentLevel, 0));
    // An unset colour leaves its key out, so a reader finds no entry rather than an empty one. The
    // same holds for the border and fill colours below.
    insertColor(dictionary, styleTextColorKey, textColor());
    dictionary.insert(styleBorderThicknessKey, d().borderThickness);
    dictionary.insert(styleBorderTypeKey, qint64(rawValue(d().borderType)));
    insertColor(dictionary, styleBorderColorKey, borderColor());
    insertColor(dictionary, styleFillColorKey, fillColor());
    // Width and height travel as one text. The height is the shape height whatever kind of note
    // this is.
    dictionary.insert(styleSizeKey, xmlString(QSizeF(d().width, d().shapeHeight)));
    dictionary.insert(styleFadedKey, d().isFaded);
    dictionary.insert(styleShadowKey, d().hasShadow);
    // `styleAttributes` sets this for shapes alone, so other notes get no entry. For a shape false
    // is written too, unlike the text styles below, which appear only when true.
    if (values.magnetic)
        dictionary.insert(styleMagneticKey, *values.magnetic);
    insertIfTrue(dictionary, styleIsUnderlinedKey, values.isUnderlined);
    insertIfTrue(dictionary, styleIsStruckthroughKey, values.isStruckthrough);
    insertIfTrue(dictionary, styleIsBoldKey, values.isBold);
    insertIfTrue(dictionary, styleIsItalicKey, values.isItalic);
    return dictionary;
}

void TDRNote::setStyleFromAttributes(const std::optional<QVariantMap>& attributes, bool updateTextStyleAttributes)
{
    // Without a dictionary the note stays as it is. An empty dictionary is not the same: it still
    // becomes a `NoteStyle` and is applied.
    if (attributes)
        setStyle(NoteStyle(*attributes), updateTextStyleAttributes);
}

qint64 TDRNote::noteStyleType(const std::optional<QVariantMap>& styleAttributes)
{
    // Takes the same decision as the overload for a `NoteStyle`, but from raw entries. No
    // dictionary at all means nothing restricts the style, so it fits every note.
    if (!styleAttributes)
        return noteStyleAll;
    const QVariantMap& dictionary = *styleAttributes;
    // The body style is the one part that counts as included when its entry is missing. An empty
    // dictionary therefore takes the first branch below and is judged by its border type, not by
    // the final return.
    const bool bodyStyle = flagIsSet(dictionary, styleIncludesBodyStyleKey, true);
    if (bodyStyle || flagIsSet(dictionary, styleIncludesSizeSettingKey, false)
        || flagIsSet(dictionary, styleIncludesFadedSettingKey, false)) {
        // The border type matters only when the body style is included. A style with just the size
        // or faded setting fits all notes, whatever border it names.
        if (bodyStyle) {
            // A border type that is missing or gives no integer is read as raw value 0.
            const qint64 raw = truncatedIntegerValue(dictionary.value(styleBorderTypeKey)).value_or(0);
            // A number that is no border style gives none, which differs from both cases compared
            // below, so an unknown border is treated like one that image notes cannot take.
            const std::optional<NoteBorderStyle> border = noteBorderStyleFromRawValue(raw);
            if (border != NoteBorderStyle::rounded && border != NoteBorderStyle::square)
                return noteStyleTextAndBackgroundShape;
        }
        return noteStyleAll;
    }
    // Reached only when the body style entry is present and is not true. Text parts are tested
    // before the magnetic flag, so a style with both a text colour and the magnetic setting counts
    // as a text style.
    if (flagIsSet(dictionary, styleIncludesFontStyleKey, false)
        || flagIsSet(dictionary, styleIncludesTextAlignmentAndIndentKey, false)
        || flagIsSet(dictionary, styleIncludesTextColorKey, false))
        return noteStyleText;
    if (flagIsSet(dictionary, styleIncludesMagneticSettingKey, false))
        return noteStyleBackgroundShape;
    return noteStyleAll;
}

} // namespace tdr
