// Note style settings as dictionaries: the key vocabulary, the note's flat dictionaries, applying a
// style dictionary and the fit test on a flat one.
#include "Classes/Models/TDRNote.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QSizeF>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace tdr;
using Key = TDRNote::PropertyKeys::Style;

namespace {

// The seven flag keys (their texts are checked with the vocabulary).
const QLatin1StringView flagKeys[] = {
    TDRNote::styleIncludesFontStyleKey,   TDRNote::styleIncludesTextAlignmentAndIndentKey, TDRNote::styleIncludesBodyStyleKey,
    TDRNote::styleIncludesTextColorKey,   TDRNote::styleIncludesSizeSettingKey,            TDRNote::styleIncludesFadedSettingKey,
    TDRNote::styleIncludesMagneticSettingKey,
};

// Works with sorted() below: both sides of a key comparison go through the same ordering, so a
// test can list its expected keys in any order and a missing or extra key still shows.
QStringList sortedKeys(const QVariantMap& dictionary)
{
    QStringList keys = dictionary.keys();
    keys.sort();
    return keys;
}

// Takes the list by value, so a braced list can be passed straight in and is sorted as a copy.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

std::shared_ptr<TDRNote> shapeNote()
{
    auto note = std::make_shared<TDRNote>();
    note->setItemType(TDRNote::NoteType::shape);
    return note;
}

// Trait tests need a font whose family and size are the same on every run, so they build on the
// family pinned by the test support at size 12.
QFont pinnedFont() { return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), 12); }

} // namespace

// ---- Key vocabulary ----------------------------------------------------------------------------------

TEST(TDRNoteStyleKeys, TheTwentySevenKeysAndTheirClassConstants)
{
    struct Case {
        Key key;
        const char* text;
        QLatin1StringView constant;
    };
    // Rows stand in the declaration order of the enum, because the loop below compares the row
    // index with the numeric value of the key. The fontSizeKey row, for example, has index 11 and
    // must convert to 11. A key added to the enum needs its row at the same position here.
    const Case cases[] = {
        {Key::nameKey, "Name", TDRNote::styleNameKey},
        {Key::attributesKey, "Attributes", TDRNote::styleAttributesKey},
        {Key::keyboardShortcutKey, "KeyboardShortcut", TDRNote::styleKeyboardShortcutKey},
        {Key::uniqueIDKey, "UniqueID", TDRNote::styleUniqueIDKey},
        {Key::includesFontStyleKey, "TDRNoteStyleIncludesFontStyleKey", TDRNote::styleIncludesFontStyleKey},
        {Key::includesTextAlignmentAndIndentKey, "TDRNoteStyleIncludesTextAlignmentAndIndentKey", TDRNote::styleIncludesTextAlignmentAndIndentKey},
        {Key::includesBodyStyleKey, "TDRNoteStyleIncludesBodyStyleKey", TDRNote::styleIncludesBodyStyleKey},
        {Key::includesTextColorKey, "TDRNoteStyleIncludesTextColorKey", TDRNote::styleIncludesTextColorKey},
        {Key::includesSizeSettingKey, "TDRNoteStyleIncludesSizeSettingKey", TDRNote::styleIncludesSizeSettingKey},
        {Key::includesFadedSettingKey, "TDRNoteStyleIncludesFadedSettingKey", TDRNote::styleIncludesFadedSettingKey},
        {Key::includesMagneticSettingKey, "TDRNoteStyleIncludesMagneticSettingKey", TDRNote::styleIncludesMagneticSettingKey},
        {Key::fontSizeKey, "FontSize", TDRNote::styleFontSizeKey},
        {Key::textColorKey, "TextColor", TDRNote::styleTextColorKey},
        {Key::borderThicknessKey, "BorderThickness", TDRNote::styleBorderThicknessKey},
        {Key::borderTypeKey, "BorderStyle", TDRNote::styleBorderTypeKey},
        {Key::borderColorKey, "BorderColor", TDRNote::styleBorderColorKey},
        {Key::fillColorKey, "FillColor", TDRNote::styleFillColorKey},
        {Key::alignmentKey, "Alignment", TDRNote::styleAlignmentKey},
        {Key::indentLevelKey, "IndentLevel", TDRNote::styleIndentLevelKey},
        {Key::sizeKey, "Size", TDRNote::styleSizeKey},
        {Key::fadedKey, "Faded", TDRNote::styleFadedKey},
        {Key::magneticKey, "Magnetic", TDRNote::styleMagneticKey},
        {Key::shadowKey, "Shadow", TDRNote::styleShadowKey},
        {Key::isBoldKey, "IsBold", TDRNote::styleIsBoldKey},
        {Key::isItalicKey, "IsItalic", TDRNote::styleIsItalicKey},
        {Key::isUnderlinedKey, "IsUnderlined", TDRNote::styleIsUnderlinedKey},
        {Key::isStruckthroughKey, "IsStruckthrough", TDRNote::styleIsStruckthroughKey},
    };
    // Fails when a key is added to the vocabulary without a row. It is an ASSERT, so a table of
    // the wrong length ends the test before the row checks give a misleading string of order
    // failures.
    ASSERT_EQ(std::size(cases), size_t(TDRNote::PropertyKeys::styleCount));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(int(c.key), int(i)) << c.text; // declaration order
        EXPECT_EQ(rawValue(c.key), QLatin1String(c.text));
        EXPECT_EQ(c.constant, QLatin1String(c.text));
        // The way back from text returns an optional, which equals the key only when the text was
        // recognised, so this checks both the hit and its value.
        EXPECT_EQ(TDRNote::PropertyKeys::styleFromRawValue(QLatin1String(c.text)), c.key) << c.text;
    }
    // Near misses must find nothing. The enumerator is borderTypeKey but its text is
    // "BorderStyle", so "BorderType" is unknown; "name" and "fontsize" differ from real keys in
    // case alone, so the lookup is case-sensitive.
    for (const char* other : {"BorderType", "name", "fontsize", "IncludedAttributes", ""})
        EXPECT_FALSE(TDRNote::PropertyKeys::styleFromRawValue(QLatin1String(other))) << other;
}

