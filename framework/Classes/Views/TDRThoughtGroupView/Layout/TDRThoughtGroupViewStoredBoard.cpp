// The board as its notes are stored, which is what a file records of its geometry (stacks, auto-fit):
// every note laid out by the layout's own rule from its stored position, width and text or
// picture, its height measured exactly. The laid-out frames are another matter: a note under edit
// shows at its editor's size, one being resized at the pointer's, and a layout may be waiting or
// provisional. Undo gives back what the notes store, so records found from this alone come back
// with it, whatever was laid out in between.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/BackgroundShapeFit.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <iterator>

namespace tdr {

using canvasindexes::forEachBelow;
using NoteType = TDRThoughtGroupView::NoteType;

namespace {

// Exactly the same rectangle (QRectF's == allows a relative difference).
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

// The layout's rule for a note by kind over its stored position and width, measured exactly.
QRectF TDRThoughtGroupView::storedRectOfNoteAtIndex(qint64 index) const
{
    if (!m_dataSource || index < 0 || index >= numberOfNotes())
        return QRectF();
    const QPointF position = m_dataSource->positionOfNoteAtIndex(asked(), index);
    const double width = m_dataSource->widthOfNoteAtIndex(asked(), index);
    const QRectF partial(position, QSizeF(width, width));
    return m_layout->rectForNoteByKind(index, partial, true).value_or(partial);
}

std::vector<QRectF> TDRThoughtGroupView::storedNoteRects() const
{
    const qint64 count = numberOfNotes();
    std::vector<QRectF> rects;
    rects.reserve(size_t(std::max<qint64>(count, 0)));
    for (qint64 index = 0; index < count; ++index)
        rects.push_back(storedRectOfNoteAtIndex(index));
    return rects;
}

IndexSet TDRCanvasAutoFit::autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const
{
    IndexSet fitted;
    const qint64 count = std::min(qint64(storedRects.size()), m_view.numberOfNotes());
    if (count <= 0 || shapes.isEmpty())
        return fitted;
    // The notes whose stored frame meets a shape: those the spatial index of the laid-out frames
    // finds there, and any whose stored frame is not its laid-out one (few: the note under edit,
    // one laid out at the pointer's width, one not laid out again since it changed).
    const BlockList<QRectF>& laidOut = m_view.laidOutRects();
    std::vector<qint64> elsewhere;
    for (qint64 index = 0; index < count; ++index) {
        if (size_t(index) >= laidOut.size() || !sameRect(laidOut[size_t(index)], storedRects[size_t(index)]))
            elsewhere.push_back(index);
    }
    std::optional<QHash<qint64, qint64>> drawingPositions;
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    const auto isShape = [this](qint64 item) { return m_view.noteType(item) == NoteType::backgroundShape; };
    forEachBelow(shapes, count, [&](qint64 shape) {
        if (m_view.noteType(shape) != NoteType::backgroundShape)
            return;
        std::vector<qint64> near;
        const std::vector<qint64> laidOutNear = m_view.noteRectIndex().intersecting(storedRects[size_t(shape)]);
        std::set_union(laidOutNear.begin(), laidOutNear.end(), elsewhere.begin(), elsewhere.end(),
                       std::back_inserter(near));
        const auto isDrawnInFront = [&](qint64 item) {
            if (!drawingPositions)
                drawingPositions = m_view.backgroundShapes().backgroundShapeDrawingPositions();
            return drawingPositions->value(item, -1) > drawingPositions->value(shape, -1);
        };
        IndexSet items = itemsOnBackgroundShape(shape, storedRects, count, near, isShape, isDrawnInFront);
        if (source && !items.isEmpty())
            items = source->adjustedIndexesForGroupedIndexes(m_view, items);
        if (backgroundShapeFitsItems(storedRects[size_t(shape)], items, storedRects, count))
            fitted.insert(shape);
    });
    return fitted;
}

std::optional<std::vector<qint64>> TDRCanvasAutoFit::storedShapeDrawingOrder(const IndexSet& shapes) const
{
    if (!m_view.dataSource())
        return std::nullopt;
    return m_view.indexesInDrawingOrder(shapes, NoteType::backgroundShape).indexesInDrawingOrder;
}

} // namespace tdr
