// The note's copy, the contents a save takes, and its debug text.
#include "Classes/Models/TDRNote.h"

#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

Image pictureOf(QColor color)
{
    QImage bitmap(4, 3, QImage::Format_ARGB32);
    // A QImage made from a size and a format starts with undefined pixels, so they are all set
    // here.
    bitmap.fill(color);
    return Image(bitmap);
}

// Covers the first four characters, so the notes that get this run have texts at least that long,
// such as "text" or "Plan it".
const std::vector<TDRNote::AttributeRun> boldStart = {{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 4}}};

} // namespace

TEST(TDRNoteCopy, CarriesTheIdAndEveryStoredValue)
{
    TDRNote note;
    note.setUniqueID(12);
    note.setItemType(TDRNote::NoteType::shape);
    note.setString(QStringLiteral("Plan it"));
    note.setIndentLevel(3);
    note.setImageFileType(BridgedImageFileType::bmp);
    note.setImageFileName(QStringLiteral("x/y.bmp"));
    note.setFontSize(9.5);
    note.setTextColor(Color::rgb(0.1, 0.2, 0.3));
    note.setPosition(QPointF(-4, 8.25));
    // The width here and the shape height below differ from the 200 and 150 that an untouched note
    // shows, so a copy that left them out would be noticed.
    note.setWidth(77);
    note.setShapeHeight(66);
    note.setConnectedNoteIDs(IndexSet{4, 5});
    // The arrow goes to 5, which is also a connection. An arrow to a note that is not connected
    // would be dropped by the copy, as a later test shows.
    note.setPointsToNoteIDs(IndexSet{5});
    note.setIsStickyShape(true);
    note.setBorderThickness(6);
    note.setBorderType(NoteBorderStyle::square);
    note.setBorderColor(Color::gray(0.3));
    note.setFillColor(Color::deviceRGB(0, 1, 0, 0.5));
    note.setAlignment(NSTextAlignment(11)); // stored unchecked, copied unchecked
    note.setIsFaded(true);
    note.setHasShadow(true);
    note.setAttributesInfo(boldStart);
    note.currentAttributedString(); // fills the text cache

    const std::shared_ptr<TDRNote> copy = note.copy();
    // The copy has to be a note of its own, not a second handle on the source.
    EXPECT_NE(copy.get(), &note);
    // Equality alone would not tell which value was lost, and a later test shows that it can hold
    // although a field differs, so the values are also compared one by one.
    EXPECT_TRUE(*copy == note);
    EXPECT_EQ(copy->uniqueID(), 12);
    EXPECT_EQ(copy->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(copy->string(), QStringLiteral("Plan it"));
    EXPECT_EQ(copy->indentLevel(), 3);
    EXPECT_EQ(copy->imageFileType(), BridgedImageFileType::bmp);
    EXPECT_EQ(copy->imageFileName(), QStringLiteral("x/y.bmp"));
    EXPECT_EQ(copy->fontSize(), 9.5);
    EXPECT_EQ(copy->textColor(), note.textColor());
    EXPECT_EQ(copy->position(), QPointF(-4, 8.25));
    EXPECT_EQ(copy->width(), 77.0);
    EXPECT_EQ(copy->shapeHeight(), 66.0);
    EXPECT_EQ(copy->connectedNoteIDs(), (IndexSet{4, 5}));
    EXPECT_EQ(copy->pointsToNoteIDs(), IndexSet(5));
    EXPECT_TRUE(copy->isStickyShape());
    EXPECT_EQ(copy->borderThickness(), 6);
    EXPECT_EQ(copy->borderType(), NoteBorderStyle::square);
    EXPECT_EQ(copy->borderColor(), note.borderColor());
    EXPECT_EQ(copy->fillColor(), note.fillColor());
    EXPECT_EQ(int(copy->alignment()), 11);
    EXPECT_TRUE(copy->isFaded());
    EXPECT_TRUE(copy->hasShadow());
    EXPECT_EQ(copy->attributesInfo(), boldStart);
    // The cached text stays behind: the copy shows nil, while the source, whose cache was filled
    // above, does not. The debug text serves as the view into the cache here.
    EXPECT_TRUE(copy->tdrDebugDescription().contains(QStringLiteral("cachedAttributedStringInfo:       nil\n")));
    EXPECT_FALSE(note.tdrDebugDescription().contains(QStringLiteral("cachedAttributedStringInfo:       nil\n")));
}

TEST(TDRNoteCopy, AnImageNoteSharesItsPictureButNotItsSVGElement)
{
    const Image picture = pictureOf(Qt::yellow);
    TDRNote note;
    note.setImage(picture);
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("PHN2Zy8+")});

    const std::shared_ptr<TDRNote> copy = note.copy();
    ASSERT_TRUE(copy->image());
    // Two images have the same cacheKey only when they refer to the same contents, so equal keys
    // show that the pixels were not duplicated.
    EXPECT_EQ(copy->image()->bitmap().cacheKey(), picture.bitmap().cacheKey());
    // An image note has no text, and copying must not turn that into an empty one.
    EXPECT_FALSE(copy->string());
    EXPECT_FALSE(copy->xmlIncompatibleSVGElement());
    // Equality holds although the copy has no SVG element, so comparing notes does not take that
    // element into account.
    EXPECT_TRUE(*copy == note);
}

