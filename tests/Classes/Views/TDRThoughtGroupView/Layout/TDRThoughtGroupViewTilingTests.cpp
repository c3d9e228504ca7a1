/*
 * Checks how the canvas turns a board's notes into cached rectangles and a frame, and which calls
 * redo that work. Tests put a View over a ScriptedBoardSource backed by a store, change the store
 * or the scripted answers, then call reloadData for a whole layout, or reloadNote and
 * reloadNotesAt for chosen notes. Counting didReloadNotification tells the two paths apart: a
 * whole layout posts it, while re-laying notes that are already laid out does not. On an ordinary
 * canvas the expected sizes rest on a margin of 230 points right of and below the notes, with the
 * visible area as the least size.
 */
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/TextMeasurement.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Answers = ScriptedBoardSource::Answers;

// A scroll view on screen whose viewport is exactly the size given: no frame, no scroll bars.
void makeViewportExactly(MQDraggableScrollView& scrollView, QSize size)
{
    // A frame or a scroll bar would take pixels from the viewport, so they go before the resize;
    // an outer size of 800 × 600 then leaves a viewport of 800 × 600.
    scrollView.setFrameShape(QFrame::NoFrame);
    scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView.resize(size);
    scrollView.show();
    // Qt holds back the resize event of a hidden widget until it is shown, hence the wait.
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
}

// Records what it is asked to repaint and whether tiling was under way when it was resized.
class RecordingCanvas : public PaintRecordingCanvas {
public:
    using PaintRecordingCanvas::PaintRecordingCanvas;
    // One entry for each resize event, oldest first.
    std::vector<bool> tilingAtResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Read before the base class handles the event, so the entry is the state in which the
        // resize reached the canvas.
        tilingAtResize.push_back(isTiling());
        View::resizeEvent(event);
    }
};

} // namespace

TEST(ThoughtGroupViewTiling, TheFrameHoldsTheVisibleAreaAndEveryNoteWithItsMargin)
{
    MQDraggableScrollView scrollView;
    makeViewportExactly(scrollView, QSize(800, 600));
    // The starting 10 × 10 is far from the sizes expected below, so a match shows that the frame
    // came from the viewport and the notes.
    auto* canvas = new View(QRectF(0, 0, 10, 10));
    scrollView.setDocumentView(canvas);
    ASSERT_EQ(scrollView.viewport()->size(), QSize(800, 600));

    auto store = storeWithShapes({QRectF(100, 50, 200, 40)});
    auto source = std::make_shared<ScriptedBoardSource>(store);
    // Listening starts before setDataSource, because setting the source lays the board out by
    // itself and that layout is counted too.
    NotificationRecorder reloaded(View::didReloadNotification, *canvas);
    canvas->setDataSource(source);
    EXPECT_EQ(canvas->allNoteRects(), (std::vector<QRectF>{QRectF(100, 50, 200, 40)}));
    // The note ends at (300, 90); 230 more on each axis is still below 800 × 600, so the visible
    // area decides.
    EXPECT_EQ(canvas->boardFrame(), QRectF(0, 0, 800, 600)) << "530 × 320 fits the visible area";
    EXPECT_EQ(reloaded.count(), 1);

    // The note now ends at (1100, 740), and the margin takes the frame to 1330 × 970, past the
    // visible area on both axes.
    store->noteAt(0)->setPosition(QPointF(900, 700));
    canvas->reloadData();
    EXPECT_EQ(canvas->boardFrame().size(), QSizeF(1330, 970));
    EXPECT_EQ(canvas->size(), QSize(1330, 970));

    // Sizes round to whole points, halves away from zero.
    store->noteAt(0)->setWidth(200.5);
    // The width comes to 900 + 200.5 + 230 = 1330.5. Cutting off the fraction or rounding halves
    // to even would both give 1330.
    canvas->reloadData();
    EXPECT_EQ(canvas->boardFrame().size(), QSizeF(1331, 970));

    // An empty board is the visible area.
    store->setNotes({});
    canvas->reloadData();
    EXPECT_TRUE(canvas->allNoteRects().empty());
    EXPECT_EQ(canvas->boardFrame().size(), QSizeF(800, 600));
    // Three calls of reloadData and the one layout made by setDataSource.
    EXPECT_EQ(reloaded.count(), 3 + 1);
}

