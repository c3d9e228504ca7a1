// The note's keyed-archive form: what the writer stores, what the reader gives back, the classes
// it allows, what a missing or unusable value leaves, and the board limits on what it reads.
#include "Classes/Models/TDRNoteKeyedArchive.h"

#include "Classes/Models/TDRNoteAttributeRunAsObject.h"
#include "Extensions/Archivable.h"
#include "Extensions/BoardGeometry.h"
#include "Platform/BitmapEncoding.h"
#include "Platform/ImageFileType.h"
#include "Platform/PictureBudget.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QCborMap>
#include <QCborValue>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;
using Style = TDRNote::Style;
using RunObject = TDRNote::AttributeRunAsObject;

namespace {

// Given to the archivers that hold a lone note and to the readers built by hand in the SVG element
// test, so that both sides name the same root class.
const QString noteClass = QStringLiteral("TDRNote");
const QUrl exampleLink(QStringLiteral("https://example.com/a"));

// Lets the note write straight into the archiver instead of going in as a nested object, so its
// keys become the root object's own fields. That is where fieldsOf looks for them.
QByteArray archiveOf(const TDRNote& note)
{
    KeyedArchiver archiver(noteClass);
    note.encode(archiver);
    return archiver.encodedData();
}

// An archive of a note whose fields the test writes by hand.
QByteArray handMade(const std::function<void(KeyedArchiver&)>& fields)
{
    KeyedArchiver archiver(noteClass);
    fields(archiver);
    return archiver.encodedData();
}

// A refused archive comes back as a null pointer, with the reason in error when the caller passes
// one. Tests of a refusal check both; the others assert the pointer before using it.
std::shared_ptr<TDRNote> read(const QByteArray& data, QString* error = nullptr)
{
    return KeyedUnarchiver::unarchivedObject<std::shared_ptr<TDRNote>>(data, error).value_or(nullptr);
}

// Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions return without a value and
// so work only in void functions. After a failed read this still returns null, which is why tests
// with several checks assert the result again before going through it.
std::shared_ptr<TDRNote> roundTrip(const TDRNote& note)
{
    QString error;
    std::shared_ptr<TDRNote> copy = read(archiveOf(note), &error);
    EXPECT_TRUE(copy) << error.toStdString();
    return copy;
}

// The fields of the archive's root object, as stored.
QCborMap fieldsOf(const QByteArray& data)
{
    // Walks down from the CBOR tag to the envelope map, then "root", then "fields". Qt's
    // conversions give an empty value on a type mismatch, so a changed layout yields an empty map
    // and no crash. A check that a key is absent would then still hold, while one that a key is
    // present would fail.
    return QCborValue::fromCbor(data).taggedValue().toMap().value(QStringLiteral("root")).toMap().value(QStringLiteral("fields")).toMap();
}

QStringList keysOf(const TDRNote& note)
{
    QStringList keys;
    // keys() returns its list by value, so the list lives through the loop although the temporary
    // map it came from does not.
    for (const QCborValue& key : fieldsOf(archiveOf(note)).keys())
        keys << key.toString();
    // Sorting frees the expected lists from the order in which the writer stores its fields.
    keys.sort();
    return keys;
}

QByteArray encoded(const QImage& image, const char* format) { return tdrtest::encodedImage(image, format); }

// Width and height differ on purpose of the checks: a swap of the two would show where a test
// compares the size with 6 by 4.
QImage filled(QColor color)
{
    QImage bitmap(6, 4, QImage::Format_ARGB32);
    bitmap.fill(color);
    return bitmap;
}

// Ranges are location and length, laid over "Plan it well": {0, 4} covers "Plan" and {5, 3} covers
// characters 5 to 7, "it" and the space after it. Character 4 lies in no run. One run has a link
// and the other none, so both forms of the optional go through the archive. Tests that archive
// these runs use that text.
const std::vector<TDRNote::AttributeRun> twoRuns = {
    {{Style::bold}, std::nullopt, NSRange{0, 4}},
    {{Style::italic, Style::underline}, exampleLink, NSRange{5, 3}},
};

} // namespace

TEST(TDRNoteKeyedArchive, TheWorkedExampleRoundsThePositionToOneDecimal)
{
    TDRNote note(QStringLiteral("Plan"));
    note.setUniqueID(5);
    note.setFontSize(14);
    note.setPosition(QPointF(10.26, 3));
    // The connections are set before the arrows because the arrow rule empties arrows that lead
    // outside the connected notes. Here 2 lies within 1, 2 and 3, so it stays.
    note.setConnectedNoteIDs(IndexSet{1, 2, 3});
    note.setPointsToNoteIDs(IndexSet(2));

    const std::shared_ptr<TDRNote> copy = roundTrip(note);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->uniqueID(), 5);
    EXPECT_EQ(copy->fontSize(), 14.0);
    // The position travels as text with one decimal: 10.26 is written as 10.3, and the second
    // decimal is gone for good after one round trip.
    EXPECT_EQ(copy->position(), QPointF(10.3, 3));
    EXPECT_EQ(copy->connectedNoteIDs(), (IndexSet{1, 2, 3}));
    EXPECT_EQ(copy->pointsToNoteIDs(), IndexSet(2));
    EXPECT_EQ(copy->string(), QStringLiteral("Plan"));
}

