/*
 * Checks the styles that NoteStyle makes by itself: the defaults for notes and background shapes,
 * which follow the preferences, and a fixed list of stock styles. A test stores a number, a flag
 * or an archived colour, asks for the default style and compares its attributes, in which an
 * unusable or unset value is absent. The preference store is shared state, so tests that touch it
 * go through the fixture, which clears it before and after. The stock styles are compared without
 * the fixture.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Extensions/ColorPalette.h"
#include "Platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;
using Key = TDRPref::DefaultKey;

namespace {

// The indent level is stored under this plain text rather than a TDRPref key, so the loop over
// those keys in clear() does not cover it and it is removed separately.
const QString indentLevelKey = QStringLiteral("IndentLevel");

// Built-ins read the standard store: each test starts from the factory values and leaves no
// value of its own behind.
class NoteStyleDefaults : public testing::Test {
protected:
    void SetUp() override
    {
        // Once clear() has removed the stored values, reads fall back on the ones registered here.
        // Clearing at the start as well keeps leftovers in the store from reaching the first test.
        TDRPref::initializeDefaultPreferences();
        clear();
    }
    void TearDown() override { clear(); }

    static void set(Key key, const QVariant& value) { setValueForTDRKey(TDRPref::defaults(), value, key); }

private:
    static void clear()
    {
        // Passing an empty optional takes the stored value away, so the factory value shows
        // through again.
        for (Key key : TDRPref::allDefaultKeys())
            setValueForTDRKey(TDRPref::defaults(), std::nullopt, key);
        TDRPref::defaults().removeObjectForKey(indentLevelKey);
    }
};

// Colour preferences hold archived bytes, so a test has to store a colour in this form for the
// default style to read it.
QByteArray colourData(const Color& colour) { return *archived(colour); }

} // namespace

TEST_F(NoteStyleDefaults, NoteBuiltInFromTheFactoryValues)
{
    const NoteStyle style = NoteStyle::defaultStyle();
    EXPECT_EQ(style.name(), "Default");
    EXPECT_EQ(style.keyboardShortcut(), "");
    // Flags not named here have their initial values, so this also checks that the built-in
    // changes no flag other than the faded one.
    EXPECT_EQ(style.includedAttributes(), (NoteStyle::IncludedAttributes{.fadedSetting = true}));
    // Factory values: size 12, left alignment, thickness 0, rounded border, no shadow; the indent
    // level is present though nothing is stored under it.
    EXPECT_EQ(style.attributes(), (NoteStyle::Attributes{.fontSize = 12.0,
                                                         .borderThickness = 0,
                                                         .borderType = NoteBorderStyle::rounded,
                                                         .alignment = NSTextAlignment::left,
                                                         .indentLevel = 0,
                                                         .faded = false,
                                                         .shadow = false}));
}

TEST_F(NoteStyleDefaults, NoteBuiltInFollowsThePreferences)
{
    set(Key::fontSizeForNewNotes, 15.5);
    set(Key::useFillForNewNotes, true);
    set(Key::defaultFillColor, colourData(yellowFillColor()));
    set(Key::defaultBorderColor, colourData(Color::gray(0.2)));
    set(Key::defaultBorderThickness, qint64(2));
    set(Key::defaultBorderType, qint64(3));
    set(Key::defaultNoteAlignment, qint64(2));
    set(Key::newNotesHaveShadow, true);
    set(Key::defaultTextColor, colourData(Color::rgb(1, 0, 0)));
    TDRPref::defaults().setValue(qint64(3), indentLevelKey);

    // The stored numbers become enumerators: border type 3 is cloud and alignment 2 is center. A
    // text colour was stored too, yet the expected attributes do not name one, so the default note
    // style must leave it absent.
    EXPECT_EQ(NoteStyle::defaultStyle().attributes(), (NoteStyle::Attributes{.fontSize = 15.5,
                                                                            .borderThickness = 2,
                                                                            .borderType = NoteBorderStyle::cloud,
                                                                            .borderColor = Color::gray(0.2),
                                                                            .fillColor = yellowFillColor(),
                                                                            .alignment = NSTextAlignment::center,
                                                                            .indentLevel = 3,
                                                                            .faded = false,
                                                                            .shadow = true}));

    // Without the fill preference the stored fill colour is not used.
    set(Key::useFillForNewNotes, false);
    EXPECT_FALSE(NoteStyle::defaultStyle().attributes().fillColor);

    // The alignment number is taken as it is.
    set(Key::defaultNoteAlignment, qint64(9));
    // An unknown border type is dropped, but an alignment number is passed on unchecked, so code
    // that switches over the alignment has to expect values without an enumerator.
    EXPECT_EQ(NoteStyle::defaultStyle().attributes().alignment, NSTextAlignment(9));
}

TEST_F(NoteStyleDefaults, BorderThicknessIsBoundedAndAnUnknownBorderTypeLeftOut)
{
    struct Case {
        qint64 stored;
        qint64 expected;
    };
    // The thickness is limited to 0 through 5 for notes and shapes alike: 9 comes out as 5 and -3
    // as 0, while the two ends and the 4 between them stay as they are.
    for (const Case& c : std::vector<Case>{{9, 5}, {5, 5}, {-3, 0}, {0, 0}, {4, 4}}) {
        set(Key::defaultBorderThickness, c.stored);
        set(Key::defaultBackgroundShapeBorderThickness, c.stored);
        EXPECT_EQ(NoteStyle::defaultStyle().attributes().borderThickness, c.expected) << c.stored;
        EXPECT_EQ(NoteStyle::defaultBackgroundShapeStyleAttributes().attributes().borderThickness, c.expected) << c.stored;
    }

    set(Key::defaultBorderType, qint64(7));
    set(Key::defaultBackgroundShapeBorderType, qint64(-1));
    // 7 and -1 lie above and below the known border types. The attribute is tested as well as the
    // dictionary, because a rounded border is missing from the dictionary too and the two cases
    // would look the same there.
    const NoteStyle style = NoteStyle::defaultStyle();
    EXPECT_FALSE(style.attributes().borderType);
    EXPECT_FALSE(style.attribsAsBridgedDict().contains("BorderStyle"));
    EXPECT_FALSE(NoteStyle::defaultBackgroundShapeStyleAttributes().attributes().borderType);

    set(Key::defaultBorderType, qint64(4));
    // 4 is still a known type with its own enumerator, so it is kept, unlike 7.
    EXPECT_EQ(NoteStyle::defaultStyle().attributes().borderType, NoteBorderStyle::unnamedRounded);
}

TEST_F(NoteStyleDefaults, ShapeBuiltInFromItsOwnPreferences)
{
    set(Key::useFillForNewBackgroundShapes, true);
    set(Key::defaultBackgroundShapeFillColor, colourData(blueFillColor()));
    set(Key::defaultBackgroundShapeBorderColor, colourData(blueBorderColor()));
    set(Key::defaultBackgroundShapeBorderType, qint64(2));
    set(Key::newBackgroundShapesHaveShadow, true);
    set(Key::newNotesHaveShadow, false);
    set(Key::newBackgroundShapesAreSticky, true);
    set(Key::fontSizeForNewNotes, 20.0);

    // The note font size of 20 and the sticky preference leave no trace in the shape style: the
    // expected attributes name neither a font size nor a magnetic value, and the magnetic flag
    // below is false.
    const NoteStyle shape = NoteStyle::defaultBackgroundShapeStyleAttributes();
    EXPECT_EQ(shape.name(), "Untitled Note Style");
    // The shape border thickness has no registered value.
    EXPECT_EQ(shape.attributes(), (NoteStyle::Attributes{.borderThickness = 0,
                                                         .borderType = NoteBorderStyle::jagged,
                                                         .borderColor = blueBorderColor(),
                                                         .fillColor = blueFillColor(),
                                                         .faded = false,
                                                         .shadow = true}));
    // The shadow preferences were set to opposite values, so a style that read the other one's key
    // would fail here or in the comparison above.
    EXPECT_EQ(NoteStyle::defaultStyle().attributes().shadow, false);

    const QVariantMap attributes = shape.attribsAsBridgedDict();
    // The order matters: the expected flags below are matched by position, and just the third and
    // the sixth, body style and faded setting, are on.
    const QStringList flagKeys = {
        "TDRNoteStyleIncludesFontStyleKey",   "TDRNoteStyleIncludesTextAlignmentAndIndentKey",
        "TDRNoteStyleIncludesBodyStyleKey",   "TDRNoteStyleIncludesTextColorKey",
        "TDRNoteStyleIncludesSizeSettingKey", "TDRNoteStyleIncludesFadedSettingKey",
        "TDRNoteStyleIncludesMagneticSettingKey",
    };
    QList<bool> flags;
    for (const QString& key : flagKeys)
        flags.append(attributes.value(key).toBool());
    EXPECT_EQ(flags, (QList<bool>{false, false, true, false, false, true, false}));
}

TEST_F(NoteStyleDefaults, ColourDataWithoutAColourIsLoggedAndLeftOut)
{
    set(Key::defaultBorderColor, QByteArray("not an archive"));
    // Starts out holding a colour, so that the empty result can only come from the call inside the
    // capture.
    std::optional<Color> border = Color();
    const QStringList lines = captureLogLines([&] { border = NoteStyle::defaultStyle().attributes().borderColor; });
    EXPECT_FALSE(border);
    // Has to stop the test on failure, since first() needs a list that is not empty.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("Error: Could not unarchive: ")) << lines.first().toStdString();
}

TEST_F(NoteStyleDefaults, EveryCallMakesANewStyle)
{
    const NoteStyle first = NoteStyle::defaultStyle();
    const NoteStyle second = NoteStyle::defaultStyle();
    // Two styles with the same content are unequal under ==, so content has to be compared through
    // the attributes and flags, as is done below.
    EXPECT_FALSE(first == second);
    EXPECT_NE(first.uniqueID(), second.uniqueID());
    EXPECT_EQ(first.attributes(), second.attributes());
    EXPECT_EQ(first.includedAttributes(), second.includedAttributes());
}

TEST(NoteStyleBuiltIns, SevenStockStylesSortedByName)
{
    const std::vector<NoteStyle> styles = NoteStyle::builtInDefaultStyles();
    QStringList names;
    for (const NoteStyle& style : styles)
        names.append(style.name());
    EXPECT_EQ(names, (QStringList{"Bubble (Blue)", "Bubble (Green)", "Bubble (Pink)", "Bubble (Red)", "Bubble (Yellow)",
                                  "Red Text", "Title Text"}));

    using Flags = NoteStyle::IncludedAttributes;
    using Values = NoteStyle::Attributes;
    // The five bubble styles share these flags: of the four named, only the body style is on, and
    // the others keep their initial values.
    const Flags body{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = true, .textColor = false};
    struct Expected {
        Flags flags;
        Values values;
    };
    // The rows follow the sorted names checked above, because the loop pairs styles and rows by
    // index. Comparing whole Attributes also proves that nothing else is set: a bubble has no
    // shadow or border type, and "Title Text" has just its size and bold.
    const std::vector<Expected> expected = {
        {body, {.borderThickness = 1, .borderColor = blueBorderColor(), .fillColor = blueFillColor()}},
        {body, {.borderThickness = 1, .borderColor = greenBorderColor(), .fillColor = greenFillColor()}},
        {body, {.borderThickness = 1, .borderColor = pinkBorderColor(), .fillColor = pinkFillColor()}},
        {body, {.borderThickness = 1, .borderColor = redBorderColor(), .fillColor = redFillColor()}},
        {body, {.borderThickness = 1, .borderColor = yellowBorderColor(), .fillColor = yellowFillColor()}},
        {{.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = true},
         {.textColor = Color::rgb(1, 0, 0)}},
        {{.fontStyle = true, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false},
         {.fontSize = 28.0, .isBold = true}},
    };
    // Stops the test if the counts differ, before the loop could index past the end of the shorter
    // vector.
    ASSERT_EQ(styles.size(), expected.size());
    for (size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(styles[i].includedAttributes(), expected[i].flags) << names[i].toStdString();
        EXPECT_EQ(styles[i].attributes(), expected[i].values) << names[i].toStdString();
        EXPECT_EQ(styles[i].keyboardShortcut(), "");
    }

    // Made afresh: the same names, new identities.
    const std::vector<NoteStyle> again = NoteStyle::builtInDefaultStyles();
    for (size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(again[i].name(), styles[i].name());
        EXPECT_FALSE(again[i] == styles[i]);
        EXPECT_NE(again[i].uniqueID(), styles[i].uniqueID());
    }
}
