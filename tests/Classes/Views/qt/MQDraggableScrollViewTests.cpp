/*
 * Checks dragging a document by the mouse in the scroll view, along with the cursor and the debug
 * text that go with it. The fixture shows a 1000 × 800 fake canvas in a 200 × 150 viewport,
 * scrolled to (300, 200). A test starts a drag with dragDocument and then sends moves and releases
 * to the canvas, which the view takes over while the drag lasts. The fake canvas counts the moves
 * that still reach it, and the finished signal carries whether the pointer strayed.
 */
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include "Classes/Views/qt/DragScrollTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {
// Expected positions follow from this point: scroll position at the press, minus pointer position,
// plus pressPoint.
const QPointF pressPoint(100, 100);

class DraggableScrollViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        canvas = prepareScrollView(view);
        view.show();
        // The view must be on screen first, so that its viewport has its final size when the
        // scroll range is used.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_EQ(view.viewport()->size(), QSize(200, 150));
        view.scrollRectToVisible(QRectF(300, 200, 200, 150));
        ASSERT_EQ(view.scrollPosition(), QPoint(300, 200));
    }

    // Hands the view a press directly instead of sending it, as a canvas would from its own press
    // handler. The result is false when the drag is refused.
    bool beginDrag(double zoom, Qt::MouseButton button = Qt::LeftButton)
    {
        const QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, pressPoint, button, button);
        return view.dragDocument(&press, zoom);
    }

    MQDraggableScrollView view;
    FakeCanvas* canvas = nullptr;
};
} // namespace

TEST_F(DraggableScrollViewTest, TheBoardFollowsThePointer)
{
    QSignalSpy finished(&view, &MQDraggableScrollView::dragDocumentFinished);
    ASSERT_TRUE(beginDrag(2.0));
    EXPECT_TRUE(view.isDraggingDocument());

    // The canvas draws the board at twice its size: 10 window points are 5 board points, which
    // are the same 10 pixels of the document, so the board stays under the pointer.
    dragTo(canvas, QPointF(90, 110));
    // The pointer went 10 left and 10 down, so the position goes from (300, 200) to (310, 190).
    EXPECT_EQ(view.scrollPosition(), QPoint(310, 190));
    EXPECT_EQ(view.documentCursor(), Qt::ClosedHandCursor);
    EXPECT_EQ(canvas->mouseMovesSeen, 0); // the drag takes the moves

    dragTo(canvas, QPointF(130, 60));
    // Measured from the press and not from the previous move: 300 - 30 = 270 and 200 + 40 = 240.
    EXPECT_EQ(view.scrollPosition(), QPoint(270, 240));

    release(canvas, QPointF(130, 60));
    EXPECT_FALSE(view.isDraggingDocument());
    ASSERT_EQ(finished.count(), 1);
    // The signal's single checked argument tells whether the pointer moved more than one point
    // during the drag.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(view.documentCursor(), Qt::OpenHandCursor);
    EXPECT_EQ(canvas->endDragScrollCalls, 0); // the left button keeps drag-scroll mode

    dragTo(canvas, QPointF(10, 10)); // after the drag, moves are the canvas's again
    EXPECT_EQ(view.scrollPosition(), QPoint(270, 240));
    EXPECT_EQ(canvas->mouseMovesSeen, 1);
}

TEST_F(DraggableScrollViewTest, ScrollingStopsAtTheDocumentsEdges)
{
    ASSERT_TRUE(beginDrag(1.0));
    dragTo(canvas, QPointF(1000, 1000));
    EXPECT_EQ(view.scrollPosition(), QPoint(0, 0));
    dragTo(canvas, QPointF(-2000, -2000));
    // The far limit is document minus viewport: 1000 - 200 = 800 and 800 - 150 = 650.
    EXPECT_EQ(view.scrollPosition(), QPoint(800, 650));
    release(canvas, QPointF(-2000, -2000));
}

TEST_F(DraggableScrollViewTest, MovedReportsAStrayOfMoreThanOnePoint)
{
    QSignalSpy finished(&view, &MQDraggableScrollView::dragDocumentFinished);
    ASSERT_TRUE(beginDrag(1.0));
    // Exactly one point on both axes does not count as a move.
    dragTo(canvas, QPointF(101, 99));
    release(canvas, QPointF(101, 99));

    ASSERT_TRUE(beginDrag(1.0));
    dragTo(canvas, QPointF(101.5, 100));
    // Back at the press point the distance is 0, but the 1.5 points reached before still count.
    dragTo(canvas, pressPoint);
    release(canvas, pressPoint);

    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
}

TEST_F(DraggableScrollViewTest, OnlyAnotherButtonEndsDragScrollMode)
{
    canvas->dragScrolling = true;
    // Started with the middle button, so the middle button must also be the one that ends it.
    ASSERT_TRUE(beginDrag(1.0, Qt::MiddleButton));
    dragTo(canvas, QPointF(90, 100), Qt::MiddleButton);
    EXPECT_EQ(view.scrollPosition(), QPoint(310, 200));

    // The right button takes no part: its moves and release pass to the canvas.
    dragTo(canvas, QPointF(50, 50), Qt::RightButton);
    release(canvas, QPointF(50, 50), Qt::RightButton);
    EXPECT_TRUE(view.isDraggingDocument());
    EXPECT_EQ(view.scrollPosition(), QPoint(310, 200));
    // The single move seen is the right button's; the middle button's move was taken by the drag.
    EXPECT_EQ(canvas->mouseMovesSeen, 1);

    release(canvas, QPointF(90, 100), Qt::MiddleButton);
    EXPECT_FALSE(view.isDraggingDocument());
    // Unlike a left-button drag, this one calls endDragScroll on the canvas, which leaves the
    // mode.
    EXPECT_EQ(canvas->endDragScrollCalls, 1);
    EXPECT_FALSE(canvas->dragScrolling);
}

