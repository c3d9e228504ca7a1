// Bringing the selected notes to the front and sending them to the back of the drawing order: the
// order they leave, the selection that follows them, the one named step, and how a real canvas
// still draws shapes beneath the other notes.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Platform/Color.h"
#include "Platform/GraphicsContext.h"
#include "Platform/UndoManager.h"

#include "support/BeepCounter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Ids = std::vector<qint64>;

} // namespace

// Runs both commands on five text notes whose ids equal their starting indexes, so an expected
// order reads as the old indexes in their new places. Each case then takes one undo and one redo.
TEST(TDRCoordinatorDrawingOrder, TheSelectedNotesGoToOneEndInTheirOrderAndStaySelected)
{
    // The two selections are indexes, before and after the move, while order lists note ids. With
    // 0 and 2 selected, front gives 1, 3, 4, 0, 2, so the same two notes are then selected at 3
    // and 4.
    struct Case {
        const char* name;
        TDRCoordinator::Presentation presentation;
        IndexSet selection;
        Ids order;
        IndexSet selectedAfter;
        const char* actionName;
    };
    using P = TDRCoordinator::Presentation;
    for (const Case& c : {
             Case{"front", P::front, IndexSet{0, 2}, Ids{1, 3, 4, 0, 2}, IndexSet{3, 4}, "Send To Front"},
             Case{"back", P::back, IndexSet{1, 3}, Ids{1, 3, 0, 2, 4}, IndexSet{0, 1}, "Send To Back"},
             Case{"front, already there", P::front, IndexSet{3, 4}, Ids{0, 1, 2, 3, 4}, IndexSet{3, 4},
                  "Send To Front"},
             Case{"back, already there", P::back, IndexSet(0), Ids{0, 1, 2, 3, 4}, IndexSet(0), "Send To Back"},
         }) {
        SCOPED_TRACE(c.name);
        // A new board for each case keeps its undo stack free of other steps; the check that
        // nothing is left after one undo depends on this.
        CoordinatedBoard board(textNotes(5));
        board.canvas->selection = c.selection;
        if (c.presentation == P::front)
            board.coordinator->bringToFront();
        else
            board.coordinator->sendToBack();
        EXPECT_EQ(idsInOrder(board.store()), c.order);
        EXPECT_EQ(board.canvas->selection, c.selectedAfter);
        ASSERT_TRUE(board.undo->canUndo()) << "a move in place is a step too";
        EXPECT_EQ(board.undo->undoActionName(), QString::fromUtf8(c.actionName));

        board.undo->undo();
        EXPECT_EQ(idsInOrder(board.store()), (Ids{0, 1, 2, 3, 4}));
        // The selection is held as indexes, so restoring the order alone would leave it on other
        // notes. Undo has to bring back both.
        EXPECT_EQ(board.canvas->selection, c.selection);
        EXPECT_FALSE(board.undo->canUndo()) << "one step";
        board.undo->redo();
        EXPECT_EQ(idsInOrder(board.store()), c.order);
        EXPECT_EQ(board.undo->undoActionName(), QString::fromUtf8(c.actionName));
    }
}

TEST(TDRCoordinatorDrawingOrder, TheNameGoesOnTheMovesOwnStepNotTheOneBefore)
{
    // Grouping by event, as in the application: the name is set before anything is registered.
    auto undo = std::make_shared<UndoManager>();
    CoordinatedBoard board(textNotes(4));
    board.coordinator->setUndoManager(undo);
    board.coordinator->setPositions({QPointF(7, 7)}, IndexSet(2), false);
    // Ends the first step here. Without this the position change and the command would share one
    // group, and a single undo would take back both.
    undo->closeEventGroup();
    board.canvas->selection = IndexSet(0);
    board.coordinator->bringToFront();
    undo->closeEventGroup();
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Send To Front"));
    undo->undo();
    EXPECT_EQ(idsInOrder(board.store()), (Ids{0, 1, 2, 3}));
    // The earlier step must still carry its own name; had the command named the step that was last
    // at the time, this would read "Send To Front".
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Move Note"));
}