// The values set here all differ from what a missing key gives (see
// MissingKeysReadAsZeroFalseOrNoneThroughTheRules), so a field lost by the writer or the reader
// shows up below. Key names and stored forms are pinned separately, since a round trip alone would
// still pass if both sides changed together. A new archived field needs a value here, a key in the
// list and a check on the copy.
TEST(TDRNoteKeyedArchive, EveryArchivedValueComesBackUnderItsKey)
{
    TDRNote note;
    note.setUniqueID(41);
    note.setItemType(TDRNote::NoteType::shape);
    note.setString(QStringLiteral("Plan it well"));
    note.setIndentLevel(2);
    // The key list below has entries for this element's name and Base64 text but none for its
    // image type.
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{
        TDRNote::XMLIncompatibleImageElement::ImageType::svg, QStringLiteral("logo.svg"), QStringLiteral("PHN2Zy8+")});
    note.setImageFileName(QStringLiteral("x/logo.png"));
    note.setImageFileType(BridgedImageFileType::png);
    note.setFontSize(13.5);
    note.setTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
    note.setPosition(QPointF(-40.04, 1000000));
    note.setWidth(321.5);
    note.setShapeHeight(99.25);
    // Range bounds are inclusive: {1, 3} means 1, 2 and 3, and {7, 7} is the single index 7. The
    // stored text below is therefore "1-3,7". The arrow to 7 set next stays because 7 is
    // connected.
    note.setConnectedNoteIDs(IndexSet::fromRanges({{1, 3}, {7, 7}}));
    note.setPointsToNoteIDs(IndexSet(7));
    note.setIsStickyShape(true);
    note.setBorderThickness(3);
    note.setBorderType(NoteBorderStyle::cloud);
    note.setBorderColor(Color::gray(0.25, 0.5));
    note.setFillColor(Color::rgb(1, 0.5, 0, 0.75));
    note.setAlignment(NSTextAlignment::center);
    note.setIsFaded(true);
    note.setHasShadow(true);
    // Set after the text, since assigning the text empties the runs.
    note.setAttributesInfo(twoRuns);

    // Compares the complete list, so an extra key fails as much as a missing one. There are 24
    // keys; imageAsData is not among them because this note has an image file name but no picture.
    EXPECT_EQ(keysOf(note), (QStringList{"alignmentAsInt", "attributesInfo", "borderColorAsData", "borderThickness",
                                         "borderTypeAsInt", "connectedNoteIDs", "fillColorAsData", "fontSize", "hasShadow",
                                         "imageFileName", "imageFileType", "indentLevel", "isFaded", "isStickyShape",
                                         "itemTypeAsInt", "pointsToNoteIDs", "positionAsString", "shapeHeight", "string",
                                         "textColorAsData", "uniqueID", "width", "xmlIncompatibleSVGElement.base64str",
                                         "xmlIncompatibleSVGElement.name"}));
    const QCborMap fields = fieldsOf(archiveOf(note));
    // Pins the fixed notation with one decimal: -40.04 becomes "-40.0", and 1000000 keeps its
    // digits and gains ".0" instead of turning into an exponent.
    EXPECT_EQ(fields.value(QStringLiteral("positionAsString")).toString(), QStringLiteral("-40.0,1000000.0"));
    EXPECT_EQ(fields.value(QStringLiteral("connectedNoteIDs")).toString(), QStringLiteral("1-3,7"));
    // The raw numbers matter because archives outlive the program that wrote them. Renumbering an
    // enumeration would still pass the round trip below, yet would give existing archives another
    // meaning.
    EXPECT_EQ(fields.value(QStringLiteral("itemTypeAsInt")).toInteger(), 1);
    EXPECT_EQ(fields.value(QStringLiteral("borderTypeAsInt")).toInteger(), 3);
    EXPECT_EQ(fields.value(QStringLiteral("alignmentAsInt")).toInteger(), 2);
    EXPECT_EQ(fields.value(QStringLiteral("imageFileType")).toInteger(), 4);

    const std::shared_ptr<TDRNote> copy = roundTrip(note);
    ASSERT_TRUE(copy);
    // Equality gives one verdict for the whole note; the checks after it tell which field went
    // wrong and do not depend on what the operator compares.
    EXPECT_TRUE(*copy == note);
    EXPECT_EQ(copy->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(copy->string(), note.string());
    EXPECT_EQ(copy->indentLevel(), 2);
    EXPECT_EQ(copy->xmlIncompatibleSVGElement(), note.xmlIncompatibleSVGElement());
    EXPECT_EQ(copy->imageFileName(), note.imageFileName());
    EXPECT_EQ(copy->imageFileType(), BridgedImageFileType::png);
    EXPECT_EQ(copy->fontSize(), 13.5);
    EXPECT_EQ(copy->textColor(), note.textColor());
    EXPECT_EQ(copy->position(), QPointF(-40.0, 1000000));
    EXPECT_EQ(copy->width(), 321.5);
    EXPECT_EQ(copy->shapeHeight(), 99.25);
    EXPECT_EQ(copy->connectedNoteIDs(), note.connectedNoteIDs());
    EXPECT_EQ(copy->pointsToNoteIDs(), IndexSet(7));
    EXPECT_TRUE(copy->isStickyShape());
    EXPECT_EQ(copy->borderThickness(), 3);
    EXPECT_EQ(copy->borderType(), NoteBorderStyle::cloud);
    EXPECT_EQ(copy->borderColor(), note.borderColor());
    EXPECT_EQ(copy->fillColor(), note.fillColor());
    EXPECT_EQ(copy->alignment(), NSTextAlignment::center);
    EXPECT_TRUE(copy->isFaded());
    EXPECT_TRUE(copy->hasShadow());
    EXPECT_EQ(copy->attributesInfo(), twoRuns);
}

