// The canvas as the model and the scroll view see it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/DataManager/UISettings/SavedWindowFrame.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The layout here is just the two rectangles handed over with setAllNoteRects, with no data source
// behind them, so the lookup has to be bounded by that list and not by a count of notes.
TEST(ThoughtGroupViewInterface, NoteFramesAreAnsweredOnlyForIndexesTheLayoutHas)
{
    View canvas;
    TDRThoughtGroupViewInterface& model = canvas;
    canvas.setAllNoteRects({QRectF(1, 2, 3, 4), QRectF(5, 6, 7, 8)});
    EXPECT_EQ(model.rectOfNoteAtIndex(1), QRectF(5, 6, 7, 8));
    // With two rectangles the valid indexes are 0 and 1, so -1 and 2 are the nearest misses. The
    // qint64 extremes catch a bounds check that narrows the index or does arithmetic on it first.
    for (qint64 index : {qint64(-1), qint64(2), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()})
        EXPECT_EQ(model.rectOfNoteAtIndex(index), QRectF()) << index;
}

TEST(ThoughtGroupViewInterface, ReloadingAnnouncesItselfAndFittingNeedsADataSource)
{
    View canvas;
    TDRThoughtGroupViewInterface& model = canvas;
    NotificationRecorder reloads(View::didReloadNotification, canvas);
    model.reloadData();
    model.autoFitNotesAtIndexes(IndexSet{0}, 0.0); // nothing to ask: no reload either
    // Counted after both calls: the one reload belongs to reloadData, and the fitting request has
    // added none.
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_TRUE(reloads.userInfos[0].isEmpty());
    EXPECT_FALSE(model.isAutoFittedItemAtIndex(0));
}

TEST(ThoughtGroupViewInterface, UsedUniqueIDsComeFromTheInstalledProvider)
{
    View canvas;
    EXPECT_TRUE(canvas.usedUniqueIDs().isEmpty());
    canvas.setUsedUniqueIDsProvider([] { return IndexSet{4, 9}; });
    EXPECT_EQ(canvas.usedUniqueIDs(), (IndexSet{4, 9}));
}

TEST(ThoughtGroupViewInterface, TheWindowIsReportedOnlyWhenTheCanvasIsInOne)
{
    View alone;
    EXPECT_EQ(alone.windowSavedFrame(), std::nullopt);
    EXPECT_FALSE(alone.windowIsFullScreen());

    QWidget window;
    auto* canvas = new View(QRectF(0, 0, 50, 50), &window);
    // The window is moved after the canvas was put in it, so the frame has to be read when asked
    // for, not when the canvas is made.
    window.setGeometry(120, 80, 400, 300);
    const std::optional<QString> frame = canvas->windowSavedFrame();
    ASSERT_TRUE(frame.has_value());
    // The saved string is parsed back and compared with what the window reports, not with the
    // numbers above.
    EXPECT_EQ(savedFrame(*frame), QRectF(window.geometry()));
    EXPECT_FALSE(canvas->windowIsFullScreen());
}

TEST(ThoughtGroupViewInterface, TheVisibleRectIsInBoardPoints)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(300, 200);
    auto* canvas = new View(QRectF(0, 0, 2000, 2000));
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(storeHoldingBoard(2000, 2000)));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    // Taken from the scroll view once it is on screen, since the document area may be smaller than
    // the 300 by 200 widget.
    const QSizeF viewport = scrollView.documentVisibleRect().size();
    scrollView.scrollRectToVisible(QRectF(QPointF(400, 200), viewport));

    EXPECT_EQ(canvas->visibleRect(), QRectF(QPointF(400, 200), viewport));
    canvas->setScaleFactor(2.0);
    scrollView.scrollRectToVisible(QRectF(QPointF(800, 400), viewport));
    // Scrolling works in scaled units: at scale 2 the position (800, 400) is board point (400,
    // 200), and the same viewport covers half as many points each way.
    EXPECT_EQ(canvas->visibleRect(), QRectF(QPointF(400, 200), viewport / 2.0));
}

TEST(ThoughtGroupViewInterface, EndingADragScrollGivesTheArrowBack)
{
    MQDraggableScrollView scrollView;
    auto* canvas = new View(QRectF(0, 0, 100, 100));
    scrollView.setDocumentView(canvas);
    DragScrollClient& client = *canvas;

    EXPECT_FALSE(client.scrollShouldSetCursorWhenTiling());
    // A cursor other than the arrow has to be in place first, or a reset to the arrow would go
    // unnoticed.
    scrollView.setDocumentCursor(Qt::OpenHandCursor);
    client.endDragScroll(); // not drag scrolling: nothing changes
    EXPECT_EQ(scrollView.documentCursor(), Qt::OpenHandCursor);

    canvas->setIsDragScrolling(true);
    EXPECT_TRUE(client.scrollShouldSetCursorWhenTiling());
    client.endDragScroll();
    EXPECT_FALSE(canvas->isDragScrolling());
    EXPECT_EQ(scrollView.documentCursor(), Qt::ArrowCursor);
}

} // namespace
