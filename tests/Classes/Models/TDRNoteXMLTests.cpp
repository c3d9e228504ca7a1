// The "Note" and "Shape" elements: what the writer puts in them, and how the reader takes any
// element apart. Pictures are in TDRNoteImagePayloadTests.cpp.
#include "Classes/Models/TDRNote.h"

#include "Extensions/BoardGeometry.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "Extensions/XMLPlainElement.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// `ADD_FAILURE` records the failure without leaving the function, so an element must still be
// returned. "Broken" lets the caller carry on without dereferencing an empty optional.
XMLElement parsed(const QString& xml)
{
    std::optional<XMLElement> element = XMLElement::fromXMLString(xml);
    if (!element)
        ADD_FAILURE() << "not XML: " << xml.toStdString();
    return element ? *element : XMLElement("Broken");
}

std::shared_ptr<TDRNote> read(const QString& xml)
{
    return TDRNote::fromXml(parsed(xml));
}

// The element on its own; the element a board's writer builds in place must be the same.
QString written(const TDRNote& note)
{
    // The element is produced in both ways, on its own and appended to a parent, and the bytes are
    // compared. Every test that calls this helper therefore checks both writers.
    const std::optional<XMLElement> element = note.xmlRepresentation();
    XMLElement parent("Notes");
    note.appendXmlRepresentation(parent);
    const std::optional<XMLElement> inPlace = parent.firstChildElement();
    // A missing element counts as empty bytes on either side: a note that gives no element of its
    // own must not append one to the parent either.
    EXPECT_EQ(inPlace ? inPlace->xmlData() : QByteArray(), element ? element->xmlData() : QByteArray());
    return element ? QString::fromUtf8(element->xmlData()) : QStringLiteral("<none>");
}

// The note read from the element handed out without a tree, and whether it was plain.
std::pair<std::shared_ptr<TDRNote>, bool> readWithoutTree(const QString& xml)
{
    // Starts with a null note and false, which is what the caller gets if the callback never runs.
    std::pair<std::shared_ptr<TDRNote>, bool> read;
    XMLStreamedChildren streamed;
    streamed.streamsChildrenOf = [](const XMLElement&, const XMLElement&) { return true; };
    streamed.plainChild = [&read](const XMLElement&, const XMLPlainElement& child) {
        // `isPlain` is asked only after `fromXml` has gone through the element, so the flag
        // returned is the one that holds once reading is over.
        read = {TDRNote::fromXml(child), false};
        read.second = child.isPlain();
    };
    // The note's element is placed inside an outer document, because the callback is handed
    // children met during parsing and not the root.
    EXPECT_TRUE(XMLDocument::fromData(QStringLiteral("<r><c>%1</c></r>").arg(xml).toUtf8(), streamed));
    return read;
}

std::shared_ptr<TDRNote> roundTripped(const TDRNote& note)
{
    // The note must yield an element; the optional is dereferenced without a check.
    return TDRNote::fromXml(*note.xmlRepresentation());
}

// The parameters are styles, range, link, while the struct lists the link before the range.
// Setting the fields by name keeps the two orders from being mixed up.
TDRNote::AttributeRun run(std::vector<TDRNote::Style> styles, std::optional<NSRange> range, std::optional<QUrl> link = std::nullopt)
{
    TDRNote::AttributeRun result;
    result.styles = std::move(styles);
    result.range = range;
    result.link = std::move(link);
    return result;
}

} // namespace

// ---- Writing -------------------------------------------------------------------------------------

TEST(TDRNoteXML, DefaultNotesAreWrittenWithTheirFewAttributes)
{
    const TDRNote note;
    // Level, Faded and Shadow are left out while they have their default values, but the `String`
    // child is written even for an empty text, as an empty CDATA section.
    EXPECT_EQ(written(note), QStringLiteral(R"(<Note ID="-1" FontSize="12.0" Position="20.0,20.0" Width="200.0">)"
                                            R"(<Appearance/><String><![CDATA[]]></String></Note>)"));

    TDRNote shape;
    shape.setItemType(TDRNote::NoteType::shape);
    // A shape has no FontSize and no `String` child. In their place it carries Sticky, written
    // even when it is "No", and its own Height.
    EXPECT_EQ(written(shape), QStringLiteral(R"(<Shape ID="-1" Position="20.0,20.0" Width="200.0" Sticky="No" Height="150.0">)"
                                             R"(<Appearance/></Shape>)"));
}

