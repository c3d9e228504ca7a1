// The snapshot a save is written from: what it takes from the board, and that it stays as it was
// while the board changes, also when its bytes are built on another thread.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "Extensions/XMLDocument.h"
#include "Platform/PrintInfo.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

std::shared_ptr<TDRNote> textNote(qint64 id, const QString& text)
{
    auto note = noteWithID(id);
    note->setString(text);
    return note;
}

std::shared_ptr<TDRNote> pictureNote(qint64 id)
{
    QFile file(fixturePath(QStringLiteral("images/red-green-3x2.png")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto note = noteWithID(id);
    note->setImage(Image::fromData(file.readAll()));
    note->setImageFileName(QStringLiteral("red-green.png"));
    return note;
}

// A note holding a kept SVG picture, read from its element as a document brings it.
std::shared_ptr<TDRNote> svgNote(qint64 id)
{
    QFile file(fixturePath(QStringLiteral("images/green-circle.svg")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString element = QStringLiteral(R"(<Note ID="%1" Width="40" Height="40"><Appearance/><ImageData Type="svg" Name="circle.svg">%2</ImageData></Note>)")
                                .arg(id)
                                .arg(QString::fromLatin1(file.readAll().toBase64()));
    std::shared_ptr<TDRNote> note;
    captureStdout([&] { note = TDRNote::fromXml(*XMLElement::fromXMLString(element)); });
    return note;
}

DataStore::Snapshot taken(const BoardToSave& board)
{
    std::optional<DataStore::Snapshot> snapshot;
    captureStdout([&] { snapshot = board.snapshot(); });
    if (!snapshot)
        ADD_FAILURE() << "no snapshot";
    return std::move(*snapshot);
}

QByteArray written(const DataStore::Snapshot& snapshot)
{
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = DataStore::asXml(snapshot); });
    return bytes.value_or(QByteArray());
}

} // namespace

TEST(DataStoreSnapshot, TakesTheBoardAsItIs)
{
    BoardToSave board;
    board.store.setNotes({textNote(4, QStringLiteral("Top")), textNote(9, QStringLiteral("Below")), nullptr,
                          noteWithID(12, {}, TDRNote::NoteType::shape)});
    board.store.setLabels({Label(QStringLiteral("so"), IndexSet{4, 9})});
    board.store.setNoteStyles({namedStyle(QStringLiteral("Loud"), QStringLiteral("L"))});
    board.canvas().frames = {{0, QRectF(10, 10, 100, 20)}, {1, QRectF(10, 36, 100, 20)}};
    board.canvas().autoFitted = IndexSet{1, 2, 3};
    board.canvas().setIsEditable(false);
    board.settings.setNoteXPadding(5.5);

    const DataStore::Snapshot snapshot = taken(board);

    EXPECT_EQ(snapshot.documentID(), QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301"));
    EXPECT_FALSE(snapshot.isEditable());
    ASSERT_TRUE(snapshot.notes());
    ASSERT_EQ(snapshot.notes()->size(), 3u); // the missing entry is no note
    for (size_t i : {0u, 1u}) {
        EXPECT_NE((*snapshot.notes())[i], board.store.notes()[i]);
        EXPECT_TRUE(*(*snapshot.notes())[i] == *board.store.notes()[i]);
    }
    EXPECT_EQ((*snapshot.notes())[1]->string(), QStringLiteral("Below"));
    EXPECT_EQ((*snapshot.notes())[2]->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(snapshot.labels(), board.store.labels());
    ASSERT_EQ(snapshot.noteStyles().size(), 1u);
    EXPECT_EQ(snapshot.noteStyles()[0].name(), QStringLiteral("Loud"));
    EXPECT_EQ(snapshot.stackIDs(), std::vector<IndexSet>{(IndexSet{4, 9})});
    // Index 2 holds no note; the shape at index 3 counts.
    EXPECT_EQ(snapshot.autoFittedIDs(), (IndexSet{9, 12}));
    EXPECT_EQ(*snapshot.printInfo().value(), *board.store.printInfo().value());
    EXPECT_EQ(snapshot.uiDocumentSettings().noteXPadding(), 5.5);
    EXPECT_EQ(snapshot.uiDocumentSettings().backgroundColor(), board.settings.backgroundColor());
    EXPECT_EQ(snapshot.uiDocumentSettings().defaultFont(), board.settings.defaultFont());
}

// On a large board the notes and then the labels are taken in slices on several threads, a
// slice holding the last notes and the first labels.
TEST(DataStoreSnapshot, TakesEveryNoteAndLabelOfALargeBoardInOrder)
{
    BoardToSave board;
    DataStore::Notes notes;
    std::vector<Label> labels;
    for (qint64 id = 0; id < 1500; ++id) {
        notes.push_back(noteWithID(id));
        if (id < 1000)
            labels.push_back(Label(QStringLiteral("label %1").arg(id), IndexSet{id, id + 1}));
    }
    notes[700] = nullptr;
    board.store.setNotes(notes);
    board.store.setLabels(labels);

    const DataStore::Snapshot snapshot = taken(board);
    EXPECT_EQ(snapshot.labels(), labels);
    std::optional<DataStore::Notes> copies;
    captureStdout([&] { copies = snapshot.notes(); });
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->size(), 1499u);
    for (size_t i = 0; i < copies->size(); ++i)
        EXPECT_EQ((*copies)[i]->uniqueID(), qint64(i < 700 ? i : i + 1));
}

TEST(DataStoreSnapshot, AnEmptyBoardHasNoNotesStacksOrFittedNotes)
{
    BoardToSave board;
    const DataStore::Snapshot snapshot = taken(board);
    EXPECT_FALSE(snapshot.notes());
    EXPECT_TRUE(snapshot.stackIDs().empty());
    EXPECT_TRUE(snapshot.autoFittedIDs().isEmpty());
    EXPECT_TRUE(snapshot.isEditable());
}

TEST(DataStoreSnapshot, AsksTheCanvasOnceForEachTextNoteAndShape)
{
    // Fitting questions measure text on a real canvas: one save asks each note once at most.
    BoardToSave board;
    board.store.setNotes({textNote(2, QStringLiteral("One")), pictureNote(3), nullptr,
                          noteWithID(4, {}, TDRNote::NoteType::shape), textNote(5, QStringLiteral("Two"))});
    // Text notes first, then the shapes (whose answers read the stacks); each once.
    taken(board);
    EXPECT_EQ(board.canvas().autoFitQuestions, (std::vector<qint64>{0, 4, 3}));

    board.canvas().autoFitQuestions.clear();
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = board.manager->writer()->xmlData(); });
    ASSERT_TRUE(bytes);
    EXPECT_EQ(board.canvas().autoFitQuestions, (std::vector<qint64>{0, 4, 3})) << "a whole save";
}