TEST(TDRCoordinatorDrawingOrder, ALockedBoardOrAnEmptySelectionIsRefused)
{
    // The two cases share their expected beeps, order and empty undo stack, but differ in what
    // becomes of the edit in progress at index 1.
    struct Case {
        const char* name;
        bool editable;
        IndexSet selection;
    };
    for (const Case& c : {Case{"locked", false, IndexSet(1)}, Case{"nothing selected", true, IndexSet()}}) {
        SCOPED_TRACE(c.name);
        CoordinatedBoard board(textNotes(3));
        board.canvas->editable = c.editable;
        board.canvas->selection = c.selection;
        board.canvas->editedIndex = 1;
        BeepCounter beeps;
        board.coordinator->bringToFront();
        board.coordinator->sendToBack();
        // One beep for each refused command, since both run on the same board.
        EXPECT_EQ(beeps.count(), 2);
        EXPECT_EQ(idsInOrder(board.store()), (Ids{0, 1, 2}));
        EXPECT_FALSE(board.undo->canUndo());
        // Only an editable board ends the edit before looking at the selection: the first command
        // ends it, the second finds none.
        EXPECT_EQ(board.canvas->firstResponderRequests.size(), c.editable ? 1u : 0u);
        EXPECT_EQ(board.canvas->editedIndex, c.editable ? -1 : 1);
    }
}

TEST(TDRCoordinatorDrawingOrder, OnARealCanvasAShapeBroughtToTheFrontStillDrawsBeneathTheNotes)
{
    // Three distinct fills on a white ground, so the colour of one pixel tells which note was
    // painted last there, or that none was.
    const QColor noteFill(200, 0, 0), shapeFill(0, 160, 0), otherShapeFill(0, 0, 200);
    std::shared_ptr<TDRNote> note = makeNote(Kind::text, 0);
    note->setPosition(QPointF(40, 40));
    note->setWidth(120);
    note->setFillColor(Color::fromQColor(noteFill));
    std::shared_ptr<TDRNote> shape = makeNote(Kind::shape, 1);
    shape->setPosition(QPointF(0, 0));
    shape->setWidth(300);
    shape->setShapeHeight(200);
    shape->setFillColor(Color::fromQColor(shapeFill));
    std::shared_ptr<TDRNote> otherShape = makeNote(Kind::shape, 2);
    // Overlaps the first shape between (200, 100) and (300, 200), to the right of the text note,
    // which spans x from 40 to 160. The pixel (260, 140) read below is therefore in both shapes
    // and outside the text note.
    otherShape->setPosition(QPointF(200, 100));
    otherShape->setWidth(150);
    otherShape->setShapeHeight(150);
    otherShape->setFillColor(Color::fromQColor(otherShapeFill));
    // Drawing order: the first shape, the second shape, the note; the first shape goes to the top.
    RealCanvasBoard board(DataStore::Notes{shape, otherShape, note});
    board.canvas->resize(400, 300);
    board.canvas->reloadData();
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    board.coordinator->bringToFront();
    // The ids began as 1, 2, 0. In the stored order the shape is now above the text note, which is
    // what makes the painted result worth checking.
    ASSERT_EQ(idsInOrder(board.store()), (Ids{2, 0, 1}));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(2)) << "the shape, at its new index";

    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::screen);
        board.canvas->draw(QRectF(0, 0, 400, 300));
    }
    // The text note has slid from index 2 to 1, so its frame is asked for at the new index.
    const QRectF noteFrame = board.canvas->rectOfNoteAtIndex(1);
    EXPECT_EQ(image.pixelColor(noteFrame.center().toPoint()), noteFill) << "the note over the shape brought up";
    EXPECT_EQ(image.pixelColor(260, 140), shapeFill) << "the shape brought up is above the other shape";
}
