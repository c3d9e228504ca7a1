// Measuring the notes out of view after the first frame, and reloads made once for many settings.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteOrders.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/WholeLayoutStop.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Rows of notes of differing lengths, 20 to a row, 220 points apart across and 90 down: the first
// rows lie in an 800 × 600 view, most of the board far below and to the right of it.
std::shared_ptr<DataStore> largeBoard(int count)
{
    std::vector<std::pair<QString, QPointF>> texts;
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("Note %1:").arg(i);
        for (int word = 0; word < i % 13; ++word)
            text += QStringLiteral(" word");
        texts.emplace_back(text, QPointF(20 + 220 * (i % 20), 20 + 90 * (i / 20)));
    }
    return storeWithTexts(texts);
}

// A board canvas inside a shown 800 × 600 scroll view, measuring notes out of view later when asked.
struct ScrolledBoard {
    explicit ScrolledBoard(std::shared_ptr<DataStore> store, bool later,
                           std::shared_ptr<ScriptedBoardSource> scripted = nullptr)
        : source(scripted ? std::move(scripted) : std::make_shared<ScriptedBoardSource>(std::move(store))),
          canvas(new View())
    {
        // Scroll bars that never come and go, so the viewport keeps its size.
        scrollView.setFrameShape(QFrame::NoFrame);
        scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scrollView.resize(800, 600);
        scrollView.setDocumentView(canvas);
        scrollView.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
        source->defaultFont = pinnedFont(12);
        canvas->setMeasuresOffscreenNotesLater(later);
        canvas->setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
        canvas->setDelegate(source);
        canvas->setDataSource(source);
    }
    ~ScrolledBoard()
    {
        canvas->setDataSource(nullptr);
        canvas->setDelegate(nullptr);
    }

    MQDraggableScrollView scrollView;
    std::shared_ptr<ScriptedBoardSource> source;
    View* canvas;
};

} // namespace