TEST(ThoughtGroupViewTiling, AScaledBoardMeasuresTheVisibleAreaInBoardPoints)
{
    MQDraggableScrollView scrollView;
    makeViewportExactly(scrollView, QSize(801, 600));
    auto* canvas = new View(QRectF(0, 0, 10, 10));
    scrollView.setDocumentView(canvas);
    canvas->setDataSource(std::make_shared<ScriptedBoardSource>(std::make_shared<DataStore>()));
    // No reloadData follows: setting the scale has to refit the frame by itself. With no notes
    // only the visible area counts, so 801 / 0.5 = 1602 and 600 / 0.5 = 1200.
    canvas->setScaleFactor(0.5);
    EXPECT_EQ(canvas->boardFrame().size(), QSizeF(1602, 1200));
    canvas->setScaleFactor(0.3);
    EXPECT_EQ(canvas->boardFrame().size(), QSizeF(2670, 2000)) << "801 / 0.3 = 2670.000…01, rounded down";
}

TEST(ThoughtGroupViewTiling, PrintingEndsAtTheNotesAndPreviewsKeepTheirFrame)
{
    auto store = storeWithShapes({QRectF(900, 700, 200, 40)});
    // Printing leaves out the margin: 900 + 200 = 1100 and 700 + 40 = 740, where an ordinary
    // canvas would come to 1330 × 970.
    View printing(QRectF(0, 0, 800, 600));
    printing.setIsForPrinting(true);
    printing.setDataSource(std::make_shared<ScriptedBoardSource>(store));
    EXPECT_EQ(printing.boardFrame().size(), QSizeF(1100, 740));

    // For a static preview the two results of a layout part ways: the rectangles are cached even
    // when they lie outside the frame, while the frame stays as constructed. A whole layout, a
    // direct increaseFrame and the re-laying of one note are each tried against it.
    View preview(QRectF(0, 0, 300, 200));
    preview.setIsStaticPreview(true);
    preview.setDataSource(std::make_shared<ScriptedBoardSource>(store));
    EXPECT_EQ(preview.allNoteRects(), (std::vector<QRectF>{QRectF(900, 700, 200, 40)})) << "the cache is rebuilt";
    EXPECT_EQ(preview.boardFrame(), QRectF(0, 0, 300, 200));
    preview.layout().increaseFrame(QRectF(5000, 5000, 10, 10));
    EXPECT_EQ(preview.boardFrame(), QRectF(0, 0, 300, 200));
    preview.reloadNote(0, QPointF(4000, 4000), 300);
    EXPECT_EQ(preview.boardFrame(), QRectF(0, 0, 300, 200));
}

TEST(ThoughtGroupViewTiling, WithoutADataSourceTheFrameIsTheVisibleArea)
{
    View canvas(QRectF(0, 0, 640, 480));
    // The planted rectangle stands for an earlier layout, which a reload without a source must
    // forget. The query further down covers it, so a leftover entry in the index would be found.
    canvas.setAllNoteRects({QRectF(1, 1, 1, 1)});
    canvas.reloadData();
    EXPECT_TRUE(canvas.allNoteRects().empty());
    EXPECT_EQ(canvas.boardFrame(), QRectF(0, 0, 640, 480));
    EXPECT_TRUE(canvas.indexesOfItems(QRectF(0, 0, 10, 10), View::NoteType::all).isEmpty());
}

