// The contextual menu's new note: at the point where the menu was opened, edited in place.
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "support/BeepCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

} // namespace

// Runs the command twice, with and without taking the style from the selected note. Position,
// width, edit request and undo are expected to be the same both times, and only the border
// thickness differs.
TEST(TDRCoordinatorContextualNewNote, TheNotesTextBeginsAtTheMenuPointAndItIsEdited)
{
    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled);
        PreferenceScope preferences;
        preferences.set(Key::useSelectedNoteStyleForNewNotes, styled);
        // The preference says 1 and the selected note 4, so the thickness found on the new note
        // tells which of the two sources it came from.
        preferences.set(Key::defaultBorderThickness, qint64(1));
        auto anchor = placedNote(Kind::text, 0, QRectF(100, 50, 150, 40));
        anchor->setBorderThickness(4);
        CoordinatedBoard board({anchor});
        layOutFromStore(board);
        board.canvas->selection = IndexSet{0};
        board.coordinator->setContextualMenuLocation(QPointF(300, 400));
        board.coordinator->addNewNoteFromContextualMenu();

        ASSERT_EQ(board.store().notes().size(), 2u);
        const TDRNote& added = *board.store().notes().back();
        const QSizeF padding = board.canvas->textNotePadding();
        // The menu point is where the text starts, not the note's corner, so the canvas's text
        // padding is taken off both coordinates. A padding of 10 by 5 would put the note at (290,
        // 395).
        EXPECT_EQ(added.position(), QPointF(300 - padding.width(), 400 - padding.height()));
        EXPECT_EQ(added.width(), board.canvas->defaultNoteWidth());
        EXPECT_EQ(added.borderThickness(), styled ? 4 : 1);
        EXPECT_EQ(board.canvas->firstResponderRequests.size(), 1u);
        ASSERT_EQ(board.canvas->editRequests.size(), 1u);
        // The new note goes to the end of the store, so with the anchor at index 0 it is edited at
        // index 1.
        EXPECT_EQ(board.canvas->editRequests[0].index, 1);
        EXPECT_TRUE(board.canvas->editRequests[0].select);
        EXPECT_FALSE(board.canvas->editRequests[0].resize);
        EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Add Note"));
        board.undo->undo();
        EXPECT_EQ(board.store().notes().size(), 1u);
    }
}

TEST(TDRCoordinatorContextualNewNote, ALockedBoardBeepsAndALostPointChangesNothing)
{
    // The point is set while the board is locked, so the beep can only come from the lock.
    CoordinatedBoard board({placedNote(Kind::text, 0, QRectF(100, 50, 150, 40))});
    BeepCounter beeps;
    board.canvas->editable = false;
    board.coordinator->setContextualMenuLocation(QPointF(300, 400));
    board.coordinator->addNewNoteFromContextualMenu();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(board.canvas->firstResponderRequests.empty());

    // Before the first contextual menu there is no point to put the note at.
    board.canvas->editable = true;
    board.coordinator->setContextualMenuLocation(std::nullopt);
    const QStringList log = captureLogLines([&] { board.coordinator->addNewNoteFromContextualMenu(); });
    // The count still includes the beep from the locked attempt. Staying at 1 means that a lost
    // point is reported in the log only.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Contextual menu location has been lost")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("Could not create new note")).size(), 1);
    EXPECT_EQ(board.store().notes().size(), 1u);
    EXPECT_TRUE(board.canvas->editRequests.empty());
    EXPECT_FALSE(board.undo->canUndo());
}
