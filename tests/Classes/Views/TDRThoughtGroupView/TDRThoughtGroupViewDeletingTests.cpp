// Deleting from the canvas: the exact set asked of the data source, the selection settled before,
// the reload after, the refusal beeps, an edit committed first, and the find menu items' bridge.
#include "MovingBoardSource.h"

#include "Classes/Coordinator/RealCanvasBoard.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "CanvasTestSupport.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "support/BeepCounter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Six notes in one row, 100 wide and 150 apart: note 0 starts at x 20, note 5 at x 770. The gaps
// of 50 keep them from overlapping.
std::vector<FakeNote> sixNotes()
{
    std::vector<FakeNote> notes;
    for (int k = 0; k < 6; ++k)
        notes.push_back(FakeNote{.rect = QRectF(20 + 150 * k, 20, 100, 30), .text = QStringLiteral("Note")});
    return notes;
}

} // namespace

// The source records each removal together with the selection at that moment, which is how the
// test sees that the selection was emptied before the data source was asked.
TEST(ThoughtGroupViewDeleting, DeleteAsksForExactlyTheSelectionAfterEmptyingItThenReloads)
{
    View canvas;
    auto source = installMoving(canvas, sixNotes());
    canvas.selectNoteIndexes(IndexSet{2, 5});
    // Created after the selection is made, so only what delete_ causes is counted.
    NotificationRecorder reloads(View::didReloadNotification, canvas);
    BeepCounter beeps;
    canvas.delete_();
    ASSERT_EQ(source->removals.size(), 1u);
    EXPECT_EQ(source->removals[0].indexes, (IndexSet{2, 5}));
    EXPECT_TRUE(source->removals[0].selectionAtRemoval.isEmpty());
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(beeps.count(), 0);
}

// The removed indexes are taken out of the selection only if it contains them all; a partial
// overlap leaves it untouched.
TEST(ThoughtGroupViewDeleting, TheSelectionIsSettledOnlyWhenItHoldsEveryIndexRemoved)
{
    struct Case {
        IndexSet selected;
        IndexSet removed;
        IndexSet selectionAtRemoval;
    };
    // Taking 2 from a selection of 2 and 5 leaves 5. A selection of 2 lacks the 3 in the second
    // case, so it still holds 2 when the source is asked.
    const Case cases[] = {
        {IndexSet{2, 5}, IndexSet{2}, IndexSet{5}},
        {IndexSet{2}, IndexSet{2, 3}, IndexSet{2}},
        {IndexSet(), IndexSet{1}, IndexSet()},
    };
    for (const Case& c : cases) {
        // A new canvas and source for each case keep the recorded removals at exactly one.
        View canvas;
        auto source = installMoving(canvas, sixNotes());
        canvas.selectNoteIndexes(c.selected);
        canvas.removeNotes(c.removed);
        ASSERT_EQ(source->removals.size(), 1u);
        EXPECT_EQ(source->removals[0].indexes, c.removed);
        EXPECT_EQ(source->removals[0].selectionAtRemoval, c.selectionAtRemoval);
    }
}

