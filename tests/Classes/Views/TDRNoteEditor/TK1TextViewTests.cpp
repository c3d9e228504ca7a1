// The text view with a text stack of its own: its sizing, its frame at a display scale, and the
// other ways of making one.
#include "Classes/Views/TDRNoteEditor/TK1TextView.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/qt/TextContainerLayout.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/Color.h"
#include "support/TestSupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <limits>

using namespace tdr;

namespace {

// Fixes the family so that the view and the expected heights are measured with the same font,
// whatever the system's default is.
QFont pinned(double size)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

// Must be taller than 60 at a width of 100, the frame most tests start with, or the growth they
// look for would not take place.
const AttributedString longText(QStringLiteral("A text long enough to take several lines in a narrow view, "
                                               "and more lines still when it is narrower."),
                                TextAttributes{.font = pinned(12)});

TEST(TK1TextView, OnItsOwnStackItGrowsDownwardsWithItsTextAndNeverSideways)
{
    // Declared before the view and so destroyed after it. The other way round, the parent would
    // try to delete a child that lives on the stack.
    QWidget superview;
    TK1TextView view(QRectF(0, 0, 100, 60), true, &superview);
    const TK1LayoutMachinery& machinery = view.layoutMachinery();
    ASSERT_NE(machinery.layoutManager, nullptr);
    ASSERT_NE(machinery.textContainer(), nullptr);
    // The three parts belong together: the storage is the document shown, and the layout manager
    // is that document's layout.
    EXPECT_EQ(machinery.textStorage, view.document());
    EXPECT_EQ(view.document()->documentLayout(), machinery.layoutManager);
    EXPECT_TRUE(view.usesOwnLayoutMachinery());
    EXPECT_EQ(view.minSize(), QSizeF(1, 50));
    EXPECT_EQ(view.maxSize(), QSizeF(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));
    EXPECT_TRUE(view.isVerticallyResizable());
    EXPECT_FALSE(view.isHorizontallyResizable());
    EXPECT_EQ(view.autoresizingMask(), unsigned(TK1TextView::widthSizable));
    EXPECT_EQ(machinery.textContainer()->width, 100.0) << "the container is as wide as the view";

    // Shown before the text is set, because a hidden view puts off its sizing.
    view.show();
    QSignalSpy frameChanges(&view, &TK1TextView::frameDidChange);
    // Qt gives a document a margin by default, which would make the view taller than
    // heightForDrawing says.
    view.document()->setDocumentMargin(0);
    setTextDocumentContent(*view.document(), longText);
    // The expected height is measured apart from the view, for the same text and width.
    const double height = heightForDrawing(longText, 100, false, false);
    ASSERT_GT(height, 60.0);
    EXPECT_EQ(view.frame(), QRectF(0, 0, 100, height)) << "taller with its text, as wide as it was";
    // At least one: setting the content may change the height in more than one step.
    EXPECT_GE(frameChanges.count(), 1);

    // Narrower, the container follows and the text takes more lines.
    view.setFrame(QRectF(0, 0, 70, height));
    EXPECT_EQ(machinery.textContainer()->width, 70.0);
    // The old height was asked for along with the new width, but the view replaces it by what the
    // text needs at 70.
    EXPECT_EQ(view.frame(), QRectF(0, 0, 70, heightForDrawing(longText, 70, false, false)));

    // Less text, never below the minimum height.
    view.clear();
    // An empty text needs less, so the minimum of 50 decides; the width stays at the 70 set
    // before.
    EXPECT_EQ(view.frame().height(), 50.0);
    EXPECT_EQ(view.frame().width(), 70.0);
}

TEST(TK1TextView, AHiddenViewSizesItselfWhenItShows)
{
    QWidget superview;
    TK1TextView view(QRectF(0, 0, 100, 60), true, &superview);
    view.hide();
    view.document()->setDocumentMargin(0);
    setTextDocumentContent(*view.document(), longText);
    // Still the height from the constructor: the new text has not resized the hidden view.
    EXPECT_EQ(view.frame().height(), 60.0);
    view.show();
    EXPECT_EQ(view.frame().height(), heightForDrawing(longText, 100, false, false));
}

TEST(TK1TextView, WithoutItsOwnStackItIsAPlainTextEdit)
{
    TK1TextView view(QRectF(0, 0, 100, 60), false);
    EXPECT_FALSE(view.usesOwnLayoutMachinery());
    // The stack exists but is not attached, so the document on show is another one.
    EXPECT_NE(view.document(), view.layoutMachinery().textStorage);
    ASSERT_NE(view.layoutMachinery().textStorage, nullptr) << "made and kept all the same";
    EXPECT_EQ(view.minSize(), QSizeF(0, 0));
    EXPECT_FALSE(view.isVerticallyResizable());
    EXPECT_EQ(view.autoresizingMask(), unsigned(TK1TextView::notSizable));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 100, 60));
}

