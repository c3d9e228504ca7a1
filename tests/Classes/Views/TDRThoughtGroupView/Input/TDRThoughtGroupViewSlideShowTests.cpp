// Zooming to random notes and the slide show.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRRandomNotesManager.h"
#include "Classes/Views/TDRThoughtGroupView/ZoomTestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Manager = View::RandomNotesManager;

// Empties the stack and returns the indexes in the order they were drawn. The loop tests the
// optional and not the number in it, so index 0 doesn't end it early.
std::vector<qint64> drawAll(Manager& manager)
{
    std::vector<qint64> drawn;
    while (const std::optional<qint64> index = manager.indexStack().pop())
        drawn.push_back(*index);
    return drawn;
}

TEST(RandomNotesManager, ARefillHoldsEveryIndexOnceInShuffledOrder)
{
    Manager manager;
    EXPECT_TRUE(manager.isIndexStackEmpty());
    EXPECT_EQ(manager.indexesCountWhenStackWasReset(), 0);

    // The range includes both ends, so this is ten indexes plus 40 and 41, twelve in all. The gap
    // shows that the stack holds the indexes themselves and not positions from 0 to 11.
    const IndexSet indexes = IndexSet::fromRange(0, 9).united(IndexSet{40, 41});
    std::set<std::vector<qint64>> orders;
    for (int pass = 0; pass < 5; ++pass) {
        // 99 is not in the set, so if a refill added to the stack instead of replacing it, 99
        // would turn up among the drawn indexes.
        manager.indexStack().push(99); // a refill drops what was left
        manager.resetStack(indexes);
        EXPECT_EQ(manager.indexesCountWhenStackWasReset(), 12);
        std::vector<qint64> drawn = drawAll(manager);
        EXPECT_TRUE(manager.isIndexStackEmpty());
        // The order is recorded before the sort below destroys it.
        orders.insert(drawn);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 40, 41}));
    }
    // A correct shuffle could fail this only by giving the same order five times; with 12! =
    // 479001600 orders that is practically impossible.
    EXPECT_GT(orders.size(), 1u) << "five passes of 12 in the same order";

    manager.resetStack(IndexSet());
    EXPECT_TRUE(manager.isIndexStackEmpty());
    EXPECT_EQ(manager.indexesCountWhenStackWasReset(), 0);
}

// Notes 200 points wide, far enough apart and from the board's edges that fitting one centres it.
std::vector<QPointF> spreadNotes(int count)
{
    // Four notes to a row, 400 points apart, with rows 300 apart: index 5 lands at (1000, 800).
    std::vector<QPointF> positions;
    for (int i = 0; i < count; ++i)
        positions.emplace_back(600 + 400 * (i % 4), 500 + 300 * (i / 4));
    return positions;
}

// The note the view is centred on; -1 for none.
qint64 noteInTheMiddle(const View& canvas)
{
    // The visible rectangle and the note frames are both in board coordinates, so they compare
    // directly at any scale. If frames overlapped, the lowest index would win; spreadNotes keeps
    // them apart.
    const QPointF centre = canvas.visibleRect().center();
    for (qint64 index = 0; index < qint64(canvas.allNoteRects().size()); ++index) {
        if (canvas.rectOfNoteAtIndex(index).contains(centre))
            return index;
    }
    return -1;
}

TEST(ThoughtGroupViewRandomZoom, EachPassVisitsEveryNoteOnceAndLeavesTheSelection)
{
    ZoomWindow zoom(storeWithNotesAt(spreadNotes(5)));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    canvas.selectNoteIndexes(IndexSet{3});

    for (int pass = 0; pass < 2; ++pass) {
        std::vector<qint64> visited;
        for (int i = 0; i < 5; ++i) {
            // Puts the scale back before each zoom, so that a zoom which left the scale alone
            // could not pass on the previous one's result.
            canvas.setScaleFactor(0.5);
            canvas.zoomToRandom();
            const qint64 note = noteInTheMiddle(canvas);
            const QRectF frame = canvas.rectOfNoteAtIndex(note);
            // The note is fitted into 300 × 200 and the tighter side decides: a note 200 wide
            // gives 1.5 unless it is taller than about 133 points, when the height takes over.
            EXPECT_DOUBLE_EQ(canvas.scaleFactor(), std::min(300.0 / frame.width(), 200.0 / frame.height()));
            visited.push_back(note);
        }
        std::sort(visited.begin(), visited.end());
        // Order is random, so the sorted visits are compared. Five zooms use up the pass exactly,
        // and the second round has to begin with a refill.
        EXPECT_EQ(visited, (std::vector<qint64>{0, 1, 2, 3, 4})) << "pass " << pass;
    }
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{3});
}