TEST(TDRNoteXML, EveryAttributeAndChildIsWrittenInOrder)
{
    TDRNote note;
    note.setUniqueID(7);
    note.setString(QStringLiteral("abc"));
    note.setFontSize(14.25);
    note.setIndentLevel(2);
    // Lengths and positions are written with one decimal: 10.04 becomes 10.0, -3.96 becomes -4.0,
    // and the font size 14.25 above becomes 14.3.
    note.setPosition(QPointF(10.04, -3.96));
    note.setWidth(150.55);
    note.setIsFaded(true);
    note.setHasShadow(true);
    note.setAlignment(NSTextAlignment::justified);
    note.setTextColor(Color::deviceRGB(1, 0, 0));
    note.setBorderThickness(3);
    note.setBorderColor(Color::deviceRGB(0, 0, 1));
    note.setBorderType(NoteBorderStyle::jagged);
    note.setFillColor(Color::deviceRGB(0, 0.5, 0));
    note.setConnectedNoteIDs(IndexSet::fromRange(3, 5));
    // Arrow 4 lies within the connections 3 to 5, as it must to survive reading: the reader drops
    // arrows that point outside the connected notes.
    note.setPointsToNoteIDs(IndexSet(4));
    // Italic is given before bold, yet the expected element has Bold first. The writer uses its
    // own fixed order of attributes and not the order of the style list.
    note.setAttributesInfo(std::vector{run({TDRNote::Style::italic, TDRNote::Style::bold}, NSRange{0, 2})});
    EXPECT_EQ(written(note),
              QStringLiteral(R"(<Note ID="7" FontSize="14.3" Level="2" Position="10.0,-4.0" Width="150.6" Faded="Yes" Shadow="Yes">)"
                             R"(<Appearance><Alignment>Justify</Alignment><TextColor>1.0 0.0 0.0</TextColor>)"
                             R"(<Border Weight="3" Style="Jagged">0.0 0.0 1.0</Border><Fill>0.0 0.5 0.0</Fill></Appearance>)"
                             R"(<String>abc</String><ConnectedNoteIDs>3-5</ConnectedNoteIDs><PointsToNoteIDs>4</PointsToNoteIDs>)"
                             R"(<Formatting><FormatRange Bold="Yes" Italic="Yes">0,2</FormatRange></Formatting></Note>)"));
}

TEST(TDRNoteXML, ShapesLeaveOutTheTextSettings)
{
    TDRNote shape;
    shape.setItemType(TDRNote::NoteType::shape);
    // The shape accepts text, level, alignment and text colour, but none of them reaches the XML.
    // The fill colour does, as it is no text setting.
    shape.setString(QStringLiteral("hidden"));
    shape.setIndentLevel(3);
    shape.setAlignment(NSTextAlignment::center);
    shape.setTextColor(Color::deviceRGB(1, 0, 0));
    shape.setFillColor(Color::deviceRGB(1, 1, 0));
    shape.setIsStickyShape(true);
    shape.setShapeHeight(80.06);
    EXPECT_EQ(written(shape), QStringLiteral(R"(<Shape ID="-1" Position="20.0,20.0" Width="200.0" Sticky="Yes" Height="80.1">)"
                                             R"(<Appearance><Fill>1.0 1.0 0.0</Fill></Appearance></Shape>)"));
    // The text is lost by writing. The note read back has an empty string, not "hidden" and not an
    // absent one.
    EXPECT_EQ(roundTripped(shape)->string(), QString());
}

