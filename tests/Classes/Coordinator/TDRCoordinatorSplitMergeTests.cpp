// Merging the selected notes into one, and splitting the note edited in place at its caret.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/AttributedString.h"
#include "Platform/UndoManager.h"
#include "support/BeepCounter.h"

#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// A text note of 100 × 40. With the stack gap of 6, notes of this height follow each other every
// 46 points.
std::shared_ptr<TDRNote> textAt(qint64 id, QPointF at, const QString& text)
{
    std::shared_ptr<TDRNote> note = placedNote(Kind::text, id, QRectF(at, QSizeF(100, 40)));
    note->setString(text);
    return note;
}

// A "a" (0), B "b" far away (1), C "c" close to A (2), and outside notes X (3) and Y (4): A–C
// joined, X joined to B with an arrow from X and a label, B pointing to Y.
std::unique_ptr<CoordinatedBoard> mergeBoard()
{
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        textAt(0, QPointF(0, 0), QStringLiteral("a")), textAt(1, QPointF(900, 900), QStringLiteral("b")),
        textAt(2, QPointF(0, 60), QStringLiteral("c")), textAt(3, QPointF(400, 0), QStringLiteral("x")),
        textAt(4, QPointF(400, 300), QStringLiteral("y"))});
    DataStore& store = board->store();
    // A line is stored at both ends: 0 lists 2 and 2 lists 0. An arrow is a line plus an entry in
    // the pointing note's pointsToNoteIDs, so 1 points to 4 while 4 lists just the connection.
    store.noteAt(0)->setConnectedNoteIDs(IndexSet(2));
    store.noteAt(2)->setConnectedNoteIDs(IndexSet(0));
    store.noteAt(1)->setConnectedNoteIDs(IndexSet{3, 4});
    store.noteAt(1)->setPointsToNoteIDs(IndexSet(4));
    store.noteAt(3)->setConnectedNoteIDs(IndexSet(1));
    store.noteAt(3)->setPointsToNoteIDs(IndexSet(1));
    store.noteAt(4)->setConnectedNoteIDs(IndexSet(1));
    // The label names the two notes its line joins, here B (1) and X (3).
    store.setLabels({Label(QStringLiteral("because"), IndexSet{1, 3})});
    // Comes last, so that the canvas's frames are made from the finished store.
    layOutFromStore(*board);
    return board;
}

} // namespace

TEST(TDRCoordinatorMerge, TextsJoinNearestFirstAndLinesPassToTheSurvivor)
{
    std::unique_ptr<CoordinatedBoard> board = mergeBoard();
    board->canvas->selection = IndexSet{0, 1, 2};
    BeepCounter beeps;
    board->coordinator->mergeSelectedNotes();
    EXPECT_EQ(beeps.count(), 0);

    DataStore& store = board->store();
    // Two of the five notes go, so X moves to index 1 and Y to index 2. Their unique ids stay 3
    // and 4, and the connections are given by id.
    ASSERT_EQ(store.notes().size(), 3u);
    const TDRNote& survivor = *store.noteAt(0);
    // C lies 60 points below A and B is far off at (900, 900), so the order is a, c, b and not the
    // index order a, b, c.
    EXPECT_EQ(survivor.string(), QStringLiteral("a\nc\nb"));
    // The three notes' lines were {2}, {3, 4} and {0}. Together, less the merged notes themselves,
    // they leave {3, 4}.
    EXPECT_EQ(survivor.connectedNoteIDs(), (IndexSet{3, 4})) << "the A–C line is gone";
    EXPECT_EQ(survivor.pointsToNoteIDs(), IndexSet(4)) << "B's arrow to Y is the survivor's";
    EXPECT_EQ(store.noteAt(1)->uniqueID(), 3);
    EXPECT_EQ(store.noteAt(1)->connectedNoteIDs(), IndexSet(0));
    EXPECT_EQ(store.noteAt(1)->pointsToNoteIDs(), IndexSet(0)) << "X pointed to B, so it points to the survivor";
    EXPECT_EQ(store.noteAt(2)->connectedNoteIDs(), IndexSet(0));
    EXPECT_TRUE(store.noteAt(2)->pointsToNoteIDs().isEmpty());
    EXPECT_TRUE(store.labels().empty()) << "the X–B label is not carried over";
    EXPECT_EQ(board->canvas->selection, IndexSet(0));
    EXPECT_EQ(board->undo->undoActionName(), QStringLiteral("Merge Notes"));

    board->undo->undo();
    EXPECT_FALSE(board->undo->canUndo()) << "one step";
    // One undo must bring back the removed notes, the texts, both arrows and the label together.
    ASSERT_EQ(store.notes().size(), 5u);
    EXPECT_EQ(store.noteAt(0)->string(), QStringLiteral("a"));
    EXPECT_EQ(store.noteAt(1)->string(), QStringLiteral("b"));
    EXPECT_EQ(store.noteAt(1)->pointsToNoteIDs(), IndexSet(4));
    EXPECT_EQ(store.noteAt(3)->pointsToNoteIDs(), IndexSet(1));
    EXPECT_EQ(store.labels().size(), 1u);
}