// The one rule every part of the settling keeps provisional notes out of an area by: a note whose
// reach meets the area sideways and whose top lies above its bottom may reach into it, whatever
// its estimated height; edges that touch count.
TEST(ThoughtGroupViewDeferredLayout, AProvisionalNoteMayReachAnAreaItMeetsSidewaysFromAbove)
{
    const QRectF area(100, 100, 400, 300);
    const struct {
        const char* what;
        QRectF reach;
        bool mayReach;
    } rows[] = {
        {"inside", QRectF(150, 150, 50, 50), true},
        {"far above, in its columns", QRectF(150, -5000, 50, 10), true},
        {"top on its bottom edge", QRectF(150, 400, 50, 10), true},
        {"below it", QRectF(150, 400.5, 50, 10), false},
        {"left edge on its right edge", QRectF(500, 150, 50, 10), true},
        {"right edge on its left edge", QRectF(50, 150, 50, 10), true},
        {"to its right", QRectF(500.5, 150, 50, 10), false},
        {"to its left, above", QRectF(0, 0, 99.5, 10), false},
        {"spanning it sideways", QRectF(0, 50, 1000, 10), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TDRCanvasBoardLayout::mayReachInto(row.reach, area), row.mayReach) << row.what;
}

TEST(ThoughtGroupViewDeferredLayout, NotesInViewAreExactAtOnceAndTheRestOnceControlReturns)
{
    const std::shared_ptr<DataStore> store = largeBoard(800);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    EXPECT_FALSE(exact.canvas->hasProvisionalLayout());
    ASSERT_TRUE(later.canvas->hasProvisionalLayout());

    const QRectF visible = later.canvas->visibleRect();
    int inView = 0;
    int differing = 0;
    for (qint64 index = 0; index < 800; ++index) {
        // As the canvas's frames draw it (reading the geometry to act on it would settle it).
        const QRectF laidOut = later.canvas->layout().rects()[size_t(index)];
        const QRectF measured = exact.canvas->rectOfNoteAtIndex(index);
        // Positions and widths never wait; heights of notes that can show do not either.
        EXPECT_EQ(laidOut.topLeft(), measured.topLeft()) << index;
        EXPECT_EQ(laidOut.width(), measured.width()) << index;
        if (measured.top() <= visible.bottom() && measured.left() <= visible.right()) {
            ++inView;
            EXPECT_EQ(laidOut, measured) << index;
        } else if (laidOut != measured) {
            ++differing;
        }
    }
    EXPECT_GT(inView, 10);
    EXPECT_GT(differing, 0);

    // The canvas completes its layout by itself while control is back in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !later.canvas->hasProvisionalLayout(); }));
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
}

// A line ends at its notes' edges and its label sits halfway: a note out of view whose lines may
// cross the view is measured with the notes in view, so no line of the first frame moves later.
TEST(ThoughtGroupViewDeferredLayout, NotesOutOfViewWhoseLinesMayCrossTheViewAreExactAtOnce)
{
    const std::shared_ptr<DataStore> store = largeBoard(800);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    // From a note in view to one far below; to a note in view, asked of the far note only; and
    // between a note right of the view and one below it, across the view.
    const std::vector<std::pair<qint64, qint64>> lines{{0, 700}, {790, 2}, {19, 140}};
    for (ScrolledBoard* board : {&exact, &later}) {
        for (const auto& [a, b] : lines)
            board->source->answers[a].connections = IndexSet(b);
        board->canvas->reloadData();
    }
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    const QRectF visible = later.canvas->visibleRect();
    for (const qint64 far : {qint64(700), qint64(790), qint64(19), qint64(140)})
        ASSERT_FALSE(exact.canvas->rectOfNoteAtIndex(far).intersects(visible)) << far;
    for (const auto& [a, b] : lines)
        for (const qint64 index : {a, b})
            EXPECT_EQ(later.canvas->layout().rects()[size_t(index)], exact.canvas->rectOfNoteAtIndex(index)) << index;
    // Clicks in view still need nothing more measured.
    EXPECT_TRUE(later.canvas->layout().isExactIn(visible));
}

// Few missing heights, or the switch off, give an exact layout at once; completing one that is
// exact already changes nothing.
TEST(ThoughtGroupViewDeferredLayout, SmallBoardsAreMeasuredAtOnce)
{
    ScrolledBoard small(largeBoard(int(TDRCanvasBoardLayout::deferredMeasuringThreshold)), true);
    EXPECT_FALSE(small.canvas->hasProvisionalLayout());
    const std::vector<QRectF> rects = small.canvas->allNoteRects().toVector();
    small.canvas->completeLayout();
    EXPECT_EQ(small.canvas->allNoteRects(), rects);
}

TEST(ThoughtGroupViewDeferredLayout, CompletingByHandMeasuresEverythingAndReloadsOnce)
{
    const std::shared_ptr<DataStore> store = largeBoard(500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->hasProvisionalLayout());
    NotificationRecorder reloads(View::didReloadNotification, *later.canvas);
    later.canvas->completeLayout();
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_FALSE(later.canvas->hasProvisionalLayout());
    EXPECT_TRUE(later.canvas->measuresOffscreenNotesLater());
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    // The completion scheduled earlier finds nothing left to do.
    QCoreApplication::processEvents();
    EXPECT_EQ(reloads.count(), 1);
}

TEST(ThoughtGroupViewDeferredLayout, ACanvasThatGoesTakesItsPendingCompletionWithIt)
{
    auto board = std::make_unique<ScrolledBoard>(largeBoard(500), true);
    ASSERT_TRUE(board->canvas->hasProvisionalLayout());
    board.reset();
    EXPECT_NO_FATAL_FAILURE(QCoreApplication::processEvents());
}

// Records, at each paint of the canvas, whether its layout was provisional then, and which laid-out
// notes that meet the visible area differ from an exact layout's.
class PaintWatch : public QObject {
public:
    PaintWatch(View& canvas, const View& exact) : m_canvas(canvas), m_exact(exact) { canvas.installEventFilter(this); }
    ~PaintWatch() override { m_canvas.removeEventFilter(this); }

    std::vector<bool> provisionalAtPaint;
    std::vector<qint64> inexactInView;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_inPaint)
            return false;
        // The canvas paints first; what it drew from is then read as it stood.
        m_inPaint = true;
        watched->event(event);
        m_inPaint = false;
        const TDRCanvasBoardLayout& layout = m_canvas.layout();
        provisionalAtPaint.push_back(layout.hasProvisionalLayout());
        const QRectF visible = m_canvas.visibleRect();
        for (size_t index = 0; index < layout.rects().size(); ++index) {
            if (layout.rects()[index].intersects(visible) && layout.rects()[index] != m_exact.rectOfNoteAtIndex(qint64(index)))
                inexactInView.push_back(qint64(index));
        }
        return true;
    }

