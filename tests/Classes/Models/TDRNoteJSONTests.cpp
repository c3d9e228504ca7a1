// The note's JSON form: which members are written, the lenient reader, and the rules and board
// limits that hold on every note read.
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteCodingKeys.h"

#include "Extensions/Archivable.h"
#include "Extensions/BoardGeometry.h"
#include "Platform/DecodingError.h"
#include "Platform/EncodingError.h"
#include "Platform/PictureBudget.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;
using Key = TDRNote::CodingKeys;

namespace {

// QJsonDocument takes an object or an array at the top, so the value is wrapped in a one-element
// array and taken out again. That lets the tests parse bare values such as 3 or null. After a
// parse error the array is empty and at(0) gives an undefined value, with the failure already
// recorded.
QJsonValue parsed(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.array().at(0);
}

// Through the text, as the clipboard carries it.
std::shared_ptr<TDRNote> roundTrip(const TDRNote& note)
{
    const QByteArray text = QJsonDocument(note.encode()).toJson(QJsonDocument::Compact);
    return TDRNote::decode(parsed(text));
}

// Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// One flat colour means that a single pixel is enough to tell whether the picture came back.
QByteArray pngBytes(QColor color)
{
    QImage bitmap(5, 4, QImage::Format_ARGB32);
    bitmap.fill(color);
    return tdrtest::encodedImage(bitmap);
}

} // namespace

TEST(TDRNoteCodingKeys, TwentyNineKeysNamedByTheirTextsOnly)
{
    // The names stand in the order of the enum, because the loop turns each index into a key by a
    // cast. A key added in the middle of the enum needs its text at the same place here.
    const char* const names[] = {
        "uniqueID", "itemType", "itemTypeAsInt", "string", "indentLevel", "imageAsData", "imageFileType",
        "imageFileName", "xmlIncompatibleSVGElement", "fontSize", "textColorAsData", "position",
        "positionAsString", "width", "shapeHeight", "connectedNoteIDs", "pointsToNoteIDs", "isStickyShape",
        "borderThickness", "borderColorAsData", "borderType", "borderTypeAsInt", "fillColor",
        "fillColorAsData", "alignment", "alignmentAsInt", "isFaded", "hasShadow", "attributesInfo"};
    ASSERT_EQ(std::size(names), size_t(noteCodingKeyCount));
    for (int index = 0; index < noteCodingKeyCount; ++index) {
        const Key key = Key(index);
        EXPECT_EQ(stringValue(key), QLatin1String(names[index]));
        EXPECT_EQ(noteCodingKey(QLatin1String(names[index])), key);
        // Key and text hash alike under the same seed, so the hash follows the text and not the
        // enum's number.
        EXPECT_EQ(qHash(key, 7), qHash(stringValue(key), 7));
    }
    // The lookup respects letter case and does not accept a key's number written as text.
    EXPECT_FALSE(noteCodingKey(QStringLiteral("UniqueID")));
    EXPECT_FALSE(noteCodingKey(QStringLiteral("0")));
    EXPECT_FALSE(noteCodingKey(QString()));
}

