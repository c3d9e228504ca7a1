// Notes entering and leaving the board lay out only what changed: after any run of adds, inserts,
// removals, merges, undos and redos, the canvas holds what a layout of the whole board gives (every
// rectangle, the notes found by area, the drawn board), and costs no whole layout on the way. So
// do a style, a font size or new texts over a few notes.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Platform/AttributedString.h"
#include "Platform/UndoManager.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace tdr;
using namespace tdrtest;

namespace {

QString textOfLength(int words, qint64 id)
{
    QStringList parts;
    for (int k = 0; k < words; ++k)
        parts << QStringLiteral("word%1").arg(id * 7 + k);
    return parts.join(QLatin1Char(' '));
}

// Two shapes behind 60 text notes of one to twelve words in rows of ten, each connected to the
// next but one, with an arrow to every third.
DataStore::Notes variedBoard()
{
    DataStore::Notes notes;
    for (qint64 id = 0; id < 2; ++id) {
        auto shape = makeNote(Kind::shape, 1000 + id);
        shape->setPosition(QPointF(10.0 + 600.0 * double(id), 10.0));
        shape->setWidth(500.0);
        shape->setShapeHeight(700.0);
        notes.push_back(shape);
    }
    for (qint64 id = 0; id < 60; ++id) {
        auto note = makeNote(Kind::text, id);
        note->setPosition(QPointF(20.0 + 110.0 * double(id % 10), 30.0 + 90.0 * double(id / 10)));
        note->setWidth(60.0 + double(id % 4) * 20.0);
        note->setString(textOfLength(1 + int(id % 12), id));
        notes.push_back(note);
    }
    for (qint64 id = 0; id + 2 < 60; id += 2) {
        const size_t a = size_t(2 + id);
        const size_t b = size_t(2 + id + 2);
        notes[a]->setConnectedNoteIDs(IndexSet(id + 2).united(notes[a]->connectedNoteIDs()));
        notes[b]->setConnectedNoteIDs(IndexSet(id).united(notes[b]->connectedNoteIDs()));
        if (id % 3 == 0)
            notes[a]->setPointsToNoteIDs(IndexSet(id + 2));
    }
    return notes;
}

struct Snapshot {
    std::vector<QRectF> rects;
    std::vector<IndexSet> found; // the notes met by each probe area
    QImage picture;
};

const std::vector<QRectF>& probes()
{
    static const std::vector<QRectF> areas{QRectF(0, 0, 300, 200),     QRectF(250, 100, 400, 300),
                                           QRectF(700, 0, 500, 800),   QRectF(0, 400, 1200, 300),
                                           QRectF(555, 355, 1, 1),     QRectF(-50, -50, 3000, 3000)};
    return areas;
}

Snapshot snapshotOf(TDRThoughtGroupView& canvas)
{
    Snapshot snapshot;
    snapshot.rects = canvas.allNoteRects().toVector();
    for (const QRectF& area : probes())
        snapshot.found.push_back(canvas.indexesOfItems(area, TDRThoughtGroupView::NoteType::all, false));
    snapshot.picture = QImage(1100, 700, QImage::Format_ARGB32_Premultiplied);
    snapshot.picture.fill(Qt::white);
    canvas.render(&snapshot.picture, QPoint(), QRegion(0, 0, 1100, 700));
    return snapshot;
}

// The canvas as it stands against a layout of the whole board.
void expectSameAsWholeLayout(TDRThoughtGroupView& canvas, const std::string& step)
{
    SCOPED_TRACE(step);
    const Snapshot partial = snapshotOf(canvas);
    canvas.reloadData();
    const Snapshot whole = snapshotOf(canvas);
    ASSERT_EQ(partial.rects.size(), whole.rects.size());
    for (size_t index = 0; index < whole.rects.size(); ++index)
        EXPECT_EQ(partial.rects[index], whole.rects[index]) << "note " << index;
    EXPECT_EQ(partial.found, whole.found);
    EXPECT_TRUE(partial.picture == whole.picture) << "the drawn board differs";
}

struct ChangingBoard {
    ChangingBoard()
    {
        board.canvas->resize(1100, 700);
        board.canvas->reloadData();
    }
    qint64 count() const { return qint64(board.store().notes().size()); }
    IndexSet randomNotes(std::mt19937& random, qint64 most)
    {
        IndexSet set;
        const qint64 wanted = 1 + qint64(random() % std::uint32_t(most));
        for (qint64 k = 0; k < wanted && count() > 0; ++k)
            set.insert(qint64(random() % std::uint32_t(count())));
        return set;
    }
    std::shared_ptr<TDRNote> newNote(std::mt19937& random)
    {
        auto note = makeNote(Kind::text, nextID);
        note->setPosition(QPointF(double(random() % 1000), double(random() % 600)));
        note->setWidth(50.0 + double(random() % 150));
        note->setString(textOfLength(1 + int(random() % 15), nextID));
        if (random() % 2 == 0 && count() > 3) {
            // Connected to a note on the board; the insert gives the other end its line.
            const std::shared_ptr<TDRNote> other = board.store().noteAt(qint64(random() % std::uint32_t(count())));
            if (other && other->uniqueID() >= 0 && other->itemType() != TDRNote::NoteType::shape)
                note->setConnectedNoteIDs(IndexSet(other->uniqueID()));
        }
        ++nextID;
        return note;
    }
    RealCanvasBoard board{variedBoard()};
    NotificationRecorder reloads{TDRThoughtGroupView::didReloadNotification, *board.canvas};
    qint64 nextID = 5000;
};

} // namespace