private:
    View& m_canvas;
    const View& m_exact;
    bool m_inPaint = false;
};

// A window that opens on a large board paints it before it measures the notes out of view.
TEST(ThoughtGroupViewDeferredLayout, TheFirstFrameComesBeforeTheNotesOutOfViewAreMeasured)
{
    const std::shared_ptr<DataStore> store = largeBoard(800);
    ScrolledBoard exact(store, false);
    // Laid out before it shows, as a window lays its board out.
    auto source = std::make_shared<ScriptedBoardSource>(store);
    source->defaultFont = pinnedFont(12);
    MQDraggableScrollView scrollView;
    scrollView.setFrameShape(QFrame::NoFrame);
    scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollView.resize(800, 600);
    auto* canvas = new View();
    scrollView.setDocumentView(canvas);
    canvas->setMeasuresOffscreenNotesLater(true);
    canvas->setDefaultNoteAttributes(TextAttributes{.font = pinnedFont(12)});
    canvas->setDelegate(source);
    canvas->setDataSource(source);
    ASSERT_TRUE(canvas->layout().hasProvisionalLayout());
    PaintWatch watch(*canvas, *exact.canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas->layout().hasProvisionalLayout(); }));
    ASSERT_FALSE(watch.provisionalAtPaint.empty());
    EXPECT_TRUE(watch.provisionalAtPaint.front()) << "the first frame waited for the notes out of view";
    EXPECT_TRUE(watch.inexactInView.empty()) << watch.inexactInView.front();
    EXPECT_EQ(canvas->allNoteRects(), exact.canvas->allNoteRects());
    canvas->setDataSource(nullptr);
    canvas->setDelegate(nullptr);
}

// The notes out of view are measured a slice at a time: timers and input between slices are
// handled while the board settles. Gathering the texts, measuring them and completing the layout
// take a slice each at least, each in a pass of the event loop of its own.
TEST(ThoughtGroupViewDeferredLayout, TheNotesOutOfViewAreMeasuredInSlicesBetweenOtherEvents)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    // Shapes in view and far out of it: the settled board finds them where the exact one does.
    const IndexSet shapes = IndexSet::fromRanges({{5, 5}, {700, 700}, {1400, 1400}});
    for (ScrolledBoard* board : {&exact, &later}) {
        for (const qint64 shape : shapes)
            board->source->answers[shape] = ScriptedBoardSource::Answers{.isShape = true, .shapeHeight = 150.0};
        board->canvas->reloadData();
    }
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    NotificationRecorder reloads(View::didReloadNotification, *later.canvas);
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (later.canvas->layout().hasProvisionalLayout())
            ++turns;
    });
    ticker.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    EXPECT_GE(turns, 2);
    // One exact layout at the end.
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
    const QRectF board(QPointF(0, 0), exact.canvas->boardFrame().size());
    EXPECT_EQ(exact.canvas->indexesOfBackgroundShapes(board), shapes);
    EXPECT_EQ(later.canvas->indexesOfBackgroundShapes(board), shapes);
}