TEST(TDRNoteXML, BorderIsWrittenOnlyWithSomethingToSay)
{
    struct Case {
        const char* name;
        qint64 thickness;
        std::optional<Color> color;
        NoteBorderStyle style;
        const char* appearance;
    };
    // Thickness 0, no colour and the rounded style are the defaults, and each is left out on its
    // own. The `Border` element appears as soon as one of the three differs. The unnamed style
    // differs from the default but has no word to write, which leaves an empty element.
    const Case cases[] = {
        {"nothing", 0, std::nullopt, NoteBorderStyle::rounded, "<Appearance/>"},
        {"thickness alone", 2, std::nullopt, NoteBorderStyle::rounded, R"(<Appearance><Border Weight="2"/></Appearance>)"},
        {"style alone", 0, std::nullopt, NoteBorderStyle::cloud, R"(<Appearance><Border Style="Cloud"/></Appearance>)"},
        {"colour alone", 0, Color::deviceRGB(0.25, 0.5, 1), NoteBorderStyle::rounded,
         "<Appearance><Border>0.25 0.5 1.0</Border></Appearance>"},
        {"square", 0, std::nullopt, NoteBorderStyle::square, R"(<Appearance><Border Style="Square"/></Appearance>)"},
        {"the unnamed style", 0, std::nullopt, NoteBorderStyle::unnamedRounded, "<Appearance><Border/></Appearance>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDRNote shape;
        shape.setItemType(TDRNote::NoteType::shape);
        shape.setBorderThickness(c.thickness);
        shape.setBorderColor(c.color);
        shape.setBorderType(c.style);
        // Only the `Appearance` part is compared, so the cases do not depend on the shape's other
        // attributes.
        EXPECT_TRUE(written(shape).contains(QString::fromUtf8(c.appearance))) << written(shape).toStdString();
    }
}

TEST(TDRNoteXML, WhiteSpaceTextTravelsAsCDATA)
{
    struct Case {
        const char* name;
        QString text;
        QString child;
        QString readBack;
    };
    // Empty text and text of only white space or attachment characters goes into a CDATA section;
    // other text is escaped. The form feed is removed because XML 1.0 does not allow it. The
    // carriage return is written as `&#13;`, since a parser would turn a literal CR LF into a
    // single LF and the text would not read back unchanged.
    const Case cases[] = {
        {"three spaces", QStringLiteral("   "), QStringLiteral("<String><![CDATA[   ]]></String>"), QStringLiteral("   ")},
        {"line breaks and an attachment", QStringLiteral(" \n\uFFFC "), QStringLiteral("<String><![CDATA[ \n\uFFFC ]]></String>"),
         QStringLiteral(" \n\uFFFC ")},
        {"no text", QString(), QStringLiteral("<String><![CDATA[]]></String>"), QString()},
        {"a form feed goes, tabs and breaks stay", QStringLiteral("a\fb\tc\r\nd"), QStringLiteral("<String>ab\tc&#13;\nd</String>"),
         QStringLiteral("ab\tc\r\nd")},
        {"reserved characters", QStringLiteral("<a & b>"), QStringLiteral("<String>&lt;a &amp; b&gt;</String>"),
         QStringLiteral("<a & b>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDRNote note;
        note.setString(c.text);
        EXPECT_TRUE(written(note).contains(c.child)) << written(note).toStdString();
        EXPECT_EQ(roundTripped(note)->string(), c.readBack);
    }
    TDRNote none;
    // Absent text is written exactly like empty text, so the difference between the two does not
    // survive a round trip.
    none.setString(std::nullopt);
    EXPECT_TRUE(written(none).contains(QStringLiteral("<String><![CDATA[]]></String>")));
}

TEST(TDRNoteXML, OnlyRunsWithARangeAreWritten)
{
    TDRNote note;
    note.setString(QStringLiteral("abc"));
    // The first run has a range and is written, with the space in its link percent-encoded. The
    // second has none and is skipped, as `FormatRange` would have no text to hold.
    note.setAttributesInfo(std::vector{
        run({TDRNote::Style::bold}, NSRange{0, 3}, QUrl(QStringLiteral("https://example.com/a b"))),
        run({TDRNote::Style::underline, TDRNote::Style::strikethrough}, std::nullopt),
    });
    EXPECT_TRUE(written(note).contains(
        QStringLiteral(R"(<Formatting><FormatRange Bold="Yes" Link="https://example.com/a%20b">0,3</FormatRange></Formatting>)")));

    note.setAttributesInfo(std::vector{run({TDRNote::Style::bold}, std::nullopt)});
    // The run list is not empty, so `Formatting` is still written, although its only run is
    // skipped for lack of a range. An empty list, as in the next step, gives no element at all.
    EXPECT_TRUE(written(note).contains(QStringLiteral("<Formatting/>")));

    note.setAttributesInfo(std::vector<TDRNote::AttributeRun>{});
    EXPECT_FALSE(written(note).contains(QStringLiteral("Formatting")));

    TDRNote empty;
    empty.setString(QString());
    // The run has a range, but with an empty text there is nothing to format, and the whole
    // element is left out.
    empty.setAttributesInfo(std::vector{run({TDRNote::Style::bold}, NSRange{0, 0})});
    EXPECT_FALSE(written(empty).contains(QStringLiteral("Formatting")));
}

// ---- Reading -------------------------------------------------------------------------------------

TEST(TDRNoteXML, TheElementNameDecidesTheKind)
{
    // Any name that contains "Shape", in this exact case, makes a shape: "BackgroundShape" and
    // "ShapeX" do, "shape" does not. Every other name in the table gives a text note.
    const std::pair<const char*, TDRNote::NoteType> cases[] = {
        {"Shape", TDRNote::NoteType::shape},       {"BackgroundShape", TDRNote::NoteType::shape},
        {"ShapeX", TDRNote::NoteType::shape},      {"Note", TDRNote::NoteType::item},
        {"shape", TDRNote::NoteType::item},        {"Anything", TDRNote::NoteType::item},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(QStringLiteral("<%1><Appearance/></%1>").arg(QLatin1StringView(name)))->itemType(), kind);
    }
}

TEST(TDRNoteXML, AnEmptyElementGivesThePlainNoteAndLogsTheMissingAppearance)
{
    std::shared_ptr<TDRNote> note;
    const QStringList lines = tdrtest::captureLogLines([&] { note = read(QStringLiteral("<Note/>")); });
    // The same message is logged twice for one read, and comparing the whole list fixes both the
    // wording and the number.
    EXPECT_EQ(lines, QStringList({QStringLiteral("Error: Element is nil"), QStringLiteral("Error: Element is nil")}));
    EXPECT_EQ(note->uniqueID(), -1);
    // A missing `String` child gives an empty text and not an absent one.
    EXPECT_EQ(note->string(), QString());
    EXPECT_EQ(note->fontSize(), 12.0);
    EXPECT_EQ(note->position(), QPointF(20, 20));
    EXPECT_EQ(note->width(), 200.0);
    EXPECT_EQ(note->shapeHeight(), 150.0);
    EXPECT_EQ(note->alignment(), NSTextAlignment::natural);
    EXPECT_EQ(note->borderType(), NoteBorderStyle::rounded);
    // The optional values are joined into one condition, so a single one that is present makes the
    // check fail.
    EXPECT_FALSE(note->textColor() || note->fillColor() || note->borderColor() || note->image() || note->attributesInfo());
    EXPECT_TRUE(note->connectedNoteIDs().isEmpty());
}

TEST(TDRNoteXML, NumbersFollowTheTextFormsAndTheBoard)
{
    struct Case {
        const char* attributes;
        qint64 id;
        double fontSize;
        QPointF position;
        double width;
        qint64 level;
    };
    const double edge = maximumBoardCoordinate;
    // A missing attribute and an unreadable one can differ: without an ID the note has -1, with
    // "x" it has 0; without a position it is at 20,20, with "a,b" at 0,0. A font size that is
    // zero, negative or no number falls back to 12. A width that is negative, infinite or
    // unreadable becomes 0. Huge sizes and coordinates stop at the board's edge, and the level is
    // held between 0 and its maximum.
    const Case cases[] = {
        {R"(ID="12" FontSize="9.5" Position="1.5,-2" Width="30" Level="2")", 12, 9.5, {1.5, -2}, 30, 2},
        {R"(FontSize="0")", -1, 12, {20, 20}, 200, 0},
        {R"(FontSize="-4")", -1, 12, {20, 20}, 200, 0},
        {R"(ID="x" FontSize="big" Position="a,b" Width="wide" Level="deep")", 0, 12, {0, 0}, 0, 0},
        {R"(FontSize="nan" Width="inf")", -1, 12, {20, 20}, 0, 0},
        {R"(FontSize="1e300" Position="1e300,-1e300" Width="-5" Level="-3")", -1, edge, {edge, -edge}, 0, 0},
        {R"(Level="99999999999")", -1, 12, {20, 20}, 200, TDRNote::maximumIndentLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto note = read(QStringLiteral("<Note %1><Appearance/></Note>").arg(QLatin1StringView(c.attributes)));
        EXPECT_EQ(note->uniqueID(), c.id);
        EXPECT_EQ(note->fontSize(), c.fontSize);
        EXPECT_EQ(note->position(), c.position);
        EXPECT_EQ(note->width(), c.width);
        EXPECT_EQ(note->indentLevel(), c.level);
    }
    // A shape's height is limited to the board's edge in the same way as the width and position of
    // a note.
    EXPECT_EQ(read(QStringLiteral(R"(<Shape Height="1e300"><Appearance/></Shape>)"))->shapeHeight(), edge);
    // "Height" of a note is the picture's, never the shape height.
    EXPECT_EQ(read(QStringLiteral(R"(<Note Height="40"><Appearance/></Note>)"))->shapeHeight(), 150.0);
}

TEST(TDRNoteXML, BooleanWordsContainYes)
{
    // The test is whether the text contains "yes" in any case, so even "eyesore" is true, while
    // "true" and "1" are false.
    const std::pair<const char*, bool> cases[] = {
        {"Yes", true}, {"yes", true}, {"YES please", true}, {"eyesore", true},
        {"No", false}, {"true", false}, {"1", false}, {"", false},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        // `arg` replaces every `%1`, so one word is tried in all three attributes at once.
        const auto note = read(QStringLiteral(R"(<Shape Faded="%1" Shadow="%1" Sticky="%1"><Appearance/></Shape>)").arg(QLatin1StringView(text)));
        EXPECT_EQ(note->isFaded(), value);
        EXPECT_EQ(note->hasShadow(), value);
        EXPECT_EQ(note->isStickyShape(), value);
    }
}

TEST(TDRNoteXML, AlignmentWordsAreExact)
{
    // Words are compared without trimming and with their case, so " Left" and "center" are not
    // recognised. Whatever is not recognised gives the natural alignment, and so does an empty
    // element.
    const std::pair<const char*, NSTextAlignment> cases[] = {
        {"Left", NSTextAlignment::left},         {"Right", NSTextAlignment::right},
        {"Center", NSTextAlignment::center},     {"Justify", NSTextAlignment::justified},
        {"Justified", NSTextAlignment::natural}, {"center", NSTextAlignment::natural},
        {"Natural", NSTextAlignment::natural},   {" Left", NSTextAlignment::natural},
        {"", NSTextAlignment::natural},
    };
    for (const auto& [text, alignment] : cases) {
        SCOPED_TRACE(text);
        const auto note = read(QStringLiteral("<Note><Appearance><Alignment>%1</Alignment></Appearance></Note>").arg(QLatin1StringView(text)));
        EXPECT_EQ(note->alignment(), alignment);
    }
}

TEST(TDRNoteXML, BorderWordsAreExactAndItsTextIsTheColour)
{
    // A word in the wrong case or an unknown one falls back to the rounded style. Weight and
    // colour are still taken from the same element.
    const std::pair<const char*, NoteBorderStyle> cases[] = {
        {"Square", NoteBorderStyle::square},   {"Cloud", NoteBorderStyle::cloud},
        {"Jagged", NoteBorderStyle::jagged},   {"Rounded", NoteBorderStyle::rounded},
        {"square", NoteBorderStyle::rounded},  {"Wavy", NoteBorderStyle::rounded},
    };
    for (const auto& [text, style] : cases) {
        SCOPED_TRACE(text);
        const auto note = read(QStringLiteral(R"(<Note><Appearance><Border Style="%1" Weight="4">0.5 0.25 1</Border></Appearance></Note>)")
                                   .arg(QLatin1StringView(text)));
        EXPECT_EQ(note->borderType(), style);
        EXPECT_EQ(note->borderThickness(), 4);
        EXPECT_EQ(note->borderColor(), Color::deviceRGB(0.5, 0.25, 1));
    }
    // Each part fails separately: "blue" is not three numbers and gives no colour, the negative
    // weight becomes 0, and the missing style means rounded.
    const auto noColour = read(QStringLiteral(R"(<Note><Appearance><Border Weight="-2">blue</Border></Appearance></Note>)"));
    EXPECT_EQ(noColour->borderColor(), std::nullopt);
    EXPECT_EQ(noColour->borderThickness(), 0);
    EXPECT_EQ(noColour->borderType(), NoteBorderStyle::rounded);
}

TEST(TDRNoteXML, ArrowsOutsideTheConnectionsAreDropped)
{
    std::shared_ptr<TDRNote> note;
    const QStringList lines = tdrtest::captureLogLines([&] {
        // Arrow 9 is not among the connected notes 3 and 4. That drops the whole arrow set,
        // including the valid 4, and logs one line; the connections themselves are kept.
        note = read(QStringLiteral("<Note><Appearance/><ConnectedNoteIDs>3,4</ConnectedNoteIDs><PointsToNoteIDs>4,9</PointsToNoteIDs></Note>"));
    });
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(note->connectedNoteIDs(), IndexSet({3, 4}));
    EXPECT_TRUE(note->pointsToNoteIDs().isEmpty());

    // The unreadable "x" is skipped without losing the range before it. Arrow 2 lies within 1 to 3
    // and is kept.
    const auto kept = read(QStringLiteral("<Note><Appearance/><ConnectedNoteIDs>1-3,x</ConnectedNoteIDs><PointsToNoteIDs>2</PointsToNoteIDs></Note>"));
    EXPECT_EQ(kept->connectedNoteIDs(), IndexSet::fromRange(1, 3));
    EXPECT_EQ(kept->pointsToNoteIDs(), IndexSet(2));
}

TEST(TDRNoteXML, FormattingRunsAreRead)
{
    // Each child element becomes a run, whatever its name, while comments do not count. Here a
    // style needs the whole word "yes" in any case: "true" and "Yes " with a trailing space are
    // ignored, unlike the note's own flags, which only have to contain the word.
    const auto note = read(QStringLiteral(
        "<Note><Appearance/><String>Hello world</String><Formatting>"
        R"(<FormatRange Bold="YES" Italic="yes" Underline="true" Strikethrough="Yes ">0,5</FormatRange>)"
        R"(<Whatever Strikethrough="Yes" Link="https://example.com">6,5</Whatever>)"
        R"(<FormatRange Underline="Yes">not a range</FormatRange>)"
        "<!-- a comment is no run --><FormatRange/>"
        "</Formatting></Note>"));
    ASSERT_TRUE(note->attributesInfo());
    // A range that is missing or cannot be read still gives a run, just without a range. Such runs
    // exist only in memory, because the writer skips them.
    const std::vector<TDRNote::AttributeRun> expected = {
        run({TDRNote::Style::bold, TDRNote::Style::italic}, NSRange{0, 5}),
        run({TDRNote::Style::strikethrough}, NSRange{6, 5}, QUrl(QStringLiteral("https://example.com"))),
        run({TDRNote::Style::underline}, std::nullopt),
        run({}, std::nullopt),
    };
    EXPECT_EQ(*note->attributesInfo(), expected);

    // With no child element the run list is absent, not empty. A comment inside `Formatting` makes
    // no difference.
    EXPECT_FALSE(read(QStringLiteral("<Note><Appearance/><String>a</String><Formatting/></Note>"))->attributesInfo());
    EXPECT_FALSE(read(QStringLiteral("<Note><Appearance/><String>a</String><Formatting><!-- x --></Formatting></Note>"))->attributesInfo());
}

TEST(TDRNoteXML, TheStringChildWinsOverTheAttribute)
{
    EXPECT_EQ(read(QStringLiteral(R"(<Note String="attribute"><Appearance/><String>child</String></Note>)"))->string(), QStringLiteral("child"));
    // The attribute is not even used as a fallback when the child is missing.
    EXPECT_EQ(read(QStringLiteral(R"(<Note String="attribute"><Appearance/></Note>)"))->string(), QString());
    // The text and the CDATA section are joined as they stand: "a " and " x " give "a  x ", with
    // two spaces in the middle.
    EXPECT_EQ(read(QStringLiteral("<Note><Appearance/><String>a <![CDATA[ x ]]></String></Note>"))->string(), QStringLiteral("a  x "));
}

TEST(TDRNoteXML, WrittenNotesReadBackWhole)
{
    TDRNote note;
    note.setUniqueID(42);
    note.setString(QStringLiteral("Ünïcode\ttext\n<&>"));
    note.setFontSize(18);
    note.setIndentLevel(1);
    note.setPosition(QPointF(-12.5, 300.25));
    note.setWidth(222.22);
    note.setIsFaded(true);
    note.setAlignment(NSTextAlignment::right);
    note.setTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
    note.setBorderThickness(1);
    note.setBorderType(NoteBorderStyle::square);
    note.setFillColor(Color::deviceRGB(1, 0.9, 0.8));
    note.setConnectedNoteIDs(IndexSet::fromRange(1, 2));
    // The arrow must be one of the connected notes 1 and 2, or reading back would drop it and the
    // comparison of the arrows would fail.
    note.setPointsToNoteIDs(IndexSet(2));
    note.setAttributesInfo(std::vector{run({TDRNote::Style::italic}, NSRange{1, 3}, QUrl(QStringLiteral("mailto:a@b.c")))});

    const auto back = roundTripped(note);
    EXPECT_EQ(back->uniqueID(), 42);
    EXPECT_EQ(back->itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(back->string(), note.string());
    EXPECT_EQ(back->fontSize(), 18.0);
    EXPECT_EQ(back->indentLevel(), 1);
    // Writing keeps one decimal, so 300.25 comes back as 300.3 and the width 222.22 as 222.2,
    // while -12.5 is unchanged.
    EXPECT_EQ(back->position(), QPointF(-12.5, 300.3));
    EXPECT_EQ(back->width(), 222.2);
    EXPECT_TRUE(back->isFaded());
    EXPECT_FALSE(back->hasShadow());
    EXPECT_EQ(back->alignment(), NSTextAlignment::right);
    EXPECT_EQ(back->textColor(), note.textColor());
    EXPECT_EQ(back->borderThickness(), 1);
    EXPECT_EQ(back->borderType(), NoteBorderStyle::square);
    // The border has a thickness and a style but no colour. Reading its empty text must not make
    // one up.
    EXPECT_EQ(back->borderColor(), std::nullopt);
    EXPECT_EQ(back->fillColor(), note.fillColor());
    EXPECT_EQ(back->connectedNoteIDs(), note.connectedNoteIDs());
    EXPECT_EQ(back->pointsToNoteIDs(), note.pointsToNoteIDs());
    EXPECT_EQ(back->attributesInfo(), note.attributesInfo());
    // The rounding happens once: a note that has been read writes the same numbers again, so
    // saving repeatedly does not let positions drift.
    EXPECT_EQ(written(*back), written(note).replace(QStringLiteral("300.25"), QStringLiteral("300.3")));
}

// The preview reads notes without building their trees: every element of names, attributes and
// text gives the same note, and the same log lines, as the tree's element; the others are told apart.
TEST(TDRNoteXML, AnElementReadWithoutATreeGivesTheSameNote)
{
    // Unreadable numbers, unknown words and arrows outside the connections are included on
    // purpose, since both ways of reading must fall back and log alike. In the last entry the
    // literal is split after `\xaf` because a hexadecimal escape takes in every hexadecimal digit
    // that follows, and the "c" of "code" is one.
    const char* plain[] = {
        "<Note/>",
        "<Note><Appearance/></Note>",
        R"(<Note ID="12" FontSize="9.5" Position="1.5,-2" Width="30" Level="2" String="attribute"><Appearance/></Note>)",
        R"(<Note ID="x" FontSize="1e300" Position="a,b" Width="-5" Level="99999999999"><Appearance/></Note>)",
        R"(<Shape ID="7" Height="1e300" Faded="yes" Shadow="YES please" Sticky="no"><Appearance/></Shape>)",
        R"(<BackgroundShape Position="10,10" Width="300" Height="80"><Appearance><Fill>1 0.9 0.8</Fill></Appearance></BackgroundShape>)",
        R"(<Note><Appearance><Alignment>Center</Alignment><TextColor>0.1 0.2 0.3</TextColor>)"
        R"(<Border Style="Cloud" Weight="4">0.5 0.25 1</Border><Fill>blue</Fill></Appearance></Note>)",
        "<Note>\n  <Appearance>\n    <Alignment> Left</Alignment>\n  </Appearance>\n  <String>  two\n\nlines &amp; &lt;more&gt;  </String>\n</Note>",
        "<Note><Appearance/><String>   </String><ConnectedNoteIDs>1-3,x</ConnectedNoteIDs><PointsToNoteIDs>2,9</PointsToNoteIDs></Note>",
        "<Note><Appearance/><String>Hello world</String><Formatting>"
        R"(<FormatRange Bold="YES" Italic="yes" Underline="true">0,5</FormatRange>)"
        R"(<Whatever Strikethrough="Yes" Link="https://example.com/?a=1&amp;b=2">6,5</Whatever>)"
        R"(<FormatRange Underline="Yes">not a range</FormatRange><FormatRange/></Formatting></Note>)",
        "<Note><Appearance/><String>a</String><Formatting/></Note>",
        "<Note><Appearance/><String>a</String><Formatting>  </Formatting></Note>",
        "<Note><Appearance/><String>\xc3\x9cn\xc3\xaf" "code&#9;&#x1F600;</String></Note>",
    };
    for (const char* element : plain) {
        SCOPED_TRACE(element);
        const QString xml = QString::fromUtf8(element);
        std::shared_ptr<TDRNote> fromTree;
        // The log lines of the two reads are captured separately, so that they can be compared as
        // lists, including their order.
        const QStringList treeLines = tdrtest::captureLogLines([&] { fromTree = read(xml); });
        std::pair<std::shared_ptr<TDRNote>, bool> withoutTree;
        const QStringList plainLines = tdrtest::captureLogLines([&] { withoutTree = readWithoutTree(xml); });
        // The lines below dereference the note, so the test has to stop here if reading gave none
        // or the callback never ran.
        ASSERT_TRUE(withoutTree.first);
        EXPECT_TRUE(withoutTree.second);
        EXPECT_EQ(plainLines, treeLines);
        EXPECT_EQ(withoutTree.first->itemType(), fromTree->itemType());
        EXPECT_EQ(withoutTree.first->string(), fromTree->string());
        EXPECT_EQ(withoutTree.first->attributesInfo(), fromTree->attributesInfo());
        // Comparing the written elements covers the remaining fields in one step. Kind, text and
        // runs are checked separately above because the writer hides some differences: it leaves
        // out a shape's text and every run without a range.
        EXPECT_EQ(written(*withoutTree.first), written(*fromTree));
    }
    // A CDATA section, a comment, an element inside the text and picture data each go beyond
    // names, attributes and text. For these the flag must be false, which tells the caller not to
    // rely on the note read without a tree.
    const char* treeOnly[] = {
        "<Note><Appearance/><String>a <![CDATA[ x ]]></String></Note>",
        "<Note><Appearance/><String>a</String><Formatting><!-- x --></Formatting></Note>",
        "<Note><Appearance/><String>a<b>bold</b></String></Note>",
        R"(<Note Width="40" Height="30"><Appearance/><ImageData Type="png">AAAA</ImageData></Note>)",
    };
    for (const char* element : treeOnly) {
        SCOPED_TRACE(element);
        // Only the flag is checked here; the note and the captured log lines are dropped, as they
        // need not match the tree's.
        tdrtest::captureLogLines([&] { EXPECT_FALSE(readWithoutTree(QString::fromUtf8(element)).second); });
    }
}
