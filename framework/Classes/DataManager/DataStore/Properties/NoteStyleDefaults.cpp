// Styles that are not stored anywhere: the two built-ins made from the new-note and
// new-background-shape preferences, and the stock styles used when the user has no default note
// styles file.
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Platform/UserDefaults.h"

#include <QCollator>

#include <algorithm>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// The colour archived under the key; none when the key holds no data or the data no colour
// (the unarchiving logs that).
std::optional<Color> archivedColor(const UserDefaults& defaults, Key key)
{
    const std::optional<QByteArray> data = dataForTDRKey(defaults, key);
    return data ? unarchive<Color>(*data) : std::nullopt;
}

// The preferences of the body of a new note or of a new background shape.
struct BodyPreferences {
    Key useFill;
    Key fillColor;
    Key borderColor;
    Key borderThickness;
    Key borderType;
    Key shadow;
};

// Fill (only when the "use fill" preference is on), border and shadow; never faded.
void setBodyValues(NoteStyle::Attributes& values, const UserDefaults& defaults, const BodyPreferences& keys)
{
    if (boolForTDRKey(defaults, keys.useFill))
        values.fillColor = archivedColor(defaults, keys.fillColor);
    values.borderColor = archivedColor(defaults, keys.borderColor);
    // Built-in styles draw borders of 0 to 5 points, whatever the preference holds.
    values.borderThickness = std::max<qint64>(std::min<qint64>(integerForTDRKey(defaults, keys.borderThickness), 5), 0);
    values.borderType = noteBorderStyleFromRawValue(integerForTDRKey(defaults, keys.borderType));
    values.faded = false;
    values.shadow = boolForTDRKey(defaults, keys.shadow);
}

// A stock style: only the named groups are included, and it has a fixed, untranslated name.
NoteStyle stockStyle(const char* name, NoteStyle::IncludedAttributes flags, NoteStyle::Attributes values)
{
    NoteStyle style;
    style.setName(QString::fromLatin1(name));
    style.setIncludedAttributes(flags);
    style.setAttributes(values);
    return style;
}

NoteStyle bubble(const char* name, const Color& border, const Color& fill)
{
    return stockStyle(name, {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = true, .textColor = false},
                      {.borderThickness = 1, .borderColor = border, .fillColor = fill});
}

// The platform's plain red.
Color redColor() { return Color::rgb(1.0, 0.0, 0.0); }

} // namespace

NoteStyle NoteStyle::defaultStyle()
{
    const UserDefaults& defaults = TDRPref::defaults();
    NoteStyle style;
    style.m_includedAttributes = {.fontStyle = true,
                                  .textAlignmentAndIndent = true,
                                  .bodyStyle = true,
                                  .textColor = true,
                                  .fadedSetting = true};
    Attributes& values = style.m_attributes;
    values.fontSize = doubleForTDRKey(defaults, Key::fontSizeForNewNotes);
    setBodyValues(values, defaults,
                  {Key::useFillForNewNotes, Key::defaultFillColor, Key::defaultBorderColor, Key::defaultBorderThickness,
                   Key::defaultBorderType, Key::newNotesHaveShadow});
    // The number as stored: the alignment is not checked against the known ones.
    values.alignment = NSTextAlignment(integerForTDRKey(defaults, Key::defaultNoteAlignment));
    // Kept under the style key, not a preference key of its own; 0 when nothing is stored.
    values.indentLevel = defaults.integerForKey(QString::fromLatin1(NoteStyleKey::indentLevel));
    style.m_name = TDRLocalize::string(QStringLiteral("Default"));
    return style;
}

NoteStyle NoteStyle::defaultBackgroundShapeStyleAttributes()
{
    const UserDefaults& defaults = TDRPref::defaults();
    NoteStyle style;
    style.m_includedAttributes = {.fontStyle = false,
                                  .textAlignmentAndIndent = false,
                                  .bodyStyle = true,
                                  .textColor = false,
                                  .fadedSetting = true};
    setBodyValues(style.m_attributes, defaults,
                  {Key::useFillForNewBackgroundShapes, Key::defaultBackgroundShapeFillColor,
                   Key::defaultBackgroundShapeBorderColor, Key::defaultBackgroundShapeBorderThickness,
                   Key::defaultBackgroundShapeBorderType, Key::newBackgroundShapesHaveShadow});
    return style;
}

std::vector<NoteStyle> NoteStyle::builtInDefaultStyles()
{
    std::vector<NoteStyle> styles = {
        stockStyle("Title Text", {.fontStyle = true, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false},
                   {.fontSize = 28.0, .isBold = true}),
        stockStyle("Red Text", {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = true},
                   {.textColor = redColor()}),
        bubble("Bubble (Red)", redBorderColor(), redFillColor()),
        bubble("Bubble (Yellow)", yellowBorderColor(), yellowFillColor()),
        bubble("Bubble (Green)", greenBorderColor(), greenFillColor()),
        bubble("Bubble (Blue)", blueBorderColor(), blueFillColor()),
        bubble("Bubble (Pink)", pinkBorderColor(), pinkFillColor()),
    };
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(styles.begin(), styles.end(), [&](const NoteStyle& a, const NoteStyle& b) {
        return collator.compare(a.name(), b.name()) < 0;
    });
    return styles;
}

} // namespace tdr
