// The preview's own reading of a board file: roots, notes and shapes, labels, display settings,
// the version rules, and the sizes of the preview and the thumbnail.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/FontUtilities.h"
#include "Platform/Color.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tdr;

namespace {

std::unique_ptr<QLThoughtGroupViewController> read(const QString& xml)
{
    // The declaration that board() writes names no encoding, so the parser takes the bytes as
    // UTF-8, which is what toUtf8() gives. No size is passed here, so these controllers read the
    // board without a bound.
    return QLThoughtGroupViewController::initWithData(xml.toUtf8());
}

// A board of the given root and version (none: no attribute) holding `body`.
QString board(const QString& body, const char* version = "1.2", const char* root = "TandrelDocument")
{
    // A null version leaves the attribute out altogether, which the version rules treat as a case
    // of its own, apart from a version they cannot read such as "abc".
    const QString versionAttribute = version ? QStringLiteral(" Version=\"%1\"").arg(QLatin1String(version)) : QString();
    // %1 stands twice so that the opening and closing tags match for whichever root is asked for.
    // The three texts are put in by one arg() call, so a percent sign inside the body is not taken
    // for a place marker.
    return QStringLiteral("<?xml version=\"1.0\"?><%1%2>%3</%1>").arg(QLatin1String(root), versionAttribute, body);
}

// Notes built here are 100 wide, and their text is "Note " with the ID. The position is passed as
// text so that a test can hand over values such as "nan,-1e300"; extra goes inside the start tag,
// as further attributes.
QString note(int id, const char* position, const char* extra = "")
{
    // The ID fills both %1 markers first, and the second arg() call then fills %2 and %3 together.
    // With an empty extra only a space is left before the bracket, which XML allows.
    return QStringLiteral("<Note ID=\"%1\" Position=\"%2\" Width=\"100.0\" %3><String>Note %1</String></Note>")
        .arg(id)
        .arg(QLatin1String(position), QLatin1String(extra));
}

// The padding of a new canvas that has read no document. Tests compare with it instead of a fixed
// number, so a changed default does not break them.
QSizeF canvasPadding()
{
    return TDRThoughtGroupView(QRectF(0, 0, 100, 100)).textNotePadding();
}

} // namespace

TEST(QLPreviewReading, BothRootsAreBoardsAndAnythingElseIsEmpty)
{
    const auto current = read(board(QStringLiteral("<Notes>") + note(1, "10,10") + QStringLiteral("</Notes>")));
    EXPECT_TRUE(current->didReadDocument());
    EXPECT_EQ(current->notesCount(), 1);
    const auto older = QLThoughtGroupViewController::initWithData(tdrtest::fixtureData(QStringLiteral("documents/older-root.tand")));
    EXPECT_TRUE(older->didReadDocument());
    EXPECT_EQ(older->notesCount(), 1);

    // In order: no bytes, bytes that are not XML, a sound document with a foreign root, a board
    // cut off before its closing tags, and a board that declares an entity. The third and the last
    // hold notes in well-formed XML, so they show that the root and the DOCTYPE decide, not the
    // parse alone.
    const QByteArray unreadable[] = {
        QByteArray(),
        QByteArray("not xml at all"),
        QByteArray("<?xml version=\"1.0\"?><OtherDocument><Notes><Note ID=\"1\"/></Notes></OtherDocument>"),
        QByteArray("<?xml version=\"1.0\"?><TandrelDocument><Notes><Note ID=\"1\" Position=\"1,1\"/>"),
        QByteArray("<?xml version=\"1.0\"?><!DOCTYPE TandrelDocument [<!ENTITY a \"aaaa\">]><TandrelDocument><Notes>"
                   "<Note ID=\"1\"><String>&a;</String></Note></Notes></TandrelDocument>"),
    };
    // A failed read still gives a controller that can be asked for everything, with defaults in
    // place of the board's settings. Callers need no null check, only didReadDocument() to tell
    // this from a board without notes.
    for (const QByteArray& data : unreadable) {
        const auto empty = QLThoughtGroupViewController::initWithData(data);
        EXPECT_FALSE(empty->didReadDocument()) << data.toStdString();
        EXPECT_EQ(empty->notesCount(), 0);
        EXPECT_EQ(empty->defaultFont(), NSFont::defaultFont());
        EXPECT_EQ(empty->defaultTextColor(), std::nullopt);
        EXPECT_FALSE(empty->usesRightToLeftTextDirection());
        // With no notes only the margin is left: 20 points each way. The thumbnail adds 50 more,
        // giving 70, and is widened to four by three: 70 × 4 / 3 = 93.333.
        EXPECT_EQ(empty->previewSize(), QSizeF(20, 20));
        EXPECT_NEAR(empty->thumbnailSize().width(), 93.333, 0.001);
        EXPECT_DOUBLE_EQ(empty->thumbnailSize().height(), 70.0);
    }
    EXPECT_FALSE(QLThoughtGroupViewController::initWithURL(QStringLiteral("/no/such/board.tand"))->didReadDocument());
}