TEST(TDRNoteCopy, ChangingTheCopyLeavesTheSource)
{
    TDRNote note(QStringLiteral("text"));
    note.setConnectedNoteIDs(IndexSet{1});
    note.setAttributesInfo(boldStart);
    const std::shared_ptr<TDRNote> copy = note.copy();
    // Both values are replaced on the copy. The source must keep its single connection and its
    // bold run, so no storage may be changed in common.
    copy->setConnectedNoteIDs(IndexSet{1, 2});
    copy->setAttributesInfo(std::vector<TDRNote::AttributeRun>());
    EXPECT_EQ(note.connectedNoteIDs(), IndexSet(1));
    EXPECT_EQ(note.attributesInfo(), boldStart);
}

TEST(TDRNoteCopy, ArrowsOutsideTheConnectionsAreDroppedWithTheMessage)
{
    TDRNote note(QStringLiteral("n"));
    // The order matters: the arrow is set while 3 is still connected, and only then is the
    // connection removed. This leaves a note whose arrow has no connection behind it.
    note.setConnectedNoteIDs(IndexSet{3});
    note.setPointsToNoteIDs(IndexSet{3});
    note.setConnectedNoteIDs(IndexSet()); // no rule: the arrow stays on the source
    std::shared_ptr<TDRNote> copy;
    const QStringList lines = tdrtest::captureLogLines([&] { copy = note.copy(); });
    // Copying reads the source and does not repair it, so the stray arrow is still there.
    EXPECT_EQ(note.pointsToNoteIDs(), IndexSet(3));
    // The copy ends up without the arrow, so arrows lie within connections again.
    EXPECT_TRUE(copy->pointsToNoteIDs().isEmpty());
    // Stops here if the count is wrong, since lines[0] below needs an entry.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Error: Note Optional(\"n\") claims to point to notes 3 but is not connected to at least one"));
}

TEST(TDRNoteDebugDescription, ListsEveryFieldInItsColumn)
{
    // Fields that are not set below appear with their defaults in the expected text: width 200.0,
    // shape height 150.0, no border colour and not faded.
    TDRNote note(QStringLiteral("Plan"));
    note.setUniqueID(7);
    note.setItemType(TDRNote::NoteType::shape);
    note.setIndentLevel(1);
    note.setImageFileName(QStringLiteral("a/b.png"));
    note.setImageFileType(BridgedImageFileType::png);
    note.setFontSize(14);
    note.setTextColor(Color::rgb(1, 0, 0));
    note.setPosition(QPointF(20.5, -3));
    note.setConnectedNoteIDs(IndexSet{3, 7});
    note.setPointsToNoteIDs(IndexSet{7});
    note.setIsStickyShape(true);
    note.setBorderThickness(2);
    note.setBorderType(NoteBorderStyle::jagged);
    note.setFillColor(Color::gray(0.5));
    note.setAlignment(NSTextAlignment::center);
    note.setHasShadow(true);
    note.setAttributesInfo(boldStart);

    // Values start after 34 characters: the longest label, "xmlIncompatibleSVGElement != nil:",
    // has 33, and one space follows. Whole coordinates and sizes keep a decimal, so 14 is written
    // 14.0, while border thickness and ids are plain integers. The id lists put a comma and a
    // space after each id, the last one included. The closing imageFileType line stays outside the
    // column and ends in two dashes.
    const QString expected = QStringLiteral(
        "\n"
        "---\n"
        "# tdrDebugDescription\n"
        "\n"
        "uniqueID:                         7\n"
        "itemType:                         shape\n"
        "indentLevel:                      1\n"
        "\n"
        "image != nil:                     false\n"
        "xmlIncompatibleSVGElement != nil: false\n"
        "imageFileName:                    Optional(\"a/b.png\")\n"
        "\n"
        "fontSize:                         14.0\n"
        "textColor:                        Optional(RGB 1.0 0.0 0.0 1.0)\n"
        "position:                         (20.5, -3.0)\n"
        "width:                            200.0\n"
        "shapeHeight:                      150.0\n"
        "\n"
        "connectedNoteIDs:                 3, 7, \n"
        "pointsToNoteIDs:                  7, \n"
        "\n"
        "isStickyShape:                    true\n"
        "borderThickness:                  2\n"
        "borderType:                       jagged\n"
        "borderColor:                      nil\n"
        "fillColor:                        Optional(Gray 0.5 1.0)\n"
        "alignment:                        center\n"
        "isFaded:                          false\n"
        "hasShadow:                        true\n"
        "attributesInfo:                   Optional([AttributeRun(styles: [Bold], link: nil, range: Optional({0, 4}))])\n"
        "cachedAttributedStringInfo:       nil\n"
        "string:                           Optional(\"Plan\")\n"
        "\n"
        "imageFileType: png--\n");
    EXPECT_EQ(note.tdrDebugDescription(), expected);
}

