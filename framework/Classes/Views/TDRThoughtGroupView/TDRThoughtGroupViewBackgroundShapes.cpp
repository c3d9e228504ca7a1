// Background shapes and what lies on them: the items a shape carries, a set widened by them, the
// shape enclosing a note, the shapes behind a note, the shapes meeting a rectangle or standing at
// a point, and the frame a new shape needs around notes.
// All of it reads the last layout. A frame is read only for an index allNoteRects holds, so a
// shape or note the layout has not reached yet answers none, -1 or the empty set. Overlapping
// needs positive area (items touching a shape's edge are not on it); containing includes equal
// frames.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBackgroundShapes.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/BackgroundShapeFit.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>

namespace tdr {

using canvasindexes::forEachBelow;
using canvasindexes::fromSorted;
using canvasindexes::holdsIndex;
using NoteType = TDRThoughtGroupView::NoteType;

TDRCanvasBackgroundShapes::TDRCanvasBackgroundShapes(TDRThoughtGroupView& view) : m_view(view) {}

// ---- Items stuck to a shape ---------------------------------------------------------------------

std::vector<qint64> TDRCanvasBackgroundShapes::backgroundShapesInDrawingOrder() const
{
    // Only the cached shapes are candidates: the same shapes a walk over every note would find,
    // at the cost of the shapes rather than the board.
    return m_view.indexesInDrawingOrder(backgroundShapeIndexes(), NoteType::backgroundShape).indexesInDrawingOrder;
}

QHash<qint64, qint64> TDRCanvasBackgroundShapes::backgroundShapeDrawingPositions() const
{
    const std::vector<qint64> shapes = backgroundShapesInDrawingOrder();
    QHash<qint64, qint64> positions;
    positions.reserve(qsizetype(shapes.size()));
    for (size_t position = 0; position < shapes.size(); ++position)
        positions.insert(shapes[position], qint64(position)); // an order naming a shape twice: the last place
    return positions;
}

std::optional<IndexSet> TDRCanvasBackgroundShapes::indexesOfItemsStuckToBackgroundShape(qint64 index,
                                                                                        bool treatAllShapesAsSticky) const
{
    std::optional<QHash<qint64, qint64>> positions;
    return itemsStuckToBackgroundShape(index, treatAllShapesAsSticky, positions);
}

std::optional<IndexSet> TDRCanvasBackgroundShapes::itemsStuckToBackgroundShape(
    qint64 index, bool treatAllShapesAsSticky, std::optional<QHash<qint64, qint64>>& drawingPositions) const
{
    if (m_view.noteType(index) != NoteType::backgroundShape)
        return std::nullopt;
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    if (!treatAllShapesAsSticky && !(source && source->isStickyBackgroundShapeAtIndex(m_view, index)))
        return std::nullopt;
    // A shape the layout does not hold yet carries nothing it could name.
    if (!holdsIndex(m_view.laidOutRects(), index))
        return std::nullopt;
    if (backgroundShapeIndexes().isEmpty())
        return std::nullopt;
    const QRectF shape = m_view.laidOutRects()[size_t(index)];
    // The shapes' drawing order is worked out only for a shape lying inside this one, so asking
    // every shape in turn (a save's record) does not walk the shapes once per shape.
    const auto isDrawnInFront = [&](qint64 item) {
        if (!drawingPositions)
            drawingPositions = backgroundShapeDrawingPositions();
        return drawingPositions->value(item, -1) > drawingPositions->value(index, -1);
    };

    std::vector<qint64> stuck;
    for (const qint64 item : m_view.noteRectIndex().intersecting(shape)) {
        if (item == index)
            continue;
        const QRectF frame = m_view.laidOutRects()[size_t(item)];
        if (!rectsOverlap(shape, frame))
            continue;
        if (m_view.noteType(item) != NoteType::backgroundShape) {
            stuck.push_back(item); // any overlap will do
        } else if (rectContainsRect(shape, frame) && isDrawnInFront(item)) {
            stuck.push_back(item); // wholly inside, and drawn in front
        }
    }
    IndexSet result = fromSorted(stuck);
    if (source)
        result = source->adjustedIndexesForGroupedIndexes(m_view, result);
    return result;
}

IndexSet TDRCanvasBackgroundShapes::indexesIncludingItemsStuckToShapes(const IndexSet& from,
                                                                       bool treatAllShapesAsSticky) const
{
    IndexSet result = from;
    // One drawing order for every shape of the set; found at the first shape that needs it.
    std::optional<QHash<qint64, qint64>> positions;
    forEachBelow(from, qint64(m_view.laidOutRects().size()), [&](qint64 index) {
        if (const std::optional<IndexSet> stuck = itemsStuckToBackgroundShape(index, treatAllShapesAsSticky, positions))
            result.insert(*stuck);
    });
    return result;
}

// ---- The shapes a note lies on ------------------------------------------------------------------

qint64 TDRCanvasBackgroundShapes::indexOfBackgroundShapeEnclosingNote(qint64 index) const
{
    if (!holdsIndex(m_view.laidOutRects(), index))
        return -1;
    const std::vector<qint64> shapes = backgroundShapesInDrawingOrder();
    if (shapes.empty())
        return -1;
    const QRectF note = m_view.laidOutRects()[size_t(index)];
    const bool noteIsShape = m_view.noteType(index) == NoteType::backgroundShape;
    // Front-most first: a shape needs a shape that holds all of it, a note one it overlaps.
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
        if (*shape == index || !holdsIndex(m_view.laidOutRects(), *shape)
            || m_view.noteType(*shape) != NoteType::backgroundShape)
            continue;
        const QRectF& frame = m_view.laidOutRects()[size_t(*shape)];
        if (noteIsShape ? rectContainsRect(frame, note) : rectsOverlap(frame, note))
            return *shape;
    }
    return -1;
}

