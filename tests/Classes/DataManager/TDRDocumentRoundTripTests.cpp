// Saving what was read: a document read, saved, read again and saved again gives the same bytes
// the second time, and a rich document of ours comes back exactly as it was.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Platform/PrintInfo.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

using namespace tdr;
using namespace tdrtest;

namespace {

// For the fixtures that are named by their path with the folder in front. A file that cannot be
// opened is reported by name, and the result is then empty.
QByteArray fileBytes(const QString& fixture)
{
    QFile file(fixturePath(fixture));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
    return file.readAll();
}

// A text note with just the values that the boards here vary; other properties keep their
// defaults, so a fixture built from it depends on those.
std::shared_ptr<TDRNote> note(qint64 id, const QString& text, QPointF position, double width = 150)
{
    auto made = noteWithID(id);
    made->setString(text);
    made->setPosition(position);
    made->setWidth(width);
    return made;
}

// What the canvas reports once a read board is laid out and repaired: the recorded notes fitted.
void layOutAsRead(const TDRDataManager& manager, FakeThoughtGroupView& canvas)
{
    const DataStore& store = *manager.dataStore();
    layOut(store, canvas);
    // Reading records fitted notes by ID, while the canvas reports them by position, so they are
    // translated through the store. Without this step the fake canvas would not report what the
    // document recorded, and the next save could not repeat it.
    canvas.autoFitted = store.indexesOfNotes(store.noteFittingAdjustments().autoFittedIDs());
}

// Every kind of note, value, picture and record a document holds: a stack (2, 3, 4), fitted
// notes (5 and 8; the picture is reported fitted too, and left out).
void fillRichBoard(BoardToSave& board)
{
    using Style = TDRNote::Style;
    auto shape = noteWithID(1, {}, TDRNote::NoteType::shape);
    shape->setPosition(QPointF(10, 10));
    shape->setWidth(400);
    shape->setShapeHeight(300);
    shape->setIsStickyShape(true);
    shape->setHasShadow(true);
    shape->setFillColor(Color::deviceRGB(0.9, 0.95, 1.0));
    shape->setBorderThickness(1);
    shape->setBorderType(NoteBorderStyle::square);

    // The ampersand and the angle brackets are there to be escaped when written and to come back
    // as plain characters.
    auto top = note(2, QStringLiteral("Plan: ship it & celebrate <soon>"), QPointF(40, 40));
    top->setFontSize(14);
    top->setAlignment(NSTextAlignment::center);
    top->setIndentLevel(1);
    top->setTextColor(Color::deviceRGB(0.2, 0.1, 0.0));
    top->setBorderThickness(2);
    top->setBorderType(NoteBorderStyle::cloud);
    top->setBorderColor(Color::deviceRGB(0.0, 0.0, 1.0));
    top->setFillColor(Color::deviceRGB(1.0, 1.0, 0.5));
    top->setIsFaded(true);
    top->setHasShadow(true);
    // Note 3 is both connected and pointed to, note 4 only connected, so the two relations cannot
    // be mixed up unnoticed.
    top->setConnectedNoteIDs(IndexSet{3, 4});
    top->setPointsToNoteIDs(IndexSet{3});
    // Each range is a start and a length in the text above: 0 and 4 cover "Plan", 6 and 4 "ship",
    // 11 and 2 "it", 16 and 9 "celebrate". Changing the text means counting these again. The link
    // contains an ampersand as well, so it also needs escaping.
    top->setAttributesInfo(std::vector<TDRNote::AttributeRun>{
        {{Style::bold}, std::nullopt, NSRange{0, 4}},
        {{Style::italic, Style::underline}, std::nullopt, NSRange{6, 4}},
        {{Style::strikethrough}, std::nullopt, NSRange{11, 2}},
        {{}, QUrl(QStringLiteral("https://example.org/plan?x=1&y=2")), NSRange{16, 9}},
    });
    // The stack shares one left edge and one width, and its notes follow at 40, 66 and 92, each 26
    // below the one before.
    auto middle = note(3, QStringLiteral("Below"), QPointF(40, 66));
    auto bottom = note(4, QStringLiteral("Further below"), QPointF(40, 92));
    // A text of nothing but spaces and a line break checks that white space is neither trimmed nor
    // treated as no text.
    auto blank = note(5, QStringLiteral("   \n  "), QPointF(250, 40), 120);
    // Accents, a dash and a character outside the basic plane, which takes two UTF-16 units in a
    // QString, go through the encoding.
    auto worldly = note(8, QStringLiteral("Grüße 👋 — naïve"), QPointF(250, 200), 120);
    worldly->setAlignment(NSTextAlignment::right);
    worldly->setBorderType(NoteBorderStyle::jagged);

    QFile png(fixturePath(QStringLiteral("images/red-green-3x2.png")));
    EXPECT_TRUE(png.open(QIODevice::ReadOnly));
    auto picture = noteWithID(6);
    picture->setImage(Image::fromData(png.readAll()));
    picture->setImageFileName(QStringLiteral("red-green.png"));
    picture->setPosition(QPointF(250, 100));
    picture->setWidth(30);

    QFile svg(fixturePath(QStringLiteral("images/green-circle.svg")));
    EXPECT_TRUE(svg.open(QIODevice::ReadOnly));
    // This note is made by reading an element, so it holds its drawing exactly as a note from an
    // opened document would.
    const QString svgElement = QStringLiteral(R"(<Note ID="7" Position="300.0,100.0" Width="40.0" Height="40.0"><Appearance/>)"
                                              R"(<ImageData Type="svg" Name="circle.svg">%1</ImageData></Note>)")
                                   .arg(QString::fromLatin1(svg.readAll().toBase64()));
    std::shared_ptr<TDRNote> drawing;
    captureStdout([&] { drawing = TDRNote::fromXml(*XMLElement::fromXMLString(svgElement)); });

    // The order here fixes the positions used below and in the table of changes: shape 0, top 1,
    // middle 2, bottom 3, blank 4, picture 5, drawing 6, worldly 7. They are not the note IDs;
    // worldly, for instance, has ID 8.
    board.store.setNotes({shape, top, middle, bottom, blank, picture, drawing, worldly});
    board.store.setLabels({Label(QStringLiteral("leads to"), IndexSet{2, 3}), Label(QStringLiteral("see also"), IndexSet{2, 4})});

    // The styles get fixed identifiers because the file is compared byte for byte, and generated
    // ones would differ on every run.
    NoteStyle alpha = namedStyle(QStringLiteral("Alpha"), QStringLiteral("5C1A7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B"));
    alpha.setKeyboardShortcut(QStringLiteral("1"));
    board.store.setNoteStyles({alpha, namedStyle(QStringLiteral("beta"), QStringLiteral("2B1D7E5A-3C44-4F0E-9A5B-0D7C9E1F2A3B"))});

    board.settings.setDefaultTextColor(Color::deviceRGB(0.1, 0.1, 0.2));
    board.settings.setRightToLeft(true);
    board.settings.setNoteXPadding(6);
    board.settings.setUseLegacyDrawing(true);

    PrintInfo& print = *board.store.printInfo().value();
    // A4 lying on its side, as landscape keeps it.
    print.setPaperSize(QSizeF(841.889764, 595.275591));
    print.setPaperName(QStringLiteral("A4"));
    print.setOrientation(PrintInfo::Orientation::landscape);
    print.setLeftMargin(36);
    print.setRightMargin(36);
    print.setTopMargin(36);
    print.setBottomMargin(36);
    print.setHorizontalPagination(PrintInfo::PaginationMode::fit);
    print.setScalingFactor(0.8);
    PrintInfo::Attributes choices;
    choices.mustCollate = true;
    choices.pagesAcross = 2;
    print.setAttributes(choices);

    board.canvas().setIsEditable(false);
    // Laying out needs the finished list of notes, and the fitted ones are named after it, in the
    // same order as in layOutAsRead.
    layOut(board.store, board.canvas());
    // Positions 4, 5 and 7 are the notes with IDs 5, 6 and 8. Number 5 is the picture, which the
    // writer must leave out of its record.
    board.canvas().autoFitted = IndexSet{4, 5, 7};
}

// The document read into a new data manager on a fake canvas, laid out, and saved.
QByteArray readAndSaved(const QByteArray& document)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const auto canvas = std::make_shared<FakeThoughtGroupView>();
    manager->setThoughtGroupView(canvas);
    std::optional<QByteArray> saved;
    captureStdout([&] {
        manager->update(document);
        // Has to stand between reading and saving: before reading there are no notes to lay out,
        // and the writer depends on what the canvas reports.
        layOutAsRead(*manager, *canvas);
        saved = manager->writer()->xmlData();
    });
    EXPECT_FALSE(manager->documentReadErrorString());
    return saved.value_or(QByteArray());
}

} // namespace

