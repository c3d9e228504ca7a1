// Pinch and Alt-wheel zoom, driven by synthetic events sent to the canvas as Qt delivers them.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/ZoomTestSupport.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// A pinch event over a place on the screen, sent to the canvas.
bool pinch(View& canvas, Qt::NativeGestureType type, double value, QPointF global)
{
    // Worked out anew for each event: a zoom or scroll moves the canvas under the pointer, so the
    // same screen place gets another local position the next time.
    const QPointF local = canvas.mapFromGlobal(global);
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, local, local, global, value,
                              QPointF());
    // Cleared before sending, so that a true result can come only from the handling of the event.
    // sendEvent returns after delivery, which makes it correct to read the flag straight away.
    event.setAccepted(false);
    QApplication::sendEvent(&canvas, &event);
    return event.isAccepted();
}

// A wheel event over a place on the screen, as the window system sends it to the canvas.
void wheel(View& canvas, QPointF global, QPoint angleDelta, Qt::KeyboardModifiers modifiers,
           QPoint pixelDelta = QPoint(), bool inverted = false)
{
    // The local position follows from the current scroll and scale, so callers can send several
    // events at one fixed screen place.
    const QPointF local = canvas.mapFromGlobal(global);
    QWheelEvent event(local, global, pixelDelta, angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase, inverted);
    // Qt passes a wheel event a widget leaves on to its parents only when it came from the window
    // system; sendEvent would mark it as not.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(&canvas, &event);
}

// A board larger than the viewport, shown scrolled to (400, 300) board points at scale 1.
struct GestureBoard : ZoomWindow {
    GestureBoard() : ZoomWindow(storeWithNotesAt({QPointF(600, 500), QPointF(1400, 1100)})) {}

    // Call this before anything else in a test. It fails when the window is not ready, or when the
    // scroll did not land exactly on (400, 300), since the expected positions start from there.
    bool prepare()
    {
        if (!ready())
            return false;
        // The rectangle is as large as the 300 × 200 viewport, so just one scroll position shows
        // it whole and the result is exact.
        scrollView->scrollRectToVisible(QRectF(400, 300, 300, 200));
        return canvas->visibleRect().topLeft() == QPointF(400, 300);
    }

    // The middle of the viewport, on the screen.
    QPointF middle() const { return global(QPointF(150, 100)); }
};

TEST(ThoughtGroupViewPinch, AChangeAppliesWholeHundredthsWithinOneDoublingOrHalving)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.middle();

    EXPECT_TRUE(pinch(canvas, Qt::BeginNativeGesture, 0, at));
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);
    // 1 + 0.123 = 1.123, rounded to the hundredth gives 1.12. The remaining 0.003 is dropped: the
    // factor is back at 1.0 and not at 1.003.
    EXPECT_TRUE(pinch(canvas, Qt::ZoomNativeGesture, 0.123, at));
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.12);
    EXPECT_DOUBLE_EQ(canvas.pinchZoomFactor(), 1.0);

    canvas.setScaleFactor(1.0);
    // The factor would be 1 + 3 = 4 and is held at 2, so the scale goes from 1 to 2.
    pinch(canvas, Qt::ZoomNativeGesture, 3.0, at);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 2.0) << "at most doubling";
    // The factor would be 1 - 0.9 = 0.1 and is held at 0.5. It multiplies the current scale, so
    // 2.0 becomes 1.0.
    pinch(canvas, Qt::ZoomNativeGesture, -0.9, at);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0) << "at most halving";
    pinch(canvas, Qt::EndNativeGesture, 0, at);
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);
}

TEST(ThoughtGroupViewPinch, StepsBelowHalfAHundredthAreLostUnlessTheScaleIsBetweenHundredths)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.middle();

    pinch(canvas, Qt::BeginNativeGesture, 0, at);
    // Five steps of 0.004 would make 0.02, two whole hundredths, if they were gathered. Each one
    // gives 1.004, rounds back to 1.00 and is dropped, so a very slow pinch does not zoom.
    for (int i = 0; i < 5; ++i) {
        pinch(canvas, Qt::ZoomNativeGesture, 0.004, at);
        EXPECT_EQ(canvas.scaleFactor(), 1.0);
        EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);
    }

    // After a fit, say, the first change lands on a hundredth, however small.
    canvas.setScaleFactor(1.234);
    // 1.234 × 1.001 = 1.235234, which rounds to 1.24. It is the resulting scale that is rounded,
    // not the change, so a tiny step can move a scale that lies between two hundredths.
    pinch(canvas, Qt::ZoomNativeGesture, 0.001, at);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.24);
    EXPECT_DOUBLE_EQ(canvas.pinchZoomFactor(), 1.0);
}

