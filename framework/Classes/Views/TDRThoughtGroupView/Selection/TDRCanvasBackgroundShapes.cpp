// Background shapes and what lies on them: the items a shape carries, a set widened by them, the
// shape enclosing a note, the shapes behind a note, the shapes meeting a rectangle or standing at
// a point, and the frame a new shape needs around notes.
// All of it reads the last layout. A frame is read only for an index allNoteRects holds, so a
// shape or note the layout has not reached yet answers none, -1 or the empty set. Overlapping
// needs positive area (items touching a shape's edge are not on it); containing includes equal
// frames.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexedMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/BackgroundShapeFit.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>

namespace tdr {

using canvasindexes::afterInserting;
using canvasindexes::afterRemoving;
using canvasindexes::forEachBelow;
using canvasindexes::fromSorted;
using canvasindexes::holdsIndex;
using NoteType = TDRThoughtGroupView::NoteType;

// The cached shapes filed by their laid-out rectangles, each under its place among them, so that a
// question near a note looks at the few shapes there rather than at the notes lying on them.
struct TDRCanvasBackgroundShapes::ShapeFiling {
    SpatialRectIndex rects;
    std::vector<qint64> shapeAt; // by place: the shape's index, ascending

    // The place of shape `index`, none for an index not filed.
    std::optional<size_t> placeOf(qint64 index) const
    {
        const auto found = std::lower_bound(shapeAt.begin(), shapeAt.end(), index);
        if (found == shapeAt.end() || *found != index)
            return std::nullopt;
        return size_t(found - shapeAt.begin());
    }
};

TDRCanvasBackgroundShapes::TDRCanvasBackgroundShapes(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasBackgroundShapes::~TDRCanvasBackgroundShapes() = default;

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
    // Counted, not laid out: only a sticky shape among them reads the geometry (a board still being
    // measured settles for none of the rest).
    forEachBelow(from, m_view.numberOfNotes(), [&](qint64 index) {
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
    NoteIndexedMemo<BackgroundShapeInfo>* const memo = m_passShapeInfo.get();
    if (memo) {
        if (const BackgroundShapeInfo* found = memo->find(index))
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
        memo->insert(index, info, m_view.laidOutRects().size());
    return info;
}

void TDRCanvasBackgroundShapes::openPassMemo() { m_passShapeInfo = std::make_unique<NoteIndexedMemo<BackgroundShapeInfo>>(); }

void TDRCanvasBackgroundShapes::closePassMemo() { m_passShapeInfo.reset(); }

std::vector<qint64> TDRCanvasBackgroundShapes::backgroundShapesMeeting(const QRectF& rect) const
{
    const ShapeFiling& filing = shapeFiling();
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    // Filed in ascending order of the shapes, so the answer stays ascending. Each is tested again
    // against the layout: an entry the filing kept past a change is skipped, never read out of range.
    std::vector<qint64> meeting;
    for (const qint64 place : filing.rects.intersecting(rect)) {
        if (!holdsIndex(filing.shapeAt, place))
            continue;
        const qint64 shape = filing.shapeAt[size_t(place)];
        if (holdsIndex(rects, shape) && rectsIntersect(rects[size_t(shape)], rect))
            meeting.push_back(shape);
    }
    return meeting;
}

// ---- The shapes' filing -------------------------------------------------------------------------

const TDRCanvasBackgroundShapes::ShapeFiling& TDRCanvasBackgroundShapes::shapeFiling() const
{
    // The rectangles first: a layout still waiting gives the shapes a new cache and drops the filing.
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    const IndexSet& shapes = backgroundShapeIndexes();
    if (!m_shapeFiling) {
        auto filing = std::make_unique<ShapeFiling>();
        std::vector<QRectF> filed;
        for (const qint64 shape : shapes) {
            if (!holdsIndex(rects, shape))
                break; // ascending: the rest lie past the layout too
            filing->shapeAt.push_back(shape);
            filed.push_back(rects[size_t(shape)]);
        }
        filing->rects.rebuild(filed);
        m_shapeFiling = std::move(filing);
    }
    return *m_shapeFiling;
}

const std::shared_ptr<const TDRCanvasShapeDrawingOrder>& TDRCanvasBackgroundShapes::keptDrawingOrder() const
{
    // The rectangles first: a layout still waiting gives the shapes a new cache and drops the order.
    m_view.laidOutRects();
    if (!m_keptDrawingOrder)
        m_keptDrawingOrder = std::make_shared<const TDRCanvasShapeDrawingOrder>(backgroundShapesInDrawingOrder(),
                                                                                &backgroundShapeIndexes());
    return m_keptDrawingOrder;
}

void TDRCanvasBackgroundShapes::dropShapeCache()
{
    m_backgroundShapeIndicesCache.reset();
    m_shapeFiling.reset();
    m_keptDrawingOrder.reset();
}

void TDRCanvasBackgroundShapes::setShapeCache(IndexSet shapes)
{
    m_backgroundShapeIndicesCache = std::move(shapes);
    m_shapeFiling.reset();
    m_keptDrawingOrder.reset();
}

void TDRCanvasBackgroundShapes::noteRectChanged(qint64 index, const QRectF& rect)
{
    if (!m_shapeFiling)
        return;
    if (const std::optional<size_t> place = m_shapeFiling->placeOf(index))
        m_shapeFiling->rects.update(*place, rect);
}

void TDRCanvasBackgroundShapes::notesWereRemoved(const IndexSet& removed)
{
    m_keptDrawingOrder.reset();
    if (!m_backgroundShapeIndicesCache)
        return;
    if (m_shapeFiling) {
        std::vector<size_t> places;
        for (const qint64 shape : m_backgroundShapeIndicesCache->intersected(removed))
            if (const std::optional<size_t> place = m_shapeFiling->placeOf(shape))
                places.push_back(*place);
        m_shapeFiling->rects.erase(places);
    }
    *m_backgroundShapeIndicesCache = afterRemoving(*m_backgroundShapeIndicesCache, removed);
    if (m_shapeFiling)
        m_shapeFiling->shapeAt.assign(m_backgroundShapeIndicesCache->begin(), m_backgroundShapeIndicesCache->end());
    if (m_shapeFiling && m_shapeFiling->rects.count() != m_shapeFiling->shapeAt.size())
        m_shapeFiling.reset(); // filed again when next asked
}

void TDRCanvasBackgroundShapes::notesWereInserted(const IndexSet& inserted)
{
    m_keptDrawingOrder.reset();
    if (!m_backgroundShapeIndicesCache)
        return;
    IndexSet added;
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource()) {
        for (const qint64 index : inserted)
            if (source->isBackgroundShapeAtIndex(m_view, index))
                added.insert(index);
    }
    *m_backgroundShapeIndicesCache = afterInserting(*m_backgroundShapeIndicesCache, inserted).united(added);
    if (!m_shapeFiling)
        return;
    m_shapeFiling->shapeAt.assign(m_backgroundShapeIndicesCache->begin(), m_backgroundShapeIndicesCache->end());
    // Ascending, each the place as it is once opened; filed nowhere until the shape is laid out.
    std::vector<size_t> places;
    for (const qint64 shape : added)
        if (const std::optional<size_t> place = m_shapeFiling->placeOf(shape))
            places.push_back(*place);
    m_shapeFiling->rects.insertEmpty(places);
    if (m_shapeFiling->rects.count() != m_shapeFiling->shapeAt.size())
        m_shapeFiling.reset(); // filed again when next asked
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

} // namespace tdr
