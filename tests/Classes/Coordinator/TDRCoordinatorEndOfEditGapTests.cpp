// The end of an edit of a connected note: the 35-point gap to its reference note restored after
// auto-fit changed the note while it was typed, on a real canvas whose edit ends by a press on a
// resize handle; the pending pair consumed; reports for other notes moving nothing.
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/UndoManager.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Direction = TDRThoughtGroupViewConstants::TextDirection;

// A real canvas showing the notes (text, place), the first selected.
struct Board {
    explicit Board(const std::vector<std::pair<QString, QPointF>>& notes)
        : board(makeNotes(notes))
    {
        board.canvas->setUndoManager(board.undo);
        board.canvas->reloadData();
        board.canvas->setSelectedNoteIndexes(IndexSet(0));
    }
    static DataStore::Notes makeNotes(const std::vector<std::pair<QString, QPointF>>& notes)
    {
        DataStore::Notes made = textNotes(int(notes.size()));
        for (size_t i = 0; i < notes.size(); ++i) {
            made[i]->setString(notes[i].first);
            made[i]->setPosition(notes[i].second);
            made[i]->setWidth(200);
        }
        return made;
    }
    TDRThoughtGroupView& canvas() const { return *board.canvas; }
    TDRCoordinator& coordinator() const { return *board.coordinator; }
    // The command on the selection, then a word typed into the new note's editor.
    void add(Direction side) const
    {
        coordinator().addConnectedNote(side);
        ASSERT_GE(canvas().editedNoteIndex(), 0);
        QTextCursor(canvas().noteEditor()->document()).insertText(QStringLiteral("Typed"));
    }
    // More lines typed: the editor grows downwards and the note's frame with it.
    void typeLines(int count) const
    {
        QTextCursor cursor(canvas().noteEditor()->document());
        cursor.movePosition(QTextCursor::End);
        for (int line = 0; line < count; ++line)
            cursor.insertText(QStringLiteral("\nline"));
        canvas().reloadData();
    }
    // The editor's frame changed by the amounts (left, right and bottom edges), as auto-fit changes
    // it while the note is typed; the note's frame follows it.
    void fitEditor(double left, double right, double bottom) const
    {
        TDRNoteEditor& editor = *canvas().noteEditor();
        const QRectF frame = editor.frame();
        editor.setFrame(frame.adjusted(left, 0, right, bottom));
        canvas().reloadData();
    }
    // Ends the edit of the note at the index by a press on its resize handle on that side.
    void endByHandlePress(qint64 index, TDRThoughtGroupView::ResizeType handle) const
    {
        const QRectF rect = canvas().resizingHandleRectForNote(handle, index);
        ASSERT_FALSE(rect.isEmpty());
        canvas().editSession().setMousePressBeingHandled(rect.center());
        canvas().endEditingByTakingFocus();
        canvas().editSession().setMousePressBeingHandled(std::nullopt);
    }
    QRectF frame(qint64 index) const { return canvas().rectOfNoteAtIndex(index); }
    bool consumed() const
    {
        return coordinator().newConnectedNoteAdjustmentType() == std::optional<Direction>(Direction::none)
            && coordinator().referenceRectForLeftConnectedNote() == std::optional<QRectF>(QRectF());
    }

    RealCanvasBoard board;
};

} // namespace

TEST(TDRCoordinatorEndOfEditGap, ANarrowedLeftNoteEndedAtAHandleMovesBackTo35PointsFromItsReference)
{
    Board board({{QStringLiteral("Reference"), QPointF(300, 100)}});
    board.add(Direction::left);
    ASSERT_EQ(board.canvas().editedNoteIndex(), 1);
    board.fitEditor(0, -80, 0);
    ASSERT_EQ(board.frame(1), QRectF(65, 100, 120, board.frame(1).height()));
    board.endByHandlePress(1, TDRThoughtGroupView::ResizeType::left);
    const TDRNote& note = *board.board.store().noteAt(1);
    EXPECT_EQ(note.position().x() + note.width(), 300.0 - 35.0);
    EXPECT_EQ(note.position().y(), 100.0);
    EXPECT_TRUE(board.consumed());
}

TEST(TDRCoordinatorEndOfEditGap, ANarrowedRightNoteKeepingItsRightEdgeMovesBackBesideItsReference)
{
    Board board({{QStringLiteral("Reference"), QPointF(300, 100)}});
    board.add(Direction::right);
    // Fitted keeping its right edge: the width request moved it right by 80.
    board.board.store().noteAt(1)->setPosition(QPointF(535 + 80, 100));
    board.fitEditor(0, -80, 0);
    ASSERT_EQ(board.frame(1).left(), 535.0 + 80.0);
    board.endByHandlePress(1, TDRThoughtGroupView::ResizeType::right);
    const TDRNote& note = *board.board.store().noteAt(1);
    EXPECT_EQ(note.position(), QPointF(300 + 200 + 35, 100));
    EXPECT_EQ(note.width(), 120.0);
    EXPECT_TRUE(board.consumed());
}

TEST(TDRCoordinatorEndOfEditGap, AWideLeftNoteStaysAndThePairIsConsumed)
{
    Board board({{QStringLiteral("Reference"), QPointF(300, 100)}});
    board.add(Direction::left);
    board.endByHandlePress(1, TDRThoughtGroupView::ResizeType::left);
    EXPECT_EQ(board.board.store().noteAt(1)->position(), QPointF(65, 100));
    EXPECT_TRUE(board.consumed());
    EXPECT_EQ(board.coordinator().newConnectedNoteUniqueID(), std::nullopt);
}

