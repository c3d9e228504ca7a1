/*
 * Checks how a NoteStyle is written to a nested dictionary of plain values and read back. The
 * style dictionary holds the name, id and shortcut beside two inner dictionaries, one for the
 * flags and one for the attributes, and the attributes dictionary repeats the flags next to the
 * values that are present. Reading is lenient: an entry that is missing or of the wrong kind
 * leaves its field at the default instead of failing. The tests for writing, for the round trip
 * and for where entries are looked up share one fully populated style.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/Archivable.h"
#include "Platform/Image.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QSize>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {

// Used to check that each flag is written as a real Boolean, since the reader ignores a flag of
// another type.
const QStringList flagKeys = {
    "TDRNoteStyleIncludesFontStyleKey",    "TDRNoteStyleIncludesTextAlignmentAndIndentKey",
    "TDRNoteStyleIncludesBodyStyleKey",    "TDRNoteStyleIncludesTextColorKey",
    "TDRNoteStyleIncludesSizeSettingKey",  "TDRNoteStyleIncludesFadedSettingKey",
    "TDRNoteStyleIncludesMagneticSettingKey",
};

// A style with every value set (and not the default flags).
NoteStyle fullStyle()
{
    NoteStyle style;
    style.setName(QStringLiteral("Everything"));
    style.setKeyboardShortcut(QStringLiteral("e"));
    style.setIncludedAttributes({.fontStyle = false, .textColor = false, .sizeSetting = true, .magneticSetting = true});
    // Some Booleans are false on purpose: a value that is present and false must not be confused
    // with an absent one. The fractions and the negative indent would show a loss in conversion,
    // and the border type and alignment are ones that have a word in the dictionary.
    style.setAttributes({.fontSize = 13.5,
                         .textColor = Color::rgb(1, 0, 0),
                         .borderThickness = 3,
                         .borderType = NoteBorderStyle::jagged,
                         .borderColor = Color::gray(0.25),
                         .fillColor = Color::deviceRGB(0.2, 0.4, 0.6, 0.5),
                         .alignment = NSTextAlignment::justified,
                         .indentLevel = -2,
                         .size = QSizeF(120.25, 80),
                         .faded = true,
                         .magnetic = false,
                         .shadow = true,
                         .isBold = false,
                         .isItalic = true,
                         .isUnderlined = false,
                         .isStruckthrough = true});
    return style;
}

} // namespace

TEST(NoteStyleDictionary, StyleDictionaryHoldsItsFiveEntries)
{
    NoteStyle style;
    style.setName(QStringLiteral("Plain"));
    const QVariantMap dictionary = style.asBridgedDict();

    // QVariantMap keeps its keys sorted, so the expected list is alphabetical and says nothing
    // about the order of writing.
    EXPECT_EQ(dictionary.keys(), (QStringList{"Attributes", "IncludedAttributes", "KeyboardShortcut", "Name", "UniqueID"}));
    EXPECT_EQ(dictionary.value("Name").typeId(), QMetaType::QString);
    EXPECT_EQ(dictionary.value("Name").toString(), "Plain");
    EXPECT_EQ(dictionary.value("UniqueID").toString(), style.uniqueID());
    // The empty shortcut is written too.
    ASSERT_TRUE(dictionary.contains("KeyboardShortcut"));
    EXPECT_EQ(dictionary.value("KeyboardShortcut").toString(), "");

    const QVariantMap flags = dictionary.value("IncludedAttributes").toMap();
    EXPECT_EQ(flags.size(), 7);
    // The type is checked and not just the value, because QVariant would readily convert a number
    // to a Boolean.
    for (const QString& key : flagKeys)
        EXPECT_EQ(flags.value(key).typeId(), QMetaType::Bool) << key.toStdString();
    EXPECT_EQ(flags, style.includedAttributesAsBridgedDict());

    // A new style's attributes dictionary is its seven flags alone.
    EXPECT_EQ(dictionary.value("Attributes").toMap(), flags);
}

TEST(NoteStyleDictionary, AttributesDictionaryCarriesEveryPresentValueAsAPlainValue)
{
    const NoteStyle style = fullStyle();
    const QVariantMap attributes = style.attribsAsBridgedDict();
    // Seven flags and the sixteen values set in fullStyle(); a new attribute that is written out
    // changes this sum.
    EXPECT_EQ(attributes.size(), 7 + 16);

    EXPECT_EQ(attributes.value("TDRNoteStyleIncludesFontStyleKey"), QVariant(false));
    EXPECT_EQ(attributes.value("TDRNoteStyleIncludesSizeSettingKey"), QVariant(true));
    EXPECT_EQ(attributes.value("TDRNoteStyleIncludesMagneticSettingKey"), QVariant(true));
    EXPECT_EQ(attributes.value("FontSize"), QVariant(13.5));
    EXPECT_EQ(attributes.value("BorderThickness"), QVariant::fromValue(qint64(3)));
    EXPECT_EQ(attributes.value("BorderStyle"), QVariant("Jagged"));
    // The dictionary word is "Justify", although the enumerator is called justified; the reader
    // expects the same word.
    EXPECT_EQ(attributes.value("Alignment"), QVariant("Justify"));
    EXPECT_EQ(attributes.value("IndentLevel"), QVariant::fromValue(qint64(-2)));
    EXPECT_EQ(attributes.value("Size"), QVariant(QSizeF(120.25, 80)));
    EXPECT_EQ(attributes.value("Faded"), QVariant(true));
    EXPECT_EQ(attributes.value("Magnetic"), QVariant(false));
    EXPECT_EQ(attributes.value("IsStruckthrough"), QVariant(true));
    EXPECT_EQ(attributes.value("TextColor").typeId(), QMetaType::QByteArray);
    // Colours are written as archived bytes, so the entry is unarchived and compared as a colour.
    EXPECT_EQ(unarchive<Color>(attributes.value("FillColor").toByteArray()), Color::deviceRGB(0.2, 0.4, 0.6, 0.5));
}

TEST(NoteStyleDictionary, RoundedBorderAndNaturalAlignmentAreLeftOut)
{
    for (NoteBorderStyle unnamed : {NoteBorderStyle::rounded, NoteBorderStyle::unnamedRounded}) {
        NoteStyle style;
        style.attributes().borderType = unnamed;
        style.attributes().alignment = NSTextAlignment::natural;
        const QVariantMap attributes = style.attribsAsBridgedDict();
        EXPECT_FALSE(attributes.contains("BorderStyle"));
        EXPECT_FALSE(attributes.contains("Alignment"));

        // Since neither value is written, reading back gives an absent border type and alignment,
        // not the values that were set. For these values the round trip is therefore not exact.
        const NoteStyle reread(style.asBridgedDict());
        EXPECT_FALSE(reread.attributes().borderType);
        EXPECT_FALSE(reread.attributes().alignment);
    }

}

TEST(NoteStyleDictionary, RoundTripKeepsEverythingButTheId)
{
    const NoteStyle style = fullStyle();
    const NoteStyle reread(style.asBridgedDict());
    // The uniqueID comes back unchanged, as checked below, yet == is false. Equality thus rests on
    // something other than that id, and the fields have to be compared one by one.
    EXPECT_FALSE(reread == style);
    EXPECT_EQ(reread.name(), style.name());
    EXPECT_EQ(reread.uniqueID(), style.uniqueID());
    EXPECT_EQ(reread.keyboardShortcut(), style.keyboardShortcut());
    EXPECT_EQ(reread.includedAttributes(), style.includedAttributes());
    EXPECT_EQ(reread.attributes(), style.attributes());
}

TEST(NoteStyleDictionary, EmptyDictionaryGivesANewUntitledStyle)
{
    const NoteStyle reference;
    // The braces are needed: with round brackets this line would declare a function and not build
    // a style.
    const NoteStyle style{QVariantMap()};
    EXPECT_EQ(style.name(), "Untitled Note Style");
    EXPECT_EQ(style.includedAttributes(), NoteStyle::IncludedAttributes());
    EXPECT_EQ(style.attributes(), NoteStyle::Attributes());
    EXPECT_EQ(style.keyboardShortcut(), "");
    EXPECT_EQ(style.uniqueID().size(), 36);
    // A missing id is replaced by a newly made one, so it must differ from that of another new
    // style.
    EXPECT_NE(style.uniqueID(), reference.uniqueID());
}

TEST(NoteStyleDictionary, EntriesOfAnotherKindKeepTheDefaults)
{
    // The values are of the wrong kind rather than missing. The number 42 could be converted to
    // text but must not become the name, and the list must not be searched for the dictionary
    // inside it.
    const QVariantMap dictionary{
        {"Name", 42},
        {"UniqueID", QVariant()},
        {"KeyboardShortcut", QVariant::fromValue(nullptr)},
        {"IncludedAttributes", "all"},
        {"Attributes", QVariantList{QVariantMap{{"FontSize", 9.0}}}},
    };
    const NoteStyle style(dictionary);
    EXPECT_EQ(style.name(), "Untitled Note Style");
    EXPECT_EQ(style.uniqueID().size(), 36);
    EXPECT_EQ(style.keyboardShortcut(), "");
    EXPECT_EQ(style.includedAttributes(), NoteStyle::IncludedAttributes());
    EXPECT_EQ(style.attributes(), NoteStyle::Attributes());

    // Texts replace the fields, the empty text too.
    const NoteStyle named(QVariantMap{{"Name", ""}, {"UniqueID", "U-1"}, {"KeyboardShortcut", "x"}});
    EXPECT_EQ(named.name(), "");
    EXPECT_EQ(named.uniqueID(), "U-1");
    EXPECT_EQ(named.keyboardShortcut(), "x");
}

// Two outcomes need to be kept apart: an unknown word is replaced by a fallback value, while a
// value of the wrong type is left out and the attribute stays absent.
TEST(NoteStyleDictionary, ValueReadingRules)
{
    struct Case {
        const char* what;
        QVariantMap dictionary;
        NoteStyle::Attributes expected;
    };
    // A valid archive that holds an image, not a colour. It tests the check on the class of the
    // content, which the junk bytes further down cannot do.
    const QByteArray notAColour = *archived(Image(QImage(1, 1, QImage::Format_ARGB32)));
    // Border words are accepted in lower case, but alignment words are not: "left" falls back to
    // natural. A thickness loses its fraction, so -2.7 becomes -2, and it is not limited to 0
    // through 5 as the preference is. An indent must be whole: 2.0 is read as 2, but 2.5 is
    // dropped instead of cut.
    const std::vector<Case> cases = {
        {"square in lower case", {{"BorderStyle", "square"}}, {.borderType = NoteBorderStyle::square}},
        {"unknown border word", {{"BorderStyle", "Triangle"}}, {.borderType = NoteBorderStyle::rounded}},
        {"alignment word in lower case", {{"Alignment", "left"}}, {.alignment = NSTextAlignment::natural}},
        {"alignment word", {{"Alignment", "Left"}}, {.alignment = NSTextAlignment::left}},
        {"Justify", {{"Alignment", "Justify"}}, {.alignment = NSTextAlignment::justified}},
        {"thickness cut towards zero", {{"BorderThickness", 2.7}}, {.borderThickness = 2}},
        {"negative thickness cut towards zero", {{"BorderThickness", -2.7}}, {.borderThickness = -2}},
        {"thickness as an int", {{"BorderThickness", 4}}, {.borderThickness = 4}},
        {"indent that is no whole number", {{"IndentLevel", 2.5}}, {}},
        {"indent as a whole double", {{"IndentLevel", 2.0}}, {.indentLevel = 2}},
        {"indent as text", {{"IndentLevel", "2"}}, {}},
        {"font size as an integer", {{"FontSize", 18}}, {.fontSize = 18.0}},
        {"font size as text", {{"FontSize", "18"}}, {}},
        {"flag given as a number", {{"Faded", 1}}, {}},
        {"size as an integer size", {{"Size", QSize(10, 20)}}, {.size = QSizeF(10, 20)}},
        {"size as text", {{"Size", "10,20"}}, {}},
        {"colour data of another class", {{"TextColor", notAColour}}, {}},
        {"colour as text", {{"TextColor", "1 0 0"}}, {}},
        {"damaged colour data", {{"BorderColor", QByteArray("junk")}}, {}},
        {"flag keys are no values", {{"TDRNoteStyleIncludesFontStyleKey", false}}, {}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        NoteStyle::Attributes read;
        lines = captureLogLines([&] { read = NoteStyle::Attributes::from(c.dictionary); });
        EXPECT_EQ(read, c.expected) << c.what;
        // Reading a dictionary logs nothing even for damaged colour data, whereas the default
        // style logs a line when a stored colour cannot be unarchived.
        EXPECT_TRUE(lines.isEmpty()) << c.what << ": " << lines.join('\n').toStdString();
    }
}

TEST(NoteStyleDictionary, FlagsAndValuesAreReadWhereTheyStand)
{
    const NoteStyle style = fullStyle();

    // The flags stand in the attributes dictionary too; the values only there.
    EXPECT_EQ(NoteStyle::IncludedAttributes::from(style.attribsAsBridgedDict()), style.includedAttributes());
    // In the full style dictionary the values lie one level down, under "Attributes", so reading
    // from the top level finds none of them.
    EXPECT_EQ(NoteStyle::Attributes::from(style.asBridgedDict()), NoteStyle::Attributes());

    // A flag that is missing or no Boolean keeps its default.
    const NoteStyle::IncludedAttributes flags = NoteStyle::IncludedAttributes::from(
        {{"TDRNoteStyleIncludesFontStyleKey", false}, {"TDRNoteStyleIncludesMagneticSettingKey", "Yes"}});
    // The text "Yes" is not taken as true, so the magnetic flag keeps its initial value and only
    // the font flag changes.
    EXPECT_EQ(flags, (NoteStyle::IncludedAttributes{.fontStyle = false}));
}
