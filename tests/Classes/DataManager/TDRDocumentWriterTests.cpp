// Writing a document: the file a board is saved as, byte for byte for the boards in
// tests/fixtures/documents/write-*.tand, and what a save refuses.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLWriter.h"
#include "Platform/PrintInfo.h"

#include <QFile>
#include <gtest/gtest.h>
#include <thread>

using namespace tdr;
using namespace tdrtest;

namespace {

// Sets no height, so tests whose result depends on heights, such as stacks, call layOut once the
// notes are in the store.
std::shared_ptr<TDRNote> textNote(qint64 id, const QString& text, QPointF position = QPointF(20, 20))
{
    auto note = noteWithID(id);
    note->setString(text);
    note->setPosition(position);
    note->setWidth(120);
    return note;
}

std::shared_ptr<TDRNote> shape(qint64 id, QPointF position = QPointF(20, 20))
{
    auto note = noteWithID(id, {}, TDRNote::NoteType::shape);
    note->setPosition(position);
    return note;
}

std::shared_ptr<TDRNote> pictureNote(qint64 id, QPointF position)
{
    // The EXPECT form is used because gtest's ASSERT macros return without a value and compile
    // only in void functions. If the file can't be opened, the test is marked failed and the note
    // is still returned.
    QFile file(fixturePath(QStringLiteral("images/red-green-3x2.png")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto note = noteWithID(id);
    note->setImage(Image::fromData(file.readAll()));
    note->setImageFileName(QStringLiteral("red-green.png"));
    note->setPosition(position);
    note->setWidth(30);
    return note;
}

// Writes through BoardToSave::write rather than through a TDRDocumentWriter object, which lets
// tests use it as a reference beside a real save. It does not run the state file saver: the
// snapshot test calls it and still expects a count of one. A refused write fails the test and
// gives empty bytes, so the caller carries on.
QByteArray written(const BoardToSave& board)
{
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = board.write(); });
    EXPECT_TRUE(bytes) << "nothing written";
    return bytes.value_or(QByteArray());
}

void expectFixture(const QByteArray& bytes, const char* fixture)
{
    const QByteArray expected = documentFixture(QString::fromLatin1(fixture));
    // ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_FALSE(expected.isEmpty()) << "missing fixture " << fixture;
    EXPECT_EQ(bytes, expected) << "written:\n" << bytes.toStdString();
}

// The bytes DataStore::writeXml hands on, joined.
QByteArray piecesWritten(const DataStore::Snapshot& snapshot)
{
    QByteArray joined;
    bool whole = false;
    captureStdout([&] {
        // The sink receives a view, so the bytes are copied into joined before it returns.
        // Returning true asks for the next piece; false would end the write, as the cut-short test
        // relies on.
        whole = TDRDocumentWriter::writeXml(snapshot, [&](QByteArrayView bytes) {
            joined.append(bytes);
            return true;
        });
    });
    EXPECT_TRUE(whole);
    return joined;
}

// The root's direct children, by name.
QStringList topLevelNames(const QByteArray& bytes)
{
    QStringList names;
    const std::optional<XMLDocument> document = XMLDocument::fromData(bytes);
    // Angle brackets can't occur in an element name, so this entry can't match an expected list,
    // and unparsable bytes show up as a failed comparison instead of a null dereference.
    if (!document)
        return {QStringLiteral("<not XML>")};
    for (const XMLElement& child : document->rootElement()->childElements())
        names.append(child.name());
    return names;
}

} // namespace

TEST(TDRDocumentWriter, AnEmptyBoardHasEmptyNoteContainersAndItsSettings)
{
    BoardToSave board;
    const QByteArray bytes = written(board);
    expectFixture(bytes, "write-empty-board.tand");
    // The two note containers are there even with nothing in them, while Labels and NoteStyles
    // appear only once the board has some, as the labels test shows.
    EXPECT_EQ(topLevelNames(bytes), (QStringList{"Notes", "BackgroundShapes", "UISettings", "PrintSettings"}));
}