TEST(TK1TextView, OverAGivenDocumentItShowsThatDocument)
{
    QTextDocument given;
    given.setPlainText(QStringLiteral("given text"));
    // The view only shows the document, which stays with the caller and therefore has to outlive
    // it.
    TK1TextView view(QRectF(5, 6, 100, 60), &given);
    EXPECT_EQ(view.document(), &given);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("given text"));
    EXPECT_TRUE(view.layoutMachinery().textStorage->isEmpty()) << "its own stack stays unattached";
    EXPECT_FALSE(view.usesOwnLayoutMachinery());

    // The cast selects the constructor that takes a document. Even with a null one the view ends
    // up with a document to show.
    TK1TextView none(QRectF(), static_cast<QTextDocument*>(nullptr));
    EXPECT_NE(none.document(), nullptr);
}

TEST(TK1TextView, AtAScaleTheWidgetCoversTheFrameAndTheTextStandsOnItsOrigin)
{
    QWidget superview;
    TK1TextView view;
    view.setDisplayScale(2.0);
    view.setFrame(QRectF(10.25, 5.5, 80, 40));
    EXPECT_EQ(view.frame(), QRectF(10.25, 5.5, 80, 40));
    // At twice the size the frame runs from 20.5 to 180.5 across and from 11 to 91 down. The
    // widget takes the whole pixels around it: 20 to 181 is 161 wide, and 11 to 91 is 80 high.
    EXPECT_EQ(view.geometry(), QRect(20, 11, 161, 80));
    EXPECT_EQ(view.layoutMachinery().textContainer()->width, 80.0) << "in frame units";
    // The widget starts at 20 but the frame at 20.5, so the text's origin lies half a pixel into
    // the widget. Downwards both start at 11 and there is no offset.
    EXPECT_EQ(view.containerPoint(QPointF(0.5, 0)), QPointF(0, 0));
    // 10 × 2 plus the half pixel is 20.5 across; downwards it is just 20.
    EXPECT_EQ(view.widgetPoint(QPointF(10, 10)), QPointF(20.5, 20));

    // A scale that is not a positive number is no scale.
    view.setDisplayScale(0.0);
    view.setDisplayScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(view.displayScale(), 2.0);
    // Another scale keeps the frame.
    view.setDisplayScale(1.0);
    EXPECT_EQ(view.frame(), QRectF(10.25, 5.5, 80, 40));
    // At scale 1 the frame's edges 10.25 and 90.25 widen to 10 and 91, and 5.5 and 45.5 to 5 and
    // 46.
    EXPECT_EQ(view.geometry(), QRect(10, 5, 81, 41));

    // Placed as a widget, its frame is its geometry over the scale, and it says so.
    view.setParent(&superview);
    superview.show();
    // Changing a widget's parent hides it, so the view needs showing again.
    view.show();
    view.setDisplayScale(2.0);
    // Made after the change of scale, so that only the move by setGeometry is counted.
    QSignalSpy frameChanges(&view, &TK1TextView::frameDidChange);
    view.setGeometry(QRect(40, 20, 100, 60));
    // Each number of the geometry is halved, and the old quarter point is gone: the whole pixels
    // now decide the frame.
    EXPECT_EQ(view.frame(), QRectF(20, 10, 50, 30));
    EXPECT_EQ(frameChanges.count(), 1);
}