TEST(TDRNoteJSON, APlainTextNoteWritesTwentyMembersWithItsNulls)
{
    TDRNote note(QStringLiteral("Hello"));
    const QJsonObject object = note.encode();

    // Of the 29 keys, the picture and the three colours are left out when unset. Five more are not
    // written at all: itemTypeAsInt, positionAsString, borderTypeAsInt, fillColor and
    // alignmentAsInt. That leaves 29 - 4 - 5 = 20.
    EXPECT_EQ(object.size(), 20);
    for (Key absent : {Key::imageAsData, Key::textColorAsData, Key::borderColorAsData, Key::fillColorAsData})
        EXPECT_FALSE(object.contains(stringValue(absent))) << stringValue(absent).toStdString();
    // These three are written as null when unset, unlike the picture and the colours, so the
    // member count does not change with them.
    for (Key null : {Key::xmlIncompatibleSVGElement, Key::imageFileName, Key::attributesInfo})
        EXPECT_TRUE(object.value(stringValue(null)).isNull()) << stringValue(null).toStdString();
    EXPECT_EQ(object.value("string"), QJsonValue("Hello"));
    // -1 is the ID of a note made without a canvas to number it.
    EXPECT_EQ(object.value("uniqueID"), QJsonValue(-1));
    EXPECT_EQ(object.value("itemType"), QJsonValue(0));
    EXPECT_EQ(object.value("indentLevel"), QJsonValue(0));
    // Enums are written as their numbers, so renumbering one would change the meaning of JSON
    // written before. The 4 expected for the alignment below is natural.
    EXPECT_EQ(object.value("imageFileType"), QJsonValue(3));
    EXPECT_EQ(object.value("fontSize"), QJsonValue(12.0));
    EXPECT_EQ(object.value("position"), QJsonValue(QJsonArray{20.0, 20.0}));
    EXPECT_EQ(object.value("width"), QJsonValue(200.0));
    EXPECT_EQ(object.value("shapeHeight"), QJsonValue(150.0));
    EXPECT_EQ(object.value("isStickyShape"), QJsonValue(false));
    EXPECT_EQ(object.value("borderThickness"), QJsonValue(0));
    EXPECT_EQ(object.value("borderType"), QJsonValue(0));
    EXPECT_EQ(object.value("alignment"), QJsonValue(4));
    EXPECT_EQ(object.value("isFaded"), QJsonValue(false));
    EXPECT_EQ(object.value("hasShadow"), QJsonValue(false));
    EXPECT_TRUE(object.value("connectedNoteIDs").isObject());
    EXPECT_TRUE(object.value("pointsToNoteIDs").isObject());

    // A missing text is written as null and not left out, so the object keeps its 20 members.
    note.setString(std::nullopt);
    EXPECT_TRUE(note.encode().value("string").isNull());
}

TEST(TDRNoteJSON, EveryWrittenFieldReadsBack)
{
    // The values set here differ from the defaults a new note has, so a field lost in writing or
    // in reading cannot pass by falling back to its default.
    TDRNote note;
    note.setUniqueID(41);
    note.setItemType(TDRNote::NoteType::shape);
    note.setString(QStringLiteral("Plan \"B\"\nnext"));
    note.setIndentLevel(2);
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.name = QStringLiteral("a.svg"), .base64str = QStringLiteral("PHN2Zy8+")});
    note.setImageFileType(BridgedImageFileType::gif);
    note.setImageFileName(QStringLiteral("x/pic.gif"));
    note.setFontSize(17.5);
    note.setTextColor(Color::rgb(0.25, 0.5, 0.75));
    // -10.26 has no exact binary form, so this also checks that the text carries enough digits to
    // restore the same double.
    note.setPosition(QPointF(-10.26, 3.125));
    note.setWidth(321.5);
    note.setShapeHeight(88);
    note.setConnectedNoteIDs(IndexSet{1, 2, 3, 9});
    // Arrows have to lie within the connections, or reading would empty them; 2 and 9 are both
    // among 1, 2, 3 and 9.
    note.setPointsToNoteIDs(IndexSet{2, 9});
    note.setIsStickyShape(true);
    note.setBorderThickness(3);
    note.setBorderType(NoteBorderStyle::cloud);
    note.setBorderColor(Color::gray(0.5, 0.25));
    note.setFillColor(Color::deviceRGB(1, 0, 0));
    note.setAlignment(NSTextAlignment::center);
    note.setIsFaded(true);
    note.setHasShadow(true);
    // A range is a start and a length in the text set above: {0, 4} covers Plan, and {5, 3} covers
    // the quoted B with both its quotes.
    const std::vector<TDRNote::AttributeRun> runs = {
        {{TDRNote::Style::bold}, std::nullopt, NSRange{0, 4}},
        {{TDRNote::Style::italic, TDRNote::Style::underline}, QUrl(QStringLiteral("https://example.com")), NSRange{5, 3}}};
    // The runs are set after the text, in the order the reader uses too.
    note.setAttributesInfo(runs);

    // The 20 members of a plain note and the three colours.
    EXPECT_EQ(note.encode().size(), 23); // all but the picture
    const std::shared_ptr<TDRNote> read = roundTrip(note);
    EXPECT_EQ(read->uniqueID(), 41);
    EXPECT_EQ(read->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(read->string(), note.string());
    EXPECT_EQ(read->indentLevel(), 2);
    EXPECT_EQ(read->xmlIncompatibleSVGElement(), note.xmlIncompatibleSVGElement());
    EXPECT_EQ(read->imageFileType(), BridgedImageFileType::gif);
    EXPECT_EQ(read->imageFileName(), QStringLiteral("x/pic.gif"));
    EXPECT_EQ(read->fontSize(), 17.5);
    EXPECT_EQ(read->textColor(), note.textColor());
    EXPECT_EQ(read->position(), QPointF(-10.26, 3.125));
    EXPECT_EQ(read->width(), 321.5);
    EXPECT_EQ(read->shapeHeight(), 88.0);
    EXPECT_EQ(read->connectedNoteIDs(), (IndexSet{1, 2, 3, 9}));
    EXPECT_EQ(read->pointsToNoteIDs(), (IndexSet{2, 9}));
    EXPECT_TRUE(read->isStickyShape());
    EXPECT_EQ(read->borderThickness(), 3);
    EXPECT_EQ(read->borderType(), NoteBorderStyle::cloud);
    EXPECT_EQ(read->borderColor(), note.borderColor());
    EXPECT_EQ(read->fillColor(), note.fillColor());
    EXPECT_EQ(read->alignment(), NSTextAlignment::center);
    EXPECT_TRUE(read->isFaded());
    EXPECT_TRUE(read->hasShadow());
    EXPECT_EQ(read->attributesInfo(), runs);
    EXPECT_FALSE(read->image());
}