TEST(TDRDocumentWriter, ALockedBoardSaysSo)
{
    BoardToSave board;
    board.store.setNotes({textNote(1, QStringLiteral("Hands off"))});
    // The lock is set on the canvas, not on the store, and the save has to pick it up from there.
    board.canvas().setIsEditable(false);
    expectFixture(written(board), "write-locked-board.tand");
}

TEST(TDRDocumentWriter, StacksAndFittedNotesAreWrittenByUniqueID)
{
    BoardToSave board;
    // The stack 4, 9, 12 reads from the top down, whatever the drawing order; the picture is never
    // recorded as fitted, whatever the canvas says.
    board.store.setNotes({shape(2, QPointF(0, 0)), textNote(12, QStringLiteral("Third"), QPointF(40, 92)),
                          textNote(4, QStringLiteral("First"), QPointF(40, 40)),
                          textNote(9, QStringLiteral("Second"), QPointF(40, 66)), pictureNote(7, QPointF(300, 40)),
                          textNote(15, QStringLiteral("Loose"), QPointF(300, 200))});
    // Stacks depend on laid-out heights. At 20 high, the notes at y 40, 66 and 92 lie 6 apart: 40
    // + 20 + 6 = 66 and 66 + 20 + 6 = 92.
    layOut(board.store, board.canvas());
    // These are drawing-order indexes, while the file names notes by id. Here 0, 2, 4 and 5 stand
    // for ids 2, 4, 7 and 15, where 7 is the picture. No id equals its index, so writing an index
    // by mistake would change the bytes.
    board.canvas().autoFitted = IndexSet{0, 2, 4, 5};
    expectFixture(written(board), "write-stacks-and-autofit.tand");
}

TEST(TDRDocumentWriter, EachNoteGoesIntoTheContainerOfItsKindInDrawingOrder)
{
    BoardToSave board;
    board.store.setNotes({textNote(5, QStringLiteral("a")), shape(6), textNote(3, QStringLiteral("b")), shape(1)});
    const std::optional<XMLDocument> document = XMLDocument::fromData(written(board));
    ASSERT_TRUE(document);
    const auto ids = [&](const char* container) {
        QStringList found;
        // An element without an ID yields its name and a trailing space, which fails the
        // comparison rather than stopping the test.
        for (const XMLElement& note : document->rootElement()->firstChildElement(container)->childElements())
            found.append(note.name() + QLatin1Char(' ') + note.attribute("ID").value_or(QString()));
        return found;
    };
    // The drawing order 5, 6, 3, 1 splits into 5, 3 and 6, 1. Both run downwards, so sorting by id
    // would be caught.
    EXPECT_EQ(ids("Notes"), (QStringList{"Note 5", "Note 3"}));
    EXPECT_EQ(ids("BackgroundShapes"), (QStringList{"Shape 6", "Shape 1"}));
}

// Labels keep the board's order; styles take the order a reading gives them (by name), whatever
// order a session added them in.
TEST(TDRDocumentWriter, LabelsKeepTheBoardsOrderAndStylesTheOrderOfAReading)
{
    BoardToSave board;
    board.store.setNotes({textNote(1, QStringLiteral("x")), textNote(2, QStringLiteral("y")), textNote(3, QStringLiteral("z"))});
    // The names are in reverse alphabetical order, so sorting labels the way styles are sorted
    // would swap them. The first name also needs escaping in XML and must read back unchanged.
    board.store.setLabels({Label(QStringLiteral("second & <last>"), IndexSet{2, 3}), Label(QStringLiteral("first"), IndexSet{1, 2})});
    board.store.setNoteStyles({namedStyle(QStringLiteral("Beta"), QStringLiteral("B")), namedStyle(QStringLiteral("Alpha"), QStringLiteral("A"))});

    const QByteArray bytes = written(board);
    EXPECT_EQ(topLevelNames(bytes), (QStringList{"Notes", "BackgroundShapes", "Labels", "NoteStyles", "UISettings", "PrintSettings"}));
    // The parsed document is a temporary that ends with this statement, so the root is taken by
    // value and not by reference.
    const XMLElement root = *XMLDocument::fromData(bytes)->rootElement();
    const std::vector<XMLElement> labels = root.firstChildElement("Labels")->childElements();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].stringValue(), QStringLiteral("second & <last>"));
    EXPECT_EQ(labels[0].attribute("IDs"), QStringLiteral("2,3"));
    EXPECT_EQ(labels[1].attribute("IDs"), QStringLiteral("1,2"));
    const std::vector<XMLElement> styles = root.firstChildElement("NoteStyles")->childElements();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].attribute("Name"), QStringLiteral("Alpha"));
    EXPECT_EQ(styles[1].attribute("Name"), QStringLiteral("Beta"));
    EXPECT_EQ(board.store.noteStyles()[0].name(), QStringLiteral("Beta")) << "the board's own list stays as it is";
}

