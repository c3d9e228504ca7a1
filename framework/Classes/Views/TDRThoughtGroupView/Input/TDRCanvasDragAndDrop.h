#pragma once
// The canvas as the source of a drag of notes and as a drop target. What a drag carries and what
// a drop may do and does are the data source's; this keeps the drag's state between the press
// and the drop. The note highlighted as a drop target is the canvas's published dropOnIndex
// (drawing reads it too).
#include "Platform/IndexSet.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;

namespace tdr {

struct TDRDropInfo;
class TDRThoughtGroupView;

class TDRCanvasDragAndDrop {
public:
    explicit TDRCanvasDragAndDrop(TDRThoughtGroupView& view);
    TDRCanvasDragAndDrop(const TDRCanvasDragAndDrop&) = delete;
    TDRCanvasDragAndDrop& operator=(const TDRCanvasDragAndDrop&) = delete;

    // ---- Drag source

    // Starts the drag of `indexes` (the note under the pointer `draggedNoteIndex`), pressed at
    // `mouseLocation` (board points): the data source writes the drag's data, the drag image is
    // rendered, the drag runs through the drag starter, and the drag state is reset when it ends.
    // Nothing starts without a data source, when it declines, or without an image. (The canvas's
    // virtual setUpDragForNote comes here, so tests can record it there.)
    void setUpDragForNote(const IndexSet& indexes, qint64 draggedNoteIndex, QPointF mouseLocation);

    // The image of dragged notes: at 75 % opacity, cut to the visible rectangle grown by 100
    // screen points; the pressed note's rectangle within the uncut image (times the scale); the
    // offset of the kept area within the drawn area (board points). No image for no notes, or
    // when nothing drawn lies in the kept area.
    struct DragImageInfo {
        std::optional<QImage> image;
        QRectF clickedNoteRect;
        QSizeF imageCropOffset;
    };
    DragImageInfo dragImageInfo(const IndexSet& noteIndexes, qint64 clickedIndex);

    // What a drag asks of Qt; the default runs QDrag::exec (which blocks until the drop) and
    // answers its result. Tests replace it to look at what would be dragged.
    struct DragRequest {
        std::unique_ptr<QMimeData> mimeData;
        QImage image;
        QPoint hotSpot; // the pointer's place in the image, in pixels
        Qt::DropActions actions;
    };
    using DragStarter = std::function<Qt::DropAction(TDRThoughtGroupView& source, DragRequest request)>;
    void setDragStarter(DragStarter starter) { m_dragStarter = std::move(starter); }
    // Back to idle after a drag from here: offset (20, 20), no dragged note, no drop target.
    void dragEnded();

    // Where dropped notes land relative to the pointer, and the note pressed to start the drag
    // (-1 for none); both set while a drag from here runs.
    QSizeF dragImagePointOffset() const { return m_dragImagePointOffset; }
    void setDragImagePointOffset(const QSizeF& offset) { m_dragImagePointOffset = offset; }
    qint64 draggedNoteIndex() const { return m_draggedNoteIndex; }
    void setDraggedNoteIndex(qint64 index) { m_draggedNoteIndex = index; }
    // The note highlighted as the drop target (drawn with the drop outline); -1 for none.
    qint64 dropOnIndex() const { return m_dropOnIndex; }
    void setDropOnIndex(qint64 index) { m_dropOnIndex = index; }

    // ---- Drop target
    // The canvas takes drags that offer one of the registered types. Not on a static preview;
    // nothing on a locked canvas or without a data source; never onto the note being edited.

    void registerForDraggedTypes(const QStringList& types);
    const QStringList& registeredDraggedTypes() const { return m_registeredDraggedTypes; }
    // A drag entered or moved: the note under the pointer becomes the drop target and the data
    // source says what a drop would do (empty: nothing).
    Qt::DropActions draggingUpdated(const TDRDropInfo& info);
    void draggingExited();
    // The drop: handed to the data source with this canvas's drag offset and pressed note.
    bool performDragOperation(const TDRDropInfo& info);

    // The canvas's drag events. Qt sends moves only after an accepted enter, so an enter with a
    // registered type is always accepted and a move the data source answers "none" is ignored.
    // Each enter starts a new drag (TDRDropInfo::drag), so that the data source may keep what it
    // read of the data until the drag leaves or drops.
    void dragEnterEvent(QDragEnterEvent& event);
    void dragMoveEvent(QDragMoveEvent& event);
    void dropEvent(QDropEvent& event);

private:
    TDRThoughtGroupView& m_view;
    QSizeF m_dragImagePointOffset{20.0, 20.0};
    qint64 m_draggedNoteIndex = -1;
    qint64 m_dropOnIndex = -1;
    quint64 m_drag = 0; // counts the drags that entered
    DragStarter m_dragStarter;
    QStringList m_registeredDraggedTypes;
};

} // namespace tdr