TEST(ThoughtGroupViewPinch, AtTheLimitsNothingChanges)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.middle();
    // Each limit is pushed outwards: 6.0 × 1.5 would be 9 and 0.2 × 0.6 would be 0.12.
    for (const auto& [limit, magnification] : {std::pair{6.0, 0.5}, std::pair{0.2, -0.4}}) {
        canvas.setScaleFactor(limit);
        // Created after the scale is set, so that the notification of that change is not counted.
        NotificationRecorder scaled(View::scaleDidChangeNotification, canvas);
        pinch(canvas, Qt::ZoomNativeGesture, magnification, at);
        EXPECT_EQ(canvas.scaleFactor(), limit);
        EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);
        EXPECT_EQ(scaled.count(), 0);
    }
}

TEST(ThoughtGroupViewPinch, TheEndAppliesAGatheredFactorMoreThanATenthAway)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.middle();

    // Sets the gathered factor directly, because ordinary pinch steps put it back to 1.0 and would
    // leave nothing for the end to apply. 1.05 is within a tenth of 1, so it is discarded.
    canvas.setPinchZoomFactor(1.05);
    pinch(canvas, Qt::EndNativeGesture, 0, at);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);

    canvas.setPinchZoomFactor(1.5);
    pinch(canvas, Qt::EndNativeGesture, 0, at);
    EXPECT_EQ(canvas.scaleFactor(), 1.5);
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.0);

    // The scale is 1.5 by now, so the factor would give 15; the end of a pinch keeps to the upper
    // limit of 6 too.
    canvas.setPinchZoomFactor(10.0);
    pinch(canvas, Qt::EndNativeGesture, 0, at);
    EXPECT_EQ(canvas.scaleFactor(), 6.0);
}

TEST(ThoughtGroupViewPinch, TheBoardPointUnderThePointerStaysPut)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    // Deliberately away from the middle at (150, 100), where a zoom that merely kept the centre
    // would pass as well. The board point here is (400 + 220, 300 + 60) = (620, 360).
    const QPointF at = board.global(QPointF(220, 60));
    const QPointF before = board.boardPointAt(at);
    pinch(canvas, Qt::BeginNativeGesture, 0, at);
    pinch(canvas, Qt::ZoomNativeGesture, 0.6, at);
    ASSERT_DOUBLE_EQ(canvas.scaleFactor(), 1.6);
    // One board point of tolerance, since the scroll position is in whole pixels and cannot always
    // hit the exact place.
    EXPECT_NEAR(board.boardPointAt(at).x(), before.x(), 1.0);
    EXPECT_NEAR(board.boardPointAt(at).y(), before.y(), 1.0);
    // The factor 0.75 applies to the current scale: 1.6 × 0.75 = 1.2. The point is compared with
    // the one from before both zooms, so a drift that adds up would show.
    pinch(canvas, Qt::ZoomNativeGesture, -0.25, at);
    ASSERT_DOUBLE_EQ(canvas.scaleFactor(), 1.2);
    EXPECT_NEAR(board.boardPointAt(at).x(), before.x(), 1.0);
    EXPECT_NEAR(board.boardPointAt(at).y(), before.y(), 1.0);
}

TEST(ThoughtGroupViewPinch, OutsideTheVisibleAreaThereIsNoCompensatingScroll)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    // The canvas reaches beyond the viewport: this place on it is hidden.
    const QPointF hidden = board.global(QPointF(150, 260));
    const QPoint scroll = board.scrollView->scrollPosition();
    pinch(canvas, Qt::ZoomNativeGesture, 0.5, hidden);
    // The zoom itself still happens; it is just the scroll that is left out.
    ASSERT_EQ(canvas.scaleFactor(), 1.5);
    EXPECT_EQ(board.scrollView->scrollPosition(), scroll);
}

TEST(ThoughtGroupViewPinch, AStaticPreviewIgnoresPinchesCompletely)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    canvas.setIsStaticPreview(true);
    // On an ordinary board the end of a pinch would apply 1.7 and reset it, as it is more than a
    // tenth from 1. Finding 1.7 afterwards shows that no phase touched it.
    canvas.setPinchZoomFactor(1.7);
    for (Qt::NativeGestureType type : {Qt::BeginNativeGesture, Qt::ZoomNativeGesture, Qt::EndNativeGesture})
        EXPECT_TRUE(pinch(canvas, type, 0.5, board.middle()));
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    EXPECT_EQ(canvas.pinchZoomFactor(), 1.7);
}