TEST(ThoughtGroupViewRandomZoom, AChangedNumberOfNotesRefillsThePass)
{
    ZoomWindow zoom(storeWithNotesAt(spreadNotes(6)));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    canvas.zoomToRandom();
    const std::shared_ptr<Manager>& manager = canvas.randomZoomNotesManager();
    EXPECT_EQ(manager->indexesCountWhenStackWasReset(), 6);
    // Six indexes were loaded and the first zoom drew one. The five left may include 4 and 5,
    // which the shortened board below no longer has.
    EXPECT_EQ(manager->indexStack().count(), 5);

    // Two notes go: the next zoom starts a pass over the four there are.
    DataStore::Notes notes = zoom.board->store()->notes().toVector();
    notes.resize(4);
    zoom.board->store()->setNotes(notes);
    canvas.reloadData();
    std::vector<qint64> visited;
    for (int i = 0; i < 4; ++i) {
        canvas.zoomToRandom();
        visited.push_back(noteInTheMiddle(canvas));
    }
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (std::vector<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(manager->indexesCountWhenStackWasReset(), 4);
}

TEST(ThoughtGroupViewRandomZoom, OneNoteIsAlwaysTheOneAndAnEmptyBoardDoesNothing)
{
    const BeepCounter beeps;
    ZoomWindow zoom(storeWithNotesAt(spreadNotes(1)));
    ASSERT_TRUE(zoom.ready());
    // A pass over one note is used up by each zoom, so the three rounds need a refill every time.
    for (int i = 0; i < 3; ++i) {
        zoom.canvas->setScaleFactor(0.4);
        zoom.canvas->zoomToRandom();
        EXPECT_EQ(noteInTheMiddle(*zoom.canvas), 0);
    }

    ZoomWindow empty(storeWithNotesAt({}));
    ASSERT_TRUE(empty.ready());
    empty.canvas->setScaleFactor(0.4);
    empty.canvas->zoomToRandom();
    EXPECT_EQ(empty.canvas->scaleFactor(), 0.4);
    EXPECT_EQ(beeps.count(), 0);
}

// Keeps the slide show's steps for the test to run when it likes.
struct StepClock {
    struct Step {
        double delay;
        std::function<void()> run;
    };
    // The returned function holds a pointer to this clock, so the clock must stay in place and
    // outlive any canvas that may still schedule a step.
    View::SlideShowScheduler scheduler()
    {
        return [this](double delay, std::function<void()> step) { steps.push_back({delay, std::move(step)}); };
    }
    // Runs the oldest step not yet run.
    void runNext()
    {
        // The step is moved out and next advanced before it runs, because running it may append
        // another step and reallocate the vector. With nothing pending, at() throws.
        Step step = std::move(steps.at(next++));
        step.run();
    }
    // Steps that have run stay in the vector, so the count is the difference: three stored and two
    // run leave one.
    size_t pending() const { return steps.size() - next; }

    std::vector<Step> steps;
    size_t next = 0;
};

struct SlideShowBoard : ZoomWindow {
    explicit SlideShowBoard(int notes) : ZoomWindow(storeWithNotesAt(spreadNotes(notes)))
    {
        // The base class has built the canvas and the clock member exists by the time this body
        // runs, so both can be connected here, before any show starts.
        canvas->setSlideShowScheduler(clock.scheduler());
    }
    StepClock clock;
};

// The one note selected, in the middle of the view.
qint64 currentSlide(const View& canvas)
{
    const IndexSet selected = canvas.selectedNoteIndexes();
    // The count is checked first, since an empty selection has no first index to read. Selection
    // and centring must agree; a note that is merely zoomed to gives -1.
    if (selected.count() != 1 || noteInTheMiddle(canvas) != *selected.first())
        return -1;
    return *selected.first();
}

TEST(ThoughtGroupViewSlideShow, TheFirstSlideComesAtOnceAndEachNextOneThreeSecondsOn)
{
    SlideShowBoard board(4);
    ASSERT_TRUE(board.ready());
    View& canvas = *board.canvas;

    canvas.toggleSlideShow();
    EXPECT_TRUE(canvas.isShowingSlideShow());
    // The first slide is read straight after the toggle, before any step has run, which shows that
    // it doesn't wait for the scheduler.
    std::vector<qint64> shown{currentSlide(canvas)};
    ASSERT_EQ(board.clock.pending(), 1u);
    EXPECT_EQ(board.clock.steps.back().delay, 3.0);
    for (int i = 0; i < 3; ++i) {
        board.clock.runNext();
        shown.push_back(currentSlide(canvas));
        // Each step shows a slide and schedules one successor, so the number pending stays at 1.
        EXPECT_EQ(board.clock.pending(), 1u);
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<qint64>{0, 1, 2, 3})) << "one pass, every note once";
    // The show and the random zoom draw from passes of their own.
    EXPECT_TRUE(canvas.randomZoomNotesManager()->isIndexStackEmpty());
    EXPECT_EQ(canvas.randomZoomNotesManager()->indexesCountWhenStackWasReset(), 0);
}