IndexSet TDRCanvasBackgroundShapes::indexesOfBackgroundShapesBehindNote(qint64 index) const
{
    return backgroundShapeInfoForNote(index).indexesOfBackgroundShapes;
}

const IndexSet& TDRCanvasBackgroundShapes::backgroundShapeIndexes() const
{
    if (!m_backgroundShapeIndicesCache) {
        std::vector<qint64> shapes;
        if (const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource()) {
            for (qint64 index = 0; index < qint64(m_view.laidOutRects().size()); ++index) {
                if (source->isBackgroundShapeAtIndex(m_view, index))
                    shapes.push_back(index);
            }
        }
        m_backgroundShapeIndicesCache = fromSorted(shapes);
    }
    return *m_backgroundShapeIndicesCache;
}

TDRCanvasBackgroundShapes::BackgroundShapeInfo TDRCanvasBackgroundShapes::backgroundShapeInfoForNote(qint64 index) const
{
    // Inside a drawing pass each note's answer is worked out once.
    TDRCanvasRenderer::DrawingPassMemo* const memo = m_view.m_renderer->passMemo();
    if (memo) {
        if (const BackgroundShapeInfo* found = memo->shapeInfo.find(index))
            return *found;
    }

    BackgroundShapeInfo info;
    // A note without a laid-out rectangle, and a shape, lie on nothing.
    if (holdsIndex(m_view.laidOutRects(), index)) {
        const IndexSet& shapes = backgroundShapeIndexes();
        if (!shapes.isEmpty() && !shapes.contains(index)) {
            const QRectF& noteRect = m_view.laidOutRects()[size_t(index)];
            const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate();
            // What holds or overlaps the note also meets it, so the spatial index narrows the walk
            // to what lies near; it answers in ascending order, the order the fading rule reads.
            for (const qint64 shape : backgroundShapesMeeting(noteRect)) {
                if (shape == index)
                    continue;
                const QRectF& shapeRect = m_view.laidOutRects()[size_t(shape)];
                if (!rectContainsRect(shapeRect, noteRect) && !rectsOverlap(shapeRect, noteRect))
                    continue;
                info.indexesOfBackgroundShapes.insert(shape);
                if (delegate && delegate->fadeNoteAtIndex(m_view, shape)) {
                    info.isFaded = true;
                    break;
                }
            }
        }
    }
    if (memo)
        memo->shapeInfo.insert(index, info, m_view.laidOutRects().size());
    return info;
}

bool TDRCanvasBackgroundShapes::mayAnyBackgroundShapeBeFaded() const
{
    TDRCanvasRenderer::DrawingPassMemo* const memo = m_view.m_renderer->passMemo();
    if (!memo)
        return true;
    std::optional<bool>& any = memo->anyShapeFaded;
    if (!any) {
        const IndexSet& shapes = backgroundShapeIndexes();
        const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate();
        any = delegate && std::any_of(shapes.begin(), shapes.end(), [&](qint64 shape) {
                  return delegate->fadeNoteAtIndex(m_view, shape);
              });
    }
    return *any;
}