// ---- The note's own flat dictionary ---------------------------------------------------------------------

TEST(TDRNoteStyleDictionary, PlainTextNoteWithoutFlags)
{
    TDRNote note;
    note.setFontSize(14.5);
    note.setAlignment(NSTextAlignment::center);
    note.setIndentLevel(2);
    note.setBorderThickness(3);
    note.setBorderType(NoteBorderStyle::cloud);
    note.setWidth(123.45);
    note.setShapeHeight(67.84);
    note.setIsFaded(true);
    // With false the seven include flags are left out. No colour was set, so the colour keys are
    // missing as well, and a note that is not a shape does not report Magnetic.
    const QVariantMap dictionary = note.styleAttributesAsBridgedDictWithIncludeAll(false);

    EXPECT_EQ(sortedKeys(dictionary), sorted({"FontSize", "Alignment", "IndentLevel", "BorderThickness", "BorderStyle", "Size",
                                              "Faded", "Shadow"}));
    EXPECT_EQ(dictionary.value("FontSize"), QVariant(14.5));
    // The flat form writes enums as numbers: center is 2 here and cloud is 3 below. The derived
    // style's dictionary, tested further down, writes names instead.
    EXPECT_EQ(dictionary.value("Alignment"), QVariant(qint64(2)));
    EXPECT_EQ(dictionary.value("IndentLevel"), QVariant(qint64(2)));
    EXPECT_EQ(dictionary.value("BorderThickness"), QVariant(qint64(3)));
    EXPECT_EQ(dictionary.value("BorderStyle"), QVariant(qint64(3)));
    // The size becomes one string, width then height, with one decimal each: 123.45 gives 123.5
    // and 67.84 gives 67.8. The exact size therefore cannot be read back from this form.
    EXPECT_EQ(dictionary.value("Size"), QVariant(QStringLiteral("123.5,67.8")));
    EXPECT_EQ(dictionary.value("Faded"), QVariant(true));
    // Shadow is written even when it is off, unlike the text styles, whose keys are left out when
    // they do not apply.
    EXPECT_EQ(dictionary.value("Shadow"), QVariant(false));
}

