// The pointer moving over the canvas with no button pressed. The cursor follows the handle zones:
// Qt's side resize cursors, two diagonal ones drawn from the framework's pictures, and the arrow;
// a cursor set on a widget stays until it is set again, so where nothing may be chosen the cursor
// is left as it is. The hover note follows the notes' mouse areas; only a change of it redraws.
// The tracking areas are rebuilt from nothing at every call, as records (Qt delivers the moves
// through mouse tracking). The tool-tip pieces are kept ready, though nothing switches them on.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasHover.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QWindow>

#include <algorithm>

namespace tdr {

using canvasindexes::holdsIndex;
using ResizeType = TDRThoughtGroupViewConstants::ResizeType;

namespace {

// The event's place in board points; the event is the canvas's own, in its pixels.
QPointF boardPoint(const QMouseEvent& event, double scale)
{
    return event.position() / (scale > 0.0 ? scale : 1.0);
}

// Where the framework's cursor pictures live in its resources.
QString cursorImagePath(const QString& imageName)
{
    return QStringLiteral(":/tandkit/cursors/") + imageName + QStringLiteral(".png");
}

} // namespace

TDRCanvasHover::TDRCanvasHover(TDRThoughtGroupView& view) : m_view(view) {}

// ---- The hover note -------------------------------------------------------------------------------

void TDRCanvasHover::mouseMoved(QMouseEvent* event)
{
    if (!event)
        return;
    // Hovering reads only around the pointer: a large board still being measured need not wait.
    const TDRCanvasBoardLayout::ReadingExactArea reading(m_view.layout(), boardPoint(*event, m_view.scaleFactor()));
    updateMouseCursor(boardPoint(*event, m_view.scaleFactor()));
    updateMouseOverNote(event);
}

void TDRCanvasHover::updateMouseOverNote(QMouseEvent* event)
{
    if (!event || !m_view.isActiveWindow() || m_view.isStaticPreview() || !m_view.showsNoteBoundariesOnMouseOver())
        return;
    const qint64 old = m_view.mouseOverIndex();
    const qint64 now = m_view.indexOfNote(boardPoint(*event, m_view.scaleFactor()), true);
    m_view.setMouseOverIndex(now);
    if (now != old && (now >= 0 || old >= 0))
        m_view.update();
}

QRectF TDRCanvasHover::mouseTrackingAreaForNote(qint64 index) const
{
    return m_view.trackingAreaForNote(index);
}

// ---- The cursor -------------------------------------------------------------------------------------

std::optional<QCursor> TDRCanvasHover::resizeCursorFromImage(const QString& imageName)
{
    const QPixmap picture(cursorImagePath(imageName));
    if (picture.isNull()) {
        logger.error(QStringLiteral("Could not initialise cursor image"));
        return std::nullopt;
    }
    // The hot spot at the middle of the arrow, where the picture's two heads meet.
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

std::optional<QCursor> TDRCanvasHover::resizeTopLeftBottomRightCursor() const
{
    if (!m_resizeTopLeftBottomRightCursor)
        m_resizeTopLeftBottomRightCursor.emplace(resizeCursorFromImage(QStringLiteral("tl_brResizeCursor")));
    return *m_resizeTopLeftBottomRightCursor;
}

std::optional<QCursor> TDRCanvasHover::resizeTopRightBottomLeftCursor() const
{
    if (!m_resizeTopRightBottomLeftCursor)
        m_resizeTopRightBottomLeftCursor.emplace(resizeCursorFromImage(QStringLiteral("tr_blResizeCursor")));
    return *m_resizeTopRightBottomLeftCursor;
}

void TDRCanvasHover::setResizeTopLeftBottomRightCursor(std::optional<QCursor> cursor)
{
    m_resizeTopLeftBottomRightCursor.emplace(std::move(cursor));
}

void TDRCanvasHover::setResizeTopRightBottomLeftCursor(std::optional<QCursor> cursor)
{
    m_resizeTopRightBottomLeftCursor.emplace(std::move(cursor));
}

void TDRCanvasHover::updateMouseCursor(QPointF point)
{
    if (m_view.isStaticPreview() || m_view.isDragScrolling() || !m_view.isEditable())
        return;

    QCursor chosen(Qt::ArrowCursor);
    const auto diagonal = [](const std::optional<QCursor>& cursor) { return cursor.value_or(QCursor(Qt::ArrowCursor)); };
    // Every zone lies in its note's mouse area, so only the notes the spatial index finds that near
    // the point are looked at, in ascending order as the walk over all notes would meet them.
    const QSizeF padding = m_view.textNotePadding();
    const double reachX = std::max(0.0, padding.width()) + TDRThoughtGroupView::mouseAreaBorderAllowance;
    const double reachY = std::max(0.0, padding.height());
    const QRectF near(point.x() - reachX, point.y() - reachY, 2.0 * reachX, 2.0 * reachY);
    bool sideFound = false;
    for (const qint64 note : m_view.noteRectIndex().intersecting(near)) {
        if (sideFound || !holdsIndex(m_view.laidOutRects(), note))
            break;
        for (const ResizeType type : {ResizeType::left, ResizeType::right, ResizeType::top, ResizeType::bottom,
                                      ResizeType::topLeft, ResizeType::topRight, ResizeType::bottomLeft,
                                      ResizeType::bottomRight}) {
            if (!rectContainsPoint(m_view.resizingHandleRectForNote(type, note), point))
                continue;
            switch (type) {
            case ResizeType::left:
            case ResizeType::right:
                chosen = QCursor(Qt::SizeHorCursor);
                sideFound = true;
                break;
            case ResizeType::top:
            case ResizeType::bottom:
                chosen = QCursor(Qt::SizeVerCursor);
                sideFound = true;
                break;
            case ResizeType::topLeft:
            case ResizeType::bottomRight:
                chosen = diagonal(resizeTopLeftBottomRightCursor());
                break;
            case ResizeType::topRight:
            case ResizeType::bottomLeft:
                chosen = diagonal(resizeTopRightBottomLeftCursor());
                break;
            case ResizeType::none:
                break;
            }
            // The first zone of a note that holds the point is the only one looked at.
            break;
        }
    }
    m_view.setCursor(chosen);
}

// ---- Tracking areas -----------------------------------------------------------------------------------

QPointF TDRCanvasHover::pointerLocation() const
{
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    // A shown window knows where the pointer is; without one, the window's own origin stands in.
    const QWidget* window = m_view.window();
    if (window && window->isVisible() && window->windowHandle())
        return QPointF(m_view.mapFromGlobal(QCursor::pos(window->screen()))) / scale;
    return QPointF(m_view.mapFrom(window, QPoint(0, 0))) / scale;
}

void TDRCanvasHover::updateTrackingAreas()
{
    if (m_view.isStaticPreview())
        return;
    m_trackingAreas.clear();
    m_trackingAreasPending = false;
    if (m_view.isDragScrolling())
        return;

    const qint64 old = m_view.mouseOverIndex();
    const qint64 now = m_view.indexOfNote(pointerLocation(), true);
    m_view.setMouseOverIndex(now);
    if (now != old) {
        if (old >= 0)
            m_view.setNeedsDisplayInBoardRect(mouseTrackingAreaForNote(old));
        if (now >= 0)
            m_view.setNeedsDisplayInBoardRect(mouseTrackingAreaForNote(now));
    }
    // The records are only ever read; a layout of one note after another must not rebuild all of
    // them each time.
    m_trackingAreasPending = true;
}

const std::vector<TDRCanvasHover::TrackingArea>& TDRCanvasHover::trackingAreas() const
{
    if (!m_trackingAreasPending)
        return m_trackingAreas;
    m_trackingAreasPending = false;
    const size_t count = m_view.laidOutRects().size();
    const qint64 hovered = m_view.mouseOverIndex();
    m_trackingAreas.reserve(count + 1);
    for (size_t index = 0; index < count; ++index) {
        TrackingAreaOptions options = TrackingAreaOption::mouseEnteredAndExited | TrackingAreaOption::activeInKeyWindow;
        if (qint64(index) == hovered)
            options |= TrackingAreaOption::assumeInside;
        m_trackingAreas.push_back({mouseTrackingAreaForNote(qint64(index)), options});
    }
    // The view's own area in board points (the layout was brought up to date above).
    m_trackingAreas.push_back({QRectF(QPointF(0, 0), m_view.boardFrame().size()),
                               TrackingAreaOption::mouseMoved | TrackingAreaOption::activeInKeyWindow});
    return m_trackingAreas;
}

// ---- Tool tips -----------------------------------------------------------------------------------------

void TDRCanvasHover::resetToolTipRects()
{
    if (m_view.isStaticPreview())
        return;
    m_toolTipRects.clear();
    m_toolTipInfo.clear();
    const QRectF visible = m_view.visibleRect();
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    for (size_t index = 0; index < rects.size(); ++index) {
        // A note that only touches the visible area has no area to show a tip over.
        const QRectF shown = rects[index].intersected(visible);
        if (shown.isEmpty())
            continue;
        const qint64 tag = m_nextToolTipTag++;
        m_toolTipRects.push_back({shown, tag});
        m_toolTipInfo.insert(QString::number(tag), qint64(index));
    }
}

QString TDRCanvasHover::stringForToolTip(qint64 tag, QPointF) const
{
    const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate();
    if (m_view.isStaticPreview() || !delegate)
        return QString();
    const auto found = m_toolTipInfo.constFind(QString::number(tag));
    if (found == m_toolTipInfo.constEnd())
        return QString();
    return delegate->toolTipForNoteAtIndex(m_view, found.value()).value_or(QString());
}

// ---- The canvas's own forms ------------------------------------------------------------------------------

TDRCanvasHover& TDRThoughtGroupView::hover() const
{
    return *m_hover;
}

void TDRThoughtGroupView::mouseMoved(QMouseEvent* event)
{
    m_hover->mouseMoved(event);
}

void TDRThoughtGroupView::updateTrackingAreas()
{
    m_hover->updateTrackingAreas();
}

const QHash<QString, qint64>& TDRThoughtGroupView::toolTipInfo() const
{
    return m_hover->toolTipInfo();
}

void TDRThoughtGroupView::setToolTipInfo(QHash<QString, qint64> info)
{
    m_hover->setToolTipInfo(std::move(info));
}

std::optional<QCursor> TDRThoughtGroupView::resizeTopLeftBottomRightCursor() const
{
    return m_hover->resizeTopLeftBottomRightCursor();
}

std::optional<QCursor> TDRThoughtGroupView::resizeTopRightBottomLeftCursor() const
{
    return m_hover->resizeTopRightBottomLeftCursor();
}

void TDRThoughtGroupView::setResizeTopLeftBottomRightCursor(std::optional<QCursor> cursor)
{
    m_hover->setResizeTopLeftBottomRightCursor(std::move(cursor));
}

void TDRThoughtGroupView::setResizeTopRightBottomLeftCursor(std::optional<QCursor> cursor)
{
    m_hover->setResizeTopRightBottomLeftCursor(std::move(cursor));
}

} // namespace tdr