TEST(ThoughtGroupViewTiling, AStaleIndexDropsTheWholeSelection)
{
    auto store = storeWithNotes(5);
    View canvas;
    canvas.setDataSource(std::make_shared<ScriptedBoardSource>(store));
    NotificationRecorder changed(View::selectionDidChangeNotification, canvas);
    canvas.setSelectedNoteIndexes(IndexSet{1, 3});
    canvas.reloadData();
    EXPECT_EQ(canvas.selectedNoteIndexes(), (IndexSet{1, 3})) << "all still there";
    // Five notes have the indexes 0 to 4, so 5 is the first one past the end.
    canvas.setSelectedNoteIndexes(IndexSet{2, 5});
    canvas.reloadData();
    EXPECT_TRUE(canvas.selectedNoteIndexes().isEmpty()) << "5 is gone on a board of 5, and 2 goes with it";
    // The recorder was listening during both setSelectedNoteIndexes calls, so a count of one means
    // that setting the selection from code posts nothing and dropping it posts once.
    EXPECT_EQ(changed.count(), 1);
}

TEST(ThoughtGroupViewTiling, TilingIsRaisedWhileTheFrameChanges)
{
    MQDraggableScrollView scrollView;
    makeViewportExactly(scrollView, QSize(300, 200));
    auto* canvas = new RecordingCanvas(QRectF(0, 0, 10, 10));
    scrollView.setDocumentView(canvas);
    // Joining the scroll view may already have resized the canvas; only the resizes made by the
    // layout below are to be judged.
    canvas->tilingAtResize.clear();
    canvas->setDataSource(std::make_shared<ScriptedBoardSource>(storeWithShapes({QRectF(900, 700, 200, 40)})));
    // Without a recorded resize the loop below would pass without checking anything.
    ASSERT_FALSE(canvas->tilingAtResize.empty());
    for (const bool tiling : canvas->tilingAtResize)
        EXPECT_TRUE(tiling);
    EXPECT_FALSE(canvas->isTiling());
}

TEST(ThoughtGroupViewTiling, TheClipViewIsToldOfAScaledReload)
{
    MQDraggableScrollView scrollView;
    auto* clipView = new HXAutoLayoutFixedClipView();
    // The clip view goes in before the canvas, so the canvas is under it from its first layout.
    scrollView.setViewport(clipView);
    auto* canvas = new View(QRectF(0, 0, 10, 10));
    scrollView.setDocumentView(canvas);
    auto store = storeWithShapes({QRectF(10, 10, 20, 20)});
    canvas->setDataSource(std::make_shared<ScriptedBoardSource>(store));
    canvas->reloadData();
    EXPECT_FALSE(clipView->ignoresNextDocumentViewFrameChange()) << "at scale 1 nothing is armed";
    canvas->setScaleFactor(2.0);
    // Cleared after the change of scale, so that the next answer comes from reloadData alone.
    clipView->resetIgnoreNextDocViewFrameChange();
    canvas->reloadData();
    EXPECT_TRUE(clipView->ignoresNextDocumentViewFrameChange()) << "a scaled board with notes";
    clipView->resetIgnoreNextDocViewFrameChange();
    store->setNotes({});
    canvas->reloadData();
    EXPECT_FALSE(clipView->ignoresNextDocumentViewFrameChange()) << "no notes: cleared";
}