TEST(QLPreviewReading, ShapesComeBeforeNotesWhateverTheFileOrder)
{
    // The shape is written after both notes in the file, yet must come out at index 0, with the
    // notes following in their own file order.
    const auto controller = read(board(QStringLiteral("<Notes>") + note(5, "10,10") + note(6, "10,60")
                                       + QStringLiteral("</Notes><BackgroundShapes><Shape ID=\"2\" Position=\"0,0\" "
                                                        "Width=\"300\" Height=\"200\"/></BackgroundShapes>")));
    // An ASSERT and not an EXPECT, because the checks below ask for indexes that mean something
    // only when all three items were read.
    ASSERT_EQ(controller->notesCount(), 3);
    TDRThoughtGroupView& canvas = controller->thoughtGroupView();
    EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(0), 2);
    EXPECT_TRUE(controller->isBackgroundShapeAtIndex(canvas, 0));
    EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(1), 5);
    EXPECT_FALSE(controller->isBackgroundShapeAtIndex(canvas, 1));
    EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(2), 6);
    // Valid indexes run from 0 to 2, so 3 is the first one past the end. It and a negative index
    // give no ID instead of failing.
    EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(3), std::nullopt);
    EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(-1), std::nullopt);
}

TEST(QLPreviewReading, LabelsAreKeyedBySmallerIdFirstInAnyCase)
{
    // Notes 3, 4 and 7 take indexes 0, 1 and 2. Of the entries below only the first can be found:
    // the others have empty text, no IDs, another element name, the larger ID first, or a space
    // after the comma.
    const auto controller = read(board(
        QStringLiteral("<Notes>") + note(3, "10,10", "") + note(4, "10,100") + note(7, "200,10")
        + QStringLiteral("</Notes><Labels><LABEL IDs=\"3,4\">upper</LABEL><Label IDs=\"4,7\"></Label>"
                         "<label>no ids</label><Other IDs=\"3,7\">not a label</Other>"
                         "<Label IDs=\"7,4\">larger first</Label><Label IDs=\"3, 7\">spaced</Label></Labels>")));
    // The key is built from the two notes' IDs, not their indexes, and is the same from either
    // end. It is given whether or not a label exists: "3,7" comes back although no label is stored
    // under exactly that text.
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNoteAtIndex(0, 1), QStringLiteral("3,4"));
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNoteAtIndex(1, 0), QStringLiteral("3,4"));
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNoteAtIndex(2, 0), QStringLiteral("3,7"));
    // Index 3 is past the last note, so there is no second ID to build a key from.
    EXPECT_EQ(controller->labelKeyForConnectionBetweenNoteAtIndex(0, 3), std::nullopt);
    TDRThoughtGroupView& canvas = controller->thoughtGroupView();
    EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 1, 0)->string(), QStringLiteral("upper"));
    EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 0, 1)->string(), QStringLiteral("upper"));
    // Indexes 1 and 2 are notes 4 and 7, so the key is "4,7". Its label is empty, which counts as
    // none, and "larger first" under "7,4" does not stand in for it.
    EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 1, 2), std::nullopt);
    // Notes 3 and 7 look for "3,7"; the entry "3, 7" is a different text because of its space, and
    // the Other element with the right IDs is not a label.
    EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 0, 2), std::nullopt);
    EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 0, 0), std::nullopt);
}