TEST(TDRCoordinatorMerge, AnEmptySurvivorTakesNoLeadingLineFeedAndGapsClose)
{
    // 0 empty with 1 ("b") stacked under it and 2 ("c") under 1; 3 lower down, stacked under 2.
    auto board = std::make_unique<CoordinatedBoard>(DataStore::Notes{
        textAt(0, QPointF(0, 0), QString()), textAt(1, QPointF(0, 46), QStringLiteral("b")),
        textAt(2, QPointF(0, 92), QStringLiteral("c")), textAt(3, QPointF(0, 138), QStringLiteral("d"))});
    layOutFromStore(*board);
    board->canvas->selection = IndexSet{0, 1, 2};
    board->coordinator->mergeSelectedNotes();
    ASSERT_EQ(board->store().notes().size(), 2u);
    // An empty text adds neither itself nor a separator, otherwise the result would be "\nb\nc".
    EXPECT_EQ(board->store().noteAt(0)->string(), QStringLiteral("b\nc"));
    // Notes 1 and 2 each leave a gap of 40 + 6 points, so the last note rises by 92, from 138 to
    // 46.
    EXPECT_EQ(board->store().noteAt(1)->position(), QPointF(0, 46)) << "the gaps of 1 and 2 close";
}

TEST(TDRCoordinatorMerge, PicturesShapesAndSingleNotesAreRefusedAfterTheEditEnds)
{
    for (Kind kind : {Kind::image, Kind::shape}) {
        auto board = std::make_unique<CoordinatedBoard>(
            DataStore::Notes{textAt(0, QPointF(0, 0), QStringLiteral("a")), placedNote(kind, 1, QRectF(0, 60, 50, 50))});
        layOutFromStore(*board);
        board->canvas->selection = IndexSet{0, 1};
        // Tells the fake canvas that note 0 is being edited, so the command has an edit to end
        // before it decides whether the notes can be merged.
        board->canvas->editedIndex = 0;
        BeepCounter beeps;
        board->coordinator->mergeSelectedNotes();
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(board->store().notes().size(), 2u);
        EXPECT_EQ(board->canvas->firstResponderRequests.size(), 1u) << "the edit ends even when refused";
    }
    std::unique_ptr<CoordinatedBoard> board = mergeBoard();
    // A single text note has nothing to merge with: one beep and no undo step.
    board->canvas->selection = IndexSet(0);
    BeepCounter beeps;
    board->coordinator->mergeSelectedNotes();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(board->undo->canUndo());
}

namespace {

// A shown real canvas editing note 0 ("one two" unless given), with 1 stacked under it.
struct SplitBoard {
    // Constructing the board leaves note 0 in edit, so a test can set the caret and split at once.
    explicit SplitBoard(const QString& text = QStringLiteral("one two"))
        : board([&] {
              DataStore::Notes notes = textNotes(2);
              notes[0]->setString(text);
              notes[0]->setPosition(QPointF(20, 20));
              notes[0]->setWidth(200);
              // The font size and indent level are set so that the test can check that the split
              // passes them on to the new note.
              notes[0]->setFontSize(14);
              notes[0]->setIndentLevel(1);
              notes[1]->setString(QStringLiteral("below"));
              // A provisional place. The height of note 0 depends on its text, so note 1 is put 6
              // points under it after the first layout.
              notes[1]->setPosition(QPointF(20, 200));
              notes[1]->setWidth(200);
              return notes;
          }())
    {
        board.canvas->setUndoManager(board.undo);
        // Widths stay as set, so the new note's width is the split one's.
        board.canvas->setAutoSizesNotes(false);
        board.canvas->resize(900, 700);
        board.canvas->show();
        board.canvas->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(board.canvas.get()));
        board.canvas->reloadData();
        // Stack 1 right under 0 as laid out.
        const QRectF frame = board.canvas->rectOfNoteAtIndex(0);
        board.store().noteAt(1)->setPosition(QPointF(frame.left(), frame.bottom() + 6));
        board.canvas->reloadData();
        // Starts after the last reload, when both notes are in their final places.
        board.canvas->editNote(0, nullptr, true, false);
        EXPECT_EQ(board.canvas->editedNoteIndex(), 0);
    }
    // from is the anchor and to the caret; equal values give a bare caret. The cursor is a
    // separate object, so the editor takes the selection only through setTextCursor().
    void select(int from, int to)
    {
        QTextCursor cursor(board.canvas->noteEditor()->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        board.canvas->noteEditor()->setTextCursor(cursor);
    }
    // A note without a string reads as empty text, so the two cannot be told apart here.
    QString text(qint64 index) const { return board.store().noteAt(index)->string().value_or(QString()); }

    RealCanvasBoard board;
};

} // namespace

