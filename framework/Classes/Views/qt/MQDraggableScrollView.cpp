/*
 * Shows one document widget by moving it inside the viewport to minus the scroll bar values, so
 * the bars hold the only record of the scroll position. A viewport resize reaches tile through
 * viewportEvent. A document resize is caught by the event filter, which lets a
 * HXAutoLayoutFixedClipView decide whether the position may be pulled back into the document. Both
 * paths set the bar ranges and place the document; a bar whose value changes calls back into
 * scrollContentsBy, which places it again and posts the bounds notification.
 */
#include "Classes/Views/qt/MQDraggableScrollView.h"

#include "Extensions/DebugDescription.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Platform/NotificationCenter.h"
#include "Protocols/DragScrollClient.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tdr {

namespace {
constexpr int scrollBarSingleStep = 20;

// The new origin along one axis that shows [start, start + length) with the least movement.
double originShowing(double origin, double visibleLength, double start, double length)
{
    // Tested first, so a rectangle that begins before the visible area is shown from its start
    // even when its end lies beyond the far edge too.
    if (start < origin)
        return start;
    // Aligns the far ends, but never scrolls past the start of a rectangle longer than the view.
    // With origin 0 and visible length 100, start 150 and length 30 give 80; length 300 gives 150
    // instead of 350.
    if (start + length > origin + visibleLength)
        return std::min(start, start + length - visibleLength);
    return origin;
}
} // namespace

MQDraggableScrollView::MQDraggableScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
}

MQDraggableScrollView::~MQDraggableScrollView() = default;

void MQDraggableScrollView::setDocumentView(QWidget* documentView)
{
    // Setting the current document again must stop here, as the delete below would destroy the
    // very widget passed in.
    if (documentView == m_documentView)
        return;
    delete m_documentView;
    m_documentView = documentView;
    if (documentView) {
        // setParent hides a widget, hence the show below.
        documentView->setParent(viewport());
        documentView->installEventFilter(this);
        documentView->show();
    }
    // Also needed without a document: the ranges shrink to 0 and the cursor becomes the arrow.
    tile();
}

QWidget* MQDraggableScrollView::documentView() const
{
    return m_documentView;
}

QPoint MQDraggableScrollView::scrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRectF MQDraggableScrollView::documentVisibleRect() const
{
    const QRectF visible(QPointF(scrollPosition()), QSizeF(viewport()->size()));
    if (!m_documentView)
        return visible;
    // Clipped to the document, so a 500 x 400 document in an 800 x 600 viewport gives 500 x 400,
    // not the viewport size.
    return visible.intersected(QRectF(QPointF(0, 0), QSizeF(m_documentView->size())));
}

void MQDraggableScrollView::scrollRectToVisible(const QRectF& rect)
{
    const QPoint origin = scrollPosition();
    const QSize visible = viewport()->size();
    // Both axes are worked out from the origin read above, before either bar moves. The bars then
    // limit the rounded values to their ranges. A move along both axes runs scrollContentsBy
    // twice, so observers are told twice.
    const double x = originShowing(origin.x(), visible.width(), rect.x(), rect.width());
    const double y = originShowing(origin.y(), visible.height(), rect.y(), rect.height());
    horizontalScrollBar()->setValue(qRound(x));
    verticalScrollBar()->setValue(qRound(y));
}

void MQDraggableScrollView::setMagnification(double magnification)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused as
    // well.
    if (!(magnification > 0.0) || !std::isfinite(magnification) || magnification == m_magnification)
        return;
    m_magnification = magnification;
    postBoundsDidChange();
}

void MQDraggableScrollView::postBoundsDidChange()
{
    // The sender is a bare address, so an observer registered for one viewport does not match a
    // viewport that replaces it.
    NotificationCenter::defaultCenter().post(viewBoundsDidChangeNotification,
                                             static_cast<const void*>(static_cast<const QWidget*>(viewport())));
}

bool MQDraggableScrollView::canDragScroll() const
{
    if (!m_documentView)
        return false;
    // A document that fits is its own visible rectangle, so neither comparison holds and nothing
    // can be dragged.
    const QRectF visible = documentVisibleRect();
    return m_documentView->height() > visible.height() || m_documentView->width() > visible.width();
}

Qt::CursorShape MQDraggableScrollView::documentCursor() const
{
    return viewport()->cursor().shape();
}

void MQDraggableScrollView::setDocumentCursor(Qt::CursorShape shape)
{
    // Set on the parent of the document, because Qt shows a parent's cursor over a child that has
    // none.
    viewport()->setCursor(shape);
}