TEST(TDRDocumentWriter, ABoardWhoseNotesShareAnIDIsNotSaved)
{
    BoardToSave board;
    board.store.setNotes({textNote(3, QStringLiteral("one")), textNote(4, QStringLiteral("two")), textNote(3, QStringLiteral("three"))});
    // Starts out holding a value, so the check for no bytes passes only if the write really
    // returned nothing.
    std::optional<QByteArray> bytes = QByteArray("unset");
    const QStringList lines = captureLogLines([&] { bytes = board.write(); });
    EXPECT_FALSE(bytes);
    // Must be an ASSERT, because the lines are indexed below.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Error: There are duplicate note IDs"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Info: [<TDRNote: "))) << lines[1].toStdString();
    // The log has to include the later of the two notes with id 3, the one that repeats an id
    // already seen.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("(ID: 3) Text: three"))) << lines[1].toStdString();
}

// The file is written straight into bytes; it must be what the XML layer writes for the tree of
// the same elements, whatever the board holds.
TEST(TDRDocumentWriter, TheFileIsTheBytesOfTheTreeOfTheSameElements)
{
    // Mixes markup characters, both quotes, a tab, both kinds of line ending, characters outside
    // ASCII and outside the 16-bit range, and the sequence that closes a CDATA section.
    QString awkward = QStringLiteral("<b> & \"q\" 'a'\ttab\nline\r\nend \u00e9 \U0001F600 ]]>");
    // U+0001 is not allowed in XML 1.0, not even as a character reference.
    awkward.append(QChar(0x01));
    awkward.append(QChar(0xD800));
    BoardToSave board;
    // Neither coordinate fits one decimal place: 10.26 would round to 10.3, and -0.04 to a zero
    // that may or may not keep its sign.
    auto formatted = textNote(1, awkward, QPointF(10.26, -0.04));
    // The runs cover a link with a range, a range alone, and neither. Ranges are a start and a
    // length, so 0, 3 covers the first three characters, and 4, 2 covers the ampersand and the
    // space after it. The link itself holds characters that need escaping in an attribute.
    formatted->setAttributesInfo(std::vector<TDRNote::AttributeRun>{
        {{TDRNote::Style::bold}, QUrl(QStringLiteral("https://example.org/?a=1&b=\"2\"")), NSRange{0, 3}},
        {{TDRNote::Style::italic, TDRNote::Style::strikethrough}, std::nullopt, NSRange{4, 2}},
        {{TDRNote::Style::underline}, std::nullopt, std::nullopt}});
    formatted->setTextColor(Color::deviceRGB(0.2, -0.0, 1));
    formatted->setBorderColor(Color::pattern(nullptr));
    formatted->setBorderType(NoteBorderStyle::jagged);
    formatted->setConnectedNoteIDs(IndexSet{2, 3});
    formatted->setPointsToNoteIDs(IndexSet(3));
    // Text of nothing but whitespace and no text at all are separate cases, because pretty
    // printing adds whitespace of its own around elements.
    auto blank = textNote(2, QStringLiteral(" \n\t\r\n "));
    auto empty = textNote(3, QString());
    empty->setAlignment(NSTextAlignment::center);
    empty->setIndentLevel(2);
    empty->setFillColor(Color::gray(0.5));
    // 0.05 lies halfway at one decimal place, and 1e17 takes eighteen digits before the point.
    auto background = shape(4, QPointF(0.05, 1e17));
    background->setIsStickyShape(true);
    background->setBorderThickness(3);
    captureStdout([&] {
        // The last note comes from XML, so its picture data arrives by the reading path. Its name
        // is unescaped to "a & b" there and has to be escaped again when written.
        board.store.setNotes({formatted, blank, empty, background, pictureNote(5, QPointF(300, 40)),
                              TDRNote::fromXml(*XMLElement::fromXMLString(QStringLiteral(
                                  "<Note ID=\"6\" Width=\"40\" Height=\"40\"><ImageData Type=\"svg\" Name=\"a &amp; b\">PHN2Zy8+</ImageData></Note>")))});
    });
    board.store.setLabels({Label(awkward, IndexSet{1, 2}), Label(QString(), IndexSet{2, 3})});
    NoteStyle style = namedStyle(awkward, QStringLiteral("B"));
    style.setKeyboardShortcut(QStringLiteral("\""));
    board.store.setNoteStyles({style});
    board.settings.setDefaultTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
    board.store.printInfo().value()->setPaperName(awkward);
    layOut(board.store, board.canvas());
    // Indexes 0 and 1, that is, the notes with ids 1 and 2.
    board.canvas().autoFitted = IndexSet{0, 1};

    // All the writes below use this one snapshot, so a difference in bytes can come only from the
    // way they are written.
    const std::optional<DataStore::Snapshot> snapshot = board.snapshot();
    ASSERT_TRUE(snapshot);
    std::optional<QByteArray> file;
    QByteArray tree;
    captureStdout([&] {
        file = DataStore::asXml(*snapshot);
        // Takes the same calls as the byte writer but builds elements. The first one is the root,
        // which a document then adopts to print the expected bytes.
        XMLTreeWriter writer;
        TDRDocumentWriter::writeDocument(*snapshot, writer);
        tree = XMLDocument::adoptingRootElement(*writer.firstElement()).xmlDataWithPrettyPrint();
    });
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, tree) << "written:\n" << file->toStdString() << "\ntree:\n" << tree.toStdString();
    // Equality alone would also hold if neither side wrote a CDATA section, so this makes sure the
    // board reaches that case.
    EXPECT_TRUE(file->contains("<![CDATA[")) << file->toStdString();
    EXPECT_EQ(piecesWritten(*snapshot), tree);
}

