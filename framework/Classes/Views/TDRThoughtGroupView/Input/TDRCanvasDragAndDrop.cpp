// The canvas as the source of a drag of notes: the data source writes the drag's data, the notes
// are drawn into a translucent image that lies exactly over them, and Qt runs the drag. Qt has no
// slide-back: a refused drop just ends. QDrag::exec blocks until the drop, so the drag state is
// reset when it returns. As a drop target it follows a drag over the board, marks the note under
// the pointer, and asks its data source what a drop there would do and to do it.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasDragAndDrop.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/CollectionUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Pasteboard.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tdr {

namespace {

// Used when no starter was set. The request comes by value because its mime data is handed on to
// Qt, so one request can start one drag.
Qt::DropAction runQDrag(TDRThoughtGroupView& source, TDRCanvasDragAndDrop::DragRequest request)
{
    // Created with new and not deleted here: Qt disposes of a QDrag itself once the drag is over,
    // and setMimeData makes the drag the owner of the released data.
    auto* drag = new QDrag(&source);
    drag->setMimeData(request.mimeData.release());
    drag->setPixmap(QPixmap::fromImage(request.image));
    drag->setHotSpot(request.hotSpot);
    // Of the offered actions, move is the one proposed when the user holds no modifier key.
    return drag->exec(request.actions, Qt::MoveAction);
}

// Turns a Qt drop event into what the data source is given. The position goes from widget pixels
// to board points: x = 300 at scale 1.5 becomes 200. The scale must not be zero, which the callers
// see to. The mime data pointer is borrowed from the event, so it must not be kept beyond the
// event's handling.
TDRDropInfo dropInfo(const QDropEvent& event, double scale, quint64 drag)
{
    return TDRDropInfo{
        .mimeData = event.mimeData(),
        .location = event.position() / scale,
        .sourceActions = event.possibleActions(),
        .proposedAction = event.proposedAction(),
        .modifiers = event.modifiers(),
        .source = event.source(),
        .drag = drag,
    };
}

// Answers the event with one action of the set, or refuses it.
void answer(QDropEvent& event, Qt::DropActions actions)
{
    // The order is the preference when several actions are allowed: copy and link together answer
    // copy. An empty set matches nothing and falls through to the refusal.
    for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) {
        if (actions.testFlag(action)) {
            event.setDropAction(action);
            event.accept();
            return;
        }
    }
    event.ignore();
}

} // namespace

TDRCanvasDragAndDrop::TDRCanvasDragAndDrop(TDRThoughtGroupView& view) : m_view(view) {}

// ---- Drag source ------------------------------------------------------------------------------------

void TDRCanvasDragAndDrop::setUpDragForNote(const IndexSet& indexes, qint64 draggedNoteIndex, QPointF mouseLocation)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& dataSource = m_view.dataSource();
    if (draggedNoteIndex < 0 || indexes.isEmpty() || !dataSource)
        return;
    // The data comes before the image, so a data source that declines costs no rendering. Until
    // the request takes it over, an early return simply frees it.
    auto data = std::make_unique<QMimeData>();
    if (!dataSource->writeNotesWithIndexes(m_view, indexes, draggedNoteIndex, *data, mouseLocation))
        return;
    const DragImageInfo info = dragImageInfo(indexes, draggedNoteIndex);
    // The rectangle is looked up again in the layout, since the index may no longer have one;
    // without it there is no offset to measure.
    const std::optional<QRectF> pressed = safeRequest(m_view.laidOutRects(), draggedNoteIndex);
    if (!info.image || !pressed)
        return;

    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    const QPointF m = mouseLocation;
    // How far the pointer is into the pressed note, in board points: a press at (130, 80) on a
    // note at (100, 50) gives (30, 30). performDragOperation passes this to the data source.
    m_dragImagePointOffset = QSizeF(m.x() - pressed->x(), m.y() - pressed->y());
    // The kept area's top-left corner on the board; the pointer's place in the image from it.
    const QPointF imageOrigin(m.x() - (info.clickedNoteRect.x() / scale + m_dragImagePointOffset.width())
                                  + info.imageCropOffset.width(),
                              m.y() - (info.clickedNoteRect.y() / scale + m_dragImagePointOffset.height())
                                  + info.imageCropOffset.height());
    // This and the offset must be set before the starter runs: the default one blocks until the
    // drop, and a drop on this same canvas reads both from inside that call.
    m_draggedNoteIndex = draggedNoteIndex;

    // Example at scale 2: the press at (130, 80) on the note at (100, 50), with the drawn area
    // starting at (80, 40) and nothing cropped. The note lies at (40, 20) pixels in the image, so
    // the image's origin is 130 - (20 + 30) = 80 and 80 - (10 + 30) = 40, and the hot spot is (50,
    // 40) * 2 = (100, 80) pixels.
    DragRequest request{
        .mimeData = std::move(data),
        .image = *info.image,
        .hotSpot = ((m - imageOrigin) * scale).toPoint(),
        .actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
    };
    // After the starter returns no member may be touched until this pointer has been checked. The
    // starter is copied to a local for the same reason: the callable stays alive while it runs
    // even if this object goes.
    const QPointer<TDRThoughtGroupView> view(&m_view);
    const DragStarter starter = m_dragStarter ? m_dragStarter : DragStarter(runQDrag);
    starter(m_view, std::move(request));
    // The window may have closed while the drag ran, and this with its canvas.
    if (view)
        dragEnded();
}