TEST(TDRNoteKeyedArchive, OptionalValuesAreWrittenOnlyWhenPresent)
{
    TDRNote plain;
    plain.setString(std::nullopt);
    const QStringList plainKeys = keysOf(plain);
    EXPECT_FALSE(plainKeys.contains(QStringLiteral("string")));
    EXPECT_FALSE(plainKeys.contains(QStringLiteral("attributesInfo")));
    EXPECT_FALSE(plainKeys.contains(QStringLiteral("imageFileName")));
    EXPECT_FALSE(plainKeys.contains(QStringLiteral("imageAsData")));
    // The colours are always written, as nothing when unset.
    EXPECT_TRUE(fieldsOf(archiveOf(plain)).value(QStringLiteral("fillColorAsData")).isNull());
    // The 24 keys of the fully set note less five: string, attributesInfo, imageFileName and the
    // two of the SVG element. Numbers, flags and index sets are written even at their defaults.
    EXPECT_EQ(plainKeys.size(), 19);

    const std::shared_ptr<TDRNote> copy = roundTrip(plain);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->string(), std::nullopt); // not ""
    EXPECT_EQ(copy->attributesInfo(), std::nullopt);
    EXPECT_EQ(copy->textColor(), std::nullopt);

    TDRNote emptyRuns(QStringLiteral("abc"));
    emptyRuns.setAttributesInfo(std::vector<TDRNote::AttributeRun>());
    // toArray() on a missing key would be empty as well, so this line alone cannot tell an empty
    // list from no list. The round trip on the next line does, as a missing key would come back as
    // nullopt.
    EXPECT_TRUE(fieldsOf(archiveOf(emptyRuns)).value(QStringLiteral("attributesInfo")).toArray().isEmpty());
    EXPECT_EQ(roundTrip(emptyRuns)->attributesInfo(), std::vector<TDRNote::AttributeRun>());

    TDRNote unnamedSVG;
    // Naming only base64str leaves the name unset. The element still exists, since the Base64 text
    // is what decides that, and the unset name gets no key.
    unnamedSVG.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("PHN2Zy8+")});
    const QStringList svgKeys = keysOf(unnamedSVG);
    EXPECT_TRUE(svgKeys.contains(QStringLiteral("xmlIncompatibleSVGElement.base64str")));
    EXPECT_FALSE(svgKeys.contains(QStringLiteral("xmlIncompatibleSVGElement.name")));
    EXPECT_EQ(roundTrip(unnamedSVG)->xmlIncompatibleSVGElement(), unnamedSVG.xmlIncompatibleSVGElement());
}

// A reader of an archive holding no key at all: every value as the archive gives a missing one.
TEST(TDRNoteKeyedArchive, MissingKeysReadAsZeroFalseOrNoneThroughTheRules)
{
    QString error;
    // A writer that does nothing still makes a valid archive with a root object, so the read
    // succeeds and what is checked below comes from the reader's handling of absent keys alone.
    const std::shared_ptr<TDRNote> note = read(handMade([](KeyedArchiver&) {}), &error);
    ASSERT_TRUE(note) << error.toStdString();
    EXPECT_EQ(note->uniqueID(), 0);
    EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(note->string(), std::nullopt);
    EXPECT_EQ(note->indentLevel(), 0);
    EXPECT_EQ(note->image(), std::nullopt);
    EXPECT_EQ(note->imageFileName(), std::nullopt);
    EXPECT_EQ(note->xmlIncompatibleSVGElement(), std::nullopt);
    // An absent number reads as 0, which is tiff here and left for the alignment. A number outside
    // the enumeration gives other results, jpeg and natural, as the next test shows.
    EXPECT_EQ(note->imageFileType(), BridgedImageFileType::tiff);
    EXPECT_EQ(note->fontSize(), 12.0); // 0 through its rule
    EXPECT_EQ(note->textColor(), std::nullopt);
    EXPECT_EQ(note->position(), QPointF(20, 20)); // the default stays
    EXPECT_EQ(note->width(), 0.0);
    EXPECT_EQ(note->shapeHeight(), 0.0);
    EXPECT_EQ(note->connectedNoteIDs(), IndexSet());
    EXPECT_EQ(note->pointsToNoteIDs(), IndexSet());
    EXPECT_FALSE(note->isStickyShape());
    EXPECT_EQ(note->borderThickness(), 0);
    EXPECT_EQ(note->borderType(), NoteBorderStyle::rounded);
    EXPECT_EQ(note->borderColor(), std::nullopt);
    EXPECT_EQ(note->fillColor(), std::nullopt);
    EXPECT_EQ(note->alignment(), NSTextAlignment::left);
    EXPECT_FALSE(note->isFaded());
    EXPECT_FALSE(note->hasShadow());
    EXPECT_EQ(note->attributesInfo(), std::nullopt);
}

