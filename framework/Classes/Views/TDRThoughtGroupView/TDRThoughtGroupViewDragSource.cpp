// The canvas as the source of a drag of notes: the data source writes the drag's data, the notes
// are drawn into a translucent image that lies exactly over them, and Qt runs the drag. Qt has no
// slide-back: a refused drop just ends. QDrag::exec blocks until the drop, so the drag state is
// reset when it returns.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/CollectionUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/GraphicsContext.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tdr {

namespace {

// Stands in as the drag starter when m_dragStarter is empty. The request comes by value because
// its mime data has a single owner and is handed on here; the call returns only once the drag is
// over.
Qt::DropAction runQDrag(TDRThoughtGroupView& source, TDRThoughtGroupView::DragRequest request)
{
    // The QDrag is never deleted here: Qt disposes of it after the drag. setMimeData takes
    // ownership too, hence the release().
    auto* drag = new QDrag(&source);
    drag->setMimeData(request.mimeData.release());
    drag->setPixmap(QPixmap::fromImage(request.image));
    drag->setHotSpot(request.hotSpot);
    return drag->exec(request.actions, Qt::MoveAction);
}

} // namespace

// Each early return comes before any drag state is written, so an attempt that comes to nothing
// leaves the offset and the dragged index as they were.
void TDRThoughtGroupView::setUpDragForNote(const IndexSet& indexes, qint64 draggedNoteIndex, const QMouseEvent&,
                                           QPointF mouseLocation)
{
    if (draggedNoteIndex < 0 || indexes.isEmpty() || !m_dataSource)
        return;
    auto data = std::make_unique<QMimeData>();
    // The data source can refuse by returning false, and is asked before the costlier drawing of
    // the image.
    if (!m_dataSource->writeNotesWithIndexes(*this, indexes, draggedNoteIndex, *data, mouseLocation))
        return;
    const DragImageInfo info = dragImageInfo(indexes, draggedNoteIndex);
    const std::optional<QRectF> pressed = safeRequest(m_allNoteRects, draggedNoteIndex);
    if (!info.image || !pressed)
        return;

    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const QPointF m = mouseLocation;
    // Where the pointer sits inside the pressed note, in board units. This and m_draggedNoteIndex
    // must be set before the starter runs, because a drop on this same canvas arrives during that
    // call and performDragOperation passes both to the data source.
    m_dragImagePointOffset = QSizeF(m.x() - pressed->x(), m.y() - pressed->y());
    // The kept area's top-left corner on the board; the pointer's place in the image from it.
    const QPointF imageOrigin(m.x() - (info.clickedNoteRect.x() / scale + m_dragImagePointOffset.width())
                                  + info.imageCropOffset.width(),
                              m.y() - (info.clickedNoteRect.y() / scale + m_dragImagePointOffset.height())
                                  + info.imageCropOffset.height());
    m_draggedNoteIndex = draggedNoteIndex;

    // The hot spot is in image pixels. At scale 2, take an area starting at x 100, a pressed note
    // at 180, the pointer at 210 and 50 units cropped: clickedNoteRect.x is 160, the offset 30,
    // the image origin 210 - (80 + 30) + 50 = 150, and the hot spot (210 - 150) * 2 = 120.
    DragRequest request{
        .mimeData = std::move(data),
        .image = *info.image,
        .hotSpot = ((m - imageOrigin) * scale).toPoint(),
        .actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
    };
    // The QPointer turns null if the canvas is destroyed during the drag, and the starter is a
    // local copy so that it outlives the member it came from.
    const QPointer<TDRThoughtGroupView> self(this);
    const DragStarter starter = m_dragStarter ? m_dragStarter : DragStarter(runQDrag);
    starter(*this, std::move(request));
    // The window may have closed while the drag ran.
    if (self)
        dragEnded();
}

// Back to the state with no drag from here: until the next one starts, a drop is reported with a
// dragged index of -1 and this fixed offset.
void TDRThoughtGroupView::dragEnded()
{
    m_dragImagePointOffset = QSizeF(20.0, 20.0);
    m_draggedNoteIndex = -1;
    m_dropOnIndex = -1;
    update();
}

