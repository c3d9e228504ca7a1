// Questions about where the laid-out notes lie: text and hover areas, the items meeting or lying
// inside a rectangle, the frame around notes, drawing orders and the items a background shape
// carries.
// Rectangle questions go through the spatial index over allNoteRects, so they cost what lies near
// the area asked about.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Calls `visit` for each member of the set below `limit`, ascending; a set naming every index
// there is costs no more than the limit.
template <typename Visit>
void forEachBelow(const IndexSet& indexes, qint64 limit, Visit&& visit)
{
    for (const IndexSet::Range& range : indexes.ranges()) {
        if (range.first >= limit)
            return;
        for (qint64 index = std::max<qint64>(range.first, 0); index <= range.last && index < limit; ++index)
            visit(index);
    }
}

IndexSet fromSorted(const std::vector<qint64>& indexes)
{
    std::vector<IndexSet::Range> runs;
    for (const qint64 index : indexes) {
        if (!runs.empty() && runs.back().last + 1 == index)
            runs.back().last = index;
        else
            runs.push_back(IndexSet::Range{index, index});
    }
    return IndexSet::fromRanges(std::move(runs));
}

} // namespace

QRectF TDRThoughtGroupView::textRect(const QRectF& noteRect) const
{
    const double dx = m_textNotePadding.width();
    const double dy = m_textNotePadding.height();
    return QRectF(noteRect.x() + dx, noteRect.y() + dy, std::ceil(noteRect.width() - 2 * dx), noteRect.height() - 2 * dy);
}

QRectF TDRThoughtGroupView::trackingAreaForNote(qint64 index) const
{
    if (index < 0 || quint64(index) >= m_allNoteRects.size())
        return QRectF();
    const double dx = m_textNotePadding.width();
    const double dy = m_textNotePadding.height();
    QRectF area = m_allNoteRects[size_t(index)].adjusted(-dx, -dy, dx, dy);
    if (m_delegate && borderTypeRequiresShapeXPadding(m_delegate->borderTypeForNoteAtIndex(asked(), index)))
        area.adjust(-mouseAreaBorderAllowance, 0.0, mouseAreaBorderAllowance, 0.0);
    return area;
}

IndexSet TDRThoughtGroupView::indexesOfItems(const QRectF& rect, NoteType itemTypes, bool excludeShapesRectIsInside) const
{
    std::vector<qint64> found;
    for (const qint64 index : noteRectIndex().intersecting(rect)) {
        const NoteType type = noteType(index);
        if (excludeShapesRectIsInside && type == NoteType::backgroundShape
            && rectContainsRect(m_allNoteRects[size_t(index)], rect))
            continue;
        if (contains(itemTypes, type))
            found.push_back(index);
    }
    return fromSorted(found);
}

IndexSet TDRThoughtGroupView::indexesOfNotes(const QRectF& intersecting) const
{
    return indexesOfItems(intersecting, NoteType::text, false);
}

IndexSet TDRThoughtGroupView::indexesOfNotesInsideRect(const QRectF& rect) const
{
    // Whatever lies inside meets it too, so the index narrows the search.
    std::vector<qint64> found;
    for (const qint64 index : noteRectIndex().intersecting(rect)) {
        if (rectContainsRect(rect, m_allNoteRects[size_t(index)]))
            found.push_back(index);
    }
    return fromSorted(found);
}

QRectF TDRThoughtGroupView::rectForNotes(const IndexSet& indexes) const
{
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    forEachBelow(indexes, qint64(m_allNoteRects.size()), [&](qint64 index) {
        const QRectF bounds = boundsForNote(index, m_allNoteRects[size_t(index)]);
        left = any ? std::min(left, bounds.left()) : bounds.left();
        top = any ? std::min(top, bounds.top()) : bounds.top();
        right = any ? std::max(right, bounds.right()) : bounds.right();
        bottom = any ? std::max(bottom, bounds.bottom()) : bounds.bottom();
        any = true;
    });
    if (!any)
        return QRectF();
    // 5 points above and 7 below; the top stops at the board's edge and the bottom stays.
    QRectF rect(left, top - 5.0, right - left, (bottom - top) + 12.0);
    if (rect.y() < 0.0) {
        rect.setHeight(rect.height() + rect.y());
        rect.moveTop(0.0);
    }
    if (isScaled())
        rect.adjust(-1.0, -1.0, 1.0, 1.0);
    return rect;
}

