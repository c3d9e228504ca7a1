#pragma once
// The pointer over the canvas with no button pressed: the hover note, the cursor over the resize
// handles, the tracking areas and the tool-tip pieces. Points are board points. Qt sends mouse
// moves only with mouse tracking on, which the canvas switches on when it is made. The hover note
// itself is the canvas's published mouseOverIndex (drawing reads it too).
#include <QCursor>
#include <QFlags>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QMouseEvent;

namespace tdr {

class TDRThoughtGroupView;

class TDRCanvasHover {
public:
    explicit TDRCanvasHover(TDRThoughtGroupView& view);
    TDRCanvasHover(const TDRCanvasHover&) = delete;
    TDRCanvasHover& operator=(const TDRCanvasHover&) = delete;

    // A move of the pointer with no button pressed: the cursor first, then the hover note.
    void mouseMoved(QMouseEvent* event);
    // In the active window, off a static preview and while note boundaries show on mouse-over:
    // the note whose mouse area holds the event's point becomes the hover note; a change of hover
    // note redraws the canvas, anything else draws nothing.
    void updateMouseOverNote(QMouseEvent* event);
    // The note's mouse area (trackingAreaForNote); the zero rectangle without a laid-out frame.
    QRectF mouseTrackingAreaForNote(qint64 index) const;

    // The resize cursor of the handle zone under the point, else the arrow: a side zone of the
    // lowest-indexed note wins at once, otherwise the corner of the highest-indexed note. Leaves
    // the cursor as it is on a static preview, while drag scrolling and on a locked board.
    void updateMouseCursor(QPointF point);
    // A picture of the framework's resources as a cursor with its hot spot at its centre; none,
    // logged as "Could not initialise cursor image", when the picture is missing.
    static std::optional<QCursor> resizeCursorFromImage(const QString& imageName);
    // The diagonal resize cursors, made on first use from the framework's pictures
    // "tl_brResizeCursor" and "tr_blResizeCursor"; none when the picture is missing. The outcome
    // is kept: each picture is looked up once per canvas.
    std::optional<QCursor> resizeTopLeftBottomRightCursor() const;
    std::optional<QCursor> resizeTopRightBottomLeftCursor() const;
    void setResizeTopLeftBottomRightCursor(std::optional<QCursor> cursor);
    void setResizeTopRightBottomLeftCursor(std::optional<QCursor> cursor);

    // The areas the last rebuild laid down: one per note over its mouse area, then one over the
    // whole canvas that delivers mouse moves. Kept as records so they can be inspected; the
    // canvas's mouse tracking does the delivering.
    enum class TrackingAreaOption {
        mouseEnteredAndExited = 0x01,
        mouseMoved = 0x02,
        activeInKeyWindow = 0x10,
        assumeInside = 0x100,
    };
    Q_DECLARE_FLAGS(TrackingAreaOptions, TrackingAreaOption)
    struct TrackingArea {
        QRectF rect;
        TrackingAreaOptions options;
        friend bool operator==(const TrackingArea&, const TrackingArea&) = default;
    };
    // Built when read after a rebuild point, so a run of single-note layouts costs one build.
    const std::vector<TrackingArea>& trackingAreas() const;
    // Rebuilds the tracking areas and brings the hover note up to date with the pointer (the
    // notes may have moved under a still pointer).
    void updateTrackingAreas();

    // Tool tips over notes. Built, but nothing switches them on: the canvas shows no tool tips.
    // The rebuild gives each note meeting the visible area a tool-tip rectangle (their
    // intersection) and maps the rectangle's tag to the note; nothing on a static preview.
    void resetToolTipRects();
    struct ToolTipRect {
        QRectF rect;
        qint64 tag = 0;
        friend bool operator==(const ToolTipRect&, const ToolTipRect&) = default;
    };
    const std::vector<ToolTipRect>& toolTipRects() const { return m_toolTipRects; }
    const QHash<QString, qint64>& toolTipInfo() const { return m_toolTipInfo; }
    void setToolTipInfo(QHash<QString, qint64> info) { m_toolTipInfo = std::move(info); }
    // The text of a tool-tip tag: the delegate's tool tip of the mapped note; empty on a static
    // preview, for an unknown tag, without a delegate or when it answers none.
    QString stringForToolTip(qint64 tag, QPointF point) const;

private:
    // The pointer in board points: where the window last saw it, or the window point (0, 0).
    QPointF pointerLocation() const;

    TDRThoughtGroupView& m_view;
    mutable std::optional<std::optional<QCursor>> m_resizeTopLeftBottomRightCursor;
    mutable std::optional<std::optional<QCursor>> m_resizeTopRightBottomLeftCursor;
    mutable std::vector<TrackingArea> m_trackingAreas;
    // The records wait for a read since the last rebuild point.
    mutable bool m_trackingAreasPending = false;
    std::vector<ToolTipRect> m_toolTipRects;
    qint64 m_nextToolTipTag = 1;
    QHash<QString, qint64> m_toolTipInfo;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDRCanvasHover::TrackingAreaOptions)

} // namespace tdr