TEST(TDRDocumentWriter, ALargeBoardWrittenAPieceAtATimeIsTheBytesOfTheTree)
{
    // More notes than one batch of copies, shapes among them, and notes copied and written by the
    // thread that asks (a pattern colour, a picture) in the middle of a batch.
    BoardToSave board;
    DataStore::Notes notes;
    for (qint64 id = 0; id < 20000; ++id) {
        // Lays the notes out a hundred to a row: id 250 goes to column 50 of row 2, at 6500, 60.
        const QPointF position(double(id % 100) * 130, double(id / 100) * 30);
        // Makes shapes of ids 3, 10, 17 and so on, which spreads them through the board instead of
        // leaving them in one run.
        if (id % 7 == 3) {
            notes.push_back(shape(id, position));
        } else {
            notes.push_back(textNote(id, QStringLiteral("note %1 & <more>").arg(id), position));
            // Links 5 to 6, 15 to 16 and so on. The last multiple of five is 19995, so the note
            // linked to exists. Ids such as 10 that became shapes get no link.
            if (id % 5 == 0)
                notes.back()->setConnectedNoteIDs(IndexSet(id + 1));
        }
    }
    notes[9000]->setBorderColor(Color::pattern(nullptr));
    // The index equals the id here, so the picture replaces the note with id 12001 under the same
    // id and ids stay unique. A repeated id would make the write refuse the board.
    notes[12001] = pictureNote(12001, QPointF(2000, 40000));
    notes[12500]->setFillColor(Color::gray(0.25));
    captureStdout([&] { board.store.setNotes(notes); });
    layOut(board.store, board.canvas());

    const std::optional<DataStore::Snapshot> snapshot = board.snapshot();
    ASSERT_TRUE(snapshot);
    QByteArray tree;
    captureStdout([&] {
        XMLTreeWriter writer;
        TDRDocumentWriter::writeDocument(*snapshot, writer);
        tree = XMLDocument::adoptingRootElement(*writer.firstElement()).xmlDataWithPrettyPrint();
    });
    EXPECT_EQ(piecesWritten(*snapshot), tree);
    // Again from the same snapshot: a save kept aside writes the same bytes elsewhere.
    EXPECT_EQ(piecesWritten(*snapshot), tree);
}

