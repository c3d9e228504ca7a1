/*
 * Checks two view helpers on real widgets: one asks for a redraw, the other moves keyboard focus.
 * Painting and window activation arrive through the event loop, so the tests wait for each before
 * they look at the result.
 */
#include "Extensions/ViewHelpers.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tdr;

namespace {
// Adds up the regions of its paint events, since one redraw may arrive in several parts.
class PaintRecorder : public QWidget {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// Paints until a first frame has been drawn, then forgets it.
void settle(PaintRecorder& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // Being exposed does not yet mean being painted, so this keeps the event loop running until a
    // frame has come.
    QTRY_VERIFY(!widget.painted.isEmpty());
    widget.painted = QRegion();
}
} // namespace

TEST(ViewHelpers, NeedsDisplayRedrawsTheWholeWidget)
{
    PaintRecorder widget;
    widget.resize(120, 80);
    settle(widget);

    // Asks for 2 by 2 pixels, yet the whole widget must be redrawn.
    agnosticNeedsDisplay(&widget, QRectF(10, 10, 2, 2));
    QTRY_VERIFY(!widget.painted.isEmpty());
    EXPECT_EQ(widget.painted.boundingRect(), widget.rect());

    // Cleared so that the next check sees the second request's painting and not the first one's.
    widget.painted = QRegion();
    agnosticNeedsDisplay(&widget);
    QTRY_VERIFY(!widget.painted.isEmpty());
    EXPECT_EQ(widget.painted.boundingRect(), widget.rect());

    agnosticNeedsDisplay(nullptr, QRectF(0, 0, 1, 1)); // no widget: nothing to do
}

TEST(ViewHelpers, MakeFirstResponderMovesFocusWithinTheWindow)
{
    QWidget window;
    // The layout makes both editors children of the window, which deletes them.
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    agnosticMakeFirstResponder(first, second);
    EXPECT_EQ(window.focusWidget(), second);
    EXPECT_TRUE(second->hasFocus());

    // With no responder the window keeps focus itself: no widget in it has focus.
    agnosticMakeFirstResponder(first, nullptr);
    EXPECT_FALSE(second->hasFocus());
    EXPECT_FALSE(first->hasFocus());

    // A responder of another window is not this window's to focus.
    QLineEdit stranger;
    // The first argument names the window that is meant; the stranger is a top-level widget of its
    // own and must not gain focus.
    agnosticMakeFirstResponder(first, &stranger);
    EXPECT_EQ(stranger.focusWidget(), nullptr);
}

TEST(ViewHelpers, MakeFirstResponderWithoutAWindowDoesNothing)
{
    // This parent is never shown, and even a valid child editor must not become its focus widget.
    QWidget loose;
    auto* editor = new QLineEdit(&loose);
    agnosticMakeFirstResponder(editor, editor);
    EXPECT_EQ(loose.focusWidget(), nullptr);
    agnosticMakeFirstResponder(editor, nullptr);
    agnosticMakeFirstResponder(nullptr, editor);
    EXPECT_EQ(loose.focusWidget(), nullptr);
}
