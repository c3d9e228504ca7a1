/*
 * Pins down the XML form of a note style, in which names, identifiers and flags are attributes of
 * one element and the set values are its children. The tests write styles and compare the exact
 * order and texts, read hand-written elements to find the fallbacks, and send styles through text
 * and back. This form loses more than the JSON one: numbers are rounded to tenths, colours lose
 * their alpha and kind, and the id that decides equality is not carried at all. A reread style is
 * therefore compared field by field.
 */
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Extensions/XMLElement.h"
#include "Platform/Image.h"
#include "support/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::captureLogLines;

namespace {

// The name and text of a child element, comparable as a pair. GoogleTest uses the stream operator
// to print readable elements when a comparison fails.
struct Child {
    QString name;
    QString text;
    friend bool operator==(const Child&, const Child&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Child& child)
    {
        return out << child.name.toStdString() << "=\"" << child.text.toStdString() << '"';
    }
};

// Lists the direct children in document order, so comparing the result checks order and absence as
// well as the texts.
std::vector<Child> children(const XMLElement& element)
{
    std::vector<Child> result;
    for (const XMLElement& child : element.childElements())
        result.push_back({child.name(), child.stringValue()});
    return result;
}

QStringList attributeNames(const XMLElement& element)
{
    QStringList names;
    for (const XMLAttribute& attribute : element.attributes())
        names.append(attribute.name);
    return names;
}

// Parses a literal used by a test. ASSERT macros need a function that returns void, so a failure
// is recorded with EXPECT and a placeholder element lets the test run on.
XMLElement parsed(const QString& xml)
{
    std::optional<XMLElement> element = XMLElement::fromXMLString(xml);
    EXPECT_TRUE(element) << xml.toStdString();
    return element ? *element : XMLElement("Broken");
}

// Written out as text and read back, as a document would be.
NoteStyle throughText(const NoteStyle& style)
{
    return NoteStyle(parsed(QString::fromUtf8(style.asXml().xmlData())));
}

} // namespace

TEST(NoteStyleXML, NewStyleWritesItsNameIdAndFiveFlagsOnly)
{
    const NoteStyle style;
    const XMLElement element = style.asXml();
    EXPECT_EQ(element.name(), "Style");
    EXPECT_FALSE(element.parent());
    // The comparison is ordered, so this list fixes the sequence of the attributes too. The size
    // and sticky flags are missing because they are off, while the fade flag is written even as
    // "No".
    const QList<XMLAttribute> expected = {
        {"Name", "Untitled Note Style"}, {"ID", style.uniqueID()},   {"AffectFontStyle", "Yes"},
        {"AffectAlignment", "Yes"},      {"AffectTextColor", "Yes"}, {"AffectNoteBody", "Yes"},
        {"AffectFade", "No"},
    };
    EXPECT_EQ(element.attributes(), expected);
    EXPECT_EQ(element.childCount(), 0);
}

TEST(NoteStyleXML, ShortcutStickyAndSizeAreWrittenOnlyWhenSetInTheirOrder)
{
    NoteStyle style;
    style.setKeyboardShortcut(QStringLiteral("t"));
    style.setIncludedAttributes({.fadedSetting = true, .sizeSetting = true, .magneticSetting = true});
    const XMLElement element = style.asXml();
    // The shortcut goes between the ID and the flags, and sticky comes before size, the reverse of
    // the order in the flags struct.
    EXPECT_EQ(attributeNames(element), (QStringList{"Name", "ID", "Shortcut", "AffectFontStyle", "AffectAlignment",
                                                    "AffectTextColor", "AffectNoteBody", "AffectFade", "AffectSticky",
                                                    "AffectSize"}));
    EXPECT_EQ(element.attribute("Shortcut"), "t");
    EXPECT_EQ(element.attribute("AffectFade"), "Yes");
    EXPECT_EQ(element.attribute("AffectSticky"), "Yes");
    EXPECT_EQ(element.attribute("AffectSize"), "Yes");
}