TEST(TDRNoteJSON, AnImageNoteKeepsItsPictureAndReadsBackWithoutText)
{
    // Read bytes travel as they are, so the picture comes back byte for byte.
    const QByteArray png = pngBytes(Qt::red);
    TDRNote note;
    note.setImage(Image::fromData(png));
    const QJsonObject object = note.encode();
    // A null text read by itself becomes the default empty text. It is the picture beside it that
    // makes the note come back without any text.
    EXPECT_TRUE(object.value("string").isNull());
    EXPECT_EQ(object.value("imageAsData"), QJsonValue(base64(png)));

    const std::shared_ptr<TDRNote> read = roundTrip(note);
    ASSERT_TRUE(read->image());
    // Comparing the original bytes, and not just the pixels, shows that the picture was not
    // encoded again on the way.
    EXPECT_EQ(read->image()->originalData(), png);
    EXPECT_EQ(read->image()->bitmap().pixelColor(0, 0), QColor(Qt::red));
    // Text and picture exclude each other, so the absent text does not come back as "".
    EXPECT_FALSE(read->string());
    EXPECT_TRUE(*read == note);
}

TEST(TDRNoteJSON, PicturesWithoutBytesGoAsTIFFAndUndecodableBytesSurvive)
{
    QImage bitmap(3, 2, QImage::Format_ARGB32);
    bitmap.fill(Qt::blue);
    TDRNote made;
    // An Image made from a bitmap has no file bytes to pass on, so the writer has to encode the
    // pixels itself.
    made.setImage(Image(bitmap));
    const QByteArray tiff = QByteArray::fromBase64(made.encode().value("imageAsData").toString().toLatin1());
    // A TIFF file opens with II for little-endian or MM for big-endian byte order, and either may
    // be written.
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM")) << tiff.left(4).toHex().constData();
    const std::shared_ptr<TDRNote> madeRead = roundTrip(made);
    ASSERT_TRUE(madeRead->image());
    EXPECT_EQ(madeRead->image()->bitmap().size(), QSize(3, 2));
    // The last pixel of the 3 by 2 picture is read, so a cut-off picture would show.
    EXPECT_EQ(madeRead->image()->bitmap().pixelColor(2, 1), QColor(Qt::blue));

    // A picture kept undecoded in a document must not vanish on the way through the clipboard.
    const QByteArray unknown("not a picture format we know");
    TDRNote kept;
    kept.setImage(Image::fromData(unknown));
    const std::shared_ptr<TDRNote> keptRead = roundTrip(kept);
    ASSERT_TRUE(keptRead->image());
    EXPECT_EQ(keptRead->image()->originalData(), unknown);

    // No bytes, no picture.
    EXPECT_FALSE(TDRNote::decode(parsed(R"({"imageAsData": ""})"))->image());
    EXPECT_FALSE(TDRNote().encode().contains("imageAsData"));
}

