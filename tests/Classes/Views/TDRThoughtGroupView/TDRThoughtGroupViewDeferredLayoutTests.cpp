// Measuring the notes out of view after the first frame, and reloads made once for many settings.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "NoteGeometryTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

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
    explicit ScrolledBoard(std::shared_ptr<DataStore> store, bool later)
        : source(std::make_shared<ScriptedBoardSource>(std::move(store))), canvas(new View())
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
        const QRectF laidOut = later.canvas->rectOfNoteAtIndex(index);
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

    // The canvas completes its layout by itself once control is back in the event loop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(later.canvas->hasProvisionalLayout());
    EXPECT_EQ(later.canvas->allNoteRects(), exact.canvas->allNoteRects());
    EXPECT_EQ(later.canvas->boardFrame(), exact.canvas->boardFrame());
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
