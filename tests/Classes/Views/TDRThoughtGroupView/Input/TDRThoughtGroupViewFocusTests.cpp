// The canvas and the keyboard focus, and drag-scroll mode: a static preview takes no focus;
// gaining the focus redraws and hands on the selection's font, losing it redraws; the mode is
// entered only in a drag-scroll view, once, and a left press in it drags the board.
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasWindowTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/MouseTestSupport.h"

#include <QLineEdit>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// A shown, active window holding a canvas that records its repaints and a line edit to take the
// focus away to.
struct FocusWindow {
    FocusWindow()
    {
        // The line edit lies clear of the canvas, which tiling sizes to its board.
        window.resize(1200, 800);
        canvas = new PaintRecordingCanvas(QRectF(0, 0, 300, 200));
        canvas->setParent(&window);
        other = new QLineEdit(&window);
        other->setGeometry(1000, 700, 100, 30);
        source = std::make_shared<SelectedFontSource>(storeWithNotes(2));
        source->font = QFont(QStringLiteral("DejaVu Sans"), 12);
        canvas->setDataSource(source);
        canvas->setDelegate(source);
        window.show();
        window.activateWindow();
    }
    bool ready()
    {
        const bool shown = QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
        other->setFocus();
        QCoreApplication::processEvents();
        canvas->painted = QRegion();
        source->fontRequests = 0;
        return shown;
    }
    // What was repainted since the last look.
    QRegion repainted()
    {
        QCoreApplication::processEvents();
        const QRegion area = canvas->painted;
        canvas->painted = QRegion();
        return area;
    }

    QWidget window;
    PaintRecordingCanvas* canvas = nullptr;
    QLineEdit* other = nullptr;
    std::shared_ptr<SelectedFontSource> source;
};

} // namespace

TEST(ThoughtGroupViewFocus, OnlyAStaticPreviewRefusesTheFocus)
{
    View canvas;
    EXPECT_TRUE(canvas.acceptsFirstResponder());
    EXPECT_EQ(canvas.focusPolicy(), Qt::StrongFocus);
    canvas.setIsStaticPreview(true);
    EXPECT_FALSE(canvas.acceptsFirstResponder());
    EXPECT_EQ(canvas.focusPolicy(), Qt::NoFocus);
    canvas.setIsStaticPreview(false);
    EXPECT_EQ(canvas.focusPolicy(), Qt::StrongFocus);
}

TEST(ThoughtGroupViewFocus, GainingTheFocusRedrawsAndHandsOnTheFontLosingItRedraws)
{
    FocusWindow shown;
    ASSERT_TRUE(shown.ready());
    shown.canvas->selectNoteIndexes(IndexSet{0});
    shown.repainted();
    shown.source->fontRequests = 0;

    shown.canvas->setFocus();
    ASSERT_TRUE(shown.canvas->hasFocus());
    EXPECT_EQ(shown.source->fontRequests, 1);
    EXPECT_EQ(shown.repainted(), shown.canvas->visibleRegion());

    shown.other->setFocus();
    EXPECT_EQ(shown.source->fontRequests, 1);
    EXPECT_EQ(shown.repainted(), shown.canvas->visibleRegion());
}

TEST(ThoughtGroupViewFocus, AStaticPreviewMadeFocusedAnywayNeitherRedrawsNorAsksButRedrawsOnLeaving)
{
    FocusWindow shown;
    shown.canvas->setIsStaticPreview(true);
    ASSERT_TRUE(shown.ready());
    EXPECT_TRUE(shown.repainted().isEmpty());
    shown.canvas->setFocus();
    ASSERT_TRUE(shown.canvas->hasFocus());
    EXPECT_EQ(shown.source->fontRequests, 0);
    EXPECT_TRUE(shown.repainted().isEmpty());

    shown.other->setFocus();
    EXPECT_EQ(shown.repainted(), shown.canvas->visibleRegion());
}

TEST(ThoughtGroupViewFocus, APressTakesTheFocus)
{
    FocusWindow shown;
    ASSERT_TRUE(shown.ready());
    click(*shown.canvas, QPointF(250, 150));
    EXPECT_TRUE(shown.canvas->hasFocus());
}

TEST(ThoughtGroupViewDragScroll, TheModeStartsOnceInADragScrollViewAndEndsOnce)
{
    View canvas(QRectF(0, 0, 800, 600));
    {
        // A plain scroll view: never.
        QScrollArea plain;
        plain.setWidget(&canvas);
        canvas.prepareForDragScroll();
        EXPECT_FALSE(canvas.isDragScrolling());
        plain.takeWidget();
    }
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 150);
    scrollView.setDocumentView(&canvas);
    canvas.prepareForDragScroll();
    EXPECT_TRUE(canvas.isDragScrolling());
    EXPECT_EQ(scrollView.documentCursor(), Qt::OpenHandCursor);

    // Repeats (a held space bar) change nothing, the cursor included.
    scrollView.setDocumentCursor(Qt::CrossCursor);
    canvas.prepareForDragScroll();
    EXPECT_EQ(scrollView.documentCursor(), Qt::CrossCursor);

    canvas.endDragScroll();
    EXPECT_FALSE(canvas.isDragScrolling());
    EXPECT_EQ(scrollView.documentCursor(), Qt::ArrowCursor);
    scrollView.setDocumentCursor(Qt::CrossCursor);
    canvas.endDragScroll();
    EXPECT_EQ(scrollView.documentCursor(), Qt::CrossCursor);
    canvas.setParent(nullptr);
}

TEST(ThoughtGroupViewDragScroll, ALeftPressInTheModeDragsTheBoardAndSelectsNothing)
{
    ScrolledCanvasWindow scrolled;
    ASSERT_TRUE(scrolled.ready());
    View* canvas = scrolled.canvas;
    canvas->selectNoteIndexes(IndexSet{0});
    canvas->prepareForDragScroll();
    ASSERT_TRUE(canvas->isDragScrolling());

    press(*canvas, QPointF(60, 60));
    EXPECT_TRUE(scrolled.scrollView->isDraggingDocument());
    EXPECT_FALSE(canvas->isTrackingMousePress());
    release(*canvas, QPointF(70, 70));
    EXPECT_FALSE(scrolled.scrollView->isDraggingDocument());
    EXPECT_EQ(canvas->selectedNoteIndexes(), IndexSet{0});
    // The left button keeps the mode.
    EXPECT_TRUE(canvas->isDragScrolling());
}