TEST(TK1TextView, ClicksLandOnTheTextAtTheScale)
{
    QWidget window;
    auto* view = new TK1TextView(QRectF(), true, &window);
    // The default minimum height of 50 would be more than the 40 asked for below.
    view->setMinSize(QSizeF(10, 12));
    view->setDisplayScale(3.0);
    // At three times the size the left edge falls on 31.5, so the clicks also test the half pixel
    // between widget and text.
    view->setFrame(QRectF(10.5, 10, 200, 40));
    view->document()->setDocumentMargin(0);
    setTextDocumentContent(*view->document(), AttributedString(QStringLiteral("WWWW"), TextAttributes{.font = pinned(20)}));
    window.resize(800, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With no margin and a single block, positions in this line are positions in the container, as
    // widgetPoint expects them.
    const QTextLine line = view->document()->begin().layout()->lineAt(0);
    // The caret goes to the nearer edge of a character: a click a quarter in puts it before the
    // character, and one three quarters in puts it after.
    for (const int character : {0, 1, 2, 3}) {
        const double left = line.cursorToX(character);
        const double right = line.cursorToX(character + 1);
        // A quarter into the character and three quarters in, in widget pixels.
        const QPointF nearLeft = view->widgetPoint(QPointF(left + (right - left) / 4, 10));
        const QPointF nearRight = view->widgetPoint(QPointF(right - (right - left) / 4, 10));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, nearLeft.toPoint());
        EXPECT_EQ(view->textCursor().position(), character);
        EXPECT_EQ(view->characterIndexForPoint(nearLeft), character);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, nearRight.toPoint());
        // Only the caret is compared here, because it has moved past the character while the point
        // still lies on it.
        EXPECT_EQ(view->textCursor().position(), character + 1);
    }
}

TEST(TK1TextView, ItFollowsItsSuperviewsWidthAsItsMaskSays)
{
    QWidget superview;
    superview.resize(300, 200);
    auto* follows = new TK1TextView(QRectF(10, 10, 100, 60), true, &superview);
    auto* stays = new TK1TextView(QRectF(10, 10, 100, 60), true, &superview);
    stays->setAutoresizingMask(TK1TextView::notSizable);
    // A new scale keeps the frame, so this view is still 100 points wide when the superview grows.
    follows->setDisplayScale(2.0);
    superview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&superview));
    superview.resize(340, 200);
    // Lets resize events that are still waiting reach the views before their widths are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(follows->frame().width(), 120.0) << "40 pixels are 20 points at twice the size";
    EXPECT_EQ(stays->frame().width(), 100.0);
}

TEST(TK1TextView, ItNeverScrollsItsText)
{
    TK1TextView view(QRectF(0, 0, 60, 20));
    // Without this the view would grow with its text and there would be nothing to scroll. Held at
    // 20 high, it is far too small for the long text at a width of 60.
    view.setVerticallyResizable(false);
    view.setDisplayScale(0.5);
    view.show();
    setTextDocumentContent(*view.document(), longText);
    view.moveCursor(QTextCursor::End);
    // Bringing a caret at the end of the text into view is what makes an ordinary text edit
    // scroll.
    view.ensureCursorVisible();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

} // namespace

namespace {

// Counts exact matches only, so pixels blended with another colour at an edge are left out.
int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

TEST(TK1TextView, TheCaretShowsInTheInsertionPointColourWhileTheViewHasTheFocus)
{
    QWidget window;
    auto* view = new TK1TextView(QRectF(), true, &window);
    view->setFrame(QRectF(10, 10, 200, 60));
    view->setDisplayScale(2.0);
    // Pure red is used nowhere else in this view, so the red pixels that are counted belong to the
    // caret.
    view->setInsertionPointColor(Color::rgb(1, 0, 0));
    EXPECT_EQ(view->insertionPointColor(), QColor(255, 0, 0));
    view->setBackgroundColor(Color::gray(1.0));
    EXPECT_EQ(view->backgroundColor(), QColor(255, 255, 255));
    window.resize(600, 300);
    window.show();
    // Waits for the window to be active and not just exposed, since a widget gets the keyboard
    // focus only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());
    // A caret one point wide at twice the size: two columns of red the height of a line.
    EXPECT_GE(pixelsOf(view->grab().toImage(), QColor(255, 0, 0)), 2 * 20);
    // Giving the focus to the window takes it from the view, which then has to paint itself
    // without the caret.
    window.setFocus();
    EXPECT_EQ(pixelsOf(view->grab().toImage(), QColor(255, 0, 0)), 0) << "no caret without the focus";
}
