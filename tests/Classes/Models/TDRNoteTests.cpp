/*
 * Pins down the observable behaviour of TDRNote: its defaults, how ids are handed out, how setters
 * correct or reject values, and what subscribers hear while that happens. Most tests build a note,
 * call one setter and then read the note back. The notification tests subscribe first, so the
 * recorded order shows which steps a setter runs and in what sequence. Several setters store the
 * raw value, announce it, and only then apply a rule that assigns and announces again, so one call
 * can produce several events. Helpers at the top supply a solid-colour picture and a single
 * formatting run.
 */
#include "Classes/Models/TDRNote.h"
#include "Extensions/BoardGeometry.h"

#include "Classes/Models/FakeThoughtGroupView.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QJsonObject>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeThoughtGroupView;

namespace {

// Two calls with the same colour give separate images with identical pixels, which lets the
// equality test compare by content rather than by shared object.
Image pictureOf(QColor color)
{
    // Qt leaves the pixels of a newly sized QImage uninitialised, so the fill is what makes the
    // content predictable.
    QImage bitmap(4, 3, QImage::Format_ARGB32);
    bitmap.fill(color);
    return Image(bitmap);
}

std::vector<TDRNote::AttributeRun> oneBoldRun()
{
    // The range is location 0, length 2, so it covers "He" in "Hello" and the whole of "Hi".
    return {TDRNote::AttributeRun{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 2}}};
}

} // namespace