TEST(TDRNoteJSON, AnEmptyObjectReadsAsANewNote)
{
    // No member is required. The values below are the ones that a member falls back to when it is
    // missing or cannot be read.
    const std::shared_ptr<TDRNote> note = TDRNote::decode(QJsonObject());
    EXPECT_EQ(note->uniqueID(), -1);
    EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
    // The text defaults to an empty string, while the file name, the colours and the runs default
    // to nothing.
    EXPECT_EQ(note->string(), QStringLiteral(""));
    EXPECT_EQ(note->indentLevel(), 0);
    EXPECT_FALSE(note->image());
    EXPECT_FALSE(note->xmlIncompatibleSVGElement());
    EXPECT_EQ(note->imageFileType(), BridgedImageFileType::jpeg);
    EXPECT_FALSE(note->imageFileName());
    EXPECT_EQ(note->fontSize(), 12.0);
    EXPECT_FALSE(note->textColor());
    EXPECT_EQ(note->position(), QPointF(20, 20));
    EXPECT_EQ(note->width(), 200.0);
    EXPECT_EQ(note->shapeHeight(), 150.0);
    EXPECT_TRUE(note->connectedNoteIDs().isEmpty());
    EXPECT_TRUE(note->pointsToNoteIDs().isEmpty());
    EXPECT_FALSE(note->isStickyShape());
    EXPECT_EQ(note->borderThickness(), 0);
    EXPECT_EQ(note->borderType(), NoteBorderStyle::rounded);
    EXPECT_FALSE(note->borderColor());
    EXPECT_FALSE(note->fillColor());
    EXPECT_EQ(note->alignment(), NSTextAlignment::natural);
    EXPECT_FALSE(note->isFaded());
    EXPECT_FALSE(note->hasShadow());
    EXPECT_FALSE(note->attributesInfo());
}

TEST(TDRNoteJSON, OnlyANoteThatIsNoObjectFailsToRead)
{
    // Strictness ends at the outermost value: these are refused because they are no object, while
    // a bad member inside an object is just passed over, as the next test shows. An array fails
    // even when it is empty.
    for (const char* json : {"null", "3", "[]", R"("note")", "true"})
        EXPECT_THROW(TDRNote::decode(parsed(json)), DecodingError) << json;
}