// Settling changes notes' heights, not which notes a line joins: the lines are filed again at the
// settled rectangles, and found where the exact board has them.
TEST(ThoughtGroupViewDeferredLayout, LinesOutOfViewAreFoundWhereTheSettledBoardHasThem)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    const std::vector<std::pair<qint64, qint64>> lines{{600, 1300}, {1001, 1479}, {400, 420}, {1212, 1232}};
    for (ScrolledBoard* board : {&exact, &later}) {
        for (const auto& [a, b] : lines)
            board->source->answers[a].connections = IndexSet(b);
        board->canvas->reloadData();
    }
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    int found = 0;
    for (const auto& [a, b] : lines) {
        const QRectF around = exact.canvas->rectOfNoteAtIndex(a)
                                  .united(exact.canvas->rectOfNoteAtIndex(b))
                                  .adjusted(-30, -30, 30, 30);
        for (double y = around.top(); y < around.bottom(); y += 4) {
            for (double x = around.left(); x < around.right(); x += 40) {
                const QRectF area(x, y, 40, 4);
                const std::optional<IndexSet> expected = exact.canvas->noteIndexes().notesOfConnectionsNear(area, 0);
                ASSERT_EQ(later.canvas->noteIndexes().notesOfConnectionsNear(area, 0), expected) << a << " " << x << ", " << y;
                found += expected && !expected->isEmpty();
            }
        }
    }
    EXPECT_GT(found, 0);
}

// What reads the geometry to act on it reads it exact, the notes out of view measured first.
TEST(ThoughtGroupViewDeferredLayout, ReadingTheGeometrySettlesAProvisionalLayout)
{
    const std::shared_ptr<DataStore> store = largeBoard(800);
    ScrolledBoard exact(store, false);
    const qint64 far = 799;
    const QRectF farRect = exact.canvas->rectOfNoteAtIndex(far);
    const std::vector<std::pair<const char*, std::function<void(View&)>>> readers = {
        {"a note's rectangle", [&](View& canvas) { EXPECT_EQ(canvas.rectOfNoteAtIndex(far), farRect); }},
        {"every rectangle", [&](View& canvas) { EXPECT_EQ(canvas.allNoteRects(), exact.canvas->allNoteRects()); }},
        {"hit-testing",
         [&](View& canvas) {
             // A point inside the note by one of its heights only.
             const QRectF provisional = canvas.layout().rects()[size_t(far)];
             const double y = std::min(provisional.bottom(), farRect.bottom()) + 1;
             const QRectF point(farRect.left() + 1, y, 1, 1);
             const auto all = TDRThoughtGroupViewConstants::NoteType::all;
             EXPECT_EQ(canvas.indexesOfItems(point, all), exact.canvas->indexesOfItems(point, all));
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        ScrolledBoard later(store, true);
        ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
        ASSERT_NE(later.canvas->layout().rects()[size_t(far)], farRect) << "a provisional height";
        read(*later.canvas);
        EXPECT_FALSE(later.canvas->layout().hasProvisionalLayout());
    }
}

// Read while it settles (its texts gathered in part, or measured in part by the threads), the board
// is completed from what the settling has and laid out as the exact board is.
TEST(ThoughtGroupViewDeferredLayout, ReadingTheGeometryWhileTheBoardSettlesCompletesIt)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    const std::vector<std::pair<qint64, qint64>> lines{{600, 1300}, {1001, 1479}};
    for (const auto& [a, b] : lines)
        exact.source->answers[a].connections = IndexSet(b);
    exact.canvas->reloadData();
    int readWhileSettling = 0;
    // Read after every number of turns the settling takes: in each of its steps (gathering, measuring, completing the
    // rectangles, filing them).
    for (int turns = 1; turns <= 64; ++turns) {
        SCOPED_TRACE(turns);
        ScrolledBoard later(store, true);
        for (const auto& [a, b] : lines)
            later.source->answers[a].connections = IndexSet(b);
        later.canvas->reloadData();
        for (int turn = 0; turn < turns; ++turn)
            QCoreApplication::processEvents();
        if (!later.canvas->layout().hasProvisionalLayout())
            break; // settled by itself: nothing later to read it in
        ++readWhileSettling;
        EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
        EXPECT_FALSE(later.canvas->layout().hasProvisionalLayout());
        EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
        const QRectF between = exact.canvas->rectOfNoteAtIndex(1001).united(exact.canvas->rectOfNoteAtIndex(1479));
        EXPECT_EQ(later.canvas->noteIndexes().notesOfConnectionsNear(between, 0),
                  exact.canvas->noteIndexes().notesOfConnectionsNear(between, 0));
        // Settled: the event loop lays out nothing more.
        NotificationRecorder reloads(View::didReloadNotification, *later.canvas);
        QTest::qWait(50);
        EXPECT_EQ(reloads.count(), 0);
    }
    EXPECT_GE(readWhileSettling, 2) << "gathering and measuring take a turn each at least";
}

// Asked whether an edited note may move sideways, the coordinator reads the stacks, and so the
// geometry; laying the edited note out while the board settles reads the layout as it stands
// rather than settling it again under the settling (which never ended, or dropped the settling
// from under itself).
class StackReadingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    bool shouldEditNoteAtIndex(View&, qint64) override { return true; }
    bool autoSizingCanChangeHorizontalPositionOfNoteAtIndex(View& view, qint64 index) override
    {
        (void)view.rectOfNoteAtIndex(view.numberOfNotes() - 1);
        return ScriptedBoardSource::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(view, index);
    }
};

