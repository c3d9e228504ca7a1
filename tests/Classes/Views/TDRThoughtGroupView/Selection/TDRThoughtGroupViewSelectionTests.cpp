/*
 * Checks what a canvas does when its selection is set by indexes, by the select-all, deselect-all
 * and inverse commands, or by the menu actions behind them. A test usually gives a canvas a data
 * source, attaches a NotificationRecorder and then compares the selected set, the first selected
 * index and the number of posts after a request. The recorder has to be in place before the
 * request it is to count; the selection before the change comes back in the post's OldSelection
 * entry. Later tests follow the side effects of a request: redrawing, the selected font, the
 * delegate's call, beeps and the keyboard focus.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Platform/NSRange.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"
#include "Platform/FontManager.h"
#include "support/BeepCounter.h"

#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

using RecordingCanvas = PaintRecordingCanvas;

// A canvas over six notes, so valid indexes run from 0 to 5.
class SelectionTest : public testing::Test {
protected:
    SelectionTest() { canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(6))); }

    // Posts count from 0 in order of arrival, so post must be below changes.count(); the tests
    // assert that count before they read.
    IndexSet oldSelection(int post) const
    {
        return changes.userInfos.at(size_t(post)).value(QStringLiteral("OldSelection")).value<IndexSet>();
    }

    View canvas;
    // Declared after canvas because it is built from it. It already listens when the constructor
    // body sets the data source, so the first test's count of 1 also shows that setting the source
    // posts nothing.
    NotificationRecorder changes{View::selectionDidChangeNotification, canvas};
};

// Three requests make two posts: the repeated {2, 5} in the middle is silent, so the clearing is
// post 1 and carries {2, 5} as its old selection.
TEST_F(SelectionTest, AChangeIsAnnouncedWithThePreviousSelection)
{
    canvas.selectNoteIndexes(IndexSet{2, 5});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{2, 5}));
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(oldSelection(0), IndexSet());

    canvas.selectNoteIndexes(IndexSet{2, 5});
    EXPECT_EQ(changes.count(), 1);

    // No value at all means "select nothing"; the first selected index then reads -1, not
    // NSNotFound.
    canvas.selectNoteIndexes(std::nullopt);
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(oldSelection(1), (IndexSet{2, 5}));
}

// The first note is the anchor of the selection and need not be its lowest index. The fourth
// sequence shows that an empty request clears even when extending: {3} extended by nothing ends as
// the empty set with -1, not as {3}.
TEST_F(SelectionTest, TheFirstSelectedNoteStaysWhileTheSelectionGrowsAroundIt)
{
    // One request with its extend flag, then the selection and the first index expected right
    // after it.
    struct Step {
        IndexSet request;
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
        // The first note depends on the selection before the request, so nothing may carry over
        // from the sequence before.
        canvas.selectNoteIndexes(std::nullopt);
        for (const Step& step : sequence) {
            canvas.selectNoteIndexes(step.request, step.extend);
            EXPECT_EQ(canvas.selectedNoteIndexes(), step.selection);
            EXPECT_EQ(canvas.firstSelectedNoteIndex(), step.first);
        }
    }
}

// One index without a note rejects the whole request instead of being trimmed off: {4, 6} does not
// select 4. The range ending at NSNotFound - 1 stops just short of the "none" value and is
// therefore ignored like the others, where one index more would clear the selection.
TEST_F(SelectionTest, RequestsBeyondTheBoardAreIgnored)
{
    canvas.selectNoteIndexes(IndexSet{1});
    // Taken after the valid selection, so that the comparison behind the loop shows the rejected
    // requests to be silent as well.
    const int posted = changes.count();
    // 6 is one past the last note: it names no note, so the request goes the way of any other
    // naming a note that does not exist.
    const std::vector<std::pair<IndexSet, bool>> requests = {
        {IndexSet{2, 7}, false},
        {IndexSet{4, 6}, false},
        {IndexSet{6}, true},
        {IndexSet::fromRange(0, NSNotFound - 1), false},
    };
    for (const auto& [request, extend] : requests) {
        canvas.selectNoteIndexes(request, extend);
        EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{1}) << testing::PrintToString(request);
        EXPECT_EQ(canvas.firstSelectedNoteIndex(), 1);
    }
    EXPECT_EQ(changes.count(), posted);

    // A rejected request leaves nothing behind that would block the next valid one.
    canvas.selectNoteIndexes(IndexSet{4, 5});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{4, 5}));
}

// NSNotFound anywhere in a request stands for "none" and outweighs the rest: neither the valid
// index 3 beside it nor the extend flag keeps anything selected.
TEST_F(SelectionTest, NoneClearsTheSelectionAlsoWhenExtending)
{
    for (const bool extend : {false, true}) {
        canvas.selectNoteIndexes(IndexSet{1, 2});
        canvas.selectNoteIndexes(IndexSet{3, NSNotFound}, extend);
        EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty()) << extend;
        EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
        EXPECT_EQ(oldSelection(changes.count() - 1), (IndexSet{1, 2}));
    }
    // The whole range up to "none" holds it too.
    canvas.selectNoteIndexes(IndexSet{0});
    // Ranges include both ends, as fromRange(0, 5) covers six notes elsewhere in these tests, so
    // this one contains NSNotFound itself.
    canvas.selectNoteIndexes(IndexSet::fromRange(0, NSNotFound));
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
}

// While the marquee flag is set, the selected set follows each request at once but no post goes
// out, so observers cannot rely on the notification during a drag.
TEST_F(SelectionTest, AMarqueeDragChangesTheSelectionWithoutAnnouncingIt)
{
    canvas.setIsInMacOSMarqueeSelection(true);
    canvas.selectNoteIndexes(IndexSet{0, 1});
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{0, 1}));
    EXPECT_EQ(changes.count(), 0);
}

// Index 0 exists on this board, so it is the preview flag alone that turns the request away,
// without a post.
TEST(ThoughtGroupViewSelection, AStaticPreviewKeepsItsSelection)
{
    View preview;
    preview.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(2)));
    preview.setIsStaticPreview(true);
    NotificationRecorder changes(View::selectionDidChangeNotification, preview);
    preview.selectNoteIndexes(IndexSet{0});
    EXPECT_TRUE(preview.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

// There is no data source here. The setters plant a selection directly, and clearing has to work
// although no note count is available to check against.
TEST(ThoughtGroupViewSelection, ClearingOnABoardWithoutNotesWorks)
{
    View canvas;
    canvas.setSelectedNoteIndexes(IndexSet{0});
    canvas.setFirstSelectedNoteIndex(0);
    canvas.selectNoteIndexes(std::nullopt);
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
    EXPECT_EQ(canvas.firstSelectedNoteIndex(), -1);
}

// Separates what depends on a changed set, the post and the redraw, from what happens on each of
// these requests, the font refresh: three requests give one change and three font posts.
TEST(ThoughtGroupViewSelection, AnUnchangedSetNeitherPostsNorRedrawsButRefreshesTheFont)
{
    RecordingCanvas canvas(QRectF(0, 0, 400, 300));
    auto source = std::make_shared<SelectedFontSource>(storeWithNotes(6));
    source->font = QFont(QStringLiteral("DejaVu Sans"), 14);
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    canvas.show();
    // Paint events need an exposed window; without it the empty region checked further down would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    NotificationRecorder changes(View::selectionDidChangeNotification, canvas);
    NotificationRecorder fonts(View::didUpdateSelectedFontNotification, canvas);
    QCoreApplication::processEvents();
    // Showing the window paints by itself. Those events are processed first and the region
    // emptied, so what is recorded from here on comes from the selection.
    canvas.painted = QRegion();

    canvas.selectNoteIndexes(IndexSet{2, 5});
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fonts.count(), 1);
    EXPECT_FALSE(canvas.painted.isEmpty()) << "a change redraws";

    canvas.painted = QRegion();
    // A size other than 14 tells a fresh question to the source from a font remembered since the
    // first request.
    source->font = QFont(QStringLiteral("DejaVu Sans"), 16);
    canvas.selectNoteIndexes(IndexSet{2, 5});
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(canvas.painted.isEmpty());
    EXPECT_EQ(fonts.count(), 2);
    EXPECT_EQ(FontManager::shared().selectedFont(), source->font) << "the font is asked afresh";

    // Extending by what is already there changes nothing either.
    canvas.selectNoteIndexes(IndexSet{5}, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(canvas.painted.isEmpty());
    EXPECT_EQ(fonts.count(), 3);
}

// Observers run inside the post, so they must already find the new first index and the new font.
// The order to keep is selection, font, then announcement.
TEST(ThoughtGroupViewSelection, TheDelegateHearsAChangeWithEverythingInPlace)
{
    View canvas;
    auto source = std::make_shared<SelectedFontSource>(storeWithNotes(4));
    source->font = QFont(QStringLiteral("DejaVu Sans"), 11);
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    // What an observer sees at the moment of the post; reading the same values after the request
    // would not reveal a wrong order.
    std::vector<std::pair<qint64, std::optional<QFont>>> seen;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        View::selectionDidChangeNotification, &canvas,
        [&](const Notification&) {
            seen.emplace_back(canvas.firstSelectedNoteIndex(), FontManager::shared().selectedFont());
        });

    canvas.selectNoteIndexes(IndexSet{1, 3});
    ASSERT_EQ(source->heard.size(), 1u) << "at once, inside the post";
    EXPECT_EQ(source->heard[0].userInfo.value(QStringLiteral("OldSelection")).value<IndexSet>(), IndexSet());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[0].second, source->font) << "the font is handed on before the change is announced";
}

// The three commands from a given selection on a board of six notes.
TEST(ThoughtGroupViewSelection, TheSelectionCommands)
{
    // The selection before and after one command, and how often it beeps.
    struct Case {
        const char* name;
        IndexSet before;
        TDRNoteSelection command;
        IndexSet after;
        int beeps;
    };
    const IndexSet all = IndexSet::fromRange(0, 5);
    // Inverse takes the rest of 0 to 5, so {1, 3} becomes {0, 2, 4, 5}. With nothing selected it
    // beeps and stays empty instead of selecting everything; with everything selected it ends
    // empty without a beep.
    const std::vector<Case> cases = {
        {"select all", IndexSet{2}, TDRNoteSelection::selectAll, all, 0},
        {"deselect all", IndexSet{2, 4}, TDRNoteSelection::deselectAll, IndexSet(), 0},
        {"deselect all, nothing selected", IndexSet(), TDRNoteSelection::deselectAll, IndexSet(), 0},
        {"inverse", IndexSet{1, 3}, TDRNoteSelection::inverse, IndexSet{0, 2, 4, 5}, 0},
        {"inverse, nothing selected", IndexSet(), TDRNoteSelection::inverse, IndexSet(), 1},
        {"inverse, everything selected", all, TDRNoteSelection::inverse, IndexSet(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View canvas;
        canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(6)));
        canvas.selectNoteIndexes(c.before);
        // Attached after the starting selection, so that only the command's own post is counted.
        NotificationRecorder changes(View::selectionDidChangeNotification, canvas);
        BeepCounter beeps;
        canvas.selection().select(c.command);
        EXPECT_EQ(canvas.selectedNoteIndexes(), c.after);
        EXPECT_EQ(beeps.count(), c.beeps);
        // A command that leaves the set as it was posts nothing, which covers the two rows that
        // begin and end empty.
        ASSERT_EQ(changes.count(), c.after == c.before ? 0 : 1);
        if (changes.count() == 1) {
            EXPECT_EQ(changes.userInfos[0].value(QStringLiteral("OldSelection")).value<IndexSet>(), c.before);
        }
    }
}

TEST(ThoughtGroupViewSelection, TheMenuActionsRunTheCommands)
{
    View canvas;
    canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(3)));
    canvas.selectAll();
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet::fromRange(0, 2));
    canvas.selectNoteIndexes(IndexSet{1});
    canvas.inverseSelection();
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{0, 2}));
    canvas.deselectAll();
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty());
}

// Inverse with nothing selected beeps on an ordinary board, but having no notes or being a preview
// is decided before that.
TEST(ThoughtGroupViewSelection, TheCommandsDoNothingWithoutNotesOrOnAPreview)
{
    View empty;
    empty.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(0)));
    View preview;
    preview.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(3)));
    preview.setIsStaticPreview(true);
    for (View* canvas : {&empty, &preview}) {
        NotificationRecorder changes(View::selectionDidChangeNotification, *canvas);
        BeepCounter beeps;
        for (const TDRNoteSelection command :
             {TDRNoteSelection::selectAll, TDRNoteSelection::inverse, TDRNoteSelection::deselectAll})
            canvas->selection().select(command);
        EXPECT_TRUE(canvas->selectedNoteIndexes().isEmpty());
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(beeps.count(), 0) << "no beep, not even for inverse with nothing selected";
    }
}

TEST(ThoughtGroupViewSelection, DeselectAllEndsTheEditFirst)
{
    QWidget window;
    // The window owns the canvas as its child and deletes it at the end of the test.
    auto* canvas = new View(QRectF(0, 0, 300, 200), &window);
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(3)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->selectNoteIndexes(IndexSet{0, 1});
    // Sets up an edit in progress by hand: the edited index, and the editor as a visible, focused
    // child of the canvas.
    canvas->setEditedNoteIndex(0);
    canvas->noteEditor()->setParent(canvas);
    canvas->noteEditor()->show();
    canvas->noteEditor()->setFocus();
    // The window's own focus widget is asked because it is known even when the window is not the
    // active one.
    ASSERT_EQ(window.focusWidget(), canvas->noteEditor());

    // Filled inside the post. Comparing the whole vector later also proves that there was exactly
    // one post, with the focus already back on the canvas.
    std::vector<QWidget*> focusAtPost;
    NotificationCenter::Token token = NotificationCenter::defaultCenter().observe(
        View::selectionDidChangeNotification, canvas,
        [&](const Notification&) { focusAtPost.push_back(window.focusWidget()); });
    canvas->deselectAll();
    EXPECT_TRUE(canvas->selectedNoteIndexes().isEmpty());
    EXPECT_EQ(focusAtPost, std::vector<QWidget*>{canvas}) << "the editor had lost the focus before the change";
}

} // namespace