TEST(TDRDocumentRoundTrip, ARichBoardIsWrittenAsTheFixtureSays)
{
    BoardToSave board;
    fillRichBoard(board);
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = board.manager->writer()->xmlData(); });
    ASSERT_TRUE(bytes);
    const QByteArray expected = documentFixture(QStringLiteral("write-rich-board.tand"));
    // The bytes are compared as a whole, so even the order of attributes or a changed line break
    // fails. The written document is printed so that it can be set against the fixture.
    EXPECT_EQ(*bytes, expected) << "written:\n" << bytes->toStdString();
}

TEST(TDRDocumentRoundTrip, OurRichDocumentComesBackByteForByte)
{
    const QByteArray document = documentFixture(QStringLiteral("write-rich-board.tand"));
    // A failed save also gives empty bytes, so an empty fixture would make the comparison below
    // succeed for the wrong reason.
    ASSERT_FALSE(document.isEmpty());
    EXPECT_EQ(readAndSaved(document), document);
}

// The first save may bring a document into our own form, so its output is not compared with the
// file. From then on nothing may change: the second save must repeat the first.
TEST(TDRDocumentRoundTrip, ReadWriteReadWriteGivesTheSameBytesTheSecondTime)
{
    for (const char* fixture : {"documents/board.tand", "documents/pictures.tand", "documents/locked.tand",
                                "documents/containers.tand", "documents/legacy-version.tand",
                                "documents/negative-coordinates.tand", "documents/duplicate-ids.tand", "documents/write-rich-board.tand",
                                "documents/write-stacks-and-autofit.tand"}) {
        SCOPED_TRACE(fixture);
        const QByteArray first = readAndSaved(fileBytes(QString::fromLatin1(fixture)));
        // If both saves failed, two empty results would be equal; this stops the round before
        // that.
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(readAndSaved(first), first);
    }
}