TEST(NoteStyleXML, SetValuesBecomeChildrenInTheirOrder)
{
    NoteStyle style;
    // Only set values produce a child. The magnetic value is set to false, so it is written as
    // "No" under the name Sticky.
    style.setAttributes({.fontSize = 12.0, .borderType = NoteBorderStyle::rounded, .alignment = NSTextAlignment::center,
                         .magnetic = false});
    EXPECT_EQ(children(style.asXml()), (std::vector<Child>{{"FontSize", "12.0"}, {"Alignment", "Center"},
                                                           {"BorderStyle", "Rounded"}, {"Sticky", "No"}}));

    style.setAttributes({.fontSize = 13.04,
                         .textColor = Color::rgb(1, 0, 0),
                         .borderThickness = 0,
                         .borderType = NoteBorderStyle::cloud,
                         .borderColor = Color::gray(0.5),
                         .fillColor = Color::deviceRGB(0.25, 0.5, 0.75, 0.4),
                         .alignment = NSTextAlignment::justified,
                         .indentLevel = 2,
                         .size = QSizeF(120.26, 80),
                         .faded = true,
                         .magnetic = true,
                         .shadow = false,
                         .isBold = true,
                         .isItalic = false,
                         .isUnderlined = true,
                         .isStruckthrough = false});
    // Font size and size are rounded to one decimal: 13.04 becomes 13.0 and 120.26 becomes 120.3.
    // Thickness and indent are whole numbers, and a thickness of 0 is still written because it is
    // set. Gray 0.5 is spread over three equal components, and the fill loses its alpha of 0.4.
    EXPECT_EQ(children(style.asXml()), (std::vector<Child>{{"FontSize", "13.0"},
                                                           {"Alignment", "Justified"},
                                                           {"Indent", "2"},
                                                           {"TextColor", "1.0 0.0 0.0"},
                                                           {"BorderThickness", "0"},
                                                           {"BorderStyle", "Cloud"},
                                                           {"BorderColor", "0.5 0.5 0.5"},
                                                           {"FillColor", "0.25 0.5 0.75"},
                                                           {"Size", "120.3,80.0"},
                                                           {"Faded", "Yes"},
                                                           {"Sticky", "Yes"},
                                                           {"Shadow", "No"},
                                                           {"IsBold", "Yes"},
                                                           {"IsItalic", "No"},
                                                           {"IsUnderlined", "Yes"},
                                                           {"IsStruckthrough", "No"}}));
}

TEST(NoteStyleXML, AlignmentAndBorderWordsOfThisElement)
{
    struct Case {
        std::optional<NSTextAlignment> alignment;
        std::optional<QString> written;
    };
    // Natural and the out-of-range 9 have no word, so no Alignment child is expected for them.
    for (const Case& c : std::vector<Case>{{NSTextAlignment::left, "Left"},
                                           {NSTextAlignment::right, "Right"},
                                           {NSTextAlignment::center, "Center"},
                                           {NSTextAlignment::justified, "Justified"},
                                           {NSTextAlignment::natural, std::nullopt},
                                           {NSTextAlignment(9), std::nullopt}}) {
        NoteStyle style;
        // Each case has an alignment, so dereferencing it below is valid.
        style.attributes().alignment = c.alignment;
        const XMLElement element = style.asXml();
        EXPECT_EQ(element.stringValueOfFirstChildElement("Alignment"), c.written) << int(*c.alignment);
        // Natural is never written, so it reads back unset.
        const bool known = *c.alignment != NSTextAlignment::natural && int(*c.alignment) <= 4;
        EXPECT_EQ(NoteStyle(element).attributes().alignment, known ? c.alignment : std::nullopt);
    }

    // The unnamed border style is written as rounded.
    NoteStyle unnamed;
    unnamed.attributes().borderType = NoteBorderStyle::unnamedRounded;
    EXPECT_EQ(unnamed.asXml().stringValueOfFirstChildElement("BorderStyle"), "Rounded");
}

TEST(NoteStyleXML, ReadingAlignmentAndBorderStyleWords)
{
    struct Case {
        const char* child;
        NoteStyle::Attributes expected;
    };
    // Alignment words are case-sensitive and border words are not: "center" falls back to natural,
    // while "JAGGED" is recognised. Both "Justify" and "Justified" are accepted on reading, though
    // only the second is written. An unknown or empty alignment becomes natural and an unknown
    // border becomes rounded; these are set values, not unset ones.
    const std::vector<Case> cases = {
        {"<Alignment>Justify</Alignment>", {.alignment = NSTextAlignment::justified}},
        {"<Alignment>Justified</Alignment>", {.alignment = NSTextAlignment::justified}},
        {"<Alignment>center</Alignment>", {.alignment = NSTextAlignment::natural}},
        {"<Alignment/>", {.alignment = NSTextAlignment::natural}},
        {"<BorderStyle>cloud</BorderStyle>", {.borderType = NoteBorderStyle::cloud}},
        {"<BorderStyle>JAGGED</BorderStyle>", {.borderType = NoteBorderStyle::jagged}},
        {"<BorderStyle>Hexagon</BorderStyle>", {.borderType = NoteBorderStyle::rounded}},
    };
    for (const Case& c : cases) {
        const NoteStyle style(parsed(QStringLiteral("<Style>%1</Style>").arg(QLatin1StringView(c.child))));
        // Comparing the whole struct also shows that the other attributes stay unset.
        EXPECT_EQ(style.attributes(), c.expected) << c.child;
    }
}