TEST(ThoughtGroupViewWheelZoom, AltWithTheWheelZoomsByAtMostThreeTenths)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.middle();
    // One wheel event and the change in scale it should bring. The change is added to the scale,
    // where a pinch multiplies it. Each unit of delta adds 0.05: an angle of 240 is two notches
    // and gives 0.1, and 1200 would give 0.5 but is held at 0.3. Pixels, when present, win over
    // the angle: 20 pixels are a delta of 2 and give 0.1, though the angle alone would give 0.05.
    struct Case {
        QPoint angle;
        QPoint pixels;
        bool inverted;
        double change;
    };
    // A notch is a delta of 1, a touchpad pixel a tenth; away from the user zooms in.
    for (const Case& c : {Case{{0, 120}, {}, false, 0.05}, Case{{0, 240}, {}, false, 0.1},
                          Case{{0, -240}, {}, false, -0.1}, Case{{0, 240}, {}, true, -0.1},
                          Case{{0, 1200}, {}, false, 0.3}, Case{{0, 120}, {0, 20}, false, 0.1},
                          Case{{120, 0}, {}, false, 0.05}, Case{{0, 0}, {}, false, 0.0}}) {
        canvas.setScaleFactor(2.0);
        // Scroll positions are in widget pixels, so at scale 2 this shows the board from (400,
        // 300). It is repeated for each case because the zoom before it has moved the view.
        board.scrollView->scrollRectToVisible(QRectF(QPointF(800, 600), QSizeF(300, 200)));
        const QPoint before = board.scrollView->scrollPosition();
        // Shift is held as well, which shows that a further modifier beside Alt does not stop the
        // zoom.
        wheel(canvas, at, c.angle, Qt::AltModifier | Qt::ShiftModifier, c.pixels, c.inverted);
        EXPECT_NEAR(canvas.scaleFactor(), 2.0 + c.change, 1e-12) << c.angle.x() << ", " << c.angle.y();
        // With Alt held, even a wheel event without any movement must not end up scrolling the
        // board.
        if (c.change == 0.0) {
            EXPECT_EQ(board.scrollView->scrollPosition(), before) << "no zoom and no scroll";
        }
    }
}

TEST(ThoughtGroupViewWheelZoom, BeyondALimitTheScaleStaysAndTheViewDoesNotJump)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    canvas.setScaleFactor(5.9);
    board.scrollView->scrollRectToVisible(QRectF(QPointF(3000, 2500), QSizeF(300, 200)));
    // 600 is five notches, a change of 0.25. 5.9 + 0.25 = 6.15 is cut to 6.0, so this first event
    // still zooms; the one after it starts at the limit.
    wheel(canvas, board.middle(), QPoint(0, 600), Qt::AltModifier);
    ASSERT_EQ(canvas.scaleFactor(), 6.0);
    const QPoint scroll = board.scrollView->scrollPosition();
    wheel(canvas, board.middle(), QPoint(0, 600), Qt::AltModifier);
    EXPECT_EQ(canvas.scaleFactor(), 6.0);
    EXPECT_EQ(board.scrollView->scrollPosition(), scroll);
}

TEST(ThoughtGroupViewWheelZoom, TheBoardPointUnderThePointerStaysPut)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    const QPointF at = board.global(QPointF(40, 170));
    const QPointF before = board.boardPointAt(at);
    // Six notches give exactly the largest single change, 0.3. The two notches back below take off
    // 0.1, from 1.3 to 1.2.
    wheel(canvas, at, QPoint(0, 720), Qt::AltModifier);
    ASSERT_DOUBLE_EQ(canvas.scaleFactor(), 1.3);
    EXPECT_NEAR(board.boardPointAt(at).x(), before.x(), 1.0);
    EXPECT_NEAR(board.boardPointAt(at).y(), before.y(), 1.0);
    wheel(canvas, at, QPoint(0, -240), Qt::AltModifier);
    ASSERT_DOUBLE_EQ(canvas.scaleFactor(), 1.2);
    EXPECT_NEAR(board.boardPointAt(at).x(), before.x(), 1.0);
    EXPECT_NEAR(board.boardPointAt(at).y(), before.y(), 1.0);
}

TEST(ThoughtGroupViewWheelZoom, WithoutAltOrOnAStaticPreviewTheWheelScrolls)
{
    GestureBoard board;
    ASSERT_TRUE(board.prepare());
    View& canvas = *board.canvas;
    QPoint scroll = board.scrollView->scrollPosition();
    wheel(canvas, board.middle(), QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(canvas.scaleFactor(), 1.0);
    // The canvas leaves the event alone, and it reaches the scroll view through the parents. This
    // works because wheel() marks the event as coming from the window system.
    EXPECT_NE(board.scrollView->scrollPosition(), scroll);

    canvas.setIsStaticPreview(true);
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        // Taken anew in each pass, since the pass before has already scrolled the view.
        scroll = board.scrollView->scrollPosition();
        wheel(canvas, board.middle(), QPoint(0, -120), modifiers);
        EXPECT_EQ(canvas.scaleFactor(), 1.0);
        EXPECT_NE(board.scrollView->scrollPosition(), scroll);
    }
}

} // namespace