TEST(ThoughtGroupViewTiling, TextNotesAreMeasuredOnceAndKnownAgain)
{
    // Enough notes for the measuring to be shared out among threads.
    std::vector<std::pair<QString, QPointF>> texts;
    // The number in each text makes it unique, and one to three repeats make the lengths differ,
    // so no two of these notes can share a measurement. They stand 50 to a row: note 57 is at (90,
    // 120).
    for (int i = 0; i < 700; ++i)
        texts.push_back({QStringLiteral("Note %1: the quick brown fox jumps over the lazy dog").arg(i).repeated(1 + i % 3),
                         QPointF(20 + 10 * (i % 50), 20 + 100 * (i / 50))});
    // Empty notes: one text ("H") measured for both.
    texts.push_back({QString(), QPointF(5, 5)});
    texts.push_back({QString(), QPointF(900, 5)});
    BoardCanvas b(storeWithTexts(texts));
    const std::vector<QRectF> rects = b.canvas.allNoteRects().toVector();
    ASSERT_EQ(rects.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Every height from the shared-out measuring is compared with one worked out singly, and
        // exactly, with no tolerance. The text is measured at 184, which is 16 less than the width
        // of 200 used below, and gets 8 added; an empty note takes its height from heightForNote.
        const AttributedString text = b.source->attributedStringValueForNoteAtIndex(b.canvas, qint64(i));
        const double expected = text.isEmpty() ? b.canvas.heightForNote(b.canvas.attributesForNote(qint64(i)), 184.0)
                                               : heightForDrawing(text, 184, false, false) + 8;
        ASSERT_EQ(rects[i].height(), expected) << i;
        ASSERT_EQ(rects[i], b.canvas.rectForNote(qint64(i), QRectF(texts[i].second, QSizeF(200, 200)), true)) << i;
    }

    ASSERT_TRUE(b.canvas.heightMemo());
    // This is a running total of measurements, not the number of heights held, so the difference
    // between two readings is what a reload had to measure.
    const std::uint64_t measured = b.canvas.heightMemo()->measuredCount();
    b.canvas.reloadData();
    EXPECT_EQ(b.canvas.heightMemo()->measuredCount(), measured) << "no text changed: nothing is measured";
    EXPECT_EQ(b.canvas.allNoteRects(), rects);

    // One note's text changes: that one is measured again.
    b.note(3).setString(QStringLiteral("A different text"));
    b.canvas.reloadData();
    EXPECT_EQ(b.canvas.heightMemo()->measuredCount(), measured + 1);
    EXPECT_EQ(b.canvas.allNoteRects()[3].height(),
              heightForDrawing(b.source->attributedStringValueForNoteAtIndex(b.canvas, 3), 184, false, false) + 8);
    EXPECT_LE(b.canvas.heightMemo()->count(), texts.size()) << "forgotten texts leave the memo";
}

TEST(ThoughtGroupViewTiling, ReLayingOneNote)
{
    auto store = storeWithShapes({QRectF(10, 10, 200, 100), QRectF(400, 10, 100, 50)});
    View canvas(QRectF(0, 0, 640, 480));
    auto source = std::make_shared<ScriptedBoardSource>(store);
    canvas.setDataSource(source);
    // Listening starts after setDataSource, so its layout is not in the counts below.
    NotificationRecorder reloaded(View::didReloadNotification, canvas);

    // The x of -3.4 is held at 0, the y of 2.5 rounds up to 3, the width is the one passed, and
    // the shape keeps its height of 100.
    canvas.reloadNote(0, QPointF(-3.4, 2.5), 180);
    EXPECT_EQ(canvas.allNoteRects()[0], QRectF(0, 3, 180, 100));
    EXPECT_EQ(canvas.indexesOfItems(QRectF(1, 4, 0, 0), View::NoteType::all), IndexSet{0}) << "the index follows";
    EXPECT_EQ(reloaded.count(), 0);

    // Growing past the frame grows it, unrounded, by the margin; shrinking keeps it.
    canvas.reloadNote(1, QPointF(700.5, 500), 100);
    EXPECT_EQ(canvas.allNoteRects()[1], QRectF(701, 500, 100, 50));
    // The sum starts from the rounded left edge, 701; the position as passed, 700.5, would give a
    // width of 1030.5.
    EXPECT_EQ(canvas.boardFrame().size(), QSizeF(701 + 100 + 230, 500 + 50 + 230));
    canvas.reloadNote(1, QPointF(0, 0), 10);
    EXPECT_EQ(canvas.boardFrame().size(), QSizeF(1031, 780));

    // An image note without its picture: the partial rectangle, square when tiled, flat when re-laid.
    source->answers[1] = Answers{.isShape = false, .isImage = true, .image = std::optional<Image>()};
    // The note goes back to (400, 10) and a width of 100, because the earlier reloadNote calls
    // changed the canvas and not the store.
    canvas.reloadData();
    EXPECT_EQ(canvas.allNoteRects()[1], QRectF(400, 10, 100, 100));
    canvas.reloadNote(1, QPointF(33.3, 44.6), 120);
    EXPECT_EQ(canvas.allNoteRects()[1], QRectF(33, 45, 120, 0));

    // An index past the laid-out notes lays the whole board out again.
    store->setNotes({shapeNote(QRectF(10, 10, 20, 20), 1), shapeNote(QRectF(50, 50, 20, 20), 2),
                     shapeNote(QRectF(90, 90, 20, 20), 3)});
    source->answers.clear();
    const int before = reloaded.count();
    // Two notes are laid out while the store holds three, so index 2 has no rectangle to replace.
    // The position and width passed are not used: the note comes out where the store has it.
    canvas.reloadNote(2, QPointF(0, 0), 10);
    EXPECT_EQ(reloaded.count(), before + 1);
    EXPECT_EQ(canvas.allNoteRects().size(), 3u);
    EXPECT_EQ(canvas.allNoteRects()[2], QRectF(90, 90, 20, 20));
    canvas.reloadNote(-1, QPointF(0, 0), 10);
    EXPECT_EQ(reloaded.count(), before + 2);
}

