/*
 * Checks how selectNoteIndexes turns a request into a selection: what it accepts, which note
 * counts as the first selected, and when the change is announced along with the selection it
 * replaced. The fixture gives a canvas six notes and a recorder for the selection notification, so
 * a test makes requests and then reads the canvas and the recorder. The last two cases build their
 * own canvas, as a static preview and as a board without notes.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

class SelectionTest : public testing::Test {
protected:
    SelectionTest() { canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(6))); }

    // The selection before the change that caused the given notification, with 0 for the first one
    // recorded. An index past the last notification makes at() throw.
    IndexSet oldSelection(int post) const
    {
        return changes.userInfos.at(size_t(post)).value(QStringLiteral("OldSelection")).value<IndexSet>();
    }

    // Declared before the recorder, which is given the canvas: members are built in this order and
    // destroyed in reverse, so the canvas outlives its recorder.
    View canvas;
    NotificationRecorder changes{View::selectionDidChangeNotification, canvas};
};

TEST_F(SelectionTest, AChangeIsAnnouncedWithThePreviousSelection)
{
    canvas.selectNoteIndexes(IndexSet{2, 5});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{2, 5}));
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(oldSelection(0), IndexSet());

    // Selecting what is already selected posts nothing.
    canvas.selectNoteIndexes(IndexSet{2, 5});
    EXPECT_EQ(changes.count(), 1);

    canvas.selectNoteIndexes(std::nullopt);
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(oldSelection(1), (IndexSet{2, 5}));
}

TEST_F(SelectionTest, TheFirstSelectedNoteStaysWhileTheSelectionGrowsAroundIt)
{
    struct Step {
        IndexSet request;
        // True adds the request to the current selection, false replaces it. An empty request
        // clears the selection even when extending, as the fourth sequence shows.
        bool extend;
        IndexSet selection;
        qint64 first;
    };
    // From {3}: extending by {1} keeps 3; {1, 3} without extending keeps 3 as it contains the old
    // selection; {1, 4} makes the lowest the first.
    const std::vector<std::vector<Step>> sequences = {
        {{IndexSet{3}, false, IndexSet{3}, 3}, {IndexSet{1}, true, IndexSet{1, 3}, 3}},
        {{IndexSet{3}, false, IndexSet{3}, 3}, {IndexSet{1, 3}, false, IndexSet{1, 3}, 3}},
        {{IndexSet{3}, false, IndexSet{3}, 3}, {IndexSet{1, 4}, false, IndexSet{1, 4}, 1}},
        {{IndexSet{3}, false, IndexSet{3}, 3}, {IndexSet(), true, IndexSet(), -1}},
        {{IndexSet{3}, false, IndexSet{3}, 3}, {IndexSet{4}, true, IndexSet{3, 4}, 3}},
    };
    for (const std::vector<Step>& sequence : sequences) {
        // Each sequence starts with nothing selected, so a first note left over from the one
        // before cannot affect it.
        canvas.selectNoteIndexes(std::nullopt);
        for (const Step& step : sequence) {
            canvas.selectNoteIndexes(step.request, step.extend);
            EXPECT_EQ(canvas.selectedNoteIndexes(), step.selection);
            EXPECT_EQ(canvas.firstSelectedNoteIndex(), step.first);
        }
    }
}

TEST_F(SelectionTest, RequestsBeyondTheBoardAreIgnored)
{
    canvas.selectNoteIndexes(IndexSet{1});
    const int posted = changes.count();
    // Notes run from 0 to 5, so 7 is out of range. The request is dropped as a whole: 2 is a real
    // note but is not selected either.
    canvas.selectNoteIndexes(IndexSet{2, 7});
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_EQ(changes.count(), posted);

    // One past the last note passes the test but names no note.
    canvas.selectNoteIndexes(IndexSet{4, 6});
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{4});
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), 4);
}

TEST_F(SelectionTest, AMarqueeDragChangesTheSelectionWithoutAnnouncingIt)
{
    canvas.setIsInMacOSMarqueeSelection(true);
    // The first such change would otherwise post at once, so a count of 0 shows that the marquee
    // flag holds the notification back.
    canvas.selectNoteIndexes(IndexSet{0, 1});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{0, 1}));
    EXPECT_EQ(changes.count(), 0);
}

TEST(ThoughtGroupViewSelection, AStaticPreviewKeepsItsSelection)
{
    View preview;
    preview.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(2)));
    preview.setIsStaticPreview(true);
    NotificationRecorder changes(View::selectionDidChangeNotification, preview);
    // Note 0 exists, so it is the preview flag and not the range check that turns the request
    // down.
    preview.selectNoteIndexes(IndexSet{0});
    EXPECT_TRUE(preview.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

TEST(ThoughtGroupViewSelection, ClearingOnABoardWithoutNotesWorks)
{
    View canvas;
    // The plain setters do not check against the board, which lets the test start with a selection
    // on a canvas of zero notes. Clearing has to work there although no index is valid.
    canvas.setSelectedNoteIndexes(IndexSet{0});
    canvas.setFirstSelectedNoteIndex(0);
    canvas.selectNoteIndexes(std::nullopt);
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
}

} // namespace