// The offset goes back to the member's initial value rather than to zero, because
// performDragOperation also hands it over for drags that began elsewhere. The whole canvas is
// redrawn so that no drop outline stays behind.
void TDRCanvasDragAndDrop::dragEnded()
{
    m_dragImagePointOffset = QSizeF(20.0, 20.0);
    m_draggedNoteIndex = -1;
    setDropOnIndex(-1);
    m_view.update();
}

// Works in two passes: the notes are drawn opaque into an image of their whole area, then the part
// near the visible rectangle is copied out translucent. Every early return leaves the image unset,
// which setUpDragForNote takes as "no drag", even where other fields are already filled.
TDRCanvasDragAndDrop::DragImageInfo TDRCanvasDragAndDrop::dragImageInfo(const IndexSet& noteIndexes,
                                                                    qint64 clickedIndex)
{
    DragImageInfo info;
    if (noteIndexes.isEmpty())
        return info;
    const double scaleFactor = m_view.scaleFactor();
    const double scale = scaleFactor > 0.0 ? scaleFactor : 1.0;
    // A scale of 1 or an unusable one (zero or negative) draws unscaled; the scale used in the
    // sums below is then 1 as well.
    const bool zoomed = scaleFactor != 1.0 && scaleFactor > 0.0;

    // Three or more notes: only the pressed one and those wholly in sight are drawn.
    IndexSet drawn = noteIndexes;
    if (noteIndexes.count() > 2) {
        drawn = noteIndexes.intersected(m_view.indexesOfNotesInsideRect(m_view.visibleRect()));
        // A pressed note that is partly out of sight was removed by the intersection. It has to
        // come back, or its rectangle would stay empty and the hot spot would be worked out from
        // the wrong place.
        if (noteIndexes.contains(clickedIndex))
            drawn.insert(clickedIndex);
    }
    const QRectF area = m_view.rectForNotes(drawn);
    if (area.isEmpty())
        return info;
    // Zoomed sizes are cut down, unzoomed ones rounded up: a width of 100.5 gives 101 pixels
    // unscaled, but 150 at scale 1.5 (150.75). A very small area can thus come to zero pixels when
    // zoomed, which the next check catches.
    const QSize size = zoomed ? QSize(int(std::trunc(area.width() * scale)), int(std::trunc(area.height() * scale)))
                              : QSize(int(std::ceil(area.width())), int(std::ceil(area.height())));
    if (size.isEmpty())
        return info;
    QImage full(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn over
    // it.
    full.fill(Qt::transparent);
    {
        // The block ends this painter before the finished image is read further down.
        QPainter painter(&full);
        if (zoomed)
            painter.scale(scale, scale);
        painter.setBrush(Qt::black);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        TDRCanvasRenderer& renderer = m_view.renderer();
        TDRCanvasNoteDrawing& noteDrawing = m_view.noteDrawing();
        // The renderer is shared with the canvas's ordinary drawing, so its earlier flag is
        // remembered and put back once the context and the pass below have closed.
        const bool wasDrawingDragImage = renderer.isDrawingDragImage();
        renderer.setIsDrawingDragImage(true);
        {
            GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::byDevice);
            const TDRCanvasRenderer::PassScope pass(renderer);
            const TDRThoughtGroupView::DrawingOrder shapes = m_view.backgroundShapeIndexesInDrawingOrderInfo(drawn);
            const TDRThoughtGroupView::DrawingOrder notes = m_view.noteIndexesInDrawingOrder(drawn);
            // The notes are drawn over the dragged shapes' order, taken into the pass once.
            const int shapesID = renderer.passMemo()->shapeOrderID(shapes.indexesInDrawingOrder);
            // Moves board coordinates so that the area's top-left corner becomes the image's
            // origin. The painter does the scaling, so the rectangles stay in board points while
            // drawing.
            const QPointF shift = -area.topLeft();
            // The order makes the layers: background shapes at the bottom, then the connections,
            // then the other notes. An index without a rectangle is logged and skipped, and the
            // rest is still drawn.
            for (qint64 index : shapes.indexesInDrawingOrder) {
                const std::optional<QRectF> rect = safeRequest(m_view.laidOutRects(), index);
                if (!rect) {
                    logger.error(QStringLiteral("Array out of bounds error for background shape."));
                    continue;
                }
                const QRectF moved = rect->translated(shift);
                noteDrawing.drawNoteInPass(index, moved, false, -1);
                if (index == clickedIndex)
                    info.clickedNoteRect = moved;
            }
            m_view.drawConnectionsBetweenNotes(drawn, area, area.topLeft(),
                                               TDRThoughtGroupView::NoteConnectionDrawingMethod::betweenAll,
                                               !shapes.indexesInDrawingOrder.empty());
            for (qint64 index : notes.indexesInDrawingOrder) {
                const std::optional<QRectF> rect = safeRequest(m_view.laidOutRects(), index);
                if (!rect) {
                    logger.error(QStringLiteral("Array out of bounds error for non-shape note."));
                    continue;
                }
                const QRectF moved = rect->translated(shift);
                noteDrawing.drawNoteInPass(index, moved, false, shapesID);
                if (index == clickedIndex)
                    info.clickedNoteRect = moved;
            }
        }
        renderer.setIsDrawingDragImage(wasDrawingDragImage);
    }
    // From board points to pixels, after the drawing because the notes were drawn with unscaled
    // rectangles. setUpDragForNote divides by the scale again.
    if (zoomed)
        info.clickedNoteRect = QRectF(info.clickedNoteRect.topLeft() * scale, info.clickedNoteRect.size() * scale);

    // What is kept: the drawn area within sight, grown by 100 screen points.
    const double margin = 100.0 / scale;
    // Dividing by the scale keeps the margin at 100 pixels at any zoom: at scale 2 it is 50 board
    // points.
    const QRectF kept = area.intersected(m_view.visibleRect().adjusted(-margin, -margin, margin, margin));
    if (kept.isEmpty())
        return info;
    // Stays in board points, unlike the pressed note's rectangle, so setUpDragForNote adds it
    // without dividing.
    info.imageCropOffset = QSizeF(kept.x() - area.x(), kept.y() - area.y());
    const QRectF source(QPointF(kept.x() - area.x(), kept.y() - area.y()) * scale, kept.size() * scale);
    // toAlignedRect rounds outwards and can pass the edge of an image whose size was cut down: a
    // width of 150.75 becomes 151 against 150 real pixels. The intersection keeps the copy within
    // the image.
    const QRect pixels = source.toAlignedRect().intersected(full.rect());
    if (pixels.isEmpty())
        return info;
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The opacity is applied to the finished picture, not to each note, so overlapping notes
        // don't show through one another.
        painter.setOpacity(0.75);
        painter.drawImage(QPoint(0, 0), full, pixels);
    }
    info.image = image;
    return info;
}