// The stacks are listed when the file is written, maybe later and on another thread, from the
// frames the notes had when the snapshot was taken.
TEST(DataStoreSnapshot, ItsStacksAreThoseOfTheMomentItWasTaken)
{
    BoardToSave board;
    board.store.setNotes({textNote(4, QStringLiteral("Top")), textNote(9, QStringLiteral("Below")),
                          textNote(11, QStringLiteral("Apart"))});
    board.canvas().frames = {{0, QRectF(10, 10, 100, 20)}, {1, QRectF(10, 36, 100, 20)}, {2, QRectF(300, 10, 100, 20)}};
    const DataStore::Snapshot snapshot = taken(board);

    // The bottom note moves under the one apart; a snapshot taken now sees that stack.
    board.canvas().frames = {{0, QRectF(10, 10, 100, 20)}, {1, QRectF(300, 36, 100, 20)}, {2, QRectF(300, 10, 100, 20)}};
    EXPECT_EQ(taken(board).stackIDs(), std::vector<IndexSet>{(IndexSet{9, 11})});

    std::optional<std::vector<IndexSet>> listed;
    QThreadPool pool;
    pool.start([&] { listed = snapshot.stackIDs(); });
    pool.waitForDone();
    EXPECT_EQ(listed, std::vector<IndexSet>{(IndexSet{4, 9})});
    EXPECT_EQ(snapshot.stackIDs(), std::vector<IndexSet>{(IndexSet{4, 9})});
}

TEST(DataStoreSnapshot, PicturesAreNeverRecordedAsFitted)
{
    BoardToSave board;
    board.store.setNotes({pictureNote(3), textNote(5, QStringLiteral("Fits")), svgNote(6)});
    board.canvas().autoFitted = IndexSet::fromRange(0, 2);
    EXPECT_EQ(taken(board).autoFittedIDs(), IndexSet{5});
}

TEST(DataStoreSnapshot, StaysAsItWasWhenTheBoardChanges)
{
    BoardToSave board;
    board.store.setNotes({textNote(1, QStringLiteral("Before"))});
    board.store.setLabels({Label(QStringLiteral("old"), IndexSet{1})});
    const DataStore::Snapshot snapshot = taken(board);
    const QByteArray before = written(snapshot);

    board.store.notes()[0]->setString(QStringLiteral("After"));
    board.store.notes()[0]->setPosition(QPointF(500, 500));
    board.store.setLabels({});
    board.store.printInfo().value()->setOrientation(PrintInfo::Orientation::landscape);
    board.settings.setRightToLeft(true);
    board.settings.setNoteXPadding(2.0);

    EXPECT_EQ((*snapshot.notes())[0]->string(), QStringLiteral("Before"));
    EXPECT_EQ(snapshot.printInfo().value()->orientation(), PrintInfo::Orientation::portrait);
    EXPECT_FALSE(snapshot.uiDocumentSettings().rightToLeft());
    EXPECT_EQ(written(snapshot), before);
}