TEST(TDRCoordinatorEndOfEditGap, ATopNoteThatGrewTowardsItsReferenceMovesUpOrMovesTheBoardDown)
{
    // Room above: the note moves up so that its bottom is 35 points above the reference again.
    Board roomy({{QStringLiteral("Reference"), QPointF(300, 300)}, {QStringLiteral("Other"), QPointF(50, 50)}});
    roomy.add(Direction::top);
    roomy.typeLines(2);
    ASSERT_GT(roomy.frame(2).height(), 30.0);
    const double height = roomy.frame(2).height();
    roomy.endByHandlePress(2, TDRThoughtGroupView::ResizeType::left);
    EXPECT_EQ(roomy.board.store().noteAt(2)->position(), QPointF(300, 300 - 35 - height));
    EXPECT_EQ(roomy.board.store().noteAt(1)->position(), QPointF(50, 50));
    EXPECT_TRUE(roomy.consumed());

    // No room: every note moves down so that the new note's top lands at 20.
    Board tight({{QStringLiteral("Reference"), QPointF(300, 60)}, {QStringLiteral("Other"), QPointF(50, 50)}});
    tight.add(Direction::top);
    tight.typeLines(3);
    tight.endByHandlePress(2, TDRThoughtGroupView::ResizeType::left);
    const DataStore& store = tight.board.store();
    EXPECT_EQ(store.noteAt(2)->position(), QPointF(300, 20));
    // Every note moved down by the same amount (the reference note had already followed the
    // growth of the note above it, as its stack, before the report).
    const double shift = store.noteAt(1)->position().y() - 50;
    EXPECT_GT(shift, 0.0);
    EXPECT_EQ(store.noteAt(1)->position().x(), 50.0);
    EXPECT_EQ(tight.frame(2).bottom() + 35, 60 + shift) << "35 points above the recorded reference frame";
    EXPECT_EQ(tight.board.undo->undoActionName(), QStringLiteral("Move Notes"));
    EXPECT_TRUE(tight.consumed());
}

TEST(TDRCoordinatorEndOfEditGap, ATopNoteLandingExactlyAtTheBoardsTopMovesNothingElse)
{
    // Reference top 65, the new note 30 high (a picture 100 × 30 at width 100) at y = 10: 35 points
    // above the reference is y = 0, still on the board, so only the new note moves.
    Board board({{QStringLiteral("Reference"), QPointF(300, 65)}, {QStringLiteral("Other"), QPointF(50, 50)}});
    DataStore& store = board.board.store();
    DataStore::Notes notes = store.notes().toVector();
    auto picture = std::make_shared<TDRNote>();
    picture->setUniqueID(77);
    picture->setPosition(QPointF(300, 10));
    picture->setWidth(100);
    QImage pixels(100, 30, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    picture->setImage(Image(pixels));
    notes.push_back(picture);
    store.setNotes(std::move(notes));
    board.canvas().reloadData();
    ASSERT_EQ(board.frame(2), QRectF(300, 10, 100, 30));
    board.coordinator().setNewConnectedNoteAdjustmentType(Direction::top);
    board.coordinator().setReferenceRectForLeftConnectedNote(QRectF(300, 65, 200, board.frame(0).height()));

    board.coordinator().didEndEditingNoteAtIndex(board.canvas(), 2);
    EXPECT_EQ(store.noteAt(2)->position(), QPointF(300, 0));
    EXPECT_EQ(store.noteAt(0)->position(), QPointF(300, 65)) << "the board stays where it is";
    EXPECT_EQ(store.noteAt(1)->position(), QPointF(50, 50));
    EXPECT_TRUE(board.consumed());
}

TEST(TDRCoordinatorEndOfEditGap, ABottomNoteRecordsNothingAndMovesNothing)
{
    Board board({{QStringLiteral("Reference"), QPointF(300, 100)}});
    board.add(Direction::bottom);
    board.fitEditor(0, -80, 0);
    const QPointF placed = board.board.store().noteAt(1)->position();
    board.endByHandlePress(1, TDRThoughtGroupView::ResizeType::left);
    EXPECT_EQ(board.board.store().noteAt(1)->position(), placed);
    EXPECT_EQ(board.coordinator().newConnectedNoteAdjustmentType(), std::nullopt);
    EXPECT_EQ(board.coordinator().referenceRectForLeftConnectedNote(), std::nullopt);
}

TEST(TDRCoordinatorEndOfEditGap, AReportForAnotherNoteMovesNothingAndConsumesThePair)
{
    Board board({{QStringLiteral("Reference"), QPointF(300, 100)}, {QStringLiteral("Other"), QPointF(50, 400)}});
    board.add(Direction::left);
    // The new note's edit ends by a click elsewhere: no report, the pair stays pending.
    board.canvas().endEditingByTakingFocus();
    ASSERT_EQ(board.board.store().notes().size(), 3u);
    ASSERT_EQ(board.coordinator().newConnectedNoteAdjustmentType(), std::optional<Direction>(Direction::left));
    const std::vector<QPointF> before{board.board.store().noteAt(0)->position(),
                                      board.board.store().noteAt(1)->position(),
                                      board.board.store().noteAt(2)->position()};

    board.board.store().noteAt(1)->setWidth(120);
    board.canvas().reloadData();
    board.coordinator().didEndEditingNoteAtIndex(board.canvas(), 1);
    for (qint64 index : {0, 1, 2})
        EXPECT_EQ(board.board.store().noteAt(index)->position(), before[size_t(index)]) << index;
    EXPECT_TRUE(board.consumed());

    // A report for an index without a note, or in the consumed state, changes nothing.
    board.coordinator().didEndEditingNoteAtIndex(board.canvas(), 9);
    board.coordinator().didEndEditingNoteAtIndex(board.canvas(), 2);
    EXPECT_EQ(board.board.store().noteAt(2)->position(), before[2]);
    EXPECT_TRUE(board.consumed());
}