TEST(TDRNoteStyleDictionary, FlagsColoursAndMagnetic)
{
    auto shape = shapeNote();
    shape->setTextColor(Color::rgb(1, 0, 0));
    shape->setBorderColor(Color::gray(0.25));
    shape->setFillColor(Color::deviceRGB(0.2, 0.4, 0.6, 0.5));
    shape->setIsStickyShape(true);
    const QVariantMap dictionary = shape->styleAttributesAsBridgedDictWithIncludeAll(true);

    for (QLatin1StringView key : flagKeys)
        EXPECT_EQ(dictionary.value(key), QVariant(true)) << key.data();
    EXPECT_EQ(dictionary.value("Magnetic"), QVariant(true));
    // Colours travel as archived bytes, so they are unarchived before comparing. The three come
    // from different constructors, and the fill has alpha 0.5, so that a loss in archiving shows
    // for more than plain RGB.
    EXPECT_EQ(unarchive<Color>(dictionary.value("TextColor").toByteArray()), Color::rgb(1, 0, 0));
    EXPECT_EQ(unarchive<Color>(dictionary.value("BorderColor").toByteArray()), Color::gray(0.25));
    EXPECT_EQ(unarchive<Color>(dictionary.value("FillColor").toByteArray()), Color::deviceRGB(0.2, 0.4, 0.6, 0.5));

    // A shape that is not sticky still says so.
    shape->setIsStickyShape(false);
    // QVariantMap::value() gives an invalid QVariant for a missing key, and that is not equal to
    // false. The check thus also proves that the key is present.
    EXPECT_EQ(shape->styleAttributesAsBridgedDictWithIncludeAll(false).value("Magnetic"), QVariant(false));
}

TEST(TDRNoteStyleDictionary, ANegativeIndentLevelIsWrittenAsZero)
{
    TDRNote note;
    // An indent of -3 must come out as 0. The test looks at the dictionary alone, so it holds
    // whether the setter or the writer does the limiting.
    note.setIndentLevel(-3);
    EXPECT_EQ(note.styleAttributesAsBridgedDictWithIncludeAll(false).value("IndentLevel"), QVariant(qint64(0)));
}

TEST(TDRNoteStyleDictionary, TextStylesAreWrittenOnlyAsTrue)
{
    // The user font is process-wide and serves as the base for the note's text, so it is pinned to
    // a known plain font before the first note is made.
    NSFont::setUserFont(pinnedFont());
    TDRNote note(std::optional<QString>(QStringLiteral("ab")));
    // The include flags and the text styles are independent: asking for the flags adds no IsBold
    // entry for plain text.
    EXPECT_FALSE(note.styleAttributesAsBridgedDictWithIncludeAll(true).contains("IsBold"));

    const QFont bold = NSFont::traitApply(pinnedFont(), NSFont::Trait::bold);
    AttributedString text(QStringLiteral("ab"), TextAttributes{.font = bold, .underlineStyle = 1});
    // A range is location and length, so {0, 1} is the first character. Bold and underline cover
    // both characters, italic and strikethrough just one of the two. A text style is written when
    // it covers the whole text, so the first pair gets keys and the second pair gets none, not
    // even a false.
    text.addAttributes({.font = NSFont::traitApply(bold, NSFont::Trait::italic), .strikethroughStyle = 1}, {0, 1});
    note.setStringAndAttributesInfo(text);
    const QVariantMap dictionary = note.styleAttributesAsBridgedDictWithIncludeAll(false);
    EXPECT_EQ(dictionary.value("IsBold"), QVariant(true));
    EXPECT_EQ(dictionary.value("IsUnderlined"), QVariant(true));
    EXPECT_FALSE(dictionary.contains("IsItalic"));
    EXPECT_FALSE(dictionary.contains("IsStruckthrough"));
    // These are plain tests without a fixture, so the process-wide font has to be put back by
    // hand. The checks above are EXPECTs, which do not return early; an ASSERT among them could
    // skip this line and leave the pinned font to later tests.
    NSFont::setUserFont(std::nullopt);
}