TEST(TDRNoteDebugDescription, AnImageNoteWithoutConnections)
{
    TDRNote note;
    note.setImage(pictureOf(Qt::black));
    note.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("AA==")});
    const QStringList lines = note.tdrDebugDescription().split(QLatin1Char('\n'));
    // Must stop the test on a mismatch, because fixed positions up to 34 are read below.
    ASSERT_EQ(lines.size(), 35); // 34 lines and the empty rest after the last line break
    EXPECT_EQ(lines[8], QStringLiteral("image != nil:                     true"));
    EXPECT_EQ(lines[9], QStringLiteral("xmlIncompatibleSVGElement != nil: true"));
    EXPECT_EQ(lines[10], QStringLiteral("imageFileName:                    nil"));
    // With no connections only the label is left, padded with spaces to the width of the column,
    // so the line ends in blanks.
    EXPECT_EQ(lines[18], QString(QStringLiteral("connectedNoteIDs:")).leftJustified(34));
    EXPECT_EQ(lines[31], QStringLiteral("string:                           nil"));
    // No file type was set on this note; jpeg is what it reports by default.
    EXPECT_EQ(lines[33], QStringLiteral("imageFileType: jpeg--"));
    EXPECT_EQ(lines[34], QString());
}

// A save holds the note's contents while the user goes on editing: whatever changes the note
// afterwards, through any setter, leaves the contents taken before as they were.
TEST(TDRNoteContents, StayAsTakenWhateverChangesTheNoteAfterwards)
{
    // One entry for one setter, with a value that differs from what the note built below holds,
    // since the loop also checks that the edit has an effect. Clearing the connections, for
    // example, counts only because the note starts with 3 and 4. A setter added to the note is
    // covered here only once it gets its own entry.
    const std::vector<std::pair<const char*, std::function<void(TDRNote&)>>> edits = {
        {"id", [](TDRNote& n) { n.setUniqueID(99); }},
        {"kind", [](TDRNote& n) { n.setItemType(TDRNote::NoteType::shape); }},
        {"raw kind", [](TDRNote& n) { n.setItemTypeInt(1); }},
        {"text", [](TDRNote& n) { n.setString(QStringLiteral("After")); }},
        {"runs", [](TDRNote& n) { n.setAttributesInfo(std::nullopt); }},
        {"attributed text", [](TDRNote& n) { n.setStringAndAttributesInfo(AttributedString(QStringLiteral("Styled"))); }},
        {"indent", [](TDRNote& n) { n.setIndentLevel(4); }},
        {"picture", [](TDRNote& n) { n.setImage(pictureOf(Qt::blue)); }},
        {"svg", [](TDRNote& n) { n.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("AA==")}); }},
        {"file type", [](TDRNote& n) { n.setImageFileType(BridgedImageFileType::gif); }},
        {"file name", [](TDRNote& n) { n.setImageFileName(QStringLiteral("b.gif")); }},
        {"font size", [](TDRNote& n) { n.setFontSize(30); }},
        {"text colour", [](TDRNote& n) { n.setTextColor(Color::gray(0.9)); }},
        {"position", [](TDRNote& n) { n.setPosition(QPointF(300, 400)); }},
        {"width", [](TDRNote& n) { n.setWidth(10); }},
        {"shape height", [](TDRNote& n) { n.setShapeHeight(20); }},
        {"connections", [](TDRNote& n) { n.setConnectedNoteIDs(IndexSet{}); }},
        {"arrows", [](TDRNote& n) { n.setPointsToNoteIDs(IndexSet{}); }},
        {"sticky", [](TDRNote& n) { n.setIsStickyShape(true); }},
        {"border thickness", [](TDRNote& n) { n.setBorderThickness(9); }},
        {"border type", [](TDRNote& n) { n.setBorderType(NoteBorderStyle::cloud); }},
        {"border colour", [](TDRNote& n) { n.setBorderColor(std::nullopt); }},
        {"fill colour", [](TDRNote& n) { n.setFillColor(Color::rgb(1, 0, 0)); }},
        {"alignment", [](TDRNote& n) { n.setAlignment(NSTextAlignment::right); }},
        {"faded", [](TDRNote& n) { n.setIsFaded(true); }},
        {"shadow", [](TDRNote& n) { n.setHasShadow(true); }},
    };
    for (const auto& [name, edit] : edits) {
        // A new note for each edit, so that a failure points to one setter and no earlier change
        // can mask it. The runs, connections, arrows and border colour are filled in because some
        // edits clear them, which would change nothing on an empty note.
        TDRNote note;
        note.setUniqueID(7);
        note.setString(QStringLiteral("Plan it"));
        note.setAttributesInfo(boldStart);
        note.setPosition(QPointF(10, 20));
        note.setConnectedNoteIDs(IndexSet{3, 4});
        note.setPointsToNoteIDs(IndexSet{4});
        note.setBorderColor(Color::gray(0.2));
        // The JSON form serves as the measure of the note's values. It is written before the
        // contents are taken and the edit is made, so it cannot pick up the change.
        const QJsonObject before = note.encode();
        const TDRNote::Contents taken = note.contents();

        edit(note);
        // Without this check an edit that did nothing would pass the next one and prove nothing.
        EXPECT_NE(note.encode(), before) << name << ": the edit changes the note";
        // The contents are turned into a note again so that encode can compare them with the
        // values from before the edit.
        EXPECT_EQ(TDRNote(taken).encode(), before) << name;
        // Taken again, they are the note's new values.
        EXPECT_EQ(TDRNote(note.contents()).encode(), note.encode()) << name;
    }
}