// Each member is read by itself, so an unusable one costs its own field and not the note. This
// lets a note from another writer be read as far as it is understood.
TEST(TDRNoteJSON, AMemberThatCannotBeReadLeavesItsDefault)
{
    struct Case {
        const char* json;
        std::function<void(const TDRNote&)> check;
    };
    // Good values stand beside bad ones to mark the limits: itemType 1 is a shape, while 2 falls
    // back to item. Alignment is looser: it keeps an unknown 9, but 1e12, too large for a 32-bit
    // int, becomes natural. The largest 64-bit uniqueID must come back exactly; a detour through
    // double would round it up to 2^63. Numbers and booleans are not converted, so "14" is no font
    // size and 1 is not true. One run with an unknown style drops the whole list, whereas an empty
    // list stays an empty list and does not become a missing one.
    const Case cases[] = {
        {R"({"itemType": 2})", [](const TDRNote& n) { EXPECT_EQ(n.itemType(), TDRNote::NoteType::item); }},
        {R"({"itemType": 1})", [](const TDRNote& n) { EXPECT_EQ(n.itemType(), TDRNote::NoteType::shape); }},
        {R"({"borderType": 7})", [](const TDRNote& n) { EXPECT_EQ(n.borderType(), NoteBorderStyle::rounded); }},
        {R"({"borderType": 3})", [](const TDRNote& n) { EXPECT_EQ(n.borderType(), NoteBorderStyle::cloud); }},
        {R"({"imageFileType": 5})", [](const TDRNote& n) { EXPECT_EQ(n.imageFileType(), BridgedImageFileType::jpeg); }},
        {R"({"imageFileType": 0})", [](const TDRNote& n) { EXPECT_EQ(n.imageFileType(), BridgedImageFileType::tiff); }},
        {R"({"alignment": 9})", [](const TDRNote& n) { EXPECT_EQ(int(n.alignment()), 9); }},
        {R"({"alignment": 1e12})", [](const TDRNote& n) { EXPECT_EQ(n.alignment(), NSTextAlignment::natural); }},
        {R"({"fontSize": "14"})", [](const TDRNote& n) { EXPECT_EQ(n.fontSize(), 12.0); }},
        {R"({"uniqueID": 2.5})", [](const TDRNote& n) { EXPECT_EQ(n.uniqueID(), -1); }},
        {R"({"uniqueID": 9223372036854775807})", [](const TDRNote& n) { EXPECT_EQ(n.uniqueID(), std::numeric_limits<qint64>::max()); }},
        {R"({"string": null})", [](const TDRNote& n) { EXPECT_EQ(n.string(), QStringLiteral("")); }},
        {R"({"string": 5})", [](const TDRNote& n) { EXPECT_EQ(n.string(), QStringLiteral("")); }},
        {R"({"imageFileName": null})", [](const TDRNote& n) { EXPECT_FALSE(n.imageFileName()); }},
        {R"({"position": [1]})", [](const TDRNote& n) { EXPECT_EQ(n.position(), QPointF(20, 20)); }},
        {R"({"position": {"x": 1, "y": 2}})", [](const TDRNote& n) { EXPECT_EQ(n.position(), QPointF(20, 20)); }},
        {R"({"isFaded": 1})", [](const TDRNote& n) { EXPECT_FALSE(n.isFaded()); }},
        {R"({"connectedNoteIDs": [1, 2]})", [](const TDRNote& n) { EXPECT_TRUE(n.connectedNoteIDs().isEmpty()); }},
        {R"({"xmlIncompatibleSVGElement": {"imageType": "png", "base64str": "AA=="}})",
         [](const TDRNote& n) { EXPECT_FALSE(n.xmlIncompatibleSVGElement()); }},
        {R"({"xmlIncompatibleSVGElement": "svg"})", [](const TDRNote& n) { EXPECT_FALSE(n.xmlIncompatibleSVGElement()); }},
        {R"({"attributesInfo": [{"styles": ["Bold"]}, {"styles": ["Heavy"]}]})",
         [](const TDRNote& n) { EXPECT_FALSE(n.attributesInfo()); }},
        {R"({"attributesInfo": []})", [](const TDRNote& n) { EXPECT_EQ(n.attributesInfo(), std::vector<TDRNote::AttributeRun>()); }},
        {R"({"imageAsData": "not base64!"})", [](const TDRNote& n) { EXPECT_FALSE(n.image()); }},
        {R"({"fillColor": "AA==", "positionAsString": "1,2", "somethingElse": 1})",
         [](const TDRNote& n) { EXPECT_FALSE(n.fillColor()); EXPECT_EQ(n.position(), QPointF(20, 20)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The note lives until the end of this statement, so the reference handed to the check
        // holds for as long as the check runs.
        c.check(*TDRNote::decode(parsed(c.json)));
    }
}

TEST(TDRNoteJSON, NotesReadObeyTheFieldRules)
{
    // A font size of 0 or below becomes 12 on reading too.
    EXPECT_EQ(TDRNote::decode(parsed(R"({"fontSize": 0})"))->fontSize(), 12.0);
    EXPECT_EQ(TDRNote::decode(parsed(R"({"fontSize": -4})"))->fontSize(), 12.0);
    // The rule is "above 0" and not a smallest readable size, so 0.5 stays.
    EXPECT_EQ(TDRNote::decode(parsed(R"({"fontSize": 0.5})"))->fontSize(), 0.5);

    // A text and a picture together leave the picture, as a copy would.
    const QString both = QStringLiteral(R"({"string": "words", "imageAsData": "%1", "attributesInfo": [{"styles": ["Bold"]}]})")
                             .arg(base64(pngBytes(Qt::green)));
    const std::shared_ptr<TDRNote> picture = TDRNote::decode(parsed(both.toUtf8()));
    EXPECT_TRUE(picture->image());
    // The picture wins although the text comes first in the JSON, so the outcome does not depend
    // on which of them was written earlier.
    EXPECT_FALSE(picture->string());

    // Runs survive their text: the text is assigned first.
    const std::shared_ptr<TDRNote> text =
        TDRNote::decode(parsed(R"({"attributesInfo": [{"styles": ["Bold"], "range": [0, 2]}], "string": "ab"})"));
    // The runs stand before the text both in this JSON and in the key order of a QJsonObject. A
    // reader that went through the members in that order would assign the text last.
    EXPECT_EQ(text->string(), QStringLiteral("ab"));
    ASSERT_TRUE(text->attributesInfo());
    EXPECT_EQ(text->attributesInfo()->size(), 1u);

    // Arrows outside the connections are logged and emptied; the connections stay.
    std::shared_ptr<TDRNote> arrows;
    const QStringList lines = tdrtest::captureLogLines([&] {
        // Location 3 with length 2 means the notes 3 and 4, so the arrow to 5 points one past the
        // connections. The arrows can be judged only when the connections have been read.
        arrows = TDRNote::decode(parsed(R"({"string": "n",
            "connectedNoteIDs": {"indexes": [{"location": 3, "length": 2}]},
            "pointsToNoteIDs": {"indexes": [{"location": 5, "length": 1}]}})"));
    });
    EXPECT_EQ(arrows->connectedNoteIDs(), (IndexSet{3, 4}));
    EXPECT_TRUE(arrows->pointsToNoteIDs().isEmpty());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Error: Note Optional(\"n\") claims to point to notes "))) << lines[0].toStdString();
}

TEST(TDRNoteJSON, NumbersAreBroughtWithinTheBoard)
{
    const double max = maximumBoardCoordinate;
    // 1e300 is a valid JSON number and a finite double, so the parser lets it through and the
    // limit has to come from the note's reader. The sign is kept: the y coordinate ends at the
    // negative limit.
    const std::shared_ptr<TDRNote> huge = TDRNote::decode(parsed(R"({"position": [1e300, -1e300], "width": 1e300,
        "shapeHeight": 1e300, "fontSize": 1e300, "borderThickness": 9223372036854775807, "indentLevel": 9223372036854775807})"));
    EXPECT_EQ(huge->position(), QPointF(max, -max));
    EXPECT_EQ(huge->width(), max);
    EXPECT_EQ(huge->shapeHeight(), max);
    EXPECT_EQ(huge->fontSize(), max);
    EXPECT_EQ(huge->borderThickness(), qint64(max));
    EXPECT_EQ(huge->indentLevel(), TDRNote::maximumIndentLevel);
    // The indent level has its own, smaller limit, chosen so that the level times the indent per
    // level still fits on the board.
    EXPECT_LE(double(TDRNote::maximumIndentLevel * TDRNote::defaultIndent), max);

    const std::shared_ptr<TDRNote> negative =
        TDRNote::decode(parsed(R"({"width": -5, "shapeHeight": -1, "borderThickness": -3, "indentLevel": -2})"));
    // Negative sizes become 0 and not their defaults, unlike a negative font size, which becomes
    // 12.
    EXPECT_EQ(negative->width(), 0.0);
    EXPECT_EQ(negative->shapeHeight(), 0.0);
    EXPECT_EQ(negative->borderThickness(), 0);
    EXPECT_EQ(negative->indentLevel(), 0);

    // JSON text has no NaN, but a value built in memory may.
    QJsonObject nan;
    // A position falls back one coordinate at a time when a number is NaN: x takes its default 20
    // and y keeps its 4. A list of the wrong length, as in [1], loses the whole position instead.
    nan.insert("position", QJsonArray{std::nan(""), 4.0});
    nan.insert("width", std::nan(""));
    const std::shared_ptr<TDRNote> fallback = TDRNote::decode(nan);
    EXPECT_EQ(fallback->position(), QPointF(20, 4));
    EXPECT_EQ(fallback->width(), 200.0);
}

TEST(TDRNoteJSON, MembersAreFoundWhateverTheirOrder)
{
    // Written in the order the form lists its members, as another writer may; our writer's text
    // comes out sorted by key. Both read alike.
    const QByteArray inListOrder = R"({"uniqueID": 8, "itemType": 0, "string": "x", "indentLevel": 1,
        "xmlIncompatibleSVGElement": null, "imageFileType": 4, "imageFileName": "y.png", "fontSize": 13,
        "position": [1, 2], "width": 90, "shapeHeight": 40,
        "connectedNoteIDs": {"indexes": [{"location": 2, "length": 1}]},
        "pointsToNoteIDs": {"indexes": [{"location": 2, "length": 1}]}, "isStickyShape": false,
        "borderThickness": 2, "borderType": 1, "alignment": 0, "isFaded": false, "hasShadow": true,
        "attributesInfo": null})";
    const std::shared_ptr<TDRNote> fromList = TDRNote::decode(parsed(inListOrder));
    const QByteArray written = QJsonDocument(fromList->encode()).toJson(QJsonDocument::Compact);
    // This beginning also relies on the note having no border colour, since borderColorAsData
    // would sort in before borderThickness.
    EXPECT_TRUE(written.startsWith(R"({"alignment":0,"attributesInfo":null,"borderThickness":2,)")) << written.constData();
    const std::shared_ptr<TDRNote> fromWritten = TDRNote::decode(parsed(written));
    // Comparing the two encoded forms covers all the written members at once.
    EXPECT_EQ(fromWritten->encode(), fromList->encode());
    // Location 2 with length 1 is the single index 2. The arrow survives because the connections
    // hold 2 as well.
    EXPECT_EQ(fromWritten->pointsToNoteIDs(), IndexSet(2));
    EXPECT_EQ(fromWritten->imageFileName(), QStringLiteral("y.png"));
}

