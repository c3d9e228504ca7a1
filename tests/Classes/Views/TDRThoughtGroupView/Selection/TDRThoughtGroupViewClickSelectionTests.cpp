// What a single click does to the selection, by the keys of its release.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/MouseTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

} // namespace

// Each row compares the whole resulting set, so an index wrongly kept fails just as a missing one
// does.
TEST(ThoughtGroupViewClickSelection, ClicksSelectToggleAndTakeWhatLiesOnShapes)
{
    struct Case {
        const char* name;
        IndexSet before;
        QPointF at;
        Qt::KeyboardModifiers keys;
        IndexSet after;
    };
    const std::vector<Case> cases = {
        {"plain on an unselected note", IndexSet{1}, onZero, Qt::NoModifier, IndexSet{0}},
        {"plain on one of several selected", IndexSet{0, 1}, onZero, Qt::NoModifier, IndexSet{0}},
        {"plain on the empty board", IndexSet{0, 1}, emptyBoard, Qt::NoModifier, IndexSet()},
        {"plain on the only selected shape", IndexSet{2}, onShape, Qt::NoModifier, IndexSet{2}},
        {"Ctrl adds", IndexSet{1}, onZero, Qt::ControlModifier, IndexSet{0, 1}},
        {"Ctrl removes", IndexSet{0, 1}, onZero, Qt::ControlModifier, IndexSet{1}},
        {"Alt on a shape takes its items", IndexSet{0}, onShape, Qt::AltModifier, IndexSet{2, 3}},
        {"Alt-Ctrl adds a shape with its items", IndexSet{0}, onShape, Qt::AltModifier | Qt::ControlModifier,
         IndexSet{0, 2, 3}},
        {"Alt-Ctrl removes a shape with its items", IndexSet{0, 2, 3}, onShape,
         Qt::AltModifier | Qt::ControlModifier, IndexSet{0}},
        // No answer from the delegate: the toggle.
        {"Shift toggles without an answer", IndexSet{1}, onZero, Qt::ShiftModifier, IndexSet{0, 1}},
        {"Shift on the empty board without an answer", IndexSet{1}, emptyBoard, Qt::ShiftModifier, IndexSet{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own board, so the selection left by one click can't become part of
        // the next row's start.
        MouseBoard board;
        board.canvas.selectNoteIndexes(c.before);
        click(board.canvas, c.at, c.keys);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), c.after);
        // This holds even for the plain click on the only selected item, because that row clicks
        // shape 2; the same click on note 0 opens the editor, as a later test shows.
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
    }
}

TEST(ThoughtGroupViewClickSelection, TheReleaseKeysDecideNotThePressKeys)
{
    MouseBoard board;
    board.canvas.selectNoteIndexes(IndexSet{1});
    // If the keys of the press counted, Ctrl would toggle note 0 into {1} and give {0, 1}; the
    // release without keys replaces the selection with {0}.
    press(board.canvas, onZero, Qt::ControlModifier);
    release(board.canvas, onZero, Qt::NoModifier);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
}

TEST(ThoughtGroupViewClickSelection, ShiftTakesTheDelegatesSetWidenedUnderAlt)
{
    MouseBoard board;
    // The answer leaves out the clicked note 1, so a result of {0, 2} can come only from the
    // delegate and not from a toggle.
    board.source->shiftAnswer = IndexSet{0, 2};
    click(board.canvas, onOne, Qt::ShiftModifier);
    EXPECT_EQ(board.source->shiftClicks, std::vector<qint64>{1});
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 2}));

    // Alt widens the answer with what lies on its shapes, sticky or not.
    click(board.canvas, onOne, Qt::ShiftModifier | Qt::AltModifier);
    // Shape 2 in the answer brings item 3 with it, while the clicked note 1 still stays out.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 2, 3}));

    // An empty answer falls back to the toggle.
    board.source->shiftAnswer = IndexSet();
    click(board.canvas, onOne, Qt::ShiftModifier);
    // The toggle starts from the {0, 2, 3} left by the click before, so the order of these clicks
    // matters: adding 1 gives all four.
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), (IndexSet{0, 1, 2, 3}));
}

TEST(ThoughtGroupViewClickSelection, APlainClickOnTheOnlySelectedNoteEditsItUnlessRedirected)
{
    {
        MouseBoard board;
        board.canvas.selectNoteIndexes(IndexSet{0});
        click(board.canvas, onZero);
        EXPECT_EQ(board.canvas.editedNoteIndex(), 0);
        EXPECT_EQ(board.source->clicks, std::vector<qint64>{0});
        // The edit is still open here and is ended before the board is destroyed with the block.
        board.canvas.endEditingByTakingFocus();
    }
    {
        // The delegate sends the click to note 1: it is selected, not edited.
        MouseBoard board;
        board.source->redirects = {{0, 1}};
        // Note 1 is already the only selected note, the state in which a direct click would edit
        // it, so the redirection alone must keep the editor closed.
        board.canvas.selectNoteIndexes(IndexSet{1});
        click(board.canvas, onZero);
        EXPECT_EQ(board.canvas.editedNoteIndex(), -1);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
    }
    {
        // Redirected to the empty board: the selection is cleared.
        MouseBoard board;
        // An index of -1 stands for no note, so the result matches a plain click on the empty
        // board.
        board.source->redirects = {{0, -1}};
        board.canvas.selectNoteIndexes(IndexSet{1});
        click(board.canvas, onZero);
        EXPECT_TRUE(board.canvas.selectedNoteIndexes().isEmpty());
    }
}

TEST(ThoughtGroupViewClickSelection, EveryChangeIsAnnouncedWithTheSelectionBefore)
{
    MouseBoard board;
    board.canvas.selectNoteIndexes(IndexSet{1});
    // The recorder is created after the selection is set up, so the single change counted below
    // belongs to the click.
    NotificationRecorder changes(View::selectionDidChangeNotification, board.canvas);
    click(board.canvas, onZero, Qt::ControlModifier);
    // The test has to stop here if nothing was recorded, since front() on an empty list is
    // undefined.
    ASSERT_EQ(changes.count(), 1);
    // The Ctrl click leaves {0, 1} selected, so a set taken after the change would not equal {1}.
    EXPECT_EQ(changes.userInfos.front().value(QStringLiteral("OldSelection")).value<IndexSet>(), IndexSet{1});
}