// The snapshot is taken on the main thread; its bytes may be built on any other, while the user
// goes on editing, and come out the same.
TEST(DataStoreSnapshot, ItsBytesCanBeBuiltOnAnotherThread)
{
    BoardToSave board;
    DataStore::Notes notes;
    for (qint64 id = 0; id < 200; ++id) {
        auto note = textNote(id, QStringLiteral("Note %1 & <more>").arg(id));
        note->setConnectedNoteIDs(IndexSet{(id + 1) % 200});
        note->setAttributesInfo(std::vector<TDRNote::AttributeRun>{{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 4}}});
        notes.push_back(note);
    }
    notes.push_back(pictureNote(500));
    notes.push_back(svgNote(501));
    board.store.setNotes(notes);
    board.store.setLabels({Label(QStringLiteral("link"), IndexSet{0, 1})});
    const DataStore::Snapshot snapshot = taken(board);
    const QByteArray onMainThread = written(snapshot);
    ASSERT_FALSE(onMainThread.isEmpty());

    QThreadPool pool;
    std::optional<QByteArray> elsewhere;
    Qt::HANDLE builtOn = nullptr;
    pool.start([&] {
        builtOn = QThread::currentThreadId();
        elsewhere = DataStore::asXml(snapshot);
    });
    // Meanwhile the board is edited on the main thread.
    for (const std::shared_ptr<TDRNote>& note : board.store.notes())
        note->setPosition(note->position() + QPointF(1, 1));
    board.settings.setDefaultTextColor(Color::deviceRGB(1, 0, 0));
    board.store.printInfo().value()->setLeftMargin(10);
    pool.waitForDone();

    EXPECT_NE(builtOn, QThread::currentThreadId());
    EXPECT_EQ(elsewhere, onMainThread);
}

// The notes share their stored values with the snapshot until they change: edits of every kind,
// made while the bytes are built on another thread, reach neither those bytes nor the snapshot,
// and the next snapshot has them.
TEST(DataStoreSnapshot, EditsMadeWhileItsBytesAreBuiltStayOutOfThem)
{
    BoardToSave board;
    DataStore::Notes notes;
    for (qint64 id = 0; id < 300; ++id) {
        auto note = textNote(id, QStringLiteral("Before %1").arg(id));
        note->setAttributesInfo(std::vector<TDRNote::AttributeRun>{{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 6}}});
        note->setConnectedNoteIDs(IndexSet{(id + 1) % 300});
        note->setPosition(QPointF(10, 10 + 26 * double(id)));
        notes.push_back(note);
    }
    notes.push_back(pictureNote(500));
    board.store.setNotes(notes);
    layOut(board.store, board.canvas());
    const DataStore::Snapshot snapshot = taken(board);
    const QByteArray before = written(snapshot);
    ASSERT_TRUE(before.contains("Before 299"));

    QThreadPool pool;
    std::optional<QByteArray> elsewhere;
    pool.start([&] { captureStdout([&] { elsewhere = DataStore::asXml(snapshot); }); });
    for (const std::shared_ptr<TDRNote>& note : board.store.notes()) {
        if (note->image()) {
            note->setImage(std::nullopt);
            note->setImageFileName(std::nullopt);
            continue;
        }
        note->setString(QStringLiteral("After"));
        note->setAttributesInfo(std::nullopt);
        note->setConnectedNoteIDs(IndexSet{});
        note->setFillColor(Color::rgb(1, 0, 0));
        note->setUniqueID(note->uniqueID() + 1000);
    }
    pool.waitForDone();

    EXPECT_EQ(elsewhere, before);
    EXPECT_EQ(written(snapshot), before);
    const QByteArray after = written(taken(board));
    EXPECT_TRUE(after.contains("After"));
    EXPECT_FALSE(after.contains("Before"));
}

TEST(DataStoreSnapshot, AnSVGPictureSurvivesSnapshotWritingAndReadingBack)
{
    BoardToSave board;
    const std::shared_ptr<TDRNote> original = svgNote(8);
    ASSERT_TRUE(original->xmlIncompatibleSVGElement());
    board.store.setNotes({original});

    const DataStore::Snapshot snapshot = taken(board);
    EXPECT_EQ((*snapshot.notes())[0]->xmlIncompatibleSVGElement(), original->xmlIncompatibleSVGElement());

    const std::optional<XMLDocument> document = XMLDocument::fromData(written(snapshot));
    ASSERT_TRUE(document);
    const std::optional<XMLElement> element = document->rootElement()->firstChildElement("Notes")->firstChildElement("Note");
    ASSERT_TRUE(element);
    std::shared_ptr<TDRNote> reread;
    captureStdout([&] { reread = TDRNote::fromXml(*element); });
    EXPECT_EQ(reread->xmlIncompatibleSVGElement(), original->xmlIncompatibleSVGElement());
    EXPECT_EQ(reread->uniqueID(), 8);
}