TEST(TDRDocumentWriter, AWriteCutShortBySinkOrDuplicateIDsSaysSo)
{
    BoardToSave board;
    DataStore::Notes notes;
    // More than the megabyte the stream hands on at a time.
    for (qint64 id = 0; id < 3000; ++id)
        notes.push_back(textNote(id, QStringLiteral("note %1 ").arg(id) + QString(600, QLatin1Char('x'))));
    captureStdout([&] { board.store.setNotes(notes); });
    layOut(board.store, board.canvas());
    const std::optional<DataStore::Snapshot> snapshot = board.snapshot();
    ASSERT_TRUE(snapshot);
    int pieces = 0;
    bool whole = true;
    captureStdout(
        [&] { whole = TDRDocumentWriter::writeXml(*snapshot, [&](QByteArrayView) { return ++pieces < 2; }); });
    EXPECT_FALSE(whole);
    EXPECT_EQ(pieces, 2) << "nothing is handed on after a refusal";

    // Gives notes[2000] the id that notes[5] already has. The snapshot taken above is done with,
    // so a new one is taken after the change.
    notes[2000]->setUniqueID(5);
    captureStdout([&] { board.store.setNotes(notes); });
    const std::optional<DataStore::Snapshot> duplicated = board.snapshot();
    ASSERT_TRUE(duplicated);
    pieces = 0;
    const QString log = captureStdout(
        [&] { whole = TDRDocumentWriter::writeXml(*duplicated, [&](QByteArrayView) { return ++pieces > 0; }); });
    EXPECT_FALSE(whole);
    EXPECT_EQ(pieces, 0) << "a board that is not saved hands on no byte";
    EXPECT_TRUE(log.contains(QStringLiteral("There are duplicate note IDs"))) << log.toStdString();
}

// ---- The writer: one save ---------------------------------------------------------------------

TEST(TDRDocumentWriter, ASaveRewritesTheStateFileFirstThenFreezesAndWritesTheBoard)
{
    BoardToSave board;
    board.store.setNotes({textNote(1, QStringLiteral("as typed"))});
    QStringList steps;
    // The state file is written before the board is frozen: what the saver changes is in the file.
    board.manager->setInterfaceUISettingsSaver([&](TDRDataManager& manager) {
        steps.append(QStringLiteral("state file"));
        // Changes the board from inside the save. The new text reaches the file only if the
        // snapshot is taken after this callback returns.
        manager.dataStore()->notes()[0]->setString(QStringLiteral("changed while saving the state"));
    });
    const std::shared_ptr<TDRDocumentWriter> writer = board.manager->writer();
    ASSERT_TRUE(writer);

    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = writer->xmlData(); });
    // Comparing the whole list also proves that the saver ran once, not merely that it ran.
    EXPECT_EQ(steps, QStringList{"state file"});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("<String>changed while saving the state</String>")) << bytes->toStdString();
    // The board already holds the changed text by now, so a plain write of it gives the same bytes
    // as the save.
    EXPECT_EQ(*bytes, written(board));
}