void MQDraggableScrollView::tile()
{
    // Must come before the cursor is chosen, since canDragScroll reads the scroll position this
    // may change. A client that refuses the cursor still gets its layout.
    updateScrollBars(RangeUpdate::keepInsideDocument);
    const auto* client = dynamic_cast<const DragScrollClient*>(m_documentView.data());
    if (client && !client->scrollShouldSetCursorWhenTiling())
        return;
    setDocumentCursor(canDragScroll() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void MQDraggableScrollView::updateScrollBars(RangeUpdate update)
{
    const QSize visible = viewport()->size();
    const QSize document = m_documentView ? m_documentView->size() : QSize(0, 0);
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    // A document 1000 wide in a viewport 300 wide can scroll to 700. If it shrinks to 600 the
    // maximum becomes 300, which would pull a bar at 700 back; keepVisibleOrigin raises the
    // maximum to 700 again.
    int maximumX = std::max(0, document.width() - visible.width());
    int maximumY = std::max(0, document.height() - visible.height());
    if (update == RangeUpdate::keepVisibleOrigin) {
        // The ranges may only grow here: narrowing them would move the visible area.
        maximumX = std::max(maximumX, horizontal->value());
        maximumY = std::max(maximumY, vertical->value());
    }
    horizontal->setPageStep(visible.width());
    vertical->setPageStep(visible.height());
    horizontal->setSingleStep(scrollBarSingleStep);
    vertical->setSingleStep(scrollBarSingleStep);
    horizontal->setRange(0, maximumX);
    vertical->setRange(0, maximumY);
    // Called directly because a range change that leaves the values alone triggers no
    // scrollContentsBy, and a new document has not been placed yet.
    placeDocument();
}

void MQDraggableScrollView::placeDocument()
{
    if (m_documentView)
        m_documentView->move(-scrollPosition());
}

void MQDraggableScrollView::scrollContentsBy(int, int)
{
    // The distances are not needed: the bars already hold the new values. The document moves
    // before the post, so observers find it in its new place.
    placeDocument();
    postBoundsDidChange();
}

void MQDraggableScrollView::documentViewFrameDidChange()
{
    // A viewport of another type has no say, and the document change is then followed in full.
    bool reflect = true;
    if (auto* clipView = qobject_cast<HXAutoLayoutFixedClipView*>(viewport()))
        reflect = clipView->shouldReflectDocumentViewFrameChange(QPointF(scrollPosition()));
    if (reflect)
        tile();
    else
        updateScrollBars(RangeUpdate::keepVisibleOrigin);
}

void MQDraggableScrollView::setupViewport(QWidget* newViewport)
{
    QAbstractScrollArea::setupViewport(newViewport);
    // The old viewport is deleted next, with its children: keep the document.
    if (m_documentView) {
        // Only the parent changes here; the event filter is installed on the document itself and
        // stays in force.
        m_documentView->setParent(newViewport);
        m_documentView->show();
        placeDocument();
    }
}

bool MQDraggableScrollView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        tile();
        // Posted even if tile did not scroll, since the visible size is part of the bounds. One
        // resize can therefore post more than once.
        postBoundsDidChange();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool MQDraggableScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // The document already has its new size here, but its own resize handler has not run yet.
    if (watched == m_documentView && event->type() == QEvent::Resize)
        documentViewFrameDidChange();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void MQDraggableScrollView::debugDescriptionInclSubviews() const
{
    // Widgets measure from the top left, as flipped views do.
    const QString flipped = debugText(true);
    const QWidget* clipView = viewport();
    QString text = QStringLiteral("\n\nScroll view:\n-------------\nisflipped: ") + flipped
        + QStringLiteral("\nframe:     ") + debugText(geometry())
        + QStringLiteral("\nbounds:    ") + debugText(rect())
        + QStringLiteral("\n\ncontentSize: ") + debugText(clipView->size())
        + QStringLiteral("\ndocumentVisibleRect: ") + debugText(documentVisibleRect())
        + QStringLiteral("  (coords of documentView)\n\nContent view:\n-------------\nisflipped: ") + flipped
        + QStringLiteral("\nframe:     ") + debugText(clipView->geometry())
        + QStringLiteral("\nbounds:    ") + debugText(QRect(scrollPosition(), clipView->size()))
        + QStringLiteral("\n");
    // Without a document the text ends after the content view.
    if (m_documentView) {
        text += QStringLiteral("Document view:\n-------------\nisflipped: ") + flipped
            + QStringLiteral("\nframe:     ") + debugText(QRect(QPoint(0, 0), m_documentView->size()))
            + QStringLiteral("\nbounds:    ") + debugText(m_documentView->rect());
    }
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

} // namespace tdr