// An unknown number does not refuse the archive, unlike a value of the wrong class. The fallback
// is also not simply the zero case: 9 gives jpeg and natural, where a missing key gives tiff and
// left. For the border and the item type both roads end at rounded and item.
TEST(TDRNoteKeyedArchive, NumbersOutsideTheirEnumerationsGiveTheFallbacks)
{
    const std::shared_ptr<TDRNote> note = read(handMade([](KeyedArchiver& coder) {
        coder.encode(QStringLiteral("imageFileType"), qint64(9));
        coder.encode(QStringLiteral("borderTypeAsInt"), qint64(9));
        coder.encode(QStringLiteral("itemTypeAsInt"), qint64(7));
        coder.encode(QStringLiteral("alignmentAsInt"), qint64(9));
    }));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->imageFileType(), BridgedImageFileType::jpeg);
    EXPECT_EQ(note->borderType(), NoteBorderStyle::rounded);
    EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(note->alignment(), NSTextAlignment::natural);
}

// Archives also come from the clipboard: what they hold is kept on the board.
TEST(TDRNoteKeyedArchive, NumbersAreBroughtWithinTheBoard)
{
    constexpr double huge = 1e300;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite values are clamped at the nearer end: 1e300 and -1e300 become plus and minus
    // maximumBoardCoordinate, a height of -5 becomes 0, and the largest qint64 falls to the limit
    // of its own field.
    const std::shared_ptr<TDRNote> far = read(handMade([&](KeyedArchiver& coder) {
        coder.encode(QStringLiteral("positionAsString"), QStringLiteral("1e300,-1e300"));
        coder.encode(QStringLiteral("width"), huge);
        coder.encode(QStringLiteral("shapeHeight"), -5.0);
        coder.encode(QStringLiteral("fontSize"), huge);
        coder.encode(QStringLiteral("indentLevel"), std::numeric_limits<qint64>::max());
        coder.encode(QStringLiteral("borderThickness"), std::numeric_limits<qint64>::max());
    }));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->position(), QPointF(maximumBoardCoordinate, -maximumBoardCoordinate));
    EXPECT_EQ(far->width(), maximumBoardCoordinate);
    EXPECT_EQ(far->shapeHeight(), 0.0);
    EXPECT_EQ(far->fontSize(), maximumBoardCoordinate);
    EXPECT_EQ(far->indentLevel(), TDRNote::maximumIndentLevel);
    EXPECT_EQ(far->borderThickness(), qint64(maximumBoardCoordinate));

    // NaN compares false with everything, so a clamp built on comparisons can let it through; it
    // needs its own rule. Width, height and font size then take 200, 150 and 12. That differs from
    // a missing width or height, which reads as 0. The negative integers are ordinary clamping and
    // end at 0.
    const std::shared_ptr<TDRNote> broken = read(handMade([&](KeyedArchiver& coder) {
        // A position that is present but unreadable ends at (0, 0), whereas an absent one leaves
        // the default (20, 20) untouched.
        coder.encode(QStringLiteral("positionAsString"), QStringLiteral("nan,inf"));
        coder.encode(QStringLiteral("width"), nan);
        coder.encode(QStringLiteral("shapeHeight"), nan);
        coder.encode(QStringLiteral("fontSize"), nan);
        coder.encode(QStringLiteral("indentLevel"), qint64(-3));
        coder.encode(QStringLiteral("borderThickness"), qint64(-1));
    }));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->position(), QPointF(0, 0)); // unreadable numbers read as 0
    EXPECT_EQ(broken->width(), 200.0);
    EXPECT_EQ(broken->shapeHeight(), 150.0);
    EXPECT_EQ(broken->fontSize(), 12.0);
    EXPECT_EQ(broken->indentLevel(), 0);
    EXPECT_EQ(broken->borderThickness(), 0);
}