TDRThoughtGroupView::DrawingOrder TDRThoughtGroupView::indexesInDrawingOrder(const std::optional<IndexSet>& from,
                                                                             NoteType noteType) const
{
    DrawingOrder order;
    const IndexSet candidates = from ? *from : allNoteIndexes();
    if (candidates.isEmpty() || !m_dataSource)
        return order;
    const qint64 count = numberOfNotes();
    if (noteType != NoteType::backgroundShape) {
        const std::optional<std::vector<qint64>> whole = m_dataSource->noteIndexesInDrawingOrderFor(asked(), allNoteIndexes());
        if (whole && qint64(whole->size()) == count) {
            order.indexesInDrawingOrder = *whole;
            return order;
        }
    }
    // Only notes that exist and are laid out take part.
    const qint64 limit = std::min(count, qint64(m_allNoteRects.size()));
    std::vector<qint64> kept;
    forEachBelow(candidates, limit, [&](qint64 index) {
        if (contains(noteType, this->noteType(index)))
            kept.push_back(index);
    });
    order.foundIndexes = fromSorted(kept);
    const std::optional<std::vector<qint64>> ordered =
        m_dataSource->noteIndexesInDrawingOrderFor(asked(), order.foundIndexes);
    order.indexesInDrawingOrder = ordered && ordered->size() == kept.size() ? *ordered : kept;
    return order;
}

std::vector<qint64> TDRThoughtGroupView::allItemIndexesInDrawingOrder() const
{
    std::vector<qint64> items = indexesInDrawingOrder(std::nullopt, NoteType::backgroundShape).indexesInDrawingOrder;
    const std::vector<qint64> notes =
        indexesInDrawingOrder(std::nullopt, NoteType::text | NoteType::image).indexesInDrawingOrder;
    items.insert(items.end(), notes.begin(), notes.end());
    return items;
}

std::optional<IndexSet> TDRThoughtGroupView::indexesOfItemsStuckToBackgroundShape(qint64 index,
                                                                                  bool treatAllShapesAsSticky) const
{
    if (noteType(index) != NoteType::backgroundShape)
        return std::nullopt;
    if (!treatAllShapesAsSticky && !(m_dataSource && m_dataSource->isStickyBackgroundShapeAtIndex(asked(), index)))
        return std::nullopt;
    // A shape the layout does not hold yet, or past the notes, carries nothing it could name.
    if (index < 0 || quint64(index) >= m_allNoteRects.size() || index >= numberOfNotes())
        return std::nullopt;
    const QRectF shape = m_allNoteRects[size_t(index)];

    // The shapes' drawing order walks the whole board: worked out only for a shape lying inside
    // this one, so asking every shape (a save's record) does not walk the board once per shape.
    std::optional<QHash<qint64, qint64>> drawingPosition;
    qint64 shapePosition = -1;
    const auto isDrawnInFront = [&](qint64 item) {
        if (!drawingPosition) {
            drawingPosition.emplace();
            const std::vector<qint64> shapes =
                indexesInDrawingOrder(std::nullopt, NoteType::backgroundShape).indexesInDrawingOrder;
            for (size_t position = 0; position < shapes.size(); ++position)
                drawingPosition->insert(shapes[position], qint64(position));
            shapePosition = drawingPosition->value(index, -1);
        }
        return drawingPosition->value(item, -1) > shapePosition;
    };

    std::vector<qint64> stuck;
    for (const qint64 item : noteRectIndex().intersecting(shape)) {
        if (item == index)
            continue;
        const QRectF frame = m_allNoteRects[size_t(item)];
        if (!rectsOverlap(shape, frame))
            continue;
        if (noteType(item) != NoteType::backgroundShape) {
            stuck.push_back(item); // any overlap will do
        } else if (rectContainsRect(shape, frame) && isDrawnInFront(item)) {
            stuck.push_back(item); // wholly inside, and drawn in front
        }
    }
    IndexSet result = fromSorted(stuck);
    if (m_dataSource)
        result = m_dataSource->adjustedIndexesForGroupedIndexes(asked(), result);
    return result;
}

QRectF TDRThoughtGroupView::backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const
{
    bool any = false;
    QRectF enclosing;
    forEachBelow(indexes, qint64(m_allNoteRects.size()), [&](qint64 index) {
        enclosing = any ? unitedRect(enclosing, m_allNoteRects[size_t(index)]) : m_allNoteRects[size_t(index)];
        any = true;
    });
    // Up to 10 points each side, never past the board's left or top edge.
    const double marginX = std::max(0.0, std::min(10.0, enclosing.x()));
    const double marginY = std::max(0.0, std::min(10.0, enclosing.y()));
    return enclosing.adjusted(-marginX, -marginY, marginX, marginY);
}

} // namespace tdr