// A new note already counts as a text note: its text is present but empty, while the picture and
// the colours are absent. An id of -1 means that none has been assigned yet.
TEST(TDRNote, ANewNoteHoldsEveryDefault)
{
    const TDRNote note;
    EXPECT_EQ(note.uniqueID(), -1);
    EXPECT_EQ(note.itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(note.itemTypeInt(), 0);
    // ASSERT ends the test here if the text is missing, because the next line dereferences the
    // optional.
    ASSERT_TRUE(note.string().has_value());
    EXPECT_TRUE(note.string()->isEmpty());
    EXPECT_EQ(note.indentLevel(), 0);
    EXPECT_EQ(note.fontSize(), 12.0);
    EXPECT_EQ(note.position(), QPointF(20, 20));
    EXPECT_EQ(note.width(), 200.0);
    EXPECT_EQ(note.shapeHeight(), 150.0);
    EXPECT_EQ(note.alignment(), NSTextAlignment::natural);
    // Checking the number as well as the name catches a reordering of the enum that would leave
    // the name valid but change its raw value.
    EXPECT_EQ(int(note.alignment()), 4);
    EXPECT_EQ(note.imageFileType(), BridgedImageFileType::jpeg);
    EXPECT_EQ(note.borderThickness(), 0);
    EXPECT_EQ(int(note.borderType()), 0);
    EXPECT_TRUE(note.connectedNoteIDs().isEmpty());
    EXPECT_TRUE(note.pointsToNoteIDs().isEmpty());
    EXPECT_FALSE(note.image());
    EXPECT_FALSE(note.textColor());
    EXPECT_FALSE(note.borderColor());
    EXPECT_FALSE(note.fillColor());
    EXPECT_FALSE(note.attributesInfo());
    EXPECT_FALSE(note.xmlIncompatibleSVGElement());
    EXPECT_FALSE(note.imageFileName());
    EXPECT_FALSE(note.isStickyShape());
    EXPECT_FALSE(note.isFaded());
    EXPECT_FALSE(note.hasShadow());
    EXPECT_EQ(TDRNote::defaultIndent, 18);
}

// Each constructor that takes the canvas by reference draws the next id, starting from 0. The
// expected ids 0 to 3 therefore follow the order of the four declarations, and moving one of them
// changes the numbers below.
TEST(TDRNote, ConstructorsForACanvasDrawIdsFromItsCounter)
{
    FakeThoughtGroupView canvas;
    const TDRNote first(canvas);
    const TDRNote shape(TDRNote::NoteType::shape, canvas);
    const TDRNote placed(QPointF(5, 6), 300, canvas);
    const TDRNote placedShape(TDRNote::NoteType::shape, QPointF(1, 2), 80, canvas);

    EXPECT_EQ(first.uniqueID(), 0);
    EXPECT_EQ(shape.uniqueID(), 1);
    EXPECT_EQ(shape.itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(placed.uniqueID(), 2);
    EXPECT_EQ(placed.position(), QPointF(5, 6));
    EXPECT_EQ(placed.width(), 300.0);
    EXPECT_EQ(placedShape.uniqueID(), 3);
    EXPECT_EQ(placedShape.itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(placedShape.position(), QPointF(1, 2));
    EXPECT_EQ(placedShape.width(), 80.0);
    // This constructor takes a width but no height, so the shape keeps the default of 150.
    EXPECT_EQ(placedShape.shapeHeight(), 150.0);
}

TEST(TDRNote, ConstructorsWithoutACanvasLeaveTheIdUnassigned)
{
    FakeThoughtGroupView canvas;
    // Here the canvas is passed as a pointer next to the text, and that form draws no id: the note
    // stays at -1 and the counter is still at 0 when the last line of the test uses it.
    const TDRNote noText(std::nullopt, &canvas);
    EXPECT_FALSE(noText.string().has_value());
    EXPECT_EQ(noText.uniqueID(), -1);

    const TDRNote text(QStringLiteral("Hello"));
    EXPECT_EQ(text.string(), QStringLiteral("Hello"));

    // The integer kind: 0 makes a note, anything else a background shape.
    const TDRNote zero(qint64(0), QPointF(7, 8), 90);
    EXPECT_EQ(zero.itemType(), TDRNote::NoteType::item);
    EXPECT_EQ(zero.uniqueID(), -1);
    EXPECT_EQ(zero.position(), QPointF(7, 8));
    EXPECT_EQ(zero.width(), 90.0);
    EXPECT_EQ(TDRNote(qint64(2), QPointF(), 10).itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(TDRNote(qint64(-1), QPointF(), 10).itemType(), TDRNote::NoteType::shape);

    // Nothing was drawn from the canvas's counter.
    EXPECT_EQ(TDRNote(canvas).uniqueID(), 0);
}

// The setter is stricter than the integer constructor: only 1 gives a shape. A raw 2 therefore
// makes a shape when passed to the constructor but an item when assigned here.
TEST(TDRNote, WritingTheKindAsAnIntegerMakesANoteForAnythingButOne)
{
    TDRNote note;
    // One note is reused, so the order matters. The values 2 and 0 each follow a 1, which proves
    // that they turn a shape back into an item instead of merely leaving an item alone.
    for (const auto& [raw, expected] : std::vector<std::pair<qint64, TDRNote::NoteType>>{
             {1, TDRNote::NoteType::shape}, {2, TDRNote::NoteType::item}, {-1, TDRNote::NoteType::item},
             {1, TDRNote::NoteType::shape}, {0, TDRNote::NoteType::item}}) {
        note.setItemTypeInt(raw);
        EXPECT_EQ(note.itemType(), expected) << raw;
    }
    EXPECT_EQ(noteTypeFromRawValue(1), TDRNote::NoteType::shape);
    // The free conversion function reports an unknown number as no value; falling back to item is
    // the setter's doing.
    EXPECT_EQ(noteTypeFromRawValue(2), std::nullopt);
}

// NaN needs its own case because it fails every comparison, so a plain "less than or equal to
// zero" test would let it through. A small positive size such as 0.5 is kept, so 12 is a
// replacement for unusable values and not a minimum.
TEST(TDRNote, FontSizesOfZeroOrLessBecomeTwelve)
{
    const std::vector<std::pair<double, double>> cases{
        {0, 12}, {-5, 12}, {0.5, 0.5}, {30, 30}, {std::numeric_limits<double>::quiet_NaN(), 12},
        // Past the board's largest coordinate (infinity too): that coordinate, as reading gives it,
        // so the note can still be written.
        {std::numeric_limits<double>::infinity(), maximumBoardCoordinate}, {1e300, maximumBoardCoordinate}};
    for (const auto& [assigned, stored] : cases) {
        TDRNote note;
        note.setFontSize(assigned);
        EXPECT_EQ(note.fontSize(), stored) << assigned;
        EXPECT_NO_THROW(note.encode()) << assigned;
    }
}

// Subscribers hear the rejected value first: assigning 0 publishes 0 and then 12, with one change
// notice for each. A listener must therefore cope with a size of zero for a moment.
TEST(TDRNote, AFontSizeBelowTheFloorIsAnnouncedThenReplaced)
{
    TDRNote note;
    std::vector<double> heard;
    int willChange = 0;
    Subscription size = note.fontSizePublisher().subscribe([&](const double& v) { heard.push_back(v); });
    Subscription any = note.objectWillChange().subscribe([&] { ++willChange; });
    note.setFontSize(0);
    EXPECT_EQ(heard, (std::vector<double>{0, 12}));
    EXPECT_EQ(willChange, 2);
}

TEST(TDRNote, TextAndImageExcludeEachOther)
{
    TDRNote imageNote;
    imageNote.setImage(pictureOf(Qt::red));
    EXPECT_FALSE(imageNote.string().has_value());

    // None as text keeps the image; a text removes it and the runs.
    imageNote.setAttributesInfo(oneBoldRun());
    // Assigning no text still clears the runs although the picture stays. The image setter
    // differs: assigning no image, further down, leaves the runs in place.
    imageNote.setString(std::nullopt);
    EXPECT_TRUE(imageNote.image().has_value());
    EXPECT_FALSE(imageNote.attributesInfo());
    // The runs are set again because the previous assignment cleared them; without this the next
    // check on them would prove nothing.
    imageNote.setAttributesInfo(oneBoldRun());
    imageNote.setString(QStringLiteral("Hi"));
    EXPECT_FALSE(imageNote.image().has_value());
    EXPECT_FALSE(imageNote.attributesInfo());
    EXPECT_EQ(imageNote.string(), QStringLiteral("Hi"));

    // None as image keeps the text; an image removes it and the runs.
    TDRNote textNote(QStringLiteral("Hello"));
    textNote.setAttributesInfo(oneBoldRun());
    textNote.setImage(std::nullopt);
    EXPECT_EQ(textNote.string(), QStringLiteral("Hello"));
    EXPECT_TRUE(textNote.attributesInfo());
    textNote.setImage(pictureOf(Qt::blue));
    EXPECT_FALSE(textNote.string().has_value());
    EXPECT_FALSE(textNote.attributesInfo());
    EXPECT_TRUE(textNote.image().has_value());
}

// The text setter takes no shortcut for an equal value, so code that wants to keep formatting must
// set the text first and the runs afterwards.
TEST(TDRNote, AssigningTheSameTextStillDropsTheRuns)
{
    TDRNote note(QStringLiteral("Hello"));
    note.setAttributesInfo(oneBoldRun());
    EXPECT_EQ(note.attributesInfo(), oneBoldRun());
    note.setString(QStringLiteral("Hello"));
    EXPECT_FALSE(note.attributesInfo());
}

// One assignment runs three steps, text, then picture, then runs, and each sends its general
// change notice before its own value. While the text is being announced the note holds both a text
// and a picture, so a subscriber at that point can't rely on the two excluding each other.
TEST(TDRNote, ATextOnAnImageNoteAnnouncesEachRuleInTurn)
{
    TDRNote note;
    // The picture is set before anything subscribes, so its own events stay out of the recorded
    // list.
    note.setImage(pictureOf(Qt::green));
    QStringList events;
    Subscription w = note.objectWillChange().subscribe([&] { events << QStringLiteral("will change"); });
    Subscription s = note.stringPublisher().subscribe([&](const std::optional<QString>& v) {
        events << QStringLiteral("string %1, image still %2").arg(v.value_or(QStringLiteral("none"))).arg(note.image() ? "set" : "gone");
    });
    Subscription i = note.imagePublisher().subscribe([&](const std::optional<Image>& v) {
        events << QStringLiteral("image %1").arg(v ? "set" : "none");
    });
    Subscription r = note.attributesInfoPublisher().subscribe([&](const std::optional<std::vector<TDRNote::AttributeRun>>& v) {
        events << QStringLiteral("runs %1").arg(v ? "set" : "none");
    });

    note.setString(QStringLiteral("a"));

    EXPECT_EQ(events, QStringList({QStringLiteral("will change"), QStringLiteral("string a, image still set"),
                                   QStringLiteral("will change"), QStringLiteral("image none"),
                                   QStringLiteral("will change"), QStringLiteral("runs none")}));
}

// Arrows are accepted or refused as a whole. With connections 3 and 4, the set 4,9 is emptied
// completely even though 4 is connected. The ids in the message are those found in exactly one of
// the two sets: 3,4 against 5 gives 3-5, and 3,4 against 4,9 gives 3,9. Neighbouring ids are
// joined into a range, quotes inside the text are escaped, and a missing text prints as nil.
TEST(TDRNote, ArrowsMustLieWithinTheConnections)
{
    struct Case {
        const char* name;
        std::optional<QString> text;
        IndexSet arrows;
        IndexSet kept;
        QStringList log;
    };
    const std::vector<Case> cases{
        {"within", QStringLiteral("A"), IndexSet{3}, IndexSet{3}, {}},
        {"empty", QStringLiteral("A"), IndexSet{}, IndexSet{}, {}},
        {"outside", QStringLiteral("He said \"hi\""), IndexSet{5}, IndexSet{},
         {QStringLiteral("Error: Note Optional(\"He said \\\"hi\\\"\") claims to point to notes 3-5 but is not "
                         "connected to at least one")}},
        {"partly outside, no text", std::nullopt, IndexSet{4, 9}, IndexSet{},
         {QStringLiteral("Error: Note nil claims to point to notes 3,9 but is not connected to at least one")}},
    };
    for (const Case& c : cases) {
        TDRNote note(c.text);
        // The connections have to be in place first, since the arrows are checked against them at
        // the moment of assignment.
        note.setConnectedNoteIDs(IndexSet{3, 4});
        const QStringList lines = tdrtest::captureLogLines([&] { note.setPointsToNoteIDs(c.arrows); });
        EXPECT_EQ(note.pointsToNoteIDs(), c.kept) << c.name;
        EXPECT_EQ(lines, c.log) << c.name;
        EXPECT_EQ(note.connectedNoteIDs(), (IndexSet{3, 4})) << c.name;
    }
}

// As with the font size, the refused value reaches subscribers before its replacement: they hear
// 2, which is not connected, and then the empty set.
TEST(TDRNote, ARejectedArrowSetIsAnnouncedBeforeTheEmptyOne)
{
    TDRNote note;
    note.setConnectedNoteIDs(IndexSet{1});
    std::vector<IndexSet> heard;
    Subscription s = note.pointsToNoteIDsPublisher().subscribe([&](const IndexSet& v) { heard.push_back(v); });
    tdrtest::captureLogLines([&] { note.setPointsToNoteIDs(IndexSet{2}); });
    EXPECT_EQ(heard, (std::vector<IndexSet>{IndexSet{2}, IndexSet{}}));
}

// The rule is applied only when arrows are assigned. After the connections are emptied, the arrow
// to 3 remains, so code that removes a connection has to assign the arrows again if they are to
// match.
TEST(TDRNote, ShrinkingTheConnectionsLeavesTheArrowsUntilTheyAreAssigned)
{
    TDRNote note;
    note.setConnectedNoteIDs(IndexSet{3});
    note.setPointsToNoteIDs(IndexSet{3});
    note.setConnectedNoteIDs(IndexSet{});
    EXPECT_EQ(note.pointsToNoteIDs(), IndexSet{3});
}

TEST(TDRNote, EveryPublishedFieldAnnouncesOnItsOwnStream)
{
    TDRNote note;
    QStringList heard;
    std::vector<Subscription> subscriptions;
    // The publishers carry different value types, hence the generic lambda. The name is captured
    // by value because the parameter is gone once this helper returns, while the list is shared by
    // reference.
    auto listen = [&](auto publisher, const char* name) {
        subscriptions.push_back(publisher.subscribe([&heard, name](const auto&) { heard << QLatin1StringView(name); }));
    };
    listen(note.indentLevelPublisher(), "indentLevel");
    listen(note.textColorPublisher(), "textColor");
    listen(note.positionPublisher(), "position");
    listen(note.widthPublisher(), "width");
    listen(note.shapeHeightPublisher(), "shapeHeight");
    listen(note.connectedNoteIDsPublisher(), "connectedNoteIDs");
    listen(note.isStickyShapePublisher(), "isStickyShape");
    listen(note.borderThicknessPublisher(), "borderThickness");
    listen(note.borderTypePublisher(), "borderType");
    listen(note.borderColorPublisher(), "borderColor");
    listen(note.fillColorPublisher(), "fillColor");
    listen(note.alignmentPublisher(), "alignment");
    listen(note.isFadedPublisher(), "isFaded");
    listen(note.hasShadowPublisher(), "hasShadow");
    int willChange = 0;
    subscriptions.push_back(note.objectWillChange().subscribe([&] { ++willChange; }));

    note.setIndentLevel(2);
    note.setTextColor(Color::rgb(1, 0, 0));
    note.setPosition(QPointF(1, 1));
    note.setWidth(10);
    note.setShapeHeight(20);
    note.setConnectedNoteIDs(IndexSet{1});
    note.setStickyShape(true);
    note.setBorderThickness(3);
    note.setBorderType(NoteBorderStyle::cloud);
    note.setBorderColor(Color::gray(0.5));
    // The fill colour was already absent, yet this assignment still counts among the 14 notices:
    // setting an unchanged value is announced too.
    note.setFillColor(std::nullopt);
    note.setAlignment(NSTextAlignment::center);
    note.setFaded(true);
    note.setHasShadow(true);
    // Silent fields.
    note.setUniqueID(9);
    note.setItemType(TDRNote::NoteType::shape);
    note.setImageFileType(BridgedImageFileType::png);
    note.setImageFileName(QStringLiteral("a.png"));
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{});

    EXPECT_EQ(heard, QStringList({"indentLevel", "textColor", "position", "width", "shapeHeight", "connectedNoteIDs",
                                  "isStickyShape", "borderThickness", "borderType", "borderColor", "fillColor",
                                  "alignment", "isFaded", "hasShadow"}));
    // One notice for each of the 14 assignments above and none for the five silent ones, so
    // observers aren't told when the id, kind or image file details change.
    EXPECT_EQ(willChange, 14);
    EXPECT_EQ(note.indentLevel(), 2);
    EXPECT_EQ(note.textColor(), Color::rgb(1, 0, 0));
    EXPECT_TRUE(note.isStickyShape());
    EXPECT_EQ(note.borderType(), NoteBorderStyle::cloud);
    EXPECT_EQ(note.borderColor(), Color::gray(0.5));
    EXPECT_EQ(note.alignment(), NSTextAlignment::center);
    EXPECT_TRUE(note.isFaded());
    EXPECT_TRUE(note.hasShadow());
    EXPECT_EQ(note.imageFileName(), QStringLiteral("a.png"));
}

// Two notes are equal when their ids match and their pictures match, including when neither has
// one. Notes that still carry the unassigned id -1 and have no picture therefore compare equal
// whatever their text.
TEST(TDRNote, EqualityIsTheIdAndThePicture)
{
    TDRNote a(QStringLiteral("one"));
    TDRNote b(QStringLiteral("two"));
    a.setUniqueID(4);
    b.setUniqueID(4);
    b.setPosition(QPointF(400, 1));
    EXPECT_TRUE(a == b); // text and position take no part

    b.setUniqueID(5);
    EXPECT_FALSE(a == b);

    b.setUniqueID(4);
    b.setImage(pictureOf(Qt::red));
    EXPECT_FALSE(a == b); // only one has a picture
    a.setImage(pictureOf(Qt::red));
    EXPECT_TRUE(a == b);
    a.setImage(pictureOf(Qt::blue));
    EXPECT_FALSE(a == b);

    // Decoding the same bytes twice yields two separate images, which checks that equality also
    // holds for pictures loaded from data and not only for those built from a QImage.
    const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
        return bytes;
    }();
    a.setImage(Image::fromData(png));
    b.setImage(Image::fromData(png));
    EXPECT_TRUE(a == b);
}

// The kind decides the ending: a shape shows its label without its text, a picture note shows the
// image label, and other notes show their text, which is blank when there is none.
TEST(TDRNote, DescriptionNamesTheKind)
{
    TDRNote shape(qint64(1), QPointF(), 10);
    shape.setUniqueID(7);
    // The object's address changes from run to run, so the start is matched by pattern and only
    // the ending is compared literally.
    const QRegularExpression objectPrefix(QStringLiteral("^<TDRNote: 0x[0-9a-f]+> "));
    EXPECT_TRUE(objectPrefix.match(shape.description()).hasMatch()) << shape.description().toStdString();
    EXPECT_TRUE(shape.description().endsWith(QStringLiteral(" (ID: 7) [Background Shape]")));

    TDRNote picture;
    picture.setImage(pictureOf(Qt::red));
    EXPECT_TRUE(picture.description().endsWith(QStringLiteral(" (ID: -1) [Image]")));

    TDRNote text(QStringLiteral("Hello"));
    EXPECT_TRUE(text.description().endsWith(QStringLiteral(" (ID: -1) Text: Hello")));
    TDRNote noText(std::nullopt);
    EXPECT_TRUE(noText.description().endsWith(QStringLiteral(" (ID: -1) Text: ")));
}

// Index and text are the same in both, so the differing ids show that identity comes from each
// construction and not from the content. Searching again for the same note gives an entry with a
// new id.
TEST(TDRNote, SearchableNotesGetAFreshIdEachTime)
{
    const TDRNote::SearchableNote first(3, QStringLiteral("find me"));
    const TDRNote::SearchableNote second(3, QStringLiteral("find me"));
    EXPECT_EQ(first.index(), 3);
    EXPECT_EQ(first.string(), QStringLiteral("find me"));
    EXPECT_FALSE(first.id().isNull());
    EXPECT_NE(first.id(), second.id());
}