std::vector<qint64> TDRCanvasBackgroundShapes::backgroundShapesMeeting(const QRectF& rect) const
{
    const IndexSet& shapes = backgroundShapeIndexes();
    if (!m_view.m_renderer->passMemo()) {
        std::vector<qint64> meeting = m_view.noteRectIndex().intersecting(rect);
        std::erase_if(meeting, [&shapes](qint64 index) { return !shapes.contains(index); });
        return meeting;
    }
    TDRCanvasRenderer::DrawingPassMemo& memo = *m_view.m_renderer->passMemo();
    if (!memo.shapeRects) {
        const BlockList<QRectF>& rects = m_view.laidOutRects();
        std::vector<QRectF> shapeRects;
        for (const qint64 shape : shapes) {
            if (!holdsIndex(rects, shape))
                continue;
            memo.shapeAt.push_back(shape);
            shapeRects.push_back(rects[size_t(shape)]);
        }
        memo.shapeRects.emplace();
        memo.shapeRects->rebuild(shapeRects);
    }
    // Filed in ascending order of the shapes, so the answer stays ascending.
    std::vector<qint64> meeting = memo.shapeRects->intersecting(rect);
    for (qint64& shape : meeting)
        shape = memo.shapeAt[size_t(shape)];
    return meeting;
}

std::vector<TDRThoughtGroupView::BackgroundShapeInfo> TDRThoughtGroupView::backgroundShapeInfo(
    const std::vector<qint64>& indexes) const
{
    std::vector<BackgroundShapeInfo> result;
    result.reserve(indexes.size());
    const TDRCanvasBackgroundShapes& shapes = *m_backgroundShapes;
    for (const qint64 index : indexes)
        result.push_back(shapes.backgroundShapeInfoForNote(index));
    return result;
}

// ---- Shapes by rectangle and by position --------------------------------------------------------

IndexSet TDRCanvasBackgroundShapes::indexesOfBackgroundShapes(const QRectF& intersecting) const
{
    return m_view.indexesOfItems(intersecting, NoteType::backgroundShape, false);
}

IndexSet TDRCanvasBackgroundShapes::indexesOfBackgroundShapes(QPointF position) const
{
    std::vector<qint64> shapes;
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
    if (!source)
        return IndexSet();
    const qint64 limit = std::min(m_view.numberOfNotes(), qint64(m_view.laidOutRects().size()));
    for (qint64 index = 0; index < limit; ++index) {
        if (!source->isBackgroundShapeAtIndex(m_view, index))
            continue;
        // Exactly equal: QPointF's == forgives small differences.
        const QPointF shapePosition = source->positionOfNoteAtIndex(m_view, index);
        if (shapePosition.x() == position.x() && shapePosition.y() == position.y())
            shapes.push_back(index);
    }
    return fromSorted(shapes);
}

// ---- A new shape around notes -------------------------------------------------------------------

QRectF TDRCanvasBackgroundShapes::backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const
{
    // The plain union of the laid-out frames: auto-fitting a shape compares against this same
    // rectangle.
    bool any = false;
    QRectF enclosing;
    forEachBelow(indexes, qint64(m_view.laidOutRects().size()), [&](qint64 index) {
        const QRectF& frame = m_view.laidOutRects()[size_t(index)];
        enclosing = any ? unitedRect(enclosing, frame) : frame;
        any = true;
    });
    return backgroundShapeRectAround(enclosing);
}

QRectF TDRCanvasBackgroundShapes::backgroundShapeRectAround(const QRectF& enclosing)
{
    return backgroundShapeFrameAround(enclosing);
}

// ---- The canvas's forms -------------------------------------------------------------------------

TDRCanvasBackgroundShapes& TDRThoughtGroupView::backgroundShapes() const
{
    return *m_backgroundShapes;
}

void TDRThoughtGroupView::dropBackgroundShapeCache()
{
    m_backgroundShapes->dropShapeCache();
}

std::optional<IndexSet> TDRThoughtGroupView::indexesOfItemsStuckToBackgroundShape(qint64 index,
                                                                                  bool treatAllShapesAsSticky) const
{
    return m_backgroundShapes->indexesOfItemsStuckToBackgroundShape(index, treatAllShapesAsSticky);
}

IndexSet TDRThoughtGroupView::indexesIncludingItemsStuckToShapes(const IndexSet& from, bool treatAllShapesAsSticky) const
{
    return m_backgroundShapes->indexesIncludingItemsStuckToShapes(from, treatAllShapesAsSticky);
}

qint64 TDRThoughtGroupView::indexOfBackgroundShapeEnclosingNote(qint64 index) const
{
    return m_backgroundShapes->indexOfBackgroundShapeEnclosingNote(index);
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapesBehindNote(qint64 index) const
{
    return m_backgroundShapes->indexesOfBackgroundShapesBehindNote(index);
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(const QRectF& intersecting) const
{
    return m_backgroundShapes->indexesOfBackgroundShapes(intersecting);
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(QPointF position) const
{
    return m_backgroundShapes->indexesOfBackgroundShapes(position);
}

QRectF TDRThoughtGroupView::backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const
{
    return m_backgroundShapes->backgroundShapeRectEnclosingNotes(indexes);
}

} // namespace tdr