TEST(TDRNoteJSON, ColoursAreKeyedArchives)
{
    const Color blue = Color::rgb(0, 0, 1);
    TDRNote note;
    note.setTextColor(blue);
    const QJsonValue written = note.encode().value("textColorAsData");
    // The expected text comes from archiving the same colour a second time, so an archive has to
    // give the same bytes on each run.
    EXPECT_EQ(written, QJsonValue(base64(*archived(blue))));

    // Not Base64: no colour and not a word. Base64 of something else: no colour, one line.
    QStringList lines = tdrtest::captureLogLines([] {
        EXPECT_FALSE(TDRNote::decode(parsed(R"({"textColorAsData": "*** no ***"})"))->textColor());
    });
    EXPECT_TRUE(lines.isEmpty());
    // The two failures happen at different stages. Text that is not Base64 gives no bytes and is
    // dropped in silence, while bytes that are no archive get as far as the unarchiver, which logs
    // the line expected here.
    lines = tdrtest::captureLogLines([] {
        EXPECT_FALSE(TDRNote::decode(parsed(R"({"borderColorAsData": "aGVsbG8="})"))->borderColor());
    });
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Error: Could not unarchive: "))) << lines[0].toStdString();
}

TEST(TDRNoteJSON, ANumberJSONCannotHoldFailsTheWrite)
{
    // The setters for position, width and height take numbers that are not finite, and the failure
    // comes when the note is written. Reading behaves differently: there a NaN gives way to the
    // default. Each entry breaks one number, so the checks on x, y, width and height are tried
    // separately.
    const std::function<void(TDRNote&)> breakers[] = {
        [](TDRNote& n) { n.setPosition(QPointF(std::nan(""), 0)); },
        [](TDRNote& n) { n.setPosition(QPointF(0, -std::numeric_limits<double>::infinity())); },
        [](TDRNote& n) { n.setWidth(std::numeric_limits<double>::infinity()); },
        [](TDRNote& n) { n.setShapeHeight(std::nan("")); },
    };
    for (const auto& breakNote : breakers) {
        // A new note for each entry keeps an earlier broken number from causing the throw.
        TDRNote note;
        breakNote(note);
        EXPECT_THROW(note.encode(), EncodingError);
    }
    // A font size never is one: the note takes the board's largest length for infinity.
    TDRNote sized;
    sized.setFontSize(std::numeric_limits<double>::infinity());
    EXPECT_NO_THROW(sized.encode());
}