// Draws the notes at the board's scale into one image, then copies the part worth keeping into a
// second. The image stays unset on every early return, which the caller takes as no drag. In the
// result clickedNoteRect is in pixels of the uncropped image, while imageCropOffset is in board
// units.
TDRThoughtGroupView::DragImageInfo TDRThoughtGroupView::dragImageInfo(const IndexSet& noteIndexes, qint64 clickedIndex)
{
    DragImageInfo info;
    if (noteIndexes.isEmpty())
        return info;
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const bool zoomed = m_scaleFactor != 1.0 && m_scaleFactor > 0.0;

    // Three or more notes: only the pressed one and those wholly in sight are drawn.
    IndexSet drawn = noteIndexes;
    // The pressed note is put back after the intersection, since it may be only partly in sight
    // and the image is placed by its rectangle.
    if (noteIndexes.count() > 2) {
        drawn = noteIndexes.intersected(indexesOfNotesInsideRect(visibleRect()));
        if (noteIndexes.contains(clickedIndex))
            drawn.insert(clickedIndex);
    }
    const QRectF area = rectForNotes(drawn);
    if (area.isEmpty())
        return info;
    // Zoomed sizes round down, unzoomed ones up: an area 100.5 wide gives 101 pixels at scale 1
    // but 50 at scale 0.5. A very thin area can thus shrink to zero pixels, which the next check
    // catches.
    const QSize size = zoomed ? QSize(int(std::trunc(area.width() * scale)), int(std::trunc(area.height() * scale)))
                              : QSize(int(std::ceil(area.width())), int(std::ceil(area.height())));
    if (size.isEmpty())
        return info;
    QImage full(size, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    {
        QPainter painter(&full);
        if (zoomed)
            painter.scale(scale, scale);
        painter.setBrush(Qt::black);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The old value is put back afterwards, not simply false, so a caller that had already set
        // the flag keeps it.
        const bool wasDrawingDragImage = m_isDrawingDragImage;
        m_isDrawingDragImage = true;
        {
            // Note drawing finds its painter through GraphicsContext::current(), as
            // standInDrawNote does, so this one has to be made current first. The pass scope below
            // then lets all the notes share one memo.
            GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::byDevice);
            const DrawingPassScope pass(*this);
            const DrawingOrder shapes = backgroundShapeIndexesInDrawingOrderInfo(drawn);
            const DrawingOrder notes = noteIndexesInDrawingOrder(drawn);
            const QPointF shift = -area.topLeft();
            // Shapes go first, then the connections, then the other notes, so that lines run over
            // the shapes but under the notes.
            for (qint64 index : shapes.indexesInDrawingOrder) {
                const std::optional<QRectF> rect = safeRequest(m_allNoteRects, index);
                if (!rect) {
                    logger.error(QStringLiteral("Array out of bounds error for background shape."));
                    continue;
                }
                const QRectF moved = rect->translated(shift);
                drawNote(index, moved);
                if (index == clickedIndex)
                    info.clickedNoteRect = moved;
            }
            drawConnectionsBetweenNotes(drawn, area, area.topLeft(), NoteConnectionDrawingMethod::betweenAll,
                                        !shapes.indexesInDrawingOrder.empty());
            for (qint64 index : notes.indexesInDrawingOrder) {
                const std::optional<QRectF> rect = safeRequest(m_allNoteRects, index);
                if (!rect) {
                    logger.error(QStringLiteral("Array out of bounds error for non-shape note."));
                    continue;
                }
                const QRectF moved = rect->translated(shift);
                drawNote(index, moved, shapes.indexesInDrawingOrder);
                if (index == clickedIndex)
                    info.clickedNoteRect = moved;
            }
        }
        m_isDrawingDragImage = wasDrawingDragImage;
    }
    // The painter scaled what it drew, but the recorded rectangle is still in board units;
    // setUpDragForNote divides by the scale again.
    if (zoomed)
        info.clickedNoteRect = QRectF(info.clickedNoteRect.topLeft() * scale, info.clickedNoteRect.size() * scale);

    // What is kept: the drawn area within sight, grown by 100 screen points.
    const double margin = 100.0 / scale;
    const QRectF kept = area.intersected(visibleRect().adjusted(-margin, -margin, margin, margin));
    if (kept.isEmpty())
        return info;
    info.imageCropOffset = QSizeF(kept.x() - area.x(), kept.y() - area.y());
    const QRectF source(QPointF(kept.x() - area.x(), kept.y() - area.y()) * scale, kept.size() * scale);
    // toAlignedRect rounds outwards while the full image may have been rounded down, so the result
    // can reach a pixel past the edge and is clipped.
    const QRect pixels = source.toAlignedRect().intersected(full.rect());
    if (pixels.isEmpty())
        return info;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The opacity is applied to the finished picture in one go; set on each note instead,
        // overlapping notes would show through one another.
        QPainter painter(&image);
        painter.setOpacity(0.75);
        painter.drawImage(QPoint(0, 0), full, pixels);
    }
    info.image = image;
    return info;
}

} // namespace tdr
