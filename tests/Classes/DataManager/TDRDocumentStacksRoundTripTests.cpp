// Stacks across a save and a reopen: the document names a stack's notes by unique id, so the
// repair after reopening finds the very notes that were stacked, whatever their drawing order and
// whatever ids they carry.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

std::shared_ptr<TDRNote> textNote(qint64 id, QPointF position)
{
    auto note = noteWithID(id);
    note->setString(QStringLiteral("note %1").arg(id));
    note->setPosition(position);
    note->setWidth(100);
    return note;
}

std::shared_ptr<TDRNote> shape(qint64 id, QPointF position)
{
    auto note = noteWithID(id, {}, TDRNote::NoteType::shape);
    note->setPosition(position);
    note->setWidth(600);
    note->setShapeHeight(400);
    return note;
}

QHash<qint64, QPointF> positionsByID(const DataStore& store)
{
    QHash<qint64, QPointF> positions;
    for (const std::shared_ptr<TDRNote>& note : store.notes())
        positions.insert(note->uniqueID(), note->position());
    return positions;
}

// A saved board opened again as the application opens it: read, laid out on its canvas, repaired.
struct ReopenedBoard {
    explicit ReopenedBoard(const QByteArray& document)
    {
        manager->setThoughtGroupView(canvas);
        captureStdout([&] { manager->update(document); });
        layOut(*manager->dataStore(), *canvas);
        logLines = captureLogLines([&] { manager->dataStore()->fixUpStackedAndSingleLineNotes(); });
    }

    QByteArray saved() const
    {
        layOut(*manager->dataStore(), *canvas);
        std::optional<QByteArray> bytes;
        captureStdout([&] { bytes = manager->writer()->xmlData(); });
        return bytes.value_or(QByteArray());
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<FakeThoughtGroupView> canvas = std::make_shared<FakeThoughtGroupView>();
    QStringList logLines;
};

// The "Stacks" element of a document, as written.
QByteArray stacksElement(const QByteArray& document)
{
    const qsizetype start = document.indexOf("<Stacks>");
    const qsizetype end = document.indexOf("</Stacks>");
    return start < 0 || end < start ? QByteArray() : document.mid(start, end - start);
}

QByteArray saved(BoardToSave& board)
{
    layOut(board.store, board.canvas());
    std::optional<QByteArray> bytes;
    captureStdout([&] { bytes = board.manager->writer()->xmlData(); });
    return bytes.value_or(QByteArray());
}

struct Board {
    const char* what;
    std::vector<std::shared_ptr<TDRNote>> notes;
};

// Boards whose stacks are in place (6-point gaps; text notes are laid out 20 high), and whose
// ids are not their drawing-order positions.
std::vector<Board> boardsWithStacksInPlace()
{
    return {
        {"ids a permutation of the indexes, a shape first",
         {shape(3, {10, 10}), textNote(5, {300, 40}), textNote(0, {40, 40}), textNote(4, {40, 66}), textNote(1, {40, 92}),
          textNote(2, {300, 66}), textNote(6, {40, 300})}},
        // Reading puts every background shape first, so every note after the shape moves up one.
        {"a shape drawn among the notes",
         {textNote(0, {40, 40}), shape(1, {10, 10}), textNote(2, {40, 66}), textNote(3, {40, 92}), textNote(4, {300, 40}),
          textNote(5, {300, 66})}},
        // Notes deleted earlier, or pasted from another board.
        {"ids far from the indexes",
         {textNote(907, {40, 92}), textNote(12, {40, 40}), textNote(40000, {40, 66}), textNote(3, {500, 500}),
          textNote(2, {300, 66}), textNote(1, {300, 40})}},
    };
}

} // namespace

TEST(TDRDocumentStacksRoundTrip, StacksInPlaceStayPutAfterASaveAndAReopen)
{
    for (const Board& board : boardsWithStacksInPlace()) {
        SCOPED_TRACE(board.what);
        BoardToSave toSave;
        toSave.store.setNotes(board.notes);
        const QHash<qint64, QPointF> before = positionsByID(toSave.store);
        const QByteArray first = saved(toSave);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(stacksElement(first).isEmpty()) << first.toStdString();

        const ReopenedBoard reopened(first);
        EXPECT_EQ(reopened.logLines, QStringList());
        EXPECT_EQ(positionsByID(*reopened.manager->dataStore()), before);
        EXPECT_EQ(reopened.canvas->reloadCount, 0);
        // And the next save records the same stacks.
        EXPECT_EQ(stacksElement(reopened.saved()), stacksElement(first));
    }
}

TEST(TDRDocumentStacksRoundTrip, OnlyAStackOutOfPlaceMoves)
{
    // The stack of ids 5 and 2 has a 3-point gap; the repair lays it out with 6, and nothing else moves.
    BoardToSave toSave;
    toSave.store.setNotes({shape(3, {10, 10}), textNote(5, {300, 40}), textNote(0, {40, 40}), textNote(4, {40, 66}),
                           textNote(1, {40, 92}), textNote(2, {300, 63}), textNote(6, {40, 300})});
    QHash<qint64, QPointF> expected = positionsByID(toSave.store);
    expected[2] = QPointF(300, 66);

    const ReopenedBoard reopened(saved(toSave));
    EXPECT_EQ(positionsByID(*reopened.manager->dataStore()), expected);
    EXPECT_GT(reopened.canvas->reloadCount, 0);
}

TEST(TDRDocumentStacksRoundTrip, AStackWhoseNotesAreGoneFromTheFileMovesNothing)
{
    // Stacks naming ids no note of the file has (edited by hand, or written by another program).
    const QByteArray document = documentWith(QStringLiteral(
        R"(<Notes><Note ID="1" Position="40.0,40.0" Width="100.0"><String>a</String></Note>)"
        R"(<Note ID="0" Position="40.0,70.0" Width="100.0"><String>b</String></Note></Notes><BackgroundShapes/>)"
        R"(<Stacks><Stack>0,7</Stack><Stack>8,9</Stack></Stacks>)"));
    const ReopenedBoard reopened(document);
    EXPECT_EQ(reopened.logLines, QStringList({QStringLiteral("Error: Could not find stacked note in index"),
                                              QStringLiteral("Error: Could not find stacked note in index")}));
    EXPECT_EQ(positionsByID(*reopened.manager->dataStore()), (QHash<qint64, QPointF>{{1, {40, 40}}, {0, {40, 70}}}));
    EXPECT_EQ(reopened.canvas->reloadCount, 0);
}