// Secure decoding: each key takes only the classes listed for it; anything else refuses the whole
// archive, not just the value.
TEST(TDRNoteKeyedArchive, AValueOfAClassNotAllowedRefusesTheArchive)
{
    // Declared before the table because some of its writers capture this colour by reference and
    // run later, in the loop.
    const Color red = Color::rgb(1, 0, 0);
    struct Case {
        const char* what;
        // std::function gives lambdas with and without captures one common type, so they fit in
        // the same array.
        std::function<void(KeyedArchiver&)> write;
    };
    // Each case writes one bad field into an otherwise empty archive. An empty archive reads
    // without trouble, as shown earlier, so the refusal can only come from that field. A new key
    // with an allowed class list belongs here with a value outside the list.
    const Case cases[] = {
        {"a text under a colour key", [](KeyedArchiver& c) { c.encode(QStringLiteral("textColorAsData"), QStringLiteral("red")); }},
        {"data under a colour key", [](KeyedArchiver& c) { c.encode(QStringLiteral("borderColorAsData"), QByteArray("red")); }},
        {"a picture under a colour key", [](KeyedArchiver& c) { c.encodeObject(QStringLiteral("fillColorAsData"), Image(filled(Qt::red))); }},
        {"a number under a colour key", [](KeyedArchiver& c) { c.encode(QStringLiteral("fillColorAsData"), 1.0); }},
        {"a colour under the text", [&](KeyedArchiver& c) { c.encodeObject(QStringLiteral("string"), red); }},
        {"data under the file name", [](KeyedArchiver& c) { c.encode(QStringLiteral("imageFileName"), QByteArray("a.png")); }},
        {"a number under the position", [](KeyedArchiver& c) { c.encode(QStringLiteral("positionAsString"), 3.0); }},
        {"an index set object under the connections", [](KeyedArchiver& c) { c.encode(QStringLiteral("connectedNoteIDs"), IndexSet(3)); }},
        {"data under the SVG text", [](KeyedArchiver& c) { c.encode(QStringLiteral("xmlIncompatibleSVGElement.base64str"), QByteArray("x")); }},
        {"a text under the picture", [](KeyedArchiver& c) { c.encode(QStringLiteral("imageAsData"), QStringLiteral("x")); }},
        {"a text under an integer key", [](KeyedArchiver& c) { c.encode(QStringLiteral("uniqueID"), QStringLiteral("5")); }},
        {"a number under the runs", [](KeyedArchiver& c) { c.encode(QStringLiteral("attributesInfo"), qint64(1)); }},
        {"a colour among the runs", [&](KeyedArchiver& c) { c.encodeObjects(QStringLiteral("attributesInfo"), std::vector<Color>{red}); }},
    };
    for (const Case& testCase : cases) {
        // A fresh string per case, so that a message left by an earlier case cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_EQ(read(handMade(testCase.write), &error), nullptr) << testCase.what;
        EXPECT_FALSE(error.isEmpty()) << testCase.what;
    }

    // The allowed class under a colour key reads.
    const std::shared_ptr<TDRNote> note = read(handMade([&](KeyedArchiver& c) { c.encodeObject(QStringLiteral("textColorAsData"), red); }));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->textColor(), red);
}

// Texts among the runs are tolerated one by one, in contrast to the colour among the runs above,
// which refuses the archive. The archiver call used here takes a vector of one type, so the mixed
// array is made by editing the finished CBOR.
TEST(TDRNoteKeyedArchive, RunElementsThatAreTextsAreLoggedAndSkipped)
{
    const RunObject bold = TDRNote::attributeRunToObject(twoRuns[0]);
    const RunObject linked = TDRNote::attributeRunToObject(twoRuns[1]);
    const QByteArray data = handMade([&](KeyedArchiver& coder) {
        coder.encode(QStringLiteral("string"), QStringLiteral("Plan it well"));
        coder.encodeObjects(QStringLiteral("attributesInfo"), std::vector<RunObject>{bold, linked});
    });
    // A text between the two runs, as another writer may leave it.
    QCborValue archive = QCborValue::fromCbor(data);
    // toMap() and toArray() hand back values, not references into the archive. Changing runs
    // therefore leaves the levels above it as they were until each one is inserted again.
    QCborMap envelope = archive.taggedValue().toMap();
    QCborMap root = envelope.value(QStringLiteral("root")).toMap();
    QCborMap fields = root.value(QStringLiteral("fields")).toMap();
    QCborArray runs = fields.value(QStringLiteral("attributesInfo")).toArray();
    // Index 1 puts the text between the two runs, giving bold, "Bold", linked. The linked run must
    // survive after the skipped element, so stopping at the first bad one would fail.
    runs.insert(1, QStringLiteral("Bold"));
    // Puts the levels back from the inside out: runs into fields, fields into root, root into the
    // envelope. Leaving one out or changing the order would archive the unedited data, and the
    // test would find no log line.
    fields.insert(QStringLiteral("attributesInfo"), runs);
    root.insert(QStringLiteral("fields"), fields);
    envelope.insert(QStringLiteral("root"), root);
    // The original tag is wrapped around the edited envelope again, so the edited archive differs
    // from the first one only in the added element.
    const QByteArray edited = QCborValue(archive.tag(), envelope).toCbor();

    std::shared_ptr<TDRNote> note;
    const QStringList lines = tdrtest::captureLogLines([&] { note = read(edited); });
    ASSERT_TRUE(note);
    EXPECT_EQ(note->attributesInfo(), twoRuns);
    // Exactly one line, for the one element skipped; the two real runs log nothing.
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Could not cast")});
}

// A text or a lone run object gets past the class check that a number under this key fails. Not
// being an array, it yields no runs, and the rest of the note still reads.
TEST(TDRNoteKeyedArchive, RunsUnderTheKeyThatAreNoArrayGiveNoRuns)
{
    const RunObject bold = TDRNote::attributeRunToObject(twoRuns[0]);
    const std::shared_ptr<TDRNote> text = read(handMade([](KeyedArchiver& c) { c.encode(QStringLiteral("attributesInfo"), QStringLiteral("Bold")); }));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->attributesInfo(), std::nullopt);
    const std::shared_ptr<TDRNote> single = read(handMade([&](KeyedArchiver& c) { c.encodeObject(QStringLiteral("attributesInfo"), bold); }));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->attributesInfo(), std::nullopt);
}