// Notes are read without building their trees; a board with anything more in a note or a label
// (a comment, a CDATA section, a picture) is read through the tree, with the same result.
TEST(QLPreviewReading, NotesBeyondNamesAttributesAndTextReadAsWithout)
{
    // The base board uses nothing but names, attributes and text. Its escaped ampersand makes sure
    // that the expected "a & b" depends on entities being decoded too.
    const QString plainNotes = QStringLiteral("<Notes>") + note(1, "10,10")
        + QStringLiteral("<Note ID=\"2\" Position=\"10,90\"><String>a &amp; b</String></Note></Notes>"
                         "<Labels><Label IDs=\"1,2\">label</Label></Labels>");
    // Each pair is a piece of plainNotes and what replaces it. The left text must match plainNotes
    // letter for letter: otherwise nothing is replaced, and the row passes without testing the
    // tree at all.
    const char* treeOnly[][2] = {
        {"<String>a &amp; b</String>", "<String>a <![CDATA[&]]> b</String>"},
        {"<String>a &amp; b</String>", "<String>a &amp; b<!-- note --></String>"},
        {"<Label IDs=\"1,2\">label</Label>", "<Label IDs=\"1,2\"><![CDATA[label]]></Label>"},
        {"</Notes>", "<Note ID=\"3\" Width=\"40\" Height=\"30\"><ImageData Type=\"png\">AAAA</ImageData></Note></Notes>"},
    };
    for (const auto& [plain, other] : treeOnly) {
        SCOPED_TRACE(other);
        // replace() changes the string it is called on, so each row works on its own copy and
        // starts from the plain board.
        const auto controller = read(board(QString(plainNotes).replace(QLatin1String(plain), QLatin1String(other))));
        TDRThoughtGroupView& canvas = controller->thoughtGroupView();
        // At least two, not exactly two, because the picture row adds a third note. It goes in at
        // the end, so note 2 keeps index 1 in each row.
        ASSERT_GE(controller->notesCount(), 2);
        EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(1), 2);
        EXPECT_EQ(controller->attributedStringValueForNoteAtIndex(canvas, 1).string(), QStringLiteral("a & b"));
        EXPECT_EQ(controller->attributedLabelForConnectionFromNoteIndex(canvas, 0, 1)->string(), QStringLiteral("label"));
    }
}