// ---- Drop target -----------------------------------------------------------------------------------------

void TDRCanvasDragAndDrop::registerForDraggedTypes(const QStringList& types)
{
    // Replaces the earlier list rather than adding to it. With an empty list the widget stops
    // accepting drops, so Qt sends it no drag events.
    m_registeredDraggedTypes = types;
    m_view.setAcceptDrops(!types.isEmpty());
}

// Serves both the enter and the move event. It is worked out afresh from the pointer each time;
// the one thing carried over is the previous target, needed to redraw it.
Qt::DropActions TDRCanvasDragAndDrop::draggingUpdated(const TDRDropInfo& info)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& dataSource = m_view.dataSource();
    if (m_view.isStaticPreview() || !m_view.isEditable() || !dataSource)
        return {};
    const qint64 previous = dropOnIndex();
    setDropOnIndex(-1);
    if (m_view.numberOfNotes() > 0)
        setDropOnIndex(m_view.indexOfNoteAtPoint(info.location));
    const qint64 target = dropOnIndex();
    // Never onto the note being edited: no highlight, nothing asked.
    if (target >= 0 && target == m_view.editedNoteIndex()) {
        TDRNoteEditor* editor = m_view.noteEditor();
        if (editor && editor->parentWidget() == &m_view) {
            setDropOnIndex(-1);
            return {};
        }
    }
    // Just the notes that lose and gain the highlight are redrawn, as moves come in quick
    // succession.
    if (previous >= 0)
        m_view.setNeedsDisplayInBoardRect(m_view.boundsForNote(previous));
    if (target >= 0)
        m_view.setNeedsDisplayInBoardRect(m_view.boundsForNote(target));
    // The target is -1 over empty board, and the data source is asked all the same, so it can
    // allow a drop between notes.
    return dataSource->validateDrop(m_view, info, target);
}

// Clears the highlight but keeps the offset and the pressed note: a drag begun here may leave the
// canvas and come back before it ends.
void TDRCanvasDragAndDrop::draggingExited()
{
    setDropOnIndex(-1);
    m_view.update();
}