TEST(CoordinatorNoteListLayout, RandomAddsRemovesAndUndosMatchAWholeLayout)
{
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ChangingBoard changing;
        RealCanvasBoard& board = changing.board;
        for (int step = 0; step < 40; ++step) {
            const bool grouped = random() % 3 == 0;
            if (grouped)
                board.undo->beginUndoGrouping();
            const int operations = grouped ? 2 + int(random() % 3) : 1;
            std::string done;
            for (int k = 0; k < operations; ++k) {
                switch (random() % 7) {
                case 0:
                    board.coordinator->removeNotes(changing.randomNotes(random, 4), true);
                    done += " remove";
                    break;
                case 1:
                    board.coordinator->deleteNotesAdjustingStackPositions(changing.randomNotes(random, 3), true);
                    done += " delete";
                    break;
                case 2: {
                    DataStore::Notes added;
                    const int many = 1 + int(random() % 3);
                    for (int n = 0; n < many; ++n)
                        added.push_back(changing.newNote(random));
                    board.coordinator->addNotes(added, true);
                    done += " add";
                    break;
                }
                case 3: {
                    // Inserted among the others, as undoing a removal puts notes back.
                    const qint64 at = qint64(random() % std::uint32_t(changing.count() + 1));
                    board.coordinator->insertNotes({changing.newNote(random)}, IndexSet(at), true, std::nullopt,
                                                   std::nullopt, true);
                    done += " insert";
                    break;
                }
                case 4:
                    board.canvas->selectNoteIndexes(changing.randomNotes(random, 3));
                    board.coordinator->mergeSelectedNotes();
                    done += " merge";
                    break;
                case 5:
                    if (!grouped && board.undo->canUndo()) {
                        board.undo->undo();
                        done += " undo";
                    }
                    break;
                default:
                    if (!grouped && board.undo->canRedo()) {
                        board.undo->redo();
                        done += " redo";
                    }
                    break;
                }
            }
            if (grouped)
                board.undo->endUndoGrouping();
            // Checked every few steps, so changes pile up between whole layouts too.
            if (random() % 3 == 0 || step == 39)
                expectSameAsWholeLayout(*board.canvas, "step " + std::to_string(step) + done);
        }
    }
}

TEST(CoordinatorNoteListLayout, AddingRemovingAndUndoingKeepTheOtherNotesRectangles)
{
    ChangingBoard changing;
    RealCanvasBoard& board = changing.board;
    const std::vector<QRectF> before = board.canvas->allNoteRects().toVector();
    std::mt19937 random(7);
    const std::shared_ptr<TDRNote> added = changing.newNote(random);
    board.coordinator->addNotes({added}, true);
    // The notes that were there kept their rectangles without being measured again.
    const std::vector<QRectF> after = board.canvas->allNoteRects().toVector();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    board.coordinator->removeNotes(IndexSet(5).united(IndexSet(30)), true);
    std::vector<QRectF> expected = after;
    expected.erase(expected.begin() + 30);
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(board.canvas->allNoteRects(), expected);
    board.undo->undo();
    EXPECT_EQ(board.canvas->allNoteRects(), after);
    board.undo->undo();
    EXPECT_EQ(board.canvas->allNoteRects(), before);
    expectSameAsWholeLayout(*board.canvas, "after the undos");
}