// A large board's notes are read while the parse goes on: every note comes in its place, shapes
// first, however many there are, and one note that holds more than names, attributes and text,
// early or late, still has the whole board read through the tree.
TEST(QLPreviewReading, ManyNotesComeInTheirPlaceWhereverOneNeedsTheTree)
{
    constexpr int noteCount = 300;
    constexpr int shapeCount = 70;
    // Position follows from the ID, so a note that lands at a wrong index shows up by its place as
    // well as its ID. Note 20, for example, stands at x = 10 × (20 % 17) = 30 and y = 20.
    const auto noteAt = [](int id, const QString& string) {
        return QStringLiteral("<Note ID=\"%1\" Position=\"%2,%3\" Width=\"100.0\"><String>%4</String></Note>")
            .arg(id)
            .arg(10 * (id % 17))
            .arg(id)
            .arg(string);
    };
    // Puts the special note in the place of the one with its ID, so the count stays the same. IDs
    // start at 1, so a specialID of 0 replaces nothing. Shape IDs start at 1001 to stay clear of
    // the notes' 1 to 300.
    const auto boardWith = [&](int specialID, const QString& special) {
        QString notes = QStringLiteral("<Notes>");
        for (int id = 1; id <= noteCount; ++id)
            notes += id == specialID ? special : noteAt(id, QStringLiteral("Note %1").arg(id));
        notes += QStringLiteral("</Notes><BackgroundShapes>");
        for (int id = 1001; id < 1001 + shapeCount; ++id)
            notes += QStringLiteral("<Shape ID=\"%1\" Position=\"0,%1\" Width=\"300\" Height=\"200\"/>").arg(id);
        return board(notes + QStringLiteral("</BackgroundShapes>"));
    };
    struct Case {
        const char* name;
        int specialID;
        QString special;
    };
    // The special notes sit at the start, late in the run and at the very end, so the need for the
    // tree arises after few, many or almost all notes have been read. The first two must still
    // give the usual "Note N" text.
    const Case cases[] = {
        {"all plain", 0, QString()},
        {"a comment early", 3, noteAt(3, QStringLiteral("Note 3<!-- kept out -->"))},
        {"a section late", 250, noteAt(250, QStringLiteral("<![CDATA[Note 250]]>"))},
        {"a picture last", noteCount,
         QStringLiteral("<Note ID=\"%1\" Position=\"0,%1\" Width=\"40\" Height=\"30\"><ImageData Type=\"png\">AAAA</ImageData></Note>")
             .arg(noteCount)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto controller = read(boardWith(test.specialID, test.special));
        TDRThoughtGroupView& canvas = controller->thoughtGroupView();
        ASSERT_TRUE(controller->didReadDocument());
        ASSERT_EQ(controller->notesCount(), noteCount + shapeCount);
        for (int index = 0; index < shapeCount; ++index) {
            EXPECT_EQ(controller->uniqueIDOfNoteAtIndex(index), 1001 + index);
            EXPECT_TRUE(controller->isBackgroundShapeAtIndex(canvas, index));
        }
        const bool pictureLast = test.specialID == noteCount && test.special.contains(QLatin1String("ImageData"));
        for (int id = 1; id <= noteCount; ++id) {
            // The 70 shapes take indexes 0 to 69, so note 1 is at 70 and note 300 at 369.
            const qint64 index = shapeCount + id - 1;
            ASSERT_EQ(controller->uniqueIDOfNoteAtIndex(index), id);
            EXPECT_FALSE(controller->isBackgroundShapeAtIndex(canvas, index));
            // The picture note has no text and stands at 0,300, not at the 110,300 that the
            // formula gives for ID 300, so the two checks below do not apply to it.
            if (pictureLast && id == noteCount) {
                EXPECT_TRUE(controller->isImageNoteAtIndex(canvas, index));
                continue;
            }
            EXPECT_EQ(controller->positionOfNoteAtIndex(canvas, index), QPointF(10 * (id % 17), id));
            EXPECT_EQ(controller->attributedStringValueForNoteAtIndex(canvas, index).string(), QStringLiteral("Note %1").arg(id));
        }
    }
    // A file that ends half way has no board, however many notes were read before.
    QByteArray cut = boardWith(0, QString()).toUtf8();
    // The cut falls inside the start tag of note 280, leaving 279 whole notes before it. Those
    // must not be shown once the parse fails.
    cut.truncate(cut.indexOf("ID=\"280\""));
    const auto truncated = QLThoughtGroupViewController::initWithData(cut);
    EXPECT_FALSE(truncated->didReadDocument());
    EXPECT_EQ(truncated->notesCount(), 0);
}

TEST(QLPreviewReading, DisplaySettings)
{
    // The font name is given in lower case and without a size; the checks expect the family's own
    // spelling and 12 points. This needs DejaVu Serif to be available where the test runs.
    const auto controller = read(board(
        QStringLiteral("<Notes>") + note(1, "0,0")
        + QStringLiteral("</Notes><UISettings><BackgroundColor>0.5 0.25 1</BackgroundColor><DefaultFont>dejavu "
                         "serif</DefaultFont><DefaultTextColor>0 0 1</DefaultTextColor><RightToLeft>yes</RightToLeft>"
                         "<NoteXPadding>30</NoteXPadding></UISettings>")));
    EXPECT_EQ(controller->thoughtGroupView().backgroundColor(), Color::rgb(0.5, 0.25, 1.0));
    EXPECT_EQ(controller->defaultFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fontSize(controller->defaultFont()), 12.0);
    EXPECT_EQ(controller->defaultTextColor(), Color::rgb(0, 0, 1));
    EXPECT_TRUE(controller->usesRightToLeftTextDirection());
    // The direction has to reach the canvas as well as the controller, as both are asked for it.
    EXPECT_TRUE(controller->thoughtGroupView().usesRightToLeftTextDirection());
    // The document's padding is never applied.
    EXPECT_EQ(controller->thoughtGroupView().textNotePadding(), canvasPadding());

    // A font that is not installed: the standard font at its own size, not 12 points.
    const auto unknownFont = read(board(QStringLiteral("<UISettings><DefaultFont>No Such Family</DefaultFont></UISettings>")));
    EXPECT_EQ(unknownFont->defaultFont(), NSFont::defaultFont());
    // Colour text in another form is no colour; the canvas keeps its background.
    const Color ownBackground = TDRThoughtGroupView(QRectF(0, 0, 100, 100)).backgroundColor();
    // A colour is three numbers parted by spaces. The first value here has commas and the second
    // only two numbers, so both settings are treated as if they were not there.
    const auto commas = read(board(QStringLiteral("<UISettings><BackgroundColor>0.5,0.2,0.1</BackgroundColor>"
                                                  "<DefaultTextColor>1 0</DefaultTextColor></UISettings>")));
    EXPECT_EQ(commas->thoughtGroupView().backgroundColor(), ownBackground);
    EXPECT_EQ(commas->defaultTextColor(), std::nullopt);
    // The old archived pattern is never unarchived.
    const auto archived = read(board(QStringLiteral("<UISettings><BackgroundColor>pttn{0a0b0c}</BackgroundColor></UISettings>")));
    EXPECT_EQ(archived->thoughtGroupView().backgroundColor(), ownBackground);
    // A picture pattern is.
    const auto pattern = read(board(QStringLiteral(
        "<UISettings><BackgroundColor>pttnimg{iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAACXBIWXMAAA7EAAAOxAGVKw4bAAAAEElEQVQImWP8zwAFjAwwJgAbFwIBxCyZGwAAAABJRU5ErkJggg==}"
        "</BackgroundColor></UISettings>")));
    EXPECT_TRUE(pattern->thoughtGroupView().backgroundColor().isPattern());
}

TEST(QLPreviewReading, VersionRulesOnlyWithSettings)
{
    const QSizeF own = canvasPadding();
    // Without UISettings the version changes nothing, even 1.0. With it, a missing version or 1.0
    // is legacy whatever LegacyDrawing says, while from 1.1 on that setting decides, in any letter
    // case. The padding of 4 goes with a missing version, 1.0, 1.1 and unreadable text; 1.2 and
    // 1.3 keep the canvas's own.
    const struct {
        const char* version;
        const char* settings; // null: no UISettings
        bool legacy;
        double padding;
    } rows[] = {
        {nullptr, nullptr, false, own.width()},
        {"1.0", nullptr, false, own.width()},
        {nullptr, "", true, 4},
        {"1.0", "<LegacyDrawing>No</LegacyDrawing>", true, 4},
        {"1.1", "<LegacyDrawing>YES</LegacyDrawing>", true, 4},
        {"1.1", "<LegacyDrawing>no</LegacyDrawing>", false, 4},
        {"1.1", "", false, 4},
        {"1.2", "<LegacyDrawing>yes</LegacyDrawing>", true, own.width()},
        {"1.3", "", false, own.width()},
        {"abc", "", false, 4},
    };
    for (const auto& row : rows) {
        // A null pointer writes no element, while "" writes an empty UISettings. The difference
        // matters: the rows with no version expect different results for the two.
        const QString settings = row.settings ? QStringLiteral("<UISettings>%1</UISettings>").arg(QLatin1String(row.settings)) : QString();
        const auto controller = read(board(settings, row.version));
        // The null pointers are swapped for words first, since a std::string must not be made from
        // a null pointer.
        SCOPED_TRACE(std::string(row.version ? row.version : "none") + " / " + (row.settings ? row.settings : "no settings"));
        EXPECT_EQ(controller->thoughtGroupView().uses10_2CompatibilityTypesetterBehavior(), row.legacy);
        // Only the width follows the version rules; the height stays the canvas's own in each row.
        EXPECT_EQ(controller->thoughtGroupView().textNotePadding(), QSizeF(row.padding, own.height()));
    }
}

TEST(QLPreviewReading, PreviewAndThumbnailSizes)
{
    // Notes spanning 400 by 200, and 100 by 300: the canvas's rectangle of the notes is a shape's
    // rectangle with 5 points above it and 7 below.
    const auto wide = read(board(QStringLiteral("<BackgroundShapes><Shape ID=\"1\" Position=\"50,70\" Width=\"400\" "
                                                "Height=\"188\"/></BackgroundShapes>")));
    // The notes' rectangle is 400 by 188 + 5 + 7 = 200, and 20 is added each way. The thumbnail
    // adds 50 to the width, 470, and its height of 352.5 is three quarters of that, more than the
    // 270 the notes need.
    EXPECT_EQ(wide->previewSize(), QSizeF(420, 220));
    EXPECT_EQ(wide->thumbnailSize(), QSizeF(470, 352.5));
    const auto tall = read(board(QStringLiteral("<BackgroundShapes><Shape ID=\"1\" Position=\"-30,20\" Width=\"100\" "
                                                "Height=\"288\"/></BackgroundShapes>")));
    // Here the height leads: 288 + 12 + 20 = 320, then 370 with the thumbnail's 50, and the width
    // is stretched to 370 × 4 / 3 = 493.333. The negative x shifts the notes but does not change
    // the size.
    EXPECT_EQ(tall->previewSize(), QSizeF(120, 320));
    EXPECT_NEAR(tall->thumbnailSize().width(), 493.333, 0.001);
    EXPECT_EQ(tall->thumbnailSize().height(), 370.0);
}

TEST(QLPreviewReading, GeometryStaysWithinTheBoard)
{
    // One note is far beyond any sensible place, and the other has a position that is not a number
    // and one hugely negative. Both must still be read as notes, not dropped.
    const auto far = read(board(QStringLiteral("<Notes>") + note(1, "1000000000,1000000000") + note(2, "nan,-1e300")
                                + QStringLiteral("</Notes>")));
    ASSERT_EQ(far->notesCount(), 2);
    EXPECT_TRUE(std::isfinite(far->previewSize().width()) && std::isfinite(far->previewSize().height()));
    // Coordinates held to 16777215 on either side of zero can lie at most twice that apart. The
    // further 1000 leaves room for the note's own width of 100 and the margins.
    EXPECT_LE(far->previewSize().width(), 2 * 16777215.0 + 1000);
}

// A huge range costs what the notes do, not what the range holds.
TEST(QLPreviewReading, ConnectedNotesByTheirFirstIndex)
{
    // IDs 1, 2, 3 and 3 stand at indexes 0 to 3. So "1,9,3" gives 0 and 2: 9 belongs to no note,
    // and 3 means the first note with that ID. The second range holds the note itself, index 1,
    // which is kept. A range that meets no note gives an empty set.
    const struct {
        const char* ids;
        IndexSet expected;
    } rows[] = {
        {"1,9,3", IndexSet{0, 2}},
        {"1-9000000000000000000", IndexSet{0, 1, 2}},
        {"0-9223372036854775806", IndexSet{0, 1, 2}},
        {"4-9000000000000000000", IndexSet()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ids);
        const auto controller = read(
            board(QStringLiteral("<Notes>") + note(1, "0,0", "")
                  + QStringLiteral("<Note ID=\"2\" Position=\"0,50\"><ConnectedNoteIDs>%1</ConnectedNoteIDs></Note>")
                        .arg(QLatin1String(row.ids))
                  + note(3, "0,100") + note(3, "0,150") + QStringLiteral("</Notes>")));
        TDRThoughtGroupView& canvas = controller->thoughtGroupView();
        const std::optional<IndexSet> connected = controller->connectionsForNoteAtIndex(canvas, 1);
        ASSERT_TRUE(connected);
        EXPECT_EQ(*connected, row.expected);
        // Index 3 has no ConnectedNoteIDs element, and that is told apart from a list that matches
        // nothing, which gives an empty set.
        EXPECT_EQ(controller->connectionsForNoteAtIndex(canvas, 3), std::nullopt);
    }
}

// A board file is parsed as it is read; it shows as its bytes do. Only a regular file is opened.
TEST(QLPreviewReading, AFileReadsAsItsBytesAndOnlyARegularFileIsOpened)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("board.tand"));
    const QByteArray bytes = tdrtest::fixtureData(QStringLiteral("documents/board.tand"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still holds in its buffer. Without it the controller, which
    // opens the path by itself, could read a shorter file.
    file.close();
    // Both controllers get the same bound, since it can change how text is laid out and so the
    // thumbnail size compared below.
    const auto fromFile = QLThoughtGroupViewController::initWithURL(path, QSizeF(256, 256));
    const auto fromBytes = QLThoughtGroupViewController::initWithData(bytes, QSizeF(256, 256));
    EXPECT_TRUE(fromFile->didReadDocument());
    ASSERT_EQ(fromFile->notesCount(), fromBytes->notesCount());
    // Two boards that both failed to read would have equal counts of 0 and pass the loop without a
    // single check.
    ASSERT_GT(fromFile->notesCount(), 0);
    for (qint64 index = 0; index < fromFile->notesCount(); ++index) {
        EXPECT_EQ(fromFile->uniqueIDOfNoteAtIndex(index), fromBytes->uniqueIDOfNoteAtIndex(index));
        EXPECT_EQ(fromFile->positionOfNoteAtIndex(fromFile->thoughtGroupView(), index),
                  fromBytes->positionOfNoteAtIndex(fromBytes->thoughtGroupView(), index));
    }
    EXPECT_EQ(fromFile->thumbnailSize(), fromBytes->thumbnailSize());
    EXPECT_EQ(fromFile->defaultFont(), fromBytes->defaultFont());

    // Opening a pipe would wait for a writer that never comes.
    const QString pipe = folder.filePath(QStringLiteral("pipe.tand"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The directory is the second path that exists but is not a regular file. Both give the same
    // empty board as a missing file.
    for (const QString& other : {pipe, folder.path()}) {
        const auto empty = QLThoughtGroupViewController::initWithURL(other, QSizeF(256, 256));
        EXPECT_FALSE(empty->didReadDocument()) << other.toStdString();
        EXPECT_EQ(empty->notesCount(), 0);
    }
}
