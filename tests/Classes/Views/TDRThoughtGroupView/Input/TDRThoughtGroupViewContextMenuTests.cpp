// The contextual menu: a right click on an unselected note selects it alone, then the delegate
// gives the menu for the selection.
#include "Classes/Views/TDRThoughtGroupView/MouseTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// QContextMenuEvent takes whole-pixel points, so the position is rounded first, and the global
// position is derived from the same rounded point so that the two agree.
QContextMenuEvent rightClickAt(QWidget& canvas, QPointF pixel)
{
    return QContextMenuEvent(QContextMenuEvent::Mouse, pixel.toPoint(), canvas.mapToGlobal(pixel.toPoint()));
}

} // namespace

TEST(ThoughtGroupViewContextMenu, TheClickedNoteBecomesTheSelectionUnlessItIsSelected)
{
    struct Case {
        const char* name;
        IndexSet before;
        QPointF at;
        IndexSet asked;
    };
    // The point (60, 30) lies on note 0. With {1, 3} selected the click replaces the selection by
    // {0}; with {0, 1, 3} note 0 is already in it, so all three stay.
    const std::vector<Case> cases = {
        {"an unselected note", IndexSet{1, 3}, QPointF(60, 30), IndexSet{0}},
        {"one of three selected", IndexSet{0, 1, 3}, QPointF(60, 30), IndexSet{0, 1, 3}},
        {"the empty board keeps the selection", IndexSet{1, 3}, QPointF(500, 150), IndexSet{1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseBoard board;
        board.source->givesMenu = true;
        board.canvas.selectNoteIndexes(c.before);
        QContextMenuEvent event = rightClickAt(board.canvas, c.at);
        // Asked directly, so nothing pops up. The call must come before the two checks below,
        // because it changes the selection as well as returning the menu.
        EXPECT_NE(board.canvas.menuForEvent(event), nullptr);
        EXPECT_EQ(board.canvas.selectedNoteIndexes(), c.asked);
        ASSERT_EQ(board.source->menuRequests.size(), 1u);
        EXPECT_EQ(board.source->menuRequests.front(), c.asked);
    }
}

TEST(ThoughtGroupViewContextMenu, AStaticPreviewKeepsItsSelectionAndStillAsks)
{
    MouseBoard board;
    board.canvas.selectNoteIndexes(IndexSet{1});
    board.canvas.setIsStaticPreview(true);
    // The point is over note 0, so a selection still at {1} shows that the preview ignored the
    // clicked note.
    QContextMenuEvent event = rightClickAt(board.canvas, QPointF(60, 30));
    board.canvas.menuForEvent(event);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});
    ASSERT_EQ(board.source->menuRequests.size(), 1u);
    EXPECT_EQ(board.source->menuRequests.front(), IndexSet{1});
}

TEST(ThoughtGroupViewContextMenu, TheMenuShowsOnlyWhenTheDelegateGivesOne)
{
    MouseBoard board;
    QContextMenuEvent none = rightClickAt(board.canvas, QPointF(60, 30));
    // Sending the event runs the canvas's own handler, which is what counts in menusShown. It is
    // accepted even without a menu; Qt would otherwise offer it to the parent widget.
    QApplication::sendEvent(&board.canvas, &none);
    EXPECT_EQ(board.canvas.menusShown, 0);
    EXPECT_TRUE(none.isAccepted());

    board.source->givesMenu = true;
    QContextMenuEvent some = rightClickAt(board.canvas, QPointF(250, 30));
    QApplication::sendEvent(&board.canvas, &some);
    EXPECT_EQ(board.canvas.menusShown, 1);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{1});

    // No delegate: no menu, and the selection rule still holds.
    board.canvas.setDelegate(nullptr);
    // Note 1 is still selected from the step before, so the move to note 0 can only come from this
    // click.
    QContextMenuEvent without = rightClickAt(board.canvas, QPointF(60, 30));
    EXPECT_EQ(board.canvas.menuForEvent(without), nullptr);
    EXPECT_EQ(board.canvas.selectedNoteIndexes(), IndexSet{0});
}