TEST(NoteStyleXML, FlagAttributesAreTrueExactlyWhenTheyContainYes)
{
    struct Case {
        const char* attributes;
        NoteStyle::IncludedAttributes expected;
    };
    // The search for "yes" ignores case and position, so "oh yes" counts while "true" and "1" do
    // not. An absent attribute keeps the flag's default, but a present one without "yes" turns it
    // off. That shows only in the row with four flags that default to true, since fade is off
    // anyway.
    const std::vector<Case> cases = {
        {"", {}},
        {R"(AffectFade="true")", {}},
        {R"(AffectFade="1")", {}},
        {R"(AffectFade="YES")", {.fadedSetting = true}},
        {R"(AffectFade="oh yes")", {.fadedSetting = true}},
        {R"(AffectFontStyle="No" AffectAlignment="" AffectNoteBody="no" AffectTextColor="false")",
         {.fontStyle = false, .textAlignmentAndIndent = false, .bodyStyle = false, .textColor = false}},
        {R"(AffectSize="Yes" AffectSticky="yes")", {.sizeSetting = true, .magneticSetting = true}},
    };
    for (const Case& c : cases) {
        const NoteStyle style(parsed(QStringLiteral("<Style %1/>").arg(QLatin1StringView(c.attributes))));
        EXPECT_EQ(style.includedAttributes(), c.expected) << c.attributes;
    }
}

TEST(NoteStyleXML, EmptyElementReadsAsANewStyle)
{
    const XMLElement element = parsed(QStringLiteral("<Style/>"));
    const NoteStyle first(element);
    const NoteStyle second(element);
    EXPECT_EQ(first.name(), "Untitled Note Style");
    EXPECT_EQ(first.keyboardShortcut(), "");
    EXPECT_EQ(first.includedAttributes(), NoteStyle::IncludedAttributes());
    EXPECT_EQ(first.attributes(), NoteStyle::Attributes());
    // 32 hexadecimal digits and 4 hyphens: a generated identifier stands in for the missing ID,
    // and each read generates another.
    EXPECT_EQ(first.uniqueID().size(), 36);
    EXPECT_NE(first.uniqueID(), second.uniqueID());
}

TEST(NoteStyleXML, AttributeTextsReplaceTheFieldsEvenWhenEmpty)
{
    // The tag is in lower case here and the element still reads as a style. An empty Name replaces
    // the default name, and the ID is taken as it stands, without having to be a UUID.
    const XMLElement element = parsed(QStringLiteral(R"(<style Name="" ID="ABC" Shortcut="q"/>)"));
    const NoteStyle first(element);
    const NoteStyle second(element);
    EXPECT_EQ(first.name(), "");
    EXPECT_EQ(first.keyboardShortcut(), "q");
    // Two reads: the same lasting identity, different styles.
    EXPECT_EQ(first.uniqueID(), "ABC");
    EXPECT_EQ(second.uniqueID(), "ABC");
    EXPECT_FALSE(first == second);
}

TEST(NoteStyleXML, PresentChildrenAreSetWithTheTextFormsFallbacks)
{
    // A child that is present sets its value even when its text cannot be read: the empty font
    // size and "thick" give 0, "wide" gives a zero size and "on" gives false. The later font size
    // of 20 is ignored because an empty one precedes it.
    const NoteStyle style(parsed(QStringLiteral("<Style><FontSize/><BorderThickness>thick</BorderThickness>"
                                                "<Indent>2</Indent><Size>wide</Size><Shadow>on</Shadow>"
                                                "<FontSize>20</FontSize></Style>")));
    // The first child of a name counts.
    EXPECT_EQ(style.attributes(), (NoteStyle::Attributes{.fontSize = 0.0,
                                                         .borderThickness = 0,
                                                         .indentLevel = 2,
                                                         .size = QSizeF(0, 0),
                                                         .shadow = false}));

    // An unreadable colour stays unset, with the colour reader's own log line.
    NoteStyle::Attributes values;
    const QStringList lines = captureLogLines([&] {
        values = NoteStyle(parsed(QStringLiteral("<Style><TextColor>red 0 0</TextColor><FillColor/></Style>"))).attributes();
    });
    EXPECT_EQ(values, NoteStyle::Attributes());
    // There is one line for the word "red" and none for the empty fill, which is unset without a
    // message.
    EXPECT_EQ(lines, QStringList{"Error: Cannot get value from red"});
}