TEST(TDRNoteKeyedArchive, ReadingAssignsThroughTheSetters)
{
    // Arrows outside the connections: the arrow rule logs and empties them.
    std::shared_ptr<TDRNote> arrows;
    // The read runs inside the capture because the rule logs while the reader assigns, and the
    // result goes to a variable outside so it can be checked afterwards.
    const QStringList lines = tdrtest::captureLogLines([&] {
        arrows = read(handMade([](KeyedArchiver& c) {
            c.encode(QStringLiteral("string"), QStringLiteral("Hub"));
            c.encode(QStringLiteral("connectedNoteIDs"), QString());
            c.encode(QStringLiteral("pointsToNoteIDs"), QStringLiteral("4"));
        }));
    });
    ASSERT_TRUE(arrows);
    EXPECT_EQ(arrows->pointsToNoteIDs(), IndexSet());
    // Fatal, since the next line indexes the first entry.
    ASSERT_EQ(lines.size(), 1);
    // The message names the note by its text, so it also shows that the text was already assigned
    // when the arrows were read.
    EXPECT_EQ(lines[0], QStringLiteral("Error: Note Optional(\"Hub\") claims to point to notes 4 but is not connected to at least one"));

    // A text and a picture together: the picture, read after the text, removes it.
    const std::shared_ptr<TDRNote> both = read(handMade([](KeyedArchiver& c) {
        c.encode(QStringLiteral("string"), QStringLiteral("caption"));
        c.encode(QStringLiteral("imageAsData"), encoded(filled(Qt::blue), "PNG"));
    }));
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->image());
    EXPECT_EQ(both->string(), std::nullopt);

    // Runs come last, so the text's assignment does not empty them.
    TDRNote formatted(QStringLiteral("Plan it well"));
    formatted.setAttributesInfo(twoRuns);
    EXPECT_EQ(roundTrip(formatted)->attributesInfo(), twoRuns);
}

TEST(TDRNoteKeyedArchive, PicturesTravelAsTheirOwnBytes)
{
    // format is what originalFormat() must report, empty when the bytes are not recognised.
    // decodes says whether a drawable picture is expected; the bytes must travel either way.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString format;
        bool decodes;
    };
    QFile pdfFile(tdrtest::fixturePath(QStringLiteral("images/red-30x20.pdf")));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray pdf = pdfFile.readAll();
    // The GIF is made by representationUsingType because Qt's own image writer has no GIF support.
    // The PDF is expected to decode only where the platform can rasterize it. The undecodable
    // bytes are two control characters and 13 of text, hence the length 15.
    const Case cases[] = {
        {"PNG", encoded(filled(Qt::green), "PNG"), QStringLiteral("png"), true},
        {"GIF", representationUsingType(filled(Qt::green), NSBitmapImageFileType::gif).value(), QStringLiteral("gif"), true},
        {"PDF", pdf, QStringLiteral("pdf"), Image::canRasterizePDF()},
        {"undecodable", QByteArray("\x01\x02not a picture", 15), QString(), false},
    };
    for (const Case& testCase : cases) {
        TDRNote note;
        note.setImage(Image::fromData(testCase.bytes));
        // A note holds either a text or a picture: setting the picture removed the text, so no
        // string key is written.
        EXPECT_FALSE(keysOf(note).contains(QStringLiteral("string"))) << testCase.what;
        // Compares byte for byte, so decoding and encoding the picture again on the way would fail
        // here even if it looked the same.
        EXPECT_EQ(fieldsOf(archiveOf(note)).value(QStringLiteral("imageAsData")).toByteArray(), testCase.bytes) << testCase.what;

        const std::shared_ptr<TDRNote> copy = roundTrip(note);
        ASSERT_TRUE(copy && copy->image()) << testCase.what;
        EXPECT_EQ(copy->string(), std::nullopt) << testCase.what;
        EXPECT_EQ(copy->image()->originalData(), testCase.bytes) << testCase.what;
        EXPECT_EQ(copy->image()->originalFormat(), testCase.format) << testCase.what;
        // A picture that cannot be decoded is still present on the note, with its bytes, and only
        // reports itself as null. Dropping it would lose the user's data on the next save.
        EXPECT_EQ(copy->image()->isNull(), !testCase.decodes) << testCase.what;
        EXPECT_TRUE(*copy == note) << testCase.what;
    }
}

TEST(TDRNoteKeyedArchive, APictureMadeInMemoryTravelsAsTIFF)
{
    TDRNote note;
    // Built from a bitmap and not through fromData, so there are no original bytes to pass on and
    // the writer has to encode it.
    note.setImage(Image(filled(QColor(10, 200, 30))));
    const QByteArray stored = fieldsOf(archiveOf(note)).value(QStringLiteral("imageAsData")).toByteArray();
    // TIFF opens with its byte order, II for little endian or MM for big endian, followed by the
    // number 42. In the big-endian form a zero byte comes before the asterisk and would end the C
    // string, so only the two letters are compared.
    EXPECT_TRUE(stored.startsWith("II*") || stored.startsWith("MM")) << "not TIFF";

    const std::shared_ptr<TDRNote> copy = roundTrip(note);
    ASSERT_TRUE(copy && copy->image());
    EXPECT_EQ(copy->image()->originalFormat(), QStringLiteral("tiff"));
    EXPECT_EQ(copy->image()->size(), QSizeF(6, 4));
    // Exact colour equality holds only if the encoding is lossless.
    EXPECT_EQ(copy->image()->bitmap().pixelColor(3, 2), QColor(10, 200, 30));

    // An empty picture has nothing to store: the note goes without it.
    TDRNote empty;
    empty.setImage(Image());
    EXPECT_FALSE(keysOf(empty).contains(QStringLiteral("imageAsData")));
}