TEST(ThoughtGroupViewSlideShow, StoppingLeavesTheLastSlideAndThePendingStepDoesNothing)
{
    SlideShowBoard board(3);
    ASSERT_TRUE(board.ready());
    View& canvas = *board.canvas;
    canvas.toggleSlideShow();
    const qint64 slide = currentSlide(canvas);
    const double scale = canvas.scaleFactor();
    // The scheduler offers no way to cancel, so the step already handed over still runs later and
    // must find out for itself that the show has stopped.
    canvas.toggleSlideShow();
    EXPECT_FALSE(canvas.isShowingSlideShow());
    board.clock.runNext();
    EXPECT_EQ(currentSlide(canvas), slide);
    EXPECT_EQ(canvas.scaleFactor(), scale);
    EXPECT_EQ(board.clock.pending(), 0u);
}

TEST(ThoughtGroupViewSlideShow, StartingAgainWhileAStepIsPendingRunsOneChain)
{
    SlideShowBoard board(3);
    ASSERT_TRUE(board.ready());
    View& canvas = *board.canvas;
    canvas.toggleSlideShow();
    canvas.toggleSlideShow();
    canvas.toggleSlideShow();
    // Start, stop, start: each start schedules a step and the stop removes none, which leaves two.
    ASSERT_EQ(board.clock.pending(), 2u);

    // The first chain's step wakes to a show that runs, but it is no longer the chain.
    const qint64 slide = currentSlide(canvas);
    // The oldest step runs first, and it belongs to the show that was stopped. It must neither
    // change the slide nor schedule a successor, so the count drops from 2 to 1.
    board.clock.runNext();
    EXPECT_EQ(currentSlide(canvas), slide);
    EXPECT_EQ(board.clock.pending(), 1u);
    // This step belongs to the running show: it is used up and adds its successor, so the count
    // stays at 1.
    board.clock.runNext();
    EXPECT_NE(currentSlide(canvas), -1);
    EXPECT_EQ(board.clock.pending(), 1u);
}

TEST(ThoughtGroupViewSlideShow, NotesRemovedWhileItRunsAreNeverShown)
{
    SlideShowBoard board(8);
    ASSERT_TRUE(board.ready());
    View& canvas = *board.canvas;
    canvas.toggleSlideShow();

    DataStore::Notes notes = board.board->store()->notes().toVector();
    // The first slide took one of eight indexes, so up to seven from the old pass are still
    // waiting, most of them for notes that are now gone. Six steps over two notes also run through
    // several passes.
    notes.resize(2);
    board.board->store()->setNotes(notes);
    canvas.reloadData();
    for (int i = 0; i < 6; ++i) {
        board.clock.runNext();
        const qint64 slide = currentSlide(canvas);
        EXPECT_TRUE(slide == 0 || slide == 1) << slide;
    }
    // A slide named outright must exist too.
    canvas.selectNoteIndexes(IndexSet{0});
    // Index 5 is out of range with two notes left; the selection made just before must survive.
    canvas.showSlide(5);
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{0});
}

TEST(ThoughtGroupViewSlideShow, AnEmptyBoardNeverStartsIt)
{
    const BeepCounter beeps;
    SlideShowBoard board(0);
    ASSERT_TRUE(board.ready());
    board.canvas->toggleSlideShow();
    EXPECT_FALSE(board.canvas->isShowingSlideShow());
    EXPECT_EQ(board.clock.pending(), 0u);
    EXPECT_EQ(beeps.count(), 0);

    // Left running when the pass yields nothing, the chain stops and the flag stays.
    board.canvas->setIsShowingSlideShow(true);
    EXPECT_TRUE(board.canvas->isShowingSlideShow());
    EXPECT_EQ(board.clock.pending(), 0u);
}

TEST(ThoughtGroupViewSlideShow, AStepForACanvasThatIsGoneDoesNothing)
{
    StepClock clock;
    {
        SlideShowBoard board(2);
        ASSERT_TRUE(board.ready());
        // Replaces the board's own clock with the outer one, which outlives the board and so still
        // holds the step after the canvas is destroyed.
        board.canvas->setSlideShowScheduler(clock.scheduler());
        board.canvas->toggleSlideShow();
    }
    ASSERT_EQ(clock.pending(), 1u);
    // There is nothing left to inspect; the test passes if the step notices that its canvas is
    // gone and returns without touching it.
    clock.runNext();
}

TEST(ThoughtGroupViewSlideShow, OnTheEventLoopTheNextSlideComesAfterThreeSeconds)
{
    ZoomWindow zoom(storeWithNotesAt(spreadNotes(3)));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    QElapsedTimer elapsed;
    // Started before the show, so the time measured also covers showing the first slide. No
    // scheduler is set in this test, so the canvas uses its own timing.
    elapsed.start();
    canvas.toggleSlideShow();
    const qint64 first = currentSlide(canvas);
    ASSERT_NE(first, -1);
    QTest::qWait(2000);
    EXPECT_EQ(currentSlide(canvas), first);
    // Polls for up to ten seconds to allow for a slow machine. The second slide must differ from
    // the first because a pass over three notes doesn't repeat one.
    QTRY_VERIFY_WITH_TIMEOUT(currentSlide(canvas) != first, 10000);
    EXPECT_GE(elapsed.elapsed(), 3000);
    canvas.toggleSlideShow();
}

} // namespace