// Many notes re-laid at once end as re-laying them one by one leaves them: the same rectangles
// (pictures keep fractional heights, a missing picture is flat), the same frame, and the height
// asked ahead is the one each gets.
TEST(ThoughtGroupViewTiling, ReLayingManyNotesAtOnceEndsAsOneByOne)
{
    // The three vectors run in parallel: entry k of each belongs to the same note.
    struct Case {
        const char* what;
        std::vector<qint64> indexes;
        std::vector<QPointF> positions;
        std::vector<double> widths;
    };
    // In the first case note 2 lands at y = 1901 and ends at 1961, which makes the frame 2191
    // high. In the last, 2400 + 150 + 230 makes it 2780 wide.
    const std::vector<Case> cases = {
        {"a column past the frame's bottom", {1, 0, 3, 2}, {{10.4, 60}, {10, 85.3}, {10, 150}, {9.6, 1900.5}}, {120.5, 100, 80, 90}},
        {"moved up and left, the frame kept", {3, 1}, {{0, 0}, {-5, 2.5}}, {30, 700}},
        {"one note far right", {0}, {{2400, 10}}, {150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = storeWithShapes({QRectF(10, 10, 200, 100), QRectF(400, 10, 100, 50), QRectF(30, 300, 60, 60),
                                      QRectF(500, 500, 40, 40)});
        auto source = std::make_shared<ScriptedBoardSource>(store);
        // Sides of 7 by 3 and 9 by 13 do not scale to whole heights: at a width of 100 the first
        // is 42.857… high, so a stray rounding would show.
        source->answers[0] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(7, 3)};
        source->answers[1] = Answers{.isShape = false, .isImage = true, .image = std::optional<Image>()};
        source->answers[3] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(9, 13)};
        View oneByOne(QRectF(0, 0, 640, 480));
        View atOnce(QRectF(0, 0, 640, 480));
        oneByOne.setDataSource(source);
        atOnce.setDataSource(source);
        NotificationRecorder reloaded(View::didReloadNotification, atOnce);

        std::vector<double> asked;
        // Asked before either canvas re-lays a note, so the heights cannot be read off a finished
        // result.
        for (size_t k = 0; k < c.indexes.size(); ++k)
            asked.push_back(atOnce.relaidHeightOfNote(c.indexes[k], c.widths[k]));
        for (size_t k = 0; k < c.indexes.size(); ++k)
            oneByOne.reloadNote(c.indexes[k], c.positions[k], c.widths[k]);
        atOnce.reloadNotesAt(c.indexes, c.positions, c.widths);

        EXPECT_EQ(atOnce.allNoteRects(), oneByOne.allNoteRects());
        EXPECT_EQ(atOnce.boardFrame(), oneByOne.boardFrame());
        for (size_t k = 0; k < c.indexes.size(); ++k)
            EXPECT_EQ(asked[k], oneByOne.allNoteRects()[size_t(c.indexes[k])].height()) << c.indexes[k];
        // A query of no size at the centre of the first note listed. In the first case that is
        // note 1, which is flat, so a rectangle of height 0 must be found too. Other notes may
        // cover the same point, hence contains.
        EXPECT_EQ(atOnce.indexesOfItems(QRectF(atOnce.allNoteRects()[size_t(c.indexes[0])].center(), QSizeF()),
                                        View::NoteType::all)
                      .contains(c.indexes[0]),
                  true)
            << "the spatial index follows";
        EXPECT_EQ(reloaded.count(), 0) << "no layout of the board";
    }

    // An index past the laid-out notes lays the whole board out again, as one by one does.
    auto store = storeWithShapes({QRectF(10, 10, 20, 20), QRectF(50, 50, 20, 20)});
    View canvas(QRectF(0, 0, 640, 480));
    canvas.setDataSource(std::make_shared<ScriptedBoardSource>(store));
    NotificationRecorder reloaded(View::didReloadNotification, canvas);
    // One index out of range turns the whole call into a layout: note 0 is in range, yet it ends
    // at its stored (10, 10) and not at (300, 300).
    canvas.reloadNotesAt({0, 2}, {QPointF(300, 300), QPointF(0, 0)}, {50, 50});
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(canvas.allNoteRects(), (std::vector<QRectF>{QRectF(10, 10, 20, 20), QRectF(50, 50, 20, 20)}));
}