TEST(CoordinatorNoteListLayout, ADataSourceThatSaysNothingStillGetsAWholeLayout)
{
    ChangingBoard changing;
    RealCanvasBoard& board = changing.board;
    // Written straight into the store: the canvas hears of no change and lays the board out whole.
    DataStore::Notes notes = board.store().notes().toVector();
    notes.erase(notes.begin() + 10);
    board.store().setNotes(notes);
    EXPECT_FALSE(board.canvas->notesWereInserted(IndexSet(3)));
    board.coordinator->addNotes({makeNote(Kind::text, 9000)}, true);
    EXPECT_EQ(board.canvas->allNoteRects().size(), size_t(changing.count()));
    expectSameAsWholeLayout(*board.canvas, "after an unannounced removal");
}

// Connected notes taken out and put back again and again, painted in between: the connection index
// follows every round, and is filed anew by itself once the notes put back have used up its room.
TEST(CoordinatorNoteListLayout, ConnectedNotesTakenOutAndPutBackManyTimesKeepEveryLine)
{
    ChangingBoard changing;
    RealCanvasBoard& board = changing.board;
    const IndexSet connected = IndexSet(4).united(IndexSet(9)).united(IndexSet(30));
    for (int round = 1; round <= 150; ++round) {
        board.coordinator->removeNotes(connected, true);
        snapshotOf(*board.canvas);
        board.undo->undo();
        snapshotOf(*board.canvas);
        if (round == 40 || round == 150)
            expectSameAsWholeLayout(*board.canvas, "round " + std::to_string(round));
    }
}

// A paste of many notes, stacked under a selected note or not, and pasted again on top of the
// first copies: only the notes put in and the ones the stack moved are laid out, never the whole
// board, and the canvas then holds what a whole layout gives. Undo and redo give it back exactly.
TEST(CoordinatorNoteListLayout, PastingManyNotesLaysOutOnlyThoseAndTheStackTheyJoin)
{
    struct Case {
        const char* name;
        bool stacked;
    };
    for (const Case& pasting : {Case{"loose", false}, Case{"stacked", true}}) {
        SCOPED_TRACE(pasting.name);
        ChangingBoard changing;
        RealCanvasBoard& board = changing.board;
        // Shown, as in a window: the frame it gives itself as the notes grow is its size at once,
        // not a resize event held back for a later paint.
        board.canvas->show();
        // Half the text notes: far more than the eighth of the board a few moved notes make.
        const IndexSet copied = IndexSet::fromRange(2, 31);
        ASSERT_TRUE(board.coordinator->copyNotes(copied, QSizeF()));
        const qint64 target = 40;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            board.canvas->selectNoteIndexes(pasting.stacked ? IndexSet(target) : IndexSet(), false);
            const qint64 before = changing.count();
            const std::uint64_t wholeLayouts = board.canvas->layout().wholeLayoutCount();
            board.coordinator->paste();
            ASSERT_EQ(changing.count(), before + copied.count());
            const std::vector<QRectF> rects = board.canvas->allNoteRects().toVector();
            snapshotOf(*board.canvas);
            EXPECT_EQ(board.canvas->layout().wholeLayoutCount(), wholeLayouts);
            if (pasting.stacked) {
                // The pasted notes hang under the target.
                const QRectF targetRect = rects[size_t(target)];
                for (qint64 index = before; index < changing.count(); ++index)
                    EXPECT_EQ(rects[size_t(index)].left(), targetRect.left()) << "note " << index;
            }
            expectSameAsWholeLayout(*board.canvas, "after the paste");
        }
        const std::vector<QRectF> pastedTwice = board.canvas->allNoteRects().toVector();
        board.undo->undo();
        expectSameAsWholeLayout(*board.canvas, "after undoing the second paste");
        board.undo->redo();
        EXPECT_EQ(board.canvas->allNoteRects().toVector(), pastedTwice);
        expectSameAsWholeLayout(*board.canvas, "after redoing it");
    }
}