// SVG bytes on the clipboard could name local files, which the SVG renderer would open.
TEST(TDRNoteJSON, SVGBytesFromTheClipboardAreKeptButNeverDrawn)
{
    tdrtest::OutsideFileWatch watch;
    // An invalid watch could not show that nothing was opened, so the test stops here and does not
    // pass without proof.
    ASSERT_TRUE(watch.isValid());
    const QByteArray svg = tdrtest::svgNamingOutsideFiles(watch);
    const QJsonObject json{{QStringLiteral("imageAsData"), base64(svg)}};
    const std::shared_ptr<TDRNote> note = TDRNote::decode(json);
    ASSERT_TRUE(note->image());
    // The note has an Image with its bytes but without pixels. That is how it can be written out
    // again unchanged while there is nothing to draw.
    EXPECT_TRUE(note->image()->isNull());
    EXPECT_EQ(note->image()->originalData(), svg);
    EXPECT_EQ(note->encode().value("imageAsData"), QJsonValue(base64(svg)));
    EXPECT_EQ(roundTrip(*note)->image()->originalData(), svg);
    // This check stands last so that it covers the first reading, the writing and the round trip
    // together.
    EXPECT_FALSE(watch.anythingOpened());
}

// The pictures of notes read together (a note's own and those of its pattern colours) share the
// reader's budget; one past it keeps its bytes and goes on the clipboard unchanged.
TEST(TDRNoteJSON, PicturesPayFromTheReadersBudget)
{
    QImage bitmap(100, 100, QImage::Format_ARGB32);
    bitmap.fill(Qt::green);
    const QByteArray png = tdrtest::encodedImage(bitmap); // 40,000 bytes decoded
    // The pattern is decoded here, before the budget scope below is opened, so this decoding is
    // not charged to it.
    const Color pattern = Color::pattern(std::make_shared<const Image>(Image::fromData(png)));
    const QJsonObject withColour{{QStringLiteral("imageAsData"), base64(png)}, {QStringLiteral("fillColorAsData"), base64(*archived(pattern))}};
    const QJsonObject plain{{QStringLiteral("imageAsData"), base64(png)}};

    // The scope lasts to the end of the test, so both notes draw on the same 100,000 bytes. The
    // first takes 40,000 for its own picture and 40,000 for the pattern. That leaves 20,000, too
    // little for the 40,000 of the second note.
    const PictureBudget::Scope scope(100000);
    const std::shared_ptr<TDRNote> first = TDRNote::decode(withColour);
    EXPECT_EQ(scope.budget().spentBytes(), 80000);
    ASSERT_TRUE(first->fillColor() && first->fillColor()->patternImage());
    EXPECT_FALSE(first->fillColor()->patternImage()->isNull());
    const std::shared_ptr<TDRNote> second = TDRNote::decode(plain);
    // A picture that does not fit is not charged, not even in part, so the sum stays at 80,000.
    EXPECT_EQ(scope.budget().spentBytes(), 80000);
    ASSERT_TRUE(second->image());
    // The over-budget mark tells this picture apart from one whose bytes could not be decoded.
    EXPECT_TRUE(second->image()->isOverBudget());
    EXPECT_EQ(second->encode().value("imageAsData"), QJsonValue(base64(png)));
}