TEST(NoteStyleXML, PatternFillIsWrittenEmptyAndReadsBackUnset)
{
    NoteStyle style;
    // A pattern is an image and has no red, green and blue components to write, so the conversion
    // fails with a log line. The child is still written, but without text.
    style.attributes().fillColor = Color::pattern(std::make_shared<Image>(QImage(2, 2, QImage::Format_RGB32)));
    // Declared outside the lambda so that the element outlives the log capture; the assignment
    // replaces this one.
    XMLElement element("Unused");
    const QStringList lines = captureLogLines([&] { element = style.asXml(); });
    EXPECT_EQ(lines, QStringList{"Error: Could not convert to colorspace"});
    EXPECT_EQ(children(element), (std::vector<Child>{{"FillColor", ""}}));
    EXPECT_FALSE(throughText(style).attributes().fillColor);
}

TEST(NoteStyleXML, RoundTripKeepsWhatTheTextFormsCarry)
{
    NoteStyle style;
    // Ampersand, quotes and less-than sign have to be escaped on writing and restored on reading.
    style.setName(QStringLiteral("Bubble & \"friends\" <3"));
    style.setKeyboardShortcut(QStringLiteral("b"));
    style.setIncludedAttributes({.textColor = false, .sizeSetting = true, .magneticSetting = true});
    // Several values are chosen to change on the way: 14.25 returns as 14.3, a width of 99.96 as
    // 100.0, the gray as device RGB, and the fill without its alpha. The values left unset must
    // return unset.
    style.setAttributes({.fontSize = 14.25,
                         .textColor = Color::gray(0.5),
                         .borderThickness = 3,
                         .borderType = NoteBorderStyle::square,
                         .fillColor = Color::deviceRGB(0.25, 0.5, 0.75, 0.4),
                         .alignment = NSTextAlignment::right,
                         .indentLevel = 1,
                         .size = QSizeF(99.96, 50),
                         .faded = false,
                         .isItalic = true});

    const NoteStyle reread = throughText(style);
    // The id is not part of the XML, so the reread style gets a new one; the unique id is what
    // links the two.
    EXPECT_FALSE(reread == style);
    EXPECT_EQ(reread.name(), style.name());
    EXPECT_EQ(reread.uniqueID(), style.uniqueID());
    EXPECT_EQ(reread.keyboardShortcut(), "b");
    EXPECT_EQ(reread.includedAttributes(), style.includedAttributes());
    // Numbers and sizes come back at tenths, colours as opaque device RGB.
    EXPECT_EQ(reread.attributes(), (NoteStyle::Attributes{.fontSize = 14.3,
                                                          .textColor = Color::deviceRGB(0.5, 0.5, 0.5),
                                                          .borderThickness = 3,
                                                          .borderType = NoteBorderStyle::square,
                                                          .fillColor = Color::deviceRGB(0.25, 0.5, 0.75),
                                                          .alignment = NSTextAlignment::right,
                                                          .indentLevel = 1,
                                                          .size = QSizeF(100.0, 50.0),
                                                          .faded = false,
                                                          .isItalic = true}));
}

TEST(NoteStyleXML, TextsXMLCannotCarryAreFilteredSoTheElementReadsAgain)
{
    NoteStyle style;
    // XML 1.0 allows neither U+0001 nor U+FFFF. The hexadecimal escape ends before the N because N
    // is not a hex digit; a letter from A to F there would be read as part of it.
    style.setName(QStringLiteral("Bad\x01Name"));
    style.setKeyboardShortcut(QString(QChar(0xFFFF)) + QStringLiteral("k"));
    const NoteStyle reread = throughText(style);
    // The forbidden characters are dropped, with nothing put in their place.
    EXPECT_EQ(reread.name(), "BadName");
    EXPECT_EQ(reread.keyboardShortcut(), "k");
}