// ---- The derived style's dictionary -----------------------------------------------------------------------

TEST(TDRNoteStyleDictionary, DerivedStyleIsInTheStyleRecordsForm)
{
    TDRNote note;
    note.setAlignment(NSTextAlignment::center);
    note.setBorderType(NoteBorderStyle::jagged);
    note.setTextColor(Color::gray(0.5));
    const QVariantMap dictionary = note.styleAttributesAsBridgedDict();

    // styleAttributes() makes a new style with its own unique ID on each call, so this equality
    // also requires that the attribute dictionary does not carry that ID.
    EXPECT_EQ(dictionary, note.styleAttributes().attribsAsBridgedDict());
    // The record's forms: default flags always, the alignment and border as names, a size value.
    EXPECT_EQ(dictionary.value("TDRNoteStyleIncludesFontStyleKey"), QVariant(true));
    // Flags that are off are written as false here, whereas the flat form either writes the seven
    // flags as true or leaves them out.
    EXPECT_EQ(dictionary.value("TDRNoteStyleIncludesSizeSettingKey"), QVariant(false));
    EXPECT_EQ(dictionary.value("Alignment"), QVariant(QStringLiteral("Center")));
    EXPECT_EQ(dictionary.value("BorderStyle"), QVariant(QStringLiteral("Jagged")));
    // 200 by 150 is the size of a new note. It stays a QSizeF with full precision, not the rounded
    // string of the flat form.
    EXPECT_EQ(dictionary.value("Size"), QVariant(QSizeF(200, 150)));
    EXPECT_FALSE(dictionary.contains("Magnetic"));
}

// ---- Applying a style dictionary -----------------------------------------------------------------------------

TEST(TDRNoteStyleDictionary, SetStyleFromAttributes)
{
    // Gives a fresh note on each call with four settings moved away from their defaults, so that a
    // reset, a new value and an untouched field can be told apart.
    auto dressed = [] {
        auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("x")));
        note->setFontSize(20);
        note->setBorderThickness(4);
        note->setFillColor(Color::gray(0.3));
        note->setWidth(321);
        return note;
    };

    // None changes nothing.
    auto note = dressed();
    note->setStyleFromAttributes(std::nullopt, true);
    EXPECT_EQ(note->fontSize(), 20);
    EXPECT_EQ(note->borderThickness(), 4);

    // A flat dictionary has no nested entries: a new style's default parts without values apply.
    note->setStyleFromAttributes(dressed()->styleAttributesAsBridgedDictWithIncludeAll(true), false);
    // The source's 20 stands at the top level of the flat dictionary, where it is not read as a
    // value of the style. The font part is on by default and has no value, so the size drops from
    // 20 to 12; border and fill are reset the same way.
    EXPECT_EQ(note->fontSize(), 12);
    EXPECT_EQ(note->borderThickness(), 0);
    EXPECT_FALSE(note->fillColor());
    EXPECT_EQ(note->width(), 321); // the size part is not a default part

    // The full form applies its parts and values, and passes the text request on.
    NoteStyle style;
    // Parts not named keep their defaults, so font, alignment and text colour stay on while the
    // body goes off and the size comes on. That is why the border thickness of 4 survives below.
    style.setIncludedAttributes({.bodyStyle = false, .sizeSetting = true});
    style.setAttributes({.fontSize = 30, .size = QSizeF(90, 40), .isBold = true});
    note = dressed();
    note->setStyleFromAttributes(style.asBridgedDict(), true);
    EXPECT_EQ(note->fontSize(), 30);
    EXPECT_EQ(note->width(), 90);
    EXPECT_EQ(note->borderThickness(), 4);
    EXPECT_TRUE(note->isBold());
}

// ---- Fit test on a flat dictionary ---------------------------------------------------------------------------