// A list reads as its notes read one by one: pictures (decoded ahead together), text notes, a
// picture that does not decode, a member of the wrong kind, and a null entry where one is allowed.
TEST(TDRNoteJSON, AListReadsAsItsNotesOneByOne)
{
    TDRNote text;
    text.setString(QStringLiteral("words"));
    text.setTextColor(Color::rgb(1, 0, 0, 1));
    QJsonArray values;
    // The pictures alternate with text notes and differ in ID and hue (0, 50, up to 250), so a
    // picture decoded ahead and then handed to the wrong note would be noticed.
    for (int index = 0; index < 6; ++index) {
        TDRNote picture;
        picture.setUniqueID(index);
        picture.setImage(Image::fromData(pngBytes(QColor::fromHsv(index * 50, 200, 200))));
        values.append(picture.encode());
        values.append(text.encode());
    }
    // The last three entries have no picture to decode: bytes of no known format, a number in
    // place of the text, and text that is not Base64. They must not shift the results of the
    // pictures before them.
    TDRNote kept;
    kept.setImage(Image::fromData(QByteArray("not a picture format we know")));
    values.append(kept.encode());
    values.append(parsed(R"({"imageAsData": 12, "string": "a number for a picture"})"));
    values.append(parsed(R"({"imageAsData": "%%%"})"));

    // Reading each value alone gives the expected note, so the list reader is held to the
    // behaviour of decode() without repeating its rules here. A failed ASSERT leaves this lambda
    // only, and the test goes on with the next list.
    auto checkSame = [](const std::vector<std::shared_ptr<TDRNote>>& read, const QJsonArray& source) {
        ASSERT_EQ(read.size(), size_t(source.size()));
        for (qsizetype index = 0; index < source.size(); ++index) {
            if (source.at(index).isNull()) {
                // A null entry gives a null pointer at its own index, so the result stays as long
                // as the source and callers have to check each pointer.
                EXPECT_FALSE(read[size_t(index)]) << index;
                continue;
            }
            const std::shared_ptr<TDRNote> alone = TDRNote::decode(source.at(index));
            ASSERT_TRUE(read[size_t(index)]) << index;
            EXPECT_TRUE(*read[size_t(index)] == *alone) << index;
            EXPECT_EQ(bool(read[size_t(index)]->image()), bool(alone->image())) << index;
            if (alone->image()) {
                // The pixels are compared as well, since these are the part that the list reader
                // works out ahead of the notes.
                EXPECT_EQ(read[size_t(index)]->image()->bitmap(), alone->image()->bitmap()) << index;
            }
        }
    };
    checkSame(TDRNote::decodeAll(values, false), values);

    // The null goes between a picture and a text note, at index 3, so the entries after it all
    // move up by one and have to be matched to their pictures anew.
    values.insert(3, QJsonValue(QJsonValue::Null));
    checkSame(TDRNote::decodeAll(values, true), values);
    // Where null entries are not allowed, a single one fails the whole list, just as decode()
    // refuses a lone null.
    EXPECT_THROW(TDRNote::decodeAll(values, false), DecodingError);
}