// A note's style pasted over a few notes, or a bigger font, lays out those notes and the stacks
// they move, never the whole board; the canvas then holds what a whole layout gives, and undo and
// redo give it back.
TEST(CoordinatorNoteListLayout, AStyleAFontSizeOrTextsOverAFewNotesLayOutOnlyThose)
{
    struct Case {
        const char* name;
        std::function<void(TDRCoordinator&, const DataStore::NoteStyle&, const IndexSet&)> command;
    };
    const Case cases[] = {
        {"note style",
         [](TDRCoordinator& coordinator, const DataStore::NoteStyle& style, const IndexSet& notes) {
             coordinator.setStyleAttributes({style}, std::nullopt, notes);
         }},
        {"bigger font",
         [](TDRCoordinator& coordinator, const DataStore::NoteStyle&, const IndexSet& notes) {
             for (int step = 0; step < 8; ++step)
                 coordinator.increaseFontSizeOfNotes(notes, true);
         }},
        // As Replace All writes back the texts of a few notes.
        {"longer texts",
         [](TDRCoordinator& coordinator, const DataStore::NoteStyle&, const IndexSet& notes) {
             const std::vector<AttributedString> texts(
                 size_t(notes.count()), AttributedString(textOfLength(40, 9) + QStringLiteral("\nand a line more")));
             coordinator.setAttributedStrings(texts, notes, true);
         }},
    };
    for (const Case& styling : cases) {
        SCOPED_TRACE(styling.name);
        ChangingBoard changing;
        RealCanvasBoard& board = changing.board;
        board.canvas->show();
        board.undo->setGroupsByEvent(false);
        const std::shared_ptr<TDRNote> model = board.store().noteAt(12);
        model->setFontSize(28.0);
        board.canvas->reloadData();
        const std::vector<QRectF> before = board.canvas->allNoteRects().toVector();
        const IndexSet styled = IndexSet(3).united(IndexSet(25)).united(IndexSet(40));
        const std::uint64_t wholeLayouts = board.canvas->layout().wholeLayoutCount();
        styling.command(*board.coordinator, model->styleAttributes(true), styled);
        const std::vector<QRectF> after = board.canvas->allNoteRects().toVector();
        EXPECT_EQ(board.canvas->layout().wholeLayoutCount(), wholeLayouts);
        for (const qint64 index : styled)
            EXPECT_GT(after[size_t(index)].height(), before[size_t(index)].height()) << "note " << index;
        expectSameAsWholeLayout(*board.canvas, "after the change");
        while (board.undo->canUndo())
            board.undo->undo();
        EXPECT_EQ(board.canvas->allNoteRects().toVector(), before);
        expectSameAsWholeLayout(*board.canvas, "after undoing it");
        while (board.undo->canRedo())
            board.undo->redo();
        EXPECT_EQ(board.canvas->allNoteRects().toVector(), after);
        expectSameAsWholeLayout(*board.canvas, "after redoing it");
    }
}

// A label on a line and a shape's new size lay out the notes they touch, never the whole board.
TEST(CoordinatorNoteListLayout, ALabelOrAShapeSizeLaysOutOnlyTheNotesItTouches)
{
    struct Case {
        const char* name;
        std::function<void(TDRCoordinator&)> command;
    };
    const Case cases[] = {
        {"label", [](TDRCoordinator& coordinator) { coordinator.setLabel(QStringLiteral("ok"), 2, 4); }},
        {"shape size",
         [](TDRCoordinator& coordinator) { coordinator.setSize(QSizeF(420, 300), QPointF(30, 40), 0, true); }},
    };
    for (const Case& touching : cases) {
        SCOPED_TRACE(touching.name);
        ChangingBoard changing;
        RealCanvasBoard& board = changing.board;
        board.canvas->show();
        const std::vector<QRectF> before = board.canvas->allNoteRects().toVector();
        const Snapshot drawnBefore = snapshotOf(*board.canvas);
        const std::uint64_t wholeLayouts = board.canvas->layout().wholeLayoutCount();
        touching.command(*board.coordinator);
        EXPECT_EQ(board.canvas->layout().wholeLayoutCount(), wholeLayouts);
        const bool changed = board.canvas->allNoteRects().toVector() != before
            || !(snapshotOf(*board.canvas).picture == drawnBefore.picture);
        EXPECT_TRUE(changed) << "neither laid out nor drawn anew";
        expectSameAsWholeLayout(*board.canvas, "after the change");
        board.undo->undo();
        EXPECT_EQ(board.canvas->allNoteRects().toVector(), before);
        expectSameAsWholeLayout(*board.canvas, "after undoing it");
    }
}