// A later save shares with the notes the stored values of those that did not change since, and
// the changed ones hold values of their own: its file is byte for byte the file of a board saved
// for the first time in the same state, whatever was changed and through whichever setter, and
// the earlier snapshot still writes the board as it was.
TEST(TDRDocumentRoundTrip, ALaterSaveWritesWhatAFirstSaveOfTheSameBoardWrites)
{
    // Each entry is one change to one note of the rich board, named by its position in the store.
    // The function is applied to two separate boards, so it must have the same effect on both.
    struct Change {
        const char* what;
        size_t index; // the note changed (none for "nothing")
        std::function<void(TDRNote&)> apply;
        // False only where a property changes but the written document must stay the same.
        bool shownInTheFile = true;
    };
    // Builds a new element at each call. The entry that uses it captures this lambda by reference,
    // which works because the table does not outlive it.
    const auto svg = [] { return TDRNote::XMLIncompatibleImageElement{TDRNote::XMLIncompatibleImageElement::ImageType::svg, QStringLiteral("b.svg"), QStringLiteral("PHN2Zy8+")}; };
    const std::vector<Change> changes = {
        {"nothing", 0, [](TDRNote&) {}},
        {"a text", 2, [](TDRNote& note) { note.setString(QStringLiteral("Changed <now>")); }},
        {"a position between tenths", 3, [](TDRNote& note) { note.setPosition(QPointF(40.26, 92.04)); }},
        {"a position that is no number", 3, [](TDRNote& note) { note.setPosition(QPointF(qQNaN(), 92)); }},
        {"a width past the board", 4, [](TDRNote& note) { note.setWidth(qInf()); }},
        {"a font size of 0", 1, [](TDRNote& note) { note.setFontSize(0); }},
        {"formatting runs", 2, [](TDRNote& note) { note.setAttributesInfo(std::vector<TDRNote::AttributeRun>{{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 2}}}); }},
        {"connections and arrows", 3, [](TDRNote& note) { note.setConnectedNoteIDs(IndexSet{2, 8}); note.setPointsToNoteIDs(IndexSet{8}); }},
        {"a colour", 7, [](TDRNote& note) { note.setFillColor(Color::gray(0.25)); }},
        {"a border and shadow", 0, [](TDRNote& note) { note.setBorderType(NoteBorderStyle::jagged); note.setHasShadow(false); }},
        {"the settings of another note", 7, [](TDRNote& note) { note.applySettings(noteWithID(99).get()); }},
        // The setters that announce nothing.
        {"a unique id", 4, [](TDRNote& note) { note.setUniqueID(40); }},
        {"a kind", 4, [](TDRNote& note) { note.setItemType(TDRNote::NoteType::shape); }},
        {"a raw kind", 0, [](TDRNote& note) { note.setItemTypeInt(0); }},
        {"a picture's file name", 5, [](TDRNote& note) { note.setImageFileName(QStringLiteral("other.png")); }},
        // The picture is written as the bytes it was read from, whatever its type says.
        {"a picture's file type", 5, [](TDRNote& note) { note.setImageFileType(BridgedImageFileType::png); }, false},
        {"a kept SVG picture", 6, [&](TDRNote& note) { note.setXmlIncompatibleSVGElement(svg()); }},
    };
    const QByteArray fixture = documentFixture(QStringLiteral("write-rich-board.tand"));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // This board is changed before anything is saved, so it has no earlier values to share and
        // gives the reference for the comparison.
        BoardToSave fresh;
        fillRichBoard(fresh);
        change.apply(*fresh.store.notes()[change.index]);
        std::optional<QByteArray> expected;
        captureStdout([&] { expected = fresh.write(); });
        ASSERT_TRUE(expected);

        BoardToSave board;
        fillRichBoard(board);
        std::optional<DataStore::Snapshot> earlier, later;
        // The first snapshot must be taken before the change and be kept while the second is made;
        // otherwise there would be nothing for the later one to share.
        captureStdout([&] { earlier = board.snapshot(); });
        ASSERT_TRUE(earlier);
        change.apply(*board.store.notes()[change.index]);
        captureStdout([&] { later = board.snapshot(); });
        ASSERT_TRUE(later);

        // Both files are written only now, after the change and after the second snapshot. If the
        // earlier snapshot followed the live notes, its file would already show the change.
        std::optional<QByteArray> laterFile, earlierFile;
        captureStdout([&] {
            laterFile = DataStore::asXml(*later);
            earlierFile = DataStore::asXml(*earlier);
        });
        // Comparing file bytes also covers the position that is no number, which as a value would
        // not even equal itself.
        EXPECT_EQ(laterFile, expected);
        EXPECT_EQ(earlierFile, fixture);
        // The name is wrapped in a string view because comparing two character pointers would
        // compare addresses, not text.
        const bool changed = std::string_view(change.what) != "nothing";
        // This guards against a change that does nothing: without it such an entry would pass
        // above while testing no sharing at all. The result must equal the fixture only for
        // "nothing" and for the picture's file type.
        EXPECT_EQ(*laterFile != fixture, changed && change.shownInTheFile);
        // The notes are also rebuilt from both snapshots, since their archives can hold properties
        // that the document does not show.
        std::optional<DataStore::Notes> laterNotes, earlierNotes;
        captureStdout([&] {
            laterNotes = later->notes();
            earlierNotes = earlier->notes();
        });
        ASSERT_EQ(laterNotes->size(), earlierNotes->size());
        for (size_t i = 0; i < laterNotes->size(); ++i) {
            // Only the changed note may differ. For "a text", position 2 is skipped and the other
            // seven must encode alike, so a change that leaked into a neighbour is found here.
            if (i != change.index) {
                EXPECT_EQ((*laterNotes)[i]->encode(), (*earlierNotes)[i]->encode()) << "note " << i;
            }
        }
    }
}