TEST(ThoughtGroupViewDeferredLayout, ANoteEditedWhileTheBoardSettlesLeavesItToSettle)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    for (const bool readAtOnce : {false, true}) {
        SCOPED_TRACE(readAtOnce ? "the geometry read during the edit" : "settled during the edit");
        ScrolledBoard later(store, true, std::make_shared<StackReadingSource>(store));
        ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
        // A note in view: starting its edit leaves the board settling.
        later.canvas->editNote(1, nullptr, true, false);
        ASSERT_EQ(later.canvas->editedNoteIndex(), 1);
        ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
        if (readAtOnce)
            (void)later.canvas->allNoteRects();
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
        EXPECT_FALSE(later.canvas->layout().hasProvisionalLayout());
        later.canvas->endEditingByTakingFocus();
        EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    }
}

// What reads only an area or a few notes while the board settles (the selection's redraw, a stack's
// search along an edge, an order along a direction, scrolling to a note) answers as on the settled
// board with only the notes that may reach what it reads laid out exactly, the rest left to the
// settling, which ends with the settled board.
TEST(ThoughtGroupViewDeferredLayout, ReadingAnAreaOrAFewNotesLeavesTheRestOfTheBoardToSettle)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    using Direction = View::TextDirection;
    const qint64 far = 1210;
    const QRectF farRect = exact.canvas->rectOfNoteAtIndex(far);
    const std::vector<std::pair<const char*, std::function<void(View&)>>> readers = {
        {"a note selected, then every note",
         [](View& canvas) {
             canvas.selectNoteIndexes(IndexSet(3), false);
             canvas.selectNoteIndexes(canvas.allNoteIndexes(), false);
             EXPECT_EQ(canvas.selectedNoteIndexes(), canvas.allNoteIndexes());
         }},
        {"the notes reaching a stretch of an edge far down",
         [&](View& canvas) {
             const double x = farRect.left();
             EXPECT_EQ(canvas.indexesOfNotesReachingX(x, farRect.top() - 200, farRect.bottom() + 200),
                       exact.canvas->indexesOfNotesReachingX(x, farRect.top() - 200, farRect.bottom() + 200));
             // Exact now, a note found there is read on its own.
             EXPECT_EQ(canvas.rectOfNoteAtIndex(far), farRect);
         }},
        {"the board's order to the right, up and down",
         [&](View& canvas) {
             for (const Direction direction : {Direction::right, Direction::top, Direction::bottom}) {
                 EXPECT_EQ(canvas.indexArray(canvas.allNoteIndexes(), direction),
                           exact.canvas->indexArray(exact.canvas->allNoteIndexes(), direction));
                 EXPECT_EQ(canvas.noteOrders().furthestNoteIndex(direction, canvas.allNoteIndexes()),
                           exact.canvas->noteOrders().furthestNoteIndex(direction, exact.canvas->allNoteIndexes()));
             }
         }},
        {"a note far down scrolled to",
         [&](View& canvas) {
             canvas.scrollNoteAtIndexToVisibleIfNeeded(far);
             exact.canvas->scrollNoteAtIndexToVisibleIfNeeded(far);
             EXPECT_EQ(canvas.visibleRect(), exact.canvas->visibleRect());
             exact.scrollView.scrollRectToVisible(QRectF(0, 0, 1, 1));
         }},
    };
    for (const auto& [name, read] : readers) {
        SCOPED_TRACE(name);
        ScrolledBoard later(store, true);
        ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
        const std::uint64_t layouts = later.canvas->layout().wholeLayoutCount();
        read(*later.canvas);
        EXPECT_TRUE(later.canvas->layout().hasProvisionalLayout());
        EXPECT_EQ(later.canvas->layout().wholeLayoutCount(), layouts);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
        EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
        EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
    }
}