TEST(TDRNoteKeyedArchive, StoringAPictureIsTimedInTheLog)
{
    TDRNote picture;
    picture.setImage(Image::fromData(encoded(filled(Qt::red), "PNG")));
    const QStringList lines = tdrtest::captureLogLines([&] { archiveOf(picture); });
    ASSERT_EQ(lines.size(), 1);
    // The time varies from run to run, so it is matched as digits with two decimals, such as 0.00;
    // the remaining text has to match letter for letter.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Info: Time taken for encondig tiff rep: \\d+\\.\\d\\d seconds$")).match(lines[0]).hasMatch())
        << lines[0].toStdString();

    // A note without a picture logs nothing, so the timing covers the picture step and not
    // archiving as such.
    EXPECT_TRUE(tdrtest::captureLogLines([] { archiveOf(TDRNote(QStringLiteral("text"))); }).isEmpty());
}

TEST(TDRNoteKeyedArchive, TheSVGElementsArchiveOperations)
{
    const QString key = QStringLiteral("svg");
    KeyedArchiver named(noteClass);
    // The key serves as a prefix: "svg" leads to the fields "svg.name" and "svg.base64str", which
    // is how the element sits beside the note's own fields without a nested object.
    encode(named, TDRNote::XMLIncompatibleImageElement{.name = QStringLiteral("a.svg"), .base64str = QStringLiteral("QQ==")}, key);
    const KeyedUnarchiver namedCoder(named.encodedData(), {noteClass});
    EXPECT_EQ(namedCoder.decodeString(QStringLiteral("svg.name")), QStringLiteral("a.svg"));
    EXPECT_EQ(decodeXmlIncompatibleSVGElementForKey(namedCoder, key),
              (TDRNote::XMLIncompatibleImageElement{.name = QStringLiteral("a.svg"), .base64str = QStringLiteral("QQ==")}));

    // A name without the Base64 text gives nothing.
    const QByteArray nameOnly = handMade([](KeyedArchiver& c) { c.encode(QStringLiteral("svg.name"), QStringLiteral("a.svg")); });
    const KeyedUnarchiver nameOnlyCoder(nameOnly, {noteClass});
    EXPECT_EQ(decodeXmlIncompatibleSVGElementForKey(nameOnlyCoder, key), std::nullopt);
    // An absent Base64 text is an ordinary missing value. It must not mark the reader as failed,
    // or the whole archive around it would be refused.
    EXPECT_FALSE(nameOnlyCoder.hasFailed());
}

// Notes inside other archives, as the clipboard's payload holds them.
TEST(TDRNoteKeyedArchive, NotesTravelAsObjectsOfOtherArchives)
{
    const std::vector<std::shared_ptr<TDRNote>> notes = {std::make_shared<TDRNote>(QStringLiteral("one")),
                                                         std::make_shared<TDRNote>(QStringLiteral("two"))};
    // The number goes to the second note and the text check to the first, so swapped or repeated
    // elements would show.
    notes[1]->setUniqueID(9);
    KeyedArchiver payload(QStringLiteral("Payload"));
    payload.encodeObjects(QStringLiteral("notes"), notes);
    // The reader is told the payload's root class, not the note's; the notes are decoded as nested
    // objects by the type given to decodeObjects.
    const KeyedUnarchiver coder(payload.encodedData(), {QStringLiteral("Payload")});
    // This variable hides the helper function read for the rest of the test.
    const std::optional<QList<std::shared_ptr<TDRNote>>> read = coder.decodeObjects<std::shared_ptr<TDRNote>>(QStringLiteral("notes"));
    ASSERT_TRUE(read && read->size() == 2) << coder.error().toStdString();
    EXPECT_EQ(read->at(0)->string(), QStringLiteral("one"));
    EXPECT_EQ(read->at(1)->uniqueID(), 9);

    QString error;
    // A null pointer gives no data and an error message, instead of an archive with an empty root.
    EXPECT_FALSE(KeyedArchiver::archivedData(std::shared_ptr<TDRNote>(), &error));
    EXPECT_EQ(error, QStringLiteral("A missing note cannot be archived."));
}

TEST(TDRNoteKeyedArchive, SVGBytesAreKeptButNeverDrawn)
{
    // Comes first because the SVG is made to name this watch's files, and stays alive to the end
    // so that it covers both the reading and the archiving again.
    tdrtest::OutsideFileWatch watch;
    ASSERT_TRUE(watch.isValid());
    const QByteArray svg = tdrtest::svgNamingOutsideFiles(watch);
    const std::shared_ptr<TDRNote> note = read(handMade([&](KeyedArchiver& c) { c.encode(QStringLiteral("imageAsData"), svg); }));
    ASSERT_TRUE(note && note->image());
    // The picture is present but null: the bytes are kept and stored again unchanged, yet no
    // bitmap is made from them.
    EXPECT_TRUE(note->image()->isNull());
    EXPECT_EQ(note->image()->originalData(), svg);
    EXPECT_EQ(fieldsOf(archiveOf(*note)).value(QStringLiteral("imageAsData")).toByteArray(), svg);
    EXPECT_FALSE(watch.anythingOpened());
}

