#pragma once
// The board's scroll view. The user scrolls it by grabbing the board with the hand cursor and
// dragging it; the canvas starts such a drag in drag-scroll mode (from the keyboard or with the
// middle button). The open hand shows only when there is something to scroll.
//
// The document widget's coordinates are board points times the board's zoom; the scroll position
// is the top left of the visible area in those coordinates. The document sizes itself; the scroll
// view follows its size changes, asking the viewport when that is a HXAutoLayoutFixedClipView
// whether to keep the visible area inside the document.
//
// The viewport stands for the clip view: its bounds are the visible area in board points, that
// is its frame divided by the magnification and moved by the scroll position. Every change of
// them (a scroll, a resize, a new magnification) is announced on the default notification centre
// as viewBoundsDidChangeNotification with the viewport as sender.
#include "Classes/Views/qt/DragScrollTracker.h"

#include <QAbstractScrollArea>
#include <QLatin1String>
#include <QPointer>
#include <optional>

class QMouseEvent;

namespace tdr {

class MQDraggableScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MQDraggableScrollView(QWidget* parent = nullptr);
    ~MQDraggableScrollView() override;

    // The widget scrolled; it becomes a child of the viewport. A previous document is deleted.
    void setDocumentView(QWidget* documentView);
    QWidget* documentView() const;

    // The part of the document shown, in document coordinates.
    QRectF documentVisibleRect() const;
    QPoint scrollPosition() const;
    // Scrolls the least distance that shows the rectangle (document coordinates), as far as the
    // document reaches.
    void scrollRectToVisible(const QRectF& rect);

    // The viewport's bounds changed; sender static_cast<const void*>(viewport()), no user info.
    static constexpr QLatin1String viewBoundsDidChangeNotification{"NSViewBoundsDidChangeNotification"};

    // The scale the document is shown at: document pixels per board point, 1 at first. The
    // document applies it (a canvas sizes itself to its board times it); the scroll view keeps it
    // and announces each change. A value that is not a positive finite number is not taken.
    double magnification() const { return m_magnification; }
    void setMagnification(double magnification);

    // Starts a drag scroll from the pressing event, at the board's zoom (1.0 = actual size). The
    // scroll view then follows the pointer until the left or another non-right button is released
    // or the view is hidden, and reports the outcome with dragDocumentFinished. Answers whether a
    // drag began: false without an event or a document, and while a drag is under way. It returns
    // at once: the drag follows the window's own events (an application event filter), never a
    // loop of its own, so timers, saves and repaints go on while it lasts.
    virtual bool dragDocument(const QMouseEvent* event, double scaleFactor);
    bool isDraggingDocument() const { return m_drag.has_value(); }

    // Lays out the scroll bars and the document; then, unless the document is a canvas outside
    // drag-scroll mode (which owns its cursors), shows the open hand over a document larger than
    // the visible area and the arrow otherwise.
    virtual void tile();

    // The cursor over the document wherever the document sets none of its own.
    Qt::CursorShape documentCursor() const;
    void setDocumentCursor(Qt::CursorShape shape);

    // Writes the geometry of the scroll view, its viewport and its document to standard output.
    virtual void debugDescriptionInclSubviews() const;

signals:
    // `moved`: whether the board was displaced by more than one point along either axis at some
    // step of the drag.
    void dragDocumentFinished(bool moved);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void setupViewport(QWidget* viewport) override;
    void hideEvent(QHideEvent* event) override;

private:
    class DragEventFilter;
    enum class RangeUpdate { keepInsideDocument, keepVisibleOrigin };

    bool canDragScroll() const;
    void updateScrollBars(RangeUpdate update);
    void placeDocument();
    void documentViewFrameDidChange();
    bool trackDragEvent(QObject* receiver, QEvent* event);
    void finishDrag();
    void postBoundsDidChange();

    QPointer<QWidget> m_documentView;
    std::optional<DragScrollTracker> m_drag;
    bool m_dragEndedByOtherButton = false;
    DragEventFilter* m_dragEventFilter = nullptr; // made at the first drag
    double m_magnification = 1.0;
};

} // namespace tdr