TEST(TDRNoteStyleDictionary, FitOfAFlatDictionary)
{
    const QString body = "TDRNoteStyleIncludesBodyStyleKey";
    const QString textColor = "TDRNoteStyleIncludesTextColorKey";
    const QString magnetic = "TDRNoteStyleIncludesMagneticSettingKey";
    const QString faded = "TDRNoteStyleIncludesFadedSettingKey";
    // `fits` holds the raw numbers: 0 all, 1 text and background shape, 2 text, 4 background
    // shape.
    struct Case {
        const char* name;
        QVariantMap dictionary;
        qint64 fits;
    };
    // A missing body entry counts as on, but one that is not a boolean counts as off. With the
    // body on, border numbers 0 and 1 give 0 and other numbers give 1, even 7 and -1; fractions
    // are cut, so 3.9 is 3, and a border that is no number counts as unset. With the body off, a
    // text flag gives 2, magnetic alone gives 4, and otherwise the result is 0.
    const Case cases[] = {
        {"empty: body counts, rounded", {}, 0},
        {"body, cloud", {{body, true}, {"BorderStyle", qint64(3)}}, 1},
        {"body, jagged", {{body, true}, {"BorderStyle", qint64(2)}}, 1},
        {"body, 7", {{body, true}, {"BorderStyle", qint64(7)}}, 1},
        {"body, -1", {{body, true}, {"BorderStyle", qint64(-1)}}, 1},
        {"body, no border", {{body, true}}, 0},
        {"body, square", {{body, true}, {"BorderStyle", qint64(1)}}, 0},
        {"body, 3.9 cut to cloud", {{body, true}, {"BorderStyle", 3.9}}, 1},
        {"body, 1.9 cut to square", {{body, true}, {"BorderStyle", 1.9}}, 0},
        {"body, a name is no number", {{body, true}, {"BorderStyle", QStringLiteral("Cloud")}}, 0},
        {"body false, faded, cloud", {{body, false}, {faded, true}, {"BorderStyle", qint64(3)}}, 0},
        {"body false, text colour", {{body, false}, {textColor, true}}, 2},
        {"body false, only magnetic", {{body, false}, {magnetic, true}}, 4},
        {"body false, nothing", {{body, false}}, 0},
        {"body as a number is not set", {{body, qint64(1)}, {textColor, true}}, 2},
        {"text colour as a number is not set", {{body, false}, {textColor, qint64(1)}}, 0},
        {"no body entry, text colour: judged by the border", {{textColor, true}, {"BorderStyle", qint64(3)}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDRNote::noteStyleType(c.dictionary), c.fits) << c.name;
    // No dictionary at all is judged like an empty one.
    EXPECT_EQ(TDRNote::noteStyleType(std::optional<QVariantMap>()), 0);
}

TEST(TDRNoteStyleDictionary, FitOfTheNotesOwnDictionary)
{
    TDRNote note;
    // Without flags the missing body entry counts as on, so the border decides: a new note is
    // rounded and fits all.
    EXPECT_EQ(TDRNote::noteStyleType(note.styleAttributesAsBridgedDictWithIncludeAll(false)), TDRNote::noteStyleAll);
    note.setBorderType(NoteBorderStyle::cloud);
    EXPECT_EQ(TDRNote::noteStyleType(note.styleAttributesAsBridgedDictWithIncludeAll(false)),
              TDRNote::noteStyleTextAndBackgroundShape);
    // With the flags written, body is true and the text flags are too. The body is judged first,
    // so the cloud border still decides and the text flags do not turn the result into "text".
    EXPECT_EQ(TDRNote::noteStyleType(note.styleAttributesAsBridgedDictWithIncludeAll(true)),
              TDRNote::noteStyleTextAndBackgroundShape);

    // Only the text-colour flag added: the missing body flag still counts, so never "text".
    for (NoteBorderStyle border : {NoteBorderStyle::rounded, NoteBorderStyle::cloud}) {
        note.setBorderType(border);
        QVariantMap dictionary = note.styleAttributesAsBridgedDictWithIncludeAll(false);
        dictionary.insert(TDRNote::styleIncludesTextColorKey, true);
        EXPECT_EQ(TDRNote::noteStyleType(dictionary),
                  border == NoteBorderStyle::cloud ? TDRNote::noteStyleTextAndBackgroundShape : TDRNote::noteStyleAll);
    }
}