// One archive (the clipboard's payload of notes) has one picture budget for all its notes, unless
// its reader has one open around it.
TEST(TDRNoteKeyedArchive, ThePicturesOfOneArchiveShareABudget)
{
    // 100 by 100 pixels at 4 bytes each make 40,000 decoded bytes, so three notes need 120,000.
    // The budget counts this size, not that of the much smaller PNG.
    QImage bitmap(100, 100, QImage::Format_ARGB32);
    bitmap.fill(Qt::green);
    const QByteArray png = encoded(bitmap, "PNG"); // 40,000 bytes decoded
    std::vector<std::shared_ptr<TDRNote>> notes;
    for (int i = 0; i < 3; ++i) {
        notes.push_back(std::make_shared<TDRNote>());
        notes.back()->setImage(Image::fromData(png));
    }
    KeyedArchiver payload(QStringLiteral("Payload"));
    payload.encodeObjects(QStringLiteral("notes"), notes);
    const QByteArray bytes = payload.encodedData();

    const KeyedUnarchiver coder(bytes, {QStringLiteral("Payload")});
    ASSERT_TRUE(coder.decodeObjects<std::shared_ptr<TDRNote>>(QStringLiteral("notes")));
    // All three are charged to the one reader, 3 × 40,000, although their bytes are equal:
    // repeated pictures get no discount.
    EXPECT_EQ(coder.pictureBudget().spentBytes(), 120000);
    EXPECT_EQ(coder.pictureBudget().limitBytes(), pictureBudgetBytes);
    // The reader's budget is current only while it decodes, so nothing is left open for later work
    // to spend from.
    EXPECT_EQ(PictureBudget::current(), nullptr);

    // Room for two pictures, not three: 40,000 and 80,000 fit within 100,000, while 120,000 would
    // not. The scope has to outlive the reader's work below for its budget to be the one charged.
    const PictureBudget::Scope scope(100000);
    const KeyedUnarchiver inside(bytes, {QStringLiteral("Payload")});
    const std::optional<QList<std::shared_ptr<TDRNote>>> read = inside.decodeObjects<std::shared_ptr<TDRNote>>(QStringLiteral("notes"));
    ASSERT_TRUE(read && read->size() == 3);
    // With a budget already open around it, the reader charges that one and leaves its own at 0.
    // Otherwise, several archives read in one operation would each get the full limit.
    EXPECT_EQ(inside.pictureBudget().spentBytes(), 0);
    EXPECT_EQ(scope.budget().spentBytes(), 80000);
    // The third picture is refused decoding, not dropped: the read succeeds, the note keeps its
    // image, and the next line shows that its original PNG is stored again.
    EXPECT_TRUE(read->at(2)->image()->isOverBudget());
    EXPECT_EQ(fieldsOf(archiveOf(*read->at(2))).value(QStringLiteral("imageAsData")).toByteArray(), png);
}

TEST(TDRNotePictureSharing, ReferencesResolveOnlyInTheScopeThatMadeThem)
{
    const Image picture = Image::fromData(encoded(filled(Qt::red), "PNG"));
    TDRNote note;
    note.setImage(picture);

    // Declared outside both scopes because the inner one writes it and the outer one reads it
    // after the inner has ended.
    QByteArray archive;
    {
        TDRNotePictureSharing outer;
        {
            TDRNotePictureSharing inner;
            // Scopes nest, and the innermost is the current one; when it ends, the enclosing scope
            // becomes current again, and after the last there is none.
            EXPECT_EQ(TDRNotePictureSharing::current(), &inner);
            // The captured output is dropped; the wrapper only keeps what archiving prints out of
            // the test's own output.
            tdrtest::captureStdout([&] { archive = archiveOf(note); });
            // A reference, not the picture's bytes.
            EXPECT_NE(fieldsOf(archive).value(QStringLiteral("imageAsData")).toByteArray(), picture.originalData());
            const std::shared_ptr<TDRNote> copy = read(archive);
            ASSERT_TRUE(copy && copy->image());
            // Stronger than comparing contents: the copy uses the very same buffer, so resolving a
            // reference duplicates no picture bytes.
            EXPECT_TRUE(copy->image()->originalData().isSharedWith(picture.originalData()));
        }
        EXPECT_EQ(TDRNotePictureSharing::current(), &outer);
        // Another scope does not know the reference: it reads as bytes that are no picture.
        const std::shared_ptr<TDRNote> stranger = read(archive);
        // The read itself succeeds. An unresolved reference gives a null picture and does not
        // refuse the archive, so such an archive is of use only while its own scope is open.
        ASSERT_TRUE(stranger && stranger->image());
        EXPECT_TRUE(stranger->image()->isNull());
    }
    EXPECT_EQ(TDRNotePictureSharing::current(), nullptr);
}
