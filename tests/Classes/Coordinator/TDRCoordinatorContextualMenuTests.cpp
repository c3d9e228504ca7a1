// The contextual menu's background shape and copy, acting at the point where the menu was opened.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/Pasteboard.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Three text notes and nothing else.
struct MenuBoard : RealCanvasBoard {
    MenuBoard()
        : RealCanvasBoard({placedNote(Kind::text, 0, QRectF(100, 100, 120, 40)),
                           placedNote(Kind::text, 1, QRectF(300, 100, 120, 40)),
                           placedNote(Kind::text, 2, QRectF(100, 300, 120, 40))})
    {
        // The canvas is made large enough to contain the points used below, the farthest being
        // (700, 500).
        canvas->resize(1000, 800);
    }
};

} // namespace

TEST(TDRCoordinatorContextualMenu, AShapeOpenedOnTheSelectionEnclosesItAndGoesBehind)
{
    MenuBoard board;
    board.canvas->selectNoteIndexes(IndexSet{0, 1, 2}, false);
    // The point lies in the second note's frame, which spans 300 to 420 across and 100 to 140
    // down. That note is selected, so the shape is made for the whole selection.
    board.coordinator->setContextualMenuLocation(QPointF(310, 110));
    // The rectangle is asked for before the command, because the new shape takes index 0 and moves
    // each of the three notes up by one.
    const QRectF enclosing = board.canvas->backgroundShapeRectEnclosingNotes(IndexSet{0, 1, 2});
    board.coordinator->addNewBackgroundShapeFromContextualMenu();
    ASSERT_EQ(board.store().notes().size(), 4u);
    const std::shared_ptr<TDRNote> shape = board.store().noteAt(0);
    EXPECT_EQ(shape->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(QRectF(shape->position(), QSizeF(shape->width(), shape->shapeHeight())), enclosing);
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(0));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Background Shape"));
}

TEST(TDRCoordinatorContextualMenu, AShapeOpenedElsewhereTakesTheDefaultSizeAtTheClickOnTop)
{
    // On empty board, and on a note that is not selected.
    for (const QPointF click : {QPointF(600, 500), QPointF(110, 310)}) {
        MenuBoard board;
        board.canvas->selectNoteIndexes(IndexSet{0, 1}, false);
        board.coordinator->setContextualMenuLocation(click);
        board.coordinator->addNewBackgroundShapeFromContextualMenu();
        ASSERT_EQ(board.store().notes().size(), 4u) << click.x();
        // Index 3 is the end of the list, which is the top; the enclosing shape of the test before
        // went to index 0, the back.
        const std::shared_ptr<TDRNote> shape = board.store().noteAt(3);
        const QSizeF padding = board.canvas->textNotePadding();
        // The shape starts left of and above the click by the text padding, so its corner is not
        // at the pointer itself.
        EXPECT_EQ(shape->position(), click - QPointF(padding.width(), padding.height())) << click.x();
        EXPECT_EQ(QSizeF(shape->width(), shape->shapeHeight()), board.canvas->defaultBackgroundShapeSize()) << click.x();
        EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(3)) << click.x();
    }
}

TEST(TDRCoordinatorContextualMenu, ALockedBoardBeepsAndALostPointIsLogged)
{
    MenuBoard board;
    BeepCounter beeps;
    board.canvas->setIsEditable(false);
    board.coordinator->setContextualMenuLocation(QPointF(600, 500));
    board.coordinator->addNewBackgroundShapeFromContextualMenu();
    EXPECT_EQ(beeps.count(), 1);

    board.canvas->setIsEditable(true);
    // With the lock off and a note selected, the lost point is the only thing that can stop either
    // command.
    board.coordinator->setContextualMenuLocation(std::nullopt);
    board.canvas->selectNoteIndexes(IndexSet(0), false);
    for (const auto& command : {&TDRCoordinator::addNewBackgroundShapeFromContextualMenu,
                                &TDRCoordinator::copyFromContextualMenu}) {
        // A default argument does not apply in a call through a member pointer, so the null is
        // written out here although the other calls leave it away.
        const QStringList log = captureLogLines([&] { ((*board.coordinator).*command)(nullptr); });
        EXPECT_EQ(log.filter(QStringLiteral("Contextual menu location has been lost")).size(), 1);
    }
    // The count is still the one from the locked board: a lost point is logged without a beep.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board.store().notes().size(), 3u);
    EXPECT_FALSE(board.undo->canUndo());
    // Copy with nothing selected beeps.
    board.canvas->selectNoteIndexes(IndexSet(), false);
    // The point is still lost at this call, and the beep shows that an empty selection is noticed
    // all the same.
    board.coordinator->copyFromContextualMenu();
    EXPECT_EQ(beeps.count(), 2);
}

TEST(TDRCoordinatorContextualMenu, CopyKeepsThePointersOffsetAndPasteLandsByIt)
{
    MenuBoard board;
    board.canvas->selectNoteIndexes(IndexSet(1), false);
    const QRectF frame = board.canvas->rectForNotes(IndexSet(1));
    // The menu is opened 30 to the right of and 10 below the note's corner, and this distance is
    // what the copy has to carry in its data.
    board.coordinator->setContextualMenuLocation(frame.topLeft() + QPointF(30, 10));
    board.coordinator->copyFromContextualMenu();
    const std::optional<QByteArray> data = Pasteboard::general().data(PasteboardType::TDRInternal());
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(TDRNotesTransportItem::fromJSONData(*data).mouseOffset, QSizeF(30, 10));

    board.coordinator->setContextualMenuLocation(QPointF(700, 500));
    board.coordinator->pasteFromContextualMenu();
    ASSERT_EQ(board.store().notes().size(), 4u);
    // The offset is taken off the new point, 700 - 30 = 670 and 500 - 10 = 490, so the pasted note
    // sits under the pointer just as the copied one did.
    EXPECT_EQ(board.store().noteAt(3)->position(), QPointF(670, 490));
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(3));
}
