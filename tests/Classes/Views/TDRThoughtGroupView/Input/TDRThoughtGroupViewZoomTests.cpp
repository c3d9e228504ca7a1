/*
 * Checks how the canvas takes a new scale: which requests are clamped, refused or merely stored,
 * how the widget's size and the scroll view's magnification follow, and which part of the board is
 * visible afterwards. An ordinary canvas needs a scroll view around it to zoom, so most tests
 * build one first; without it the scale is 1 and the request beeps. The zoom commands are then
 * compared with scales worked out from the viewport and the note frames. Scroll rectangles are in
 * widget pixels, while visibleRect() and the note frames are in board points, so the two differ by
 * the scale. Recorders for notifications are created after the set-up whose changes they must not
 * count.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ZoomTestSupport.h"
#include "Extensions/BoardGeometry.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// The centre of the visible area, in board points.
QPointF visibleCentre(const View& canvas)
{
    return canvas.visibleRect().center();
}

TEST(ThoughtGroupViewZoom, TheWidgetIsTheBoardFrameTimesTheScaleAndTheScrollViewsMagnification)
{
    View canvas(QRectF(0, 0, 400, 300));
    // Stays alive to the end of the test, because the canvas can zoom only while it is inside a
    // scroll view.
    const InScrollView zoomable(canvas);
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    NotificationRecorder reloaded(View::didReloadNotification, canvas);

    canvas.setScaleFactor(2.5);
    EXPECT_EQ(canvas.scaleFactor(), 2.5);
    EXPECT_EQ(zoomable.scrollView.magnification(), 2.5);
    EXPECT_EQ(canvas.size(), (canvas.boardFrame().size() * 2.5).toSize());
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 1);
    // The flag must be down again once the call returns, as must the tiling flag after the frame
    // change below.
    EXPECT_FALSE(canvas.isScaling());

    // The same scale again changes nothing, even keeping the centre.
    canvas.setScaleFactor(2.5, true, true);
    EXPECT_EQ(scaled.count(), 1);
    EXPECT_EQ(reloaded.count(), 1);

    canvas.setBoardFrame(QRectF(0, 0, 100.2, 40));
    EXPECT_EQ(canvas.boardFrame(), QRectF(0, 0, 100.2, 40));
    // 100.2 × 2.5 = 250.5 is rounded to 251 for the widget, while the board frame itself keeps its
    // fraction.
    EXPECT_EQ(canvas.size(), QSize(251, 100));
    EXPECT_FALSE(canvas.isTiling());
}

TEST(ThoughtGroupViewZoom, TheWidgetStaysWithinQtsLargestSize)
{
    View canvas;
    const InScrollView zoomable(canvas);
    canvas.setScaleFactor(6.0);
    // Six times the largest board coordinate is more than a Qt widget may measure, so the width is
    // cut to QWIDGETSIZE_MAX. The height is cut separately and stays 10 × 6 = 60.
    canvas.setBoardFrame(QRectF(0, 0, maximumBoardCoordinate, 10));
    EXPECT_EQ(canvas.size(), QSize(QWIDGETSIZE_MAX, 60));

    // A width that is not a number and a negative height both become 0, so neither reaches the
    // widget's size.
    canvas.setBoardFrame(QRectF(0, 0, std::nan(""), -5));
    EXPECT_EQ(canvas.boardFrame().size(), QSizeF(0, 0));
    EXPECT_EQ(canvas.size(), QSize(0, 0));
}

TEST(ThoughtGroupViewZoom, ScalesAreClampedToTheLimitsWhenAsked)
{
    View canvas(QRectF(0, 0, 10, 10));
    const InScrollView zoomable(canvas);
    struct Case {
        double requested;
        bool maintainLimits;
        double applied;
    };
    // The case with 3.0 has to stay last: it leaves the scale that the refused requests below are
    // compared with.
    for (const Case& c : {Case{7.0, true, 6.0}, Case{0.1, true, 0.2}, Case{7.0, false, 7.0}, Case{0.1, false, 0.1},
                          Case{3.0, true, 3.0}}) {
        canvas.setScaleFactor(c.requested, c.maintainLimits);
        EXPECT_EQ(canvas.scaleFactor(), c.applied) << c.requested;
    }

    // A scale that is not a positive number is never applied.
    for (double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Limits are switched off so that clamping cannot hide the check; with them -2 could turn
        // into a valid 0.2.
        canvas.setScaleFactor(scale, false);
        EXPECT_EQ(canvas.scaleFactor(), 3.0);
    }
    canvas.setScaleFactor(std::nan(""));
    EXPECT_EQ(canvas.scaleFactor(), 3.0);
}

TEST(ThoughtGroupViewZoom, PreviewsDoNotZoomAndPrintingCanvasesOnlyStoreTheScale)
{
    const BeepCounter beeps;
    View preview(QRectF(0, 0, 10, 10));
    preview.setIsStaticPreview(true);
    // Not yet in a scroll view, where an ordinary canvas would beep. The preview is refused before
    // that, without a sound.
    preview.setScaleFactor(2.0);
    EXPECT_EQ(preview.scaleFactor(), 1.0);
    {
        // The inner scope takes the scroll view away before the preview, which it refers to, is
        // destroyed.
        const InScrollView zoomable(preview);
        NotificationRecorder scaled(View::scaleDidChangeNotification, preview);
        preview.setScaleFactor(2.0);
        preview.zoomIn();
        EXPECT_EQ(preview.scaleFactor(), 1.0);
        EXPECT_EQ(scaled.count(), 0);
    }

    // Outside a scroll view and beyond the limits: stored as it is, nothing else.
    View printing(QRectF(0, 0, 10, 10));
    printing.setIsForPrinting(true);
    NotificationRecorder scaled(View::scaleDidChangeNotification, printing);
    NotificationRecorder reloaded(View::didReloadNotification, printing);
    // 9.0 is above the limit of 6 and is kept. The widget stays at 10 × 10 instead of growing to
    // 90 × 90, and nothing is announced.
    printing.setScaleFactor(9.0);
    EXPECT_EQ(printing.scaleFactor(), 9.0);
    EXPECT_EQ(printing.size(), QSize(10, 10));
    EXPECT_EQ(scaled.count(), 0);
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_EQ(beeps.count(), 0);
}

TEST(ThoughtGroupViewZoom, OutsideAScrollViewTheScaleIsOneAndTheRefusalBeeps)
{
    const BeepCounter beeps;
    View canvas(QRectF(0, 0, 100, 80));
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    canvas.setScaleFactor(2.0);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(scaled.count(), 0);

    // zoomToFit beeps once, through its first step.
    canvas.zoomToFit();
    EXPECT_EQ(beeps.count(), 2);

    // Taken out of its scroll view while zoomed, the canvas goes back to its board's size.
    {
        // Leaving this scope removes the scroll view but not the canvas, which is used again
        // below.
        const InScrollView zoomable(canvas);
        canvas.setScaleFactor(2.0);
        ASSERT_EQ(canvas.scaleFactor(), 2.0);
    }
    // The request is refused, yet it is not without effect: the scale of 2 left from the scroll
    // view goes back to 1, and the widget returns to the size of its board.
    canvas.setScaleFactor(3.0);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(canvas.size(), canvas.boardFrame().size().toSize());
}

TEST(ThoughtGroupViewZoom, KeepingTheCentreScrollsTheScrollViewButNeverBeforeTheOrigin)
{
    MQDraggableScrollView scrollView;
    scrollView.resize(200, 200);
    auto* canvas = new View(QRectF(0, 0, 1000, 1000));
    canvas->setDataSource(std::make_shared<ReadOnlyBoardSource>(storeHoldingBoard(1000, 1000)));
    scrollView.setDocumentView(canvas);
    scrollView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollView));
    ASSERT_EQ(canvas->enclosingScrollView(), &scrollView);

    const QSizeF viewport = scrollView.documentVisibleRect().size();
    // The rectangle is exactly as large as the viewport, so the view starts at (300, 300) and has
    // room to move in all directions.
    scrollView.scrollRectToVisible(QRectF(QPointF(300, 300), viewport));
    const QPointF centre = visibleCentre(*canvas);

    // The third argument asks for the centre to be kept. At scale 2 the viewport shows half as
    // many board points, so the visible corner has to move to hold the same centre.
    canvas->setScaleFactor(2.0, true, true);
    EXPECT_EQ(canvas->size(), QSize(2000, 2000));
    const QRectF visible = canvas->visibleRect();
    EXPECT_NEAR(visible.center().x(), centre.x(), 1.0);
    EXPECT_NEAR(visible.center().y(), centre.y(), 1.0);
    EXPECT_NEAR(visible.width(), viewport.width() / 2.0, 0.5);

    // Near the origin the view stops at 0, never before it.
    scrollView.scrollRectToVisible(QRectF(QPointF(0, 0), viewport));
    // At scale 2 about 100 board points are visible from the origin, with the centre near 50. At
    // 0.5 about 400 are visible, and keeping that centre would need a start near -150, so the view
    // stops at 0.
    canvas->setScaleFactor(0.5, true, true);
    EXPECT_EQ(canvas->visibleRect().topLeft(), QPointF(0, 0));
}

TEST(ThoughtGroupViewZoom, ZoomingEndsAnEditInProgressFirst)
{
    ScrolledCanvasWindow scrolled;
    ASSERT_TRUE(scrolled.ready());
    View* canvas = scrolled.canvas;
    // The edit is staged by hand: the index marks the note as edited, and the editor is put on the
    // canvas with the focus. show() must follow setParent(), since Qt hides a widget when it gets
    // a new parent.
    canvas->setEditedNoteIndex(0);
    canvas->noteEditor()->setParent(canvas);
    canvas->noteEditor()->show();
    canvas->noteEditor()->setFocus();
    ASSERT_EQ(scrolled.window.focusWidget(), canvas->noteEditor());

    // The edit is over when the new scale is announced.
    double scaleWhenFocusLeft = 0;
    QObject::connect(qApp, &QApplication::focusChanged, canvas,
                     [&](QWidget*, QWidget*) { scaleWhenFocusLeft = canvas->scaleFactor(); });
    canvas->setScaleFactor(1.5);
    EXPECT_EQ(scrolled.window.focusWidget(), canvas);
    // The focus left the editor while the old scale was still in force, so the edit ended before
    // the new one was stored.
    EXPECT_EQ(scaleWhenFocusLeft, 1.0);
    EXPECT_EQ(canvas->scaleFactor(), 1.5);
}

TEST(ThoughtGroupViewZoom, ZoomInAndOutStepByATenthAndBeepAtTheLimits)
{
    const BeepCounter beeps;
    ZoomWindow zoom(storeWithNotesAt({QPointF(600, 500)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;

    // Starts well away from the origin, so that keeping the centre is not prevented by the cut at
    // 0.
    zoom.scrollView->scrollRectToVisible(QRectF(400, 300, 300, 200));
    const QPointF centre = visibleCentre(canvas);
    canvas.zoomIn();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.1);
    canvas.zoomIn();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.2);
    EXPECT_NEAR(visibleCentre(canvas).x(), centre.x(), 1.0) << "the centre stays";
    EXPECT_NEAR(visibleCentre(canvas).y(), centre.y(), 1.0);
    canvas.zoomOut();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.1);

    // From 5.95 a step of 0.1 would reach 6.05 and is cut to 6.0 without a beep. The beep comes
    // when the scale is already at the limit and a step changes nothing.
    canvas.setScaleFactor(5.95);
    canvas.zoomIn();
    EXPECT_EQ(canvas.scaleFactor(), 6.0);
    EXPECT_EQ(beeps.count(), 0);
    canvas.zoomIn();
    EXPECT_EQ(canvas.scaleFactor(), 6.0);
    EXPECT_EQ(beeps.count(), 1);

    // The same at the lower end: 0.25 - 0.1 = 0.15 is cut to 0.2 silently, and the next step
    // beeps.
    canvas.setScaleFactor(0.25);
    canvas.zoomOut();
    EXPECT_EQ(canvas.scaleFactor(), 0.2);
    // Created between the two steps, so that it sees just the refused one.
    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    canvas.zoomOut();
    EXPECT_EQ(canvas.scaleFactor(), 0.2);
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(scaled.count(), 0);
}

TEST(ThoughtGroupViewZoom, ActualSizeAndTheSlider)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(600, 500)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;

    canvas.changeScaleFactor(2.5);
    EXPECT_EQ(canvas.scaleFactor(), 2.5);
    canvas.changeScaleFactor(9.0);
    EXPECT_EQ(canvas.scaleFactor(), 6.0) << "limits kept";
    canvas.changeScaleFactor(std::nullopt);
    EXPECT_EQ(canvas.scaleFactor(), 6.0) << "not a slider: nothing";

    // Multiplied by 6 because the scroll rectangle is in widget pixels: board point (600, 500)
    // lies at (3600, 3000) at this scale.
    zoom.scrollView->scrollRectToVisible(QRectF(600 * 6, 500 * 6, 300, 200));
    const QPointF centre = visibleCentre(canvas);
    // Goes back to 1 and keeps the visible centre, unlike zoomToFit, which goes to the top left.
    canvas.resetScaleFactor();
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_NEAR(visibleCentre(canvas).x(), centre.x(), 1.0);
    EXPECT_NEAR(visibleCentre(canvas).y(), centre.y(), 1.0);

    canvas.setScaleFactor(3.0);
    canvas.zoomToActualSize();
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
}

// The scroll view's size less the scroll bars it has, over the far edges of the notes.
double fittingScale(const View& canvas, const MQDraggableScrollView& scrollView, const QRectF& notes)
{
    double width = scrollView.width();
    double height = scrollView.height();
    // Any policy other than always off takes the bar's room away, even for a bar that is shown
    // just when needed and may be hidden at the moment.
    if (scrollView.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= scrollView.verticalScrollBar()->sizeHint().width();
    if (scrollView.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height -= scrollView.horizontalScrollBar()->sizeHint().height();
    // The smaller ratio wins, so that both directions fit; the larger one would push the notes out
    // of view in the other direction.
    const double scale = std::min(width / notes.right(), height / notes.bottom());
    return std::clamp(scale, canvas.minimumScaleFactor(), canvas.maximumScaleFactor());
}

TEST(ThoughtGroupViewZoom, ZoomToFitShowsTheBoardFromItsOriginToTheFurthestNote)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 200), QPointF(700, 400)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    const QRectF notes = canvas.rectForNotes(canvas.allNoteIndexes());

    // Starts from another place and, on the next line, another scale, so that the corner at (0, 0)
    // and the fitted scale must both come from zoomToFit.
    zoom.scrollView->scrollRectToVisible(QRectF(500, 400, 300, 200));
    canvas.setScaleFactor(3.0);
    canvas.zoomToFit();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), fittingScale(canvas, *zoom.scrollView, notes));
    EXPECT_EQ(canvas.visibleRect().topLeft(), QPointF(0, 0));
    // Checks against the real viewport and not the helper's formula, with half a pixel allowed for
    // rounding.
    EXPECT_LE(notes.right() * canvas.scaleFactor(), zoom.scrollView->viewport()->width() + 0.5);

    // With scroll bars, the room they take is not counted.
    const double withoutBars = canvas.scaleFactor();
    zoom.scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    zoom.scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas.setScaleFactor(3.0);
    canvas.zoomToFit();
    const double withBars = fittingScale(canvas, *zoom.scrollView, notes);
    // Makes sure that the bars take up room at all in the current style. If they did not, the last
    // comparison would pass without testing anything.
    EXPECT_LT(withBars, withoutBars);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), withBars);
}

TEST(ThoughtGroupViewZoom, ZoomToFitOnAnEmptyBoardTakesTheLargestScaleAtTheTopLeft)
{
    ZoomWindow zoom(storeWithNotesAt({}));
    ASSERT_TRUE(zoom.ready());
    // Scrolls away first, so that the view must be brought back to the origin.
    zoom.scrollView->scrollRectToVisible(QRectF(200, 200, 300, 200));
    zoom.canvas->zoomToFit();
    // Without notes there is no far edge to limit the fit, so the upper limit of 6 decides.
    EXPECT_EQ(zoom.canvas->scaleFactor(), 6.0);
    EXPECT_EQ(zoom.canvas->visibleRect().topLeft(), QPointF(0, 0));
}

TEST(ThoughtGroupViewZoom, ZoomToFitSelectionFitsTheSelectionShrunkByThreePointsAndCentresIt)
{
    const BeepCounter beeps;
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 300), QPointF(900, 600)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;

    NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
    canvas.zoomToFitSelection();
    EXPECT_EQ(beeps.count(), 1) << "nothing selected";
    EXPECT_EQ(scaled.count(), 0);

    canvas.selectNoteIndexes(IndexSet{1});
    // Three points come off each side, so the target is 6 narrower and 6 lower than the frame but
    // has the same centre.
    const QRectF target = canvas.rectForNotes(IndexSet{1}).adjusted(3, 3, -3, -3);
    // Must be read at scale 1, before the next call: at 2.7 the visible area covers fewer board
    // points and the expected scale would come out too small.
    const QSizeF visible = canvas.visibleRect().size();
    // An unrelated starting scale shows that the fit does not build on the current one.
    canvas.setScaleFactor(2.7);
    canvas.zoomToFitSelection();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(),
                     std::min(visible.width() / target.width(), visible.height() / target.height()));
    EXPECT_NEAR(visibleCentre(canvas).x(), target.center().x(), 1.0);
    EXPECT_NEAR(visibleCentre(canvas).y(), target.center().y(), 1.0);
    EXPECT_EQ(canvas.selectedNoteIndexes(), IndexSet{1});
    EXPECT_EQ(beeps.count(), 1);
}

TEST(ThoughtGroupViewZoom, ZoomToFitSelectionCutsTheFrameToTheCanvas)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(300, 300)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    // The note's frame reaches 150 points past the canvas's right edge.
    const QSizeF board = canvas.boardFrame().size();
    // Set directly, after the layout: the left edge is 100 points inside the canvas and the width
    // is 250, which leaves 150 outside.
    canvas.setAllNoteRects({QRectF(board.width() - 100, 300, 250, 40)});
    canvas.selectNoteIndexes(IndexSet{0});
    const QRectF shrunk = canvas.rectForNotes(IndexSet{0}).adjusted(3, 3, -3, -3);
    // With the frame as set above, shrinking leaves a width of 244, of which 97 lie on the canvas.
    // A width of 300 then gives 300 / 97, about 3.09, where the uncut frame would give about 1.23.
    const QRectF cut = shrunk.intersected(QRectF(QPointF(0, 0), board));
    // Guards the set-up: if the frame did not cross the edge, cut and uncut would give the same
    // scale and the test would show nothing.
    ASSERT_LT(cut.width(), shrunk.width());
    const QSizeF visible = canvas.visibleRect().size();

    canvas.zoomToFitSelection();
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), std::min(visible.width() / cut.width(), visible.height() / cut.height()));
}

TEST(ThoughtGroupViewZoom, ScaleAndCenterFitsARectangleIntoTheVisibleArea)
{
    ZoomWindow zoom(storeWithNotesAt({QPointF(900, 700)}));
    ASSERT_TRUE(zoom.ready());
    View& canvas = *zoom.canvas;
    const QRectF rect(500, 400, 150, 50);
    // The ratios are 300 / 150 = 2 across and 200 / 50 = 4 down, and the smaller is taken so that
    // the whole rectangle stays visible.
    canvas.scaleAndCenter(rect);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 2.0) << "300 / 150 against 200 / 50";
    EXPECT_NEAR(visibleCentre(canvas).x(), rect.center().x(), 0.5);
    EXPECT_NEAR(visibleCentre(canvas).y(), rect.center().y(), 0.5);

    // Near the origin the view goes as far as it can.
    canvas.setScaleFactor(1.0);
    // Here the height decides: 200 / 40 = 5 against 300 / 30 = 10. The visible area is then 60 ×
    // 40 around the centre (20, 25), which would start at (-10, 5); x is cut to 0 and y stays, so
    // the two directions are limited separately.
    canvas.scaleAndCenter(QRectF(5, 5, 30, 40));
    EXPECT_EQ(canvas.scaleFactor(), 5.0);
    EXPECT_EQ(canvas.visibleRect().topLeft(), QPointF(0, 5));
}

} // namespace