TEST(ThoughtGroupViewTiling, ReLayingRedrawsTheOldAndTheNewPlace)
{
    auto store = storeWithShapes({QRectF(100, 100, 100, 100), QRectF(600, 500, 50, 50)});
    RecordingCanvas canvas(QRectF(0, 0, 900, 800));
    auto source = std::make_shared<ScriptedBoardSource>(store);
    // With the margin the notes need 880 × 780, so the canvas keeps its 900 × 800, which the last
    // check relies on.
    canvas.setDataSource(source);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QCoreApplication::processEvents();

    // A note (not a shape) that shrinks and moves: its old and new place, 20 around.
    source->answers[0] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(10, 10)};
    canvas.reloadData();
    QCoreApplication::processEvents();
    // Qt delivers repaints from the event loop, so the reload's own are let through first and then
    // wiped from the record.
    canvas.painted = QRegion();
    canvas.reloadNote(0, QPointF(150, 150), 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.painted.boundingRect(), QRect(80, 80, 140, 140)) << "old (100,100)-(200,200), new inside it";

    // With a connection to note 1, that note's rectangle joins the area.
    source->answers[0].connections = IndexSet{1, 7};
    canvas.painted = QRegion();
    // Old and new place are now the same, (150, 150) to (170, 170), so the area starts at 130. The
    // connected note adds its bare rectangle without the 20 around it: 650 - 130 = 520 and 550 -
    // 130 = 420.
    canvas.reloadNote(0, QPointF(150, 150), 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas.painted.boundingRect(), QRect(130, 130, 520, 420)) << "to (650, 550); 7 has no rectangle";

    // An area reaching far beyond the widget (and int) is clipped, never passed to Qt as it is.
    canvas.setAllNoteRects({canvas.allNoteRects()[0], QRectF(3e9, 3e9, 10, 10)});
    canvas.painted = QRegion();
    canvas.reloadNote(0, QPointF(150, 150), 20);
    QCoreApplication::processEvents();
    // 3e9 is more than a 32-bit int can hold (2147483647). A QRect made from two points includes
    // both, so (899, 799) is the last pixel of the 900 × 800 canvas.
    EXPECT_EQ(canvas.painted.boundingRect(), QRect(QPoint(130, 130), QPoint(899, 799)));
}