// The picture, its file and the note's own colours are kept apart from the other values while
// the note has none of them: setting one after the contents were taken, on a note that had none
// or had others, leaves the contents as taken, and contents taken again have them all.
TEST(TDRNoteContents, PictureAndColoursSetLaterLeaveTheContentsAsTaken)
{
    // These edits all set a value and clear none, so they also work on the note that starts
    // without any of them.
    const std::vector<std::pair<const char*, std::function<void(TDRNote&)>>> edits = {
        {"picture", [](TDRNote& n) { n.setImage(pictureOf(Qt::blue)); }},
        {"svg", [](TDRNote& n) { n.setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{.base64str = QStringLiteral("AA==")}); }},
        {"file name", [](TDRNote& n) { n.setImageFileName(QStringLiteral("b.gif")); }},
        {"text colour", [](TDRNote& n) { n.setTextColor(Color::gray(0.9)); }},
        {"border colour", [](TDRNote& n) { n.setBorderColor(Color::rgb(0, 1, 0)); }},
        {"fill colour", [](TDRNote& n) { n.setFillColor(Color::rgb(1, 0, 0)); }},
    };
    // In the first round the note has no picture, file name or colours when its contents are
    // taken, so the edit adds the first. In the second it already has a fill colour and a file
    // name: those two edits replace a value, and the other four add one beside them.
    for (const bool hadOthers : {false, true}) {
        for (const auto& [name, edit] : edits) {
            TDRNote note;
            note.setUniqueID(7);
            note.setString(QStringLiteral("Plan it"));
            if (hadOthers) {
                // Both differ from what the edits set, gray 0.3 against red and a.png against
                // b.gif, so replacing them shows in the JSON.
                note.setFillColor(Color::gray(0.3));
                note.setImageFileName(QStringLiteral("a.png"));
            }
            const QJsonObject before = note.encode();
            const TDRNote::Contents taken = note.contents();
            // A second note built from the same contents lives through the edit, to show that the
            // change reaches neither the contents nor another note that uses them.
            const TDRNote sharing(taken);

            edit(note);
            // Name and round run together in the message: picturetrue is the picture edit on the
            // note that already had other values.
            EXPECT_NE(note.encode(), before) << name << hadOthers;
            EXPECT_EQ(TDRNote(taken).encode(), before) << name << hadOthers;
            EXPECT_EQ(sharing.encode(), before) << name << hadOthers;
            // Contents taken after the edit must hold the new value together with the ones that
            // were there before it.
            EXPECT_EQ(TDRNote(note.contents()).encode(), note.encode()) << name << hadOthers;
        }
    }
    // Setting none where nothing was set is no change either.
    TDRNote plain;
    const QJsonObject before = plain.encode();
    // Clearing goes through the same setters as a real change, so it could leave traces in the
    // JSON even where there was nothing to clear.
    plain.setFillColor(std::nullopt);
    plain.setImageFileName(std::nullopt);
    EXPECT_EQ(plain.encode(), before);
    // The getters must still answer none, not some default colour or an empty name.
    EXPECT_FALSE(plain.fillColor());
    EXPECT_FALSE(plain.imageFileName());
}