// The target is found again from the drop's own location instead of being taken from the last
// move. The data source also gets the pressed note, -1 if no drag from here is running, which lets
// it tell its own notes from foreign data.
bool TDRCanvasDragAndDrop::performDragOperation(const TDRDropInfo& info)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& dataSource = m_view.dataSource();
    if (m_view.isStaticPreview() || !m_view.isEditable() || !dataSource)
        return false;
    setDropOnIndex(-1);
    if (m_view.numberOfNotes() > 0)
        setDropOnIndex(m_view.indexOfNoteAtPoint(info.location));
    const qint64 target = dropOnIndex();
    const bool accepted =
        dataSource->acceptDrop(m_view, info, info.location, m_dragImagePointOffset, target, m_draggedNoteIndex);
    // Cleared whether or not the drop was accepted. For a drag from this canvas, dragEnded resets
    // the remaining state after the starter returns.
    setDropOnIndex(-1);
    m_view.update();
    return accepted;
}

void TDRCanvasDragAndDrop::dragEnterEvent(QDragEnterEvent& event)
{
    const QMimeData* data = event.mimeData();
    if (m_view.isStaticPreview() || !data || !Pasteboard::reading(*data).availableType(m_registeredDraggedTypes)) {
        event.ignore();
        return;
    }
    // Counted before the info is built, so the first question already carries the new number. The
    // moves and the drop that follow reuse it; a refused enter does not use one up.
    ++m_drag;
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    const Qt::DropActions actions = draggingUpdated(dropInfo(event, scale, m_drag));
    answer(event, actions);
    // Accepted whatever the answer, so the moves that follow come here.
    event.accept();
}

void TDRCanvasDragAndDrop::dragMoveEvent(QDragMoveEvent& event)
{
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    answer(event, draggingUpdated(dropInfo(event, scale, m_drag)));
}

void TDRCanvasDragAndDrop::dropEvent(QDropEvent& event)
{
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    const TDRDropInfo info = dropInfo(event, scale, m_drag);
    if (performDragOperation(info)) {
        // Another program hears "copy", never "move": it must not delete what it gave us.
        if (!event.source() || event.dropAction() == Qt::IgnoreAction)
            event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

// ---- The canvas's own forms ------------------------------------------------------------------------------

TDRCanvasDragAndDrop& TDRThoughtGroupView::dragAndDrop() const
{
    return *m_dragAndDrop;
}

// The mouse event is not used: the location comes in separately, already in board points.
void TDRThoughtGroupView::setUpDragForNote(const IndexSet& indexes, qint64 draggedNoteIndex, const QMouseEvent&,
                                           QPointF mouseLocation)
{
    m_dragAndDrop->setUpDragForNote(indexes, draggedNoteIndex, mouseLocation);
}

void TDRThoughtGroupView::registerForDraggedTypes(const QStringList& types)
{
    m_dragAndDrop->registerForDraggedTypes(types);
}

// The same stored value as dragImagePointOffset below, so setting that one changes this too.
QSizeF TDRThoughtGroupView::dropPositionOffset() const
{
    return m_dragAndDrop->dragImagePointOffset();
}

QSizeF TDRThoughtGroupView::dragImagePointOffset() const
{
    return m_dragAndDrop->dragImagePointOffset();
}

void TDRThoughtGroupView::setDragImagePointOffset(const QSizeF& offset)
{
    m_dragAndDrop->setDragImagePointOffset(offset);
}

qint64 TDRThoughtGroupView::draggedNoteIndex() const
{
    return m_dragAndDrop->draggedNoteIndex();
}

void TDRThoughtGroupView::setDraggedNoteIndex(qint64 index)
{
    m_dragAndDrop->setDraggedNoteIndex(index);
}

qint64 TDRThoughtGroupView::dropOnIndex() const
{
    return m_dragAndDrop->dropOnIndex();
}

// Only stores the index and asks for no redraw; whoever calls it has to update the canvas for the
// outline to appear or vanish. The same goes for setDropTargetIndex, which writes the same field.
void TDRThoughtGroupView::setDropOnIndex(qint64 index)
{
    m_dragAndDrop->setDropOnIndex(index);
}

void TDRThoughtGroupView::setDropTargetIndex(qint64 index)
{
    m_dragAndDrop->setDropOnIndex(index);
}

void TDRThoughtGroupView::dragEnterEvent(QDragEnterEvent* event)
{
    m_dragAndDrop->dragEnterEvent(*event);
}

void TDRThoughtGroupView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragAndDrop->dragMoveEvent(*event);
}

void TDRThoughtGroupView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dragAndDrop->draggingExited();
}

void TDRThoughtGroupView::dropEvent(QDropEvent* event)
{
    m_dragAndDrop->dropEvent(*event);
}

} // namespace tdr