// The same refusal sounds different by entry point: delete_ beeps once, while removeNotes returns
// without a beep. Neither reaches the data source or reloads.
TEST(ThoughtGroupViewDeleting, DeleteBeepsWhenItCannotRemoveAndRemoveNotesThenDoesNothingSilently)
{
    enum class Setup { emptySelection, locked, staticPreview };
    for (const Setup setup : {Setup::emptySelection, Setup::locked, Setup::staticPreview}) {
        View canvas;
        auto source = installMoving(canvas, sixNotes());
        // The locked and preview cases get a valid selection, so the flag alone can be the cause
        // of the refusal.
        if (setup != Setup::emptySelection)
            canvas.selectNoteIndexes(IndexSet{1});
        if (setup == Setup::locked)
            canvas.setIsEditable(false);
        if (setup == Setup::staticPreview)
            canvas.setIsStaticPreview(true);
        // Watching begins after the set-up, so a reload caused by the setters would not be counted
        // against delete_.
        NotificationRecorder reloads(View::didReloadNotification, canvas);
        BeepCounter beeps;
        canvas.delete_();
        EXPECT_EQ(beeps.count(), 1) << int(setup);
        EXPECT_TRUE(source->removals.empty()) << int(setup);
        EXPECT_EQ(reloads.count(), 0) << int(setup);
    }

    View canvas;
    auto source = installMoving(canvas, sixNotes());
    canvas.selectNoteIndexes(IndexSet{1});
    NotificationRecorder reloads(View::didReloadNotification, canvas);
    BeepCounter beeps;
    // An empty set is refused while the canvas is still editable. The locked canvas is then given
    // a valid index, so each call has a single reason to do nothing.
    canvas.removeNotes(IndexSet());
    canvas.setIsEditable(false);
    canvas.removeNotes(IndexSet{1});
    EXPECT_TRUE(source->removals.empty());
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_EQ(reloads.count(), 0);
    EXPECT_EQ(beeps.count(), 0);
}

// Note 4 is edited while note 1 is deleted, so the typed text has to reach a note that the removal
// only shifts.
TEST(ThoughtGroupViewDeleting, AnEditInProgressIsCommittedFirstEvenWhenItsNoteStays)
{
    RealCanvasBoard board(textNotes(5));
    board.canvas->reloadData();
    board.canvas->editNote(4, nullptr, true, false);
    ASSERT_EQ(board.canvas->editedNoteIndex(), 4);
    // Replaces the whole text through a cursor on the editor's document, without key events.
    const auto type = [&board](const QString& text) {
        QTextCursor cursor(board.canvas->noteEditor()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    };
    type(QStringLiteral("Typed"));
    // Both notes are held by pointer because the removal renumbers them: with note 1 gone, the
    // edited note moves from index 4 to 3.
    const std::shared_ptr<TDRNote> edited = board.store().noteAt(4);
    const std::shared_ptr<TDRNote> removed = board.store().noteAt(1);
    board.canvas->selectNoteIndexes(IndexSet{1});

    board.canvas->delete_();
    // An edited index of -1 means that no edit is under way.
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
    EXPECT_EQ(edited->string().value_or(QString()), QStringLiteral("Typed"));
    EXPECT_EQ(board.store().notes().size(), 4u);
    EXPECT_EQ(board.store().noteAt(3), edited);
    for (const std::shared_ptr<TDRNote>& note : board.store().notes())
        EXPECT_NE(note, removed);

    // Ending an edit on its own removes nothing and leaves the selection.
    board.canvas->editNote(0, nullptr, true, false);
    type(QStringLiteral("Kept"));
    board.canvas->tempEndEditing();
    EXPECT_EQ(board.canvas->editedNoteIndex(), -1);
    EXPECT_EQ(board.store().noteAt(0)->string().value_or(QString()), QStringLiteral("Kept"));
    EXPECT_EQ(board.store().notes().size(), 4u);
    // No selection call follows the deletion, so the selected 0 comes from editNote, and ending
    // the edit keeps it.
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet{0});
}

// The canvas keeps no find panel for this; the effect is read from the shared instance, which must
// be loaded and have its text field.
TEST(ThoughtGroupViewDeleting, TheFindMenuItemGoesToTheSharedFindPanel)
{
    // A tag that names no action: the panel's dispatcher only loads the panel.
    const ValidatedUserInterfaceItem other{.action = QStringLiteral("performThoughtGroupFindPanelAction:"), .tag = 8,
                                           .title = QStringLiteral("Other")};
    View canvas;
    canvas.performThoughtGroupFindPanelAction(&other);
    EXPECT_TRUE(TDRThoughtGroupFindPanel::shared().isPanelLoaded());
    EXPECT_NE(TDRThoughtGroupFindPanel::shared().findTextField(), nullptr);
}