TEST(TDRCoordinatorSplit, TheTailBecomesANoteUnderTheEditedOneWithTheStackBelowIt)
{
    SplitBoard split;
    // The caret stands between "one" and " two". The space at the cut goes to neither note, which
    // leaves "one" and "two".
    split.select(3, 3);
    BeepCounter beeps;
    split.board.coordinator->splitNote();
    EXPECT_EQ(beeps.count(), 0);
    DataStore& store = split.board.store();
    // The new note is appended as index 2. "below" stays index 1, although it now lies under the
    // new note on the canvas.
    ASSERT_EQ(store.notes().size(), 3u);
    EXPECT_EQ(split.text(0), QStringLiteral("one"));
    EXPECT_EQ(split.text(2), QStringLiteral("two"));
    const TDRNote& added = *store.noteAt(2);
    EXPECT_EQ(added.fontSize(), 14);
    EXPECT_EQ(added.indentLevel(), 1);
    const QRectF first = split.board.canvas->rectOfNoteAtIndex(0);
    const QRectF second = split.board.canvas->rectOfNoteAtIndex(2);
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(second.width(), first.width());
    EXPECT_NEAR(second.top(), first.bottom() + 6, 0.5);
    // The order down the column is now 0, 2, 1, with 6 points between neighbours.
    EXPECT_NEAR(split.board.canvas->rectOfNoteAtIndex(1).top(), second.bottom() + 6, 0.5) << "the stack moved";
    EXPECT_EQ(split.board.canvas->editedNoteIndex(), 2);
    EXPECT_EQ(split.board.undo->undoActionName(), QStringLiteral("Split Note"));

    split.board.canvas->setFocus(); // ends the new note's edit, unchanged
    split.board.undo->undo();
    EXPECT_EQ(store.notes().size(), 2u);
    EXPECT_EQ(split.text(0), QStringLiteral("one two"));
    EXPECT_FALSE(split.board.undo->canUndo()) << "one step";
}

TEST(TDRCoordinatorSplit, CaretsAndSelectionsAsTheyCut)
{
    struct Case {
        const char* text;
        int from, to;
        const char* kept;
        const char* moved;
    };
    // At caret 5 the two line feeds before "two" are dropped. The selection 1 to 3 takes "ne" out
    // of the middle and joins "o" and " two". With just spaces after the caret the new note is
    // empty, while a kept part made of nothing but spaces stays as it is.
    for (const Case& c : {Case{"one\n\ntwo", 5, 5, "one", "two"}, Case{"one two", 1, 3, "o two", "ne"},
                          Case{"one   ", 3, 3, "one", ""}, Case{"  one", 2, 2, "  ", "one"}}) {
        SCOPED_TRACE(c.text);
        SplitBoard split(QString::fromUtf8(c.text));
        split.select(c.from, c.to);
        BeepCounter beeps;
        split.board.coordinator->splitNote();
        EXPECT_EQ(beeps.count(), 0);
        // An assertion, since reading text(2) needs the third note.
        ASSERT_EQ(split.board.store().notes().size(), 3u);
        EXPECT_EQ(split.text(0), QString::fromUtf8(c.kept));
        EXPECT_EQ(split.text(2), QString::fromUtf8(c.moved));
    }
}

TEST(TDRCoordinatorSplit, CaretsAtEitherEndSelectionsToTheEndAndLockedBoardsAreRefused)
{
    struct Case {
        int from, to;
        bool locked;
    };
    // "one two" has 7 characters. Carets 0 and 7 leave one side without text, 4 to 7 reaches the
    // end and 0 to 3 begins at the start. The last case has a caret that would split, so there the
    // lock alone refuses it.
    for (const Case& c : {Case{0, 0, false}, Case{7, 7, false}, Case{4, 7, false}, Case{0, 3, false},
                          Case{3, 3, true}}) {
        SplitBoard split;
        split.select(c.from, c.to);
        // The board is locked after the edit has begun, so splitNote() itself has to check for it.
        if (c.locked)
            split.board.canvas->setIsEditable(false);
        BeepCounter beeps;
        split.board.coordinator->splitNote();
        EXPECT_EQ(beeps.count(), 1) << c.from << "-" << c.to;
        EXPECT_EQ(split.board.store().notes().size(), 2u);
        EXPECT_FALSE(split.board.undo->canUndo());
    }
    // Without an edit.
    RealCanvasBoard board(textNotes(1));
    // A counter of its own for the board that has no edited note, where splitNote() has no caret
    // to cut at.
    BeepCounter beeps;
    board.coordinator->splitNote();
    EXPECT_EQ(beeps.count(), 1);
}