// Ordered to the left, notes level with each other are told apart by their bottoms: those are read
// exact, and the order is the settled board's.
TEST(ThoughtGroupViewDeferredLayout, AnOrderThatComparesBottomsReadsThemExact)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    EXPECT_EQ(later.canvas->indexArray(later.canvas->allNoteIndexes(), View::TextDirection::left),
              exact.canvas->indexArray(exact.canvas->allNoteIndexes(), View::TextDirection::left));
    EXPECT_EQ(later.canvas->noteOrders().furthestNoteIndex(View::TextDirection::left, later.canvas->allNoteIndexes()),
              exact.canvas->noteOrders().furthestNoteIndex(View::TextDirection::left, exact.canvas->allNoteIndexes()));
}

// Scrolled to notes not measured yet, the canvas measures them before it paints them.
TEST(ThoughtGroupViewDeferredLayout, NotesScrolledIntoViewAreExactWhenPainted)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    PaintWatch watch(*later.canvas, *exact.canvas);
    // Half-way down the board, where no note is measured yet.
    const QRectF target = exact.canvas->rectOfNoteAtIndex(750);
    later.scrollView.scrollRectToVisible(target);
    ASSERT_GT(later.canvas->visibleRect().top(), 1000);
    later.canvas->repaint();
    ASSERT_FALSE(watch.provisionalAtPaint.empty());
    EXPECT_TRUE(watch.inexactInView.empty()) << watch.inexactInView.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
}

// Scrolled to a few notes not measured yet while the rest settle, the canvas lays out those notes
// exactly and goes on settling the others: the board is not laid out again for each scroll.
TEST(ThoughtGroupViewDeferredLayout, AFewNotesScrolledIntoViewAreLaidOutWithoutTheBoard)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    PaintWatch watch(*later.canvas, *exact.canvas);
    const std::uint64_t layouts = later.canvas->layout().wholeLayoutCount();
    // The far right of the first rows, then a little way down the first columns, once the
    // settling is under way.
    for (const qint64 index : {qint64(16), qint64(400)}) {
        SCOPED_TRACE(index);
        later.scrollView.scrollRectToVisible(exact.canvas->rectOfNoteAtIndex(index));
        watch.provisionalAtPaint.clear();
        later.canvas->repaint();
        ASSERT_FALSE(watch.provisionalAtPaint.empty());
        EXPECT_TRUE(watch.inexactInView.empty()) << watch.inexactInView.front();
        EXPECT_TRUE(later.canvas->layout().hasProvisionalLayout());
        EXPECT_EQ(later.canvas->layout().wholeLayoutCount(), layouts) << "only the notes that came into view";
        QTest::qWait(5);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    EXPECT_EQ(later.canvas->layout().wholeLayoutCount(), layouts + 1) << "the settling went on and completed once";
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
}

// Before the first frame, a note out of view is estimated from its plain text: only the notes
// that may show have their display strings made.
TEST(ThoughtGroupViewDeferredLayout, OnlyTheNotesThatMayShowHaveTheirDisplayStringsMadeForTheFirstFrame)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    // Four columns of seven notes reach the 800 × 600 view.
    EXPECT_GT(later.source->attributedStringRequests, 0);
    EXPECT_LT(later.source->attributedStringRequests, 100);
    EXPECT_GE(exact.source->attributedStringRequests, 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    // Laid out again once its texts are known, the board stays settled: their heights are found.
    later.canvas->reloadData();
    EXPECT_FALSE(later.canvas->layout().hasProvisionalLayout());
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
}