TEST(TDRDocumentWriter, TheStateFileIsRewrittenEvenWhenTheSaveFails)
{
    BoardToSave board;
    board.store.setNotes({textNote(2, QStringLiteral("one")), textNote(2, QStringLiteral("two"))});
    int stateFileWrites = 0;
    board.manager->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateFileWrites; });

    std::optional<QByteArray> bytes = QByteArray("unset");
    const QStringList lines = captureLogLines([&] { bytes = board.manager->writer()->xmlData(); });
    EXPECT_FALSE(bytes);
    EXPECT_EQ(stateFileWrites, 1);
    // value(0) gives an empty string if nothing was logged, so the check fails instead of indexing
    // out of range.
    EXPECT_EQ(lines.value(0), QStringLiteral("Error: There are duplicate note IDs"));
}

TEST(TDRDocumentWriter, AWriterDoesNotKeepItsDocumentAlive)
{
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const std::shared_ptr<TDRDocumentWriter> writer = manager->writer();
    const std::weak_ptr<TDRDataManager> watched = manager;
    manager.reset();
    // Expires only if the writer, still alive here, holds no owning reference to the manager.
    EXPECT_TRUE(watched.expired());

    std::optional<QByteArray> bytes = QByteArray("unset");
    // No snapshot was taken beforehand, so xmlData has to look for the manager itself, and it
    // reports that it is gone.
    const QStringList lines = captureLogLines([&] { bytes = writer->xmlData(); });
    EXPECT_FALSE(bytes);
    EXPECT_EQ(lines, QStringList{"Error: When trying to save snapshot, no data manager found"});
}

// The board frozen on this thread, its bytes made on another while the board changes and even
// after the document has gone.
TEST(TDRDocumentWriter, ATakenSnapshotIsWrittenOnAnotherThreadAsTheBoardWas)
{
    // Held by pointer so that the whole board, manager included, can be destroyed halfway through
    // the test.
    auto board = std::make_unique<BoardToSave>();
    board->store.setNotes({textNote(1, QStringLiteral("as it was"))});
    int stateFileWrites = 0;
    board->manager->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateFileWrites; });
    const std::shared_ptr<TDRDocumentWriter> writer = board->manager->writer();
    bool taken = false;
    captureStdout([&] { taken = writer->takeSnapshot(); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(stateFileWrites, 1);
    // Has to come before the text changes on the next line, because it writes the board as it
    // stands at the time of the call.
    const QByteArray expected = written(*board);
    board->store.notes()[0]->setString(QStringLiteral("changed afterwards"));
    board.reset();

    std::optional<QByteArray> bytes;
    // Joining before bytes is read makes the other thread's write visible here and rules out a
    // data race.
    std::thread([&] { bytes = writer->xmlData(); }).join();
    // Still one: with a snapshot in hand, xmlData neither runs the saver again nor needs the
    // manager.
    EXPECT_EQ(stateFileWrites, 1);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, expected);
    EXPECT_TRUE(bytes->contains("<String>as it was</String>"));
}

TEST(TDRDocumentWriter, ASnapshotThatCouldNotBeTakenGivesNoBytes)
{
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const std::shared_ptr<TDRDocumentWriter> writer = manager->writer();
    // The manager goes before the snapshot is asked for, so there is nothing left to freeze.
    manager.reset();
    bool taken = true;
    const QStringList lines = captureLogLines([&] { taken = writer->takeSnapshot(); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(lines, QStringList{"Error: When trying to save snapshot, no data manager found"});
    std::optional<QByteArray> bytes = QByteArray("unset");
    // The failure was logged by takeSnapshot. An empty log here shows that xmlData doesn't try
    // again, unlike on a writer that was never asked for a snapshot, where it logs the same error
    // itself.
    EXPECT_TRUE(captureLogLines([&] { bytes = writer->xmlData(); }).isEmpty());
    EXPECT_FALSE(bytes);
}

TEST(TDRDocumentWriter, EverySaveTakesANewWriter)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    // Both temporaries live until the comparison is done, so different pointers do mean two
    // writers and not one address used twice. A writer holds on to the snapshot taken through it,
    // so saves sharing one would share that state too.
    EXPECT_NE(manager->writer(), manager->writer());
}