TEST_F(DraggableScrollViewTest, OtherWindowsKeepTheirEvents)
{
    // A separate top-level window: its events carry positions in its own coordinates, which would
    // make the board jump if the drag used them.
    FakeCanvas elsewhere;
    elsewhere.resize(50, 50);
    elsewhere.show();
    ASSERT_TRUE(beginDrag(1.0));
    dragTo(&elsewhere, QPointF(0, 0));
    EXPECT_EQ(elsewhere.mouseMovesSeen, 1);
    EXPECT_EQ(view.scrollPosition(), QPoint(300, 200));
    release(&elsewhere, QPointF(0, 0));
    EXPECT_TRUE(view.isDraggingDocument());
    // Ends the drag, which the release over the other window left running.
    release(canvas, pressPoint);
}

TEST_F(DraggableScrollViewTest, HidingTheViewEndsTheDrag)
{
    QSignalSpy finished(&view, &MQDraggableScrollView::dragDocumentFinished);
    ASSERT_TRUE(beginDrag(1.0));
    dragTo(canvas, QPointF(80, 100));
    // No release is sent, so hiding alone must finish the drag and emit the signal.
    view.hide();
    EXPECT_FALSE(view.isDraggingDocument());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
}

TEST_F(DraggableScrollViewTest, ADragNeedsAnEventADocumentAndNoOtherDrag)
{
    EXPECT_FALSE(view.dragDocument(nullptr, 1.0));
    ASSERT_TRUE(beginDrag(1.0));
    // A second press during a drag is refused, and the first drag goes on until its release.
    EXPECT_FALSE(beginDrag(1.0));
    release(canvas, pressPoint);

    MQDraggableScrollView empty;
    const QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, pressPoint, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(empty.dragDocument(&press, 1.0));
    EXPECT_FALSE(empty.isDraggingDocument());
}

TEST_F(DraggableScrollViewTest, TilingSetsTheHandOnlyInDragScrollModeAndWithRoomToScroll)
{
    view.setDocumentCursor(Qt::CrossCursor);
    view.tile();
    EXPECT_EQ(view.documentCursor(), Qt::CrossCursor); // the canvas owns its cursors

    canvas->dragScrolling = true;
    view.tile();
    EXPECT_EQ(view.documentCursor(), Qt::OpenHandCursor);

    // No larger than the visible area: the arrow, when tiling and at the end of a drag.
    canvas->resize(200, 150);
    view.tile();
    EXPECT_EQ(view.documentCursor(), Qt::ArrowCursor);
    ASSERT_TRUE(beginDrag(1.0));
    dragTo(canvas, QPointF(90, 90));
    EXPECT_EQ(view.scrollPosition(), QPoint(0, 0));
    release(canvas, QPointF(90, 90));
    EXPECT_EQ(view.documentCursor(), Qt::ArrowCursor);

    // Any other document is always given the cursor.
    auto* plain = new QWidget;
    // Narrower than the viewport but taller, 400 against 150: room on one axis is enough for the
    // hand.
    plain->resize(150, 400);
    view.setDocumentView(plain); // the canvas goes
    EXPECT_EQ(view.documentCursor(), Qt::OpenHandCursor);
    // The cursor changes without a call to tile() here; the resize itself must lead to it.
    plain->resize(150, 100);
    EXPECT_EQ(view.documentCursor(), Qt::ArrowCursor);
}

TEST_F(DraggableScrollViewTest, DebugDescriptionListsTheViews)
{
    const QString withDocument = captureStdout([&] { view.debugDescriptionInclSubviews(); });
    EXPECT_TRUE(withDocument.startsWith(QStringLiteral("\n\nScroll view:\n-------------\nisflipped: true\nframe:     ")));
    EXPECT_TRUE(withDocument.contains(QStringLiteral("  (coords of documentView)\n\nContent view:\n-------------\nisflipped: true\n")));
    // The content view's bounds start at the scroll position, while the document's frame is
    // printed from (0, 0).
    EXPECT_TRUE(withDocument.contains(QStringLiteral("\nbounds:    QRect(300,200 200x150)\n")));
    EXPECT_TRUE(withDocument.contains(QStringLiteral("Document view:\n-------------\nisflipped: true\nframe:     QRect(0,0 1000x800)")));

    MQDraggableScrollView empty;
    const QString withoutDocument = captureStdout([&] { empty.debugDescriptionInclSubviews(); });
    EXPECT_TRUE(withoutDocument.endsWith(QStringLiteral("\n")));
    EXPECT_FALSE(withoutDocument.contains(QStringLiteral("Document view:")));
}