// A viewport that grows over notes kept out of view lays nothing out as it resizes; the notes it
// shows are exact when painted.
TEST(ThoughtGroupViewDeferredLayout, NotesAGrownViewportShowsAreExactWhenPainted)
{
    const std::shared_ptr<DataStore> store = largeBoard(1500);
    ScrolledBoard exact(store, false);
    ScrolledBoard later(store, true);
    ASSERT_TRUE(later.canvas->layout().hasProvisionalLayout());
    const std::uint64_t layouts = later.canvas->layout().wholeLayoutCount();
    later.scrollView.resize(800, 2400);
    EXPECT_EQ(later.canvas->layout().wholeLayoutCount(), layouts);
    EXPECT_GE(later.canvas->height(), later.scrollView.viewport()->height());
    PaintWatch watch(*later.canvas, *exact.canvas);
    later.canvas->repaint();
    ASSERT_FALSE(watch.provisionalAtPaint.empty());
    EXPECT_TRUE(watch.inexactInView.empty()) << watch.inexactInView.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.canvas->layout().hasProvisionalLayout(); }));
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
}

TEST(ThoughtGroupViewReloadBatch, ReloadsAskedForInABatchAreMadeOnceAtItsEnd)
{
    BoardCanvas board(storeWithNotes(3));
    View& canvas = board.canvas;
    NotificationRecorder reloads(View::didReloadNotification, canvas);
    const double height = canvas.rectOfNoteAtIndex(0).height();
    {
        const View::ReloadBatch outer(canvas);
        {
            const View::ReloadBatch inner(canvas);
            canvas.setTextNotePadding(QSizeF(8, 10));
            canvas.setUsesRightToLeftTextDirection(true);
            canvas.reloadData();
        }
        // Still inside the outer batch: the layout is the one before it.
        EXPECT_EQ(reloads.count(), 0);
        EXPECT_EQ(canvas.rectOfNoteAtIndex(0).height(), height);
    }
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(canvas.rectOfNoteAtIndex(0).height(), height + 12.0);

    // A batch nobody asked to reload in leaves the layout alone.
    { const View::ReloadBatch idle(canvas); }
    EXPECT_EQ(reloads.count(), 1);
}

TEST(ThoughtGroupViewReloadBatch, TheCanvasMayGoWhileABatchIsOpen)
{
    auto canvas = std::make_unique<View>();
    const View::ReloadBatch batch(*canvas);
    canvas->reloadData();
    canvas.reset();
}

// The program's end does not wait for a large board's first layout: within a stop's scope the
// layout asks it every few thousand notes and, told to, lays out nothing; a stop that never says
// so, or none, changes nothing.
TEST(ThoughtGroupViewDeferredLayout, ALayoutStopCutsALargeBoardsLayoutShort)
{
    const std::shared_ptr<DataStore> store = largeBoard(12000);
    ScrolledBoard plain(store, true);
    ScrolledBoard asked(store, true);
    {
        int questions = 0;
        const WholeLayoutStop stop([&questions] {
            ++questions;
            return false;
        });
        asked.canvas->reloadData();
        EXPECT_GE(questions, 3);
        EXPECT_FALSE(stop.cutShort());
        EXPECT_EQ(asked.canvas->layout().rects(), plain.canvas->layout().rects());
    }
    for (const int answersBeforeStop : {0, 1, 2}) {
        SCOPED_TRACE(answersBeforeStop);
        int answered = 0;
        const WholeLayoutStop stop([&answered, answersBeforeStop] { return answered++ >= answersBeforeStop; });
        asked.canvas->reloadData();
        EXPECT_TRUE(stop.cutShort());
        EXPECT_TRUE(asked.canvas->layout().rects().empty());
    }
    // A board of a few thousand notes is never cut short.
    {
        ScrolledBoard small(largeBoard(4000), true);
        int questions = 0;
        const WholeLayoutStop stop([&questions] { return ++questions > 0; });
        small.canvas->reloadData();
        EXPECT_EQ(questions, 0);
        EXPECT_FALSE(stop.cutShort());
        EXPECT_EQ(small.canvas->layout().rects().size(), size_t(4000));
    }
    // Out of the scope the next layout is whole again.
    asked.canvas->reloadData();
    EXPECT_EQ(asked.canvas->layout().rects(), plain.canvas->layout().rects());
    EXPECT_FALSE(asked.canvas->layout().rects().empty());
}
