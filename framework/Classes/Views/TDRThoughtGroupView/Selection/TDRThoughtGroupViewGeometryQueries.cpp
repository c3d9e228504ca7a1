// Questions about where the laid-out notes lie: text and hover areas, the items meeting or lying
// inside a rectangle, the frame around notes and drawing orders.
// Rectangle questions go through the spatial index over allNoteRects, so they cost what lies near
// the area asked about.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace tdr {

using canvasindexes::forEachBelow;
using canvasindexes::fromSorted;
using canvasindexes::holdsIndex;

// Takes the padding off each side. Only the width is rounded up: a note 100.5 by 40 with padding 8
// by 4 gives a text area 85 by 32.
QRectF TDRCanvasNoteIndexes::textRect(const QRectF& noteRect) const
{
    const double dx = m_view.m_textNotePadding.width();
    const double dy = m_view.m_textNotePadding.height();
    return QRectF(noteRect.x() + dx, noteRect.y() + dy, std::ceil(noteRect.width() - 2 * dx), noteRect.height() - 2 * dy);
}

// The area in which the mouse counts as on the note: its frame grown by the padding, and sideways
// by the border allowance where the border type needs it. TDRCanvasHitTesting::indexOfNote
// searches only that far around a point, so an area grown further here must be matched there or
// the note would be missed near its edge. An index without a frame gives an empty rectangle.
QRectF TDRCanvasNoteIndexes::trackingAreaForNote(qint64 index) const
{
    if (!holdsIndex(m_view.laidOutRects(), index))
        return QRectF();
    const double dx = m_view.m_textNotePadding.width();
    const double dy = m_view.m_textNotePadding.height();
    QRectF area = m_view.laidOutRects()[size_t(index)].adjusted(-dx, -dy, dx, dy);
    if (m_view.m_delegate
        && TDRThoughtGroupView::borderTypeRequiresShapeXPadding(
            m_view.m_delegate->borderTypeForNoteAtIndex(m_view.asked(), index)))
        area.adjust(-TDRThoughtGroupView::mouseAreaBorderAllowance, 0.0,
                    TDRThoughtGroupView::mouseAreaBorderAllowance, 0.0);
    return area;
}

IndexSet TDRCanvasNoteIndexes::indexesOfItems(const QRectF& rect, NoteType itemTypes,
                                              bool excludeShapesRectIsInside) const
{
    std::vector<qint64> found;
    for (const qint64 index : noteRectIndex().intersecting(rect)) {
        const NoteType type = m_view.noteType(index);
        // A shape around the whole rectangle is passed over before its type is looked at. For a
        // rectangle at 50, 50 sized 20 by 20, a shape at 0, 0 sized 200 by 200 is left out, while
        // a note at 60, 60 stays.
        if (excludeShapesRectIsInside && type == NoteType::backgroundShape
            && rectContainsRect(m_view.laidOutRects()[size_t(index)], rect))
            continue;
        if (contains(itemTypes, type))
            found.push_back(index);
    }
    return fromSorted(found);
}

IndexSet TDRCanvasNoteIndexes::indexesOfNotes(const QRectF& intersecting) const
{
    return indexesOfItems(intersecting, NoteType::text, false);
}

// No type is checked, so images and background shapes lying inside are returned along with text
// notes.
IndexSet TDRCanvasNoteIndexes::indexesOfNotesInsideRect(const QRectF& rect) const
{
    // Whatever lies inside meets it too, so the index narrows the search.
    std::vector<qint64> found;
    for (const qint64 index : noteRectIndex().intersecting(rect)) {
        if (rectContainsRect(rect, m_view.laidOutRects()[size_t(index)]))
            found.push_back(index);
    }
    return fromSorted(found);
}

QRectF TDRCanvasNoteIndexes::rectForNotes(const IndexSet& indexes) const
{
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    forEachBelow(indexes, qint64(m_view.laidOutRects().size()), [&](qint64 index) {
        const QRectF bounds = m_view.boundsForNote(index, m_view.laidOutRects()[size_t(index)]);
        // The first note sets all four edges; otherwise the starting zeros would stretch the frame
        // to the board's origin.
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
    // The height is cut while y is still negative, then the top moves to 0. Notes from 2 to 50
    // start as y -3 and height 60, and end as y 0 and height 57, the bottom still at 57.
    if (rect.y() < 0.0) {
        rect.setHeight(rect.height() + rect.y());
        rect.moveTop(0.0);
    }
    // This comes after the stop at the board's edge, so on a scaled board the top can lie at -1.
    if (m_view.isScaled())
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
    // Unless shapes alone are wanted, the data source is first asked to order the whole board. An
    // answer as long as the note count is returned as it is, narrowed neither to the candidates
    // nor to the type, and foundIndexes is left unfilled. A caller wanting only some notes has to
    // pick them out, as indexOfNote does with its hits.
    if (noteType != NoteType::backgroundShape) {
        const std::optional<std::vector<qint64>> whole = m_dataSource->noteIndexesInDrawingOrderFor(asked(), allNoteIndexes());
        if (whole && qint64(whole->size()) == count) {
            order.indexesInDrawingOrder = *whole;
            return order;
        }
    }
    // Only notes that exist and are laid out take part.
    const qint64 limit = std::min(count, qint64(laidOutRects().size()));
    std::vector<qint64> kept;
    forEachBelow(candidates, limit, [&](qint64 index) {
        if (contains(noteType, this->noteType(index)))
            kept.push_back(index);
    });
    order.foundIndexes = fromSorted(kept);
    const std::optional<std::vector<qint64>> ordered =
        m_dataSource->noteIndexesInDrawingOrderFor(asked(), order.foundIndexes);
    // An answer of another length is dropped for ascending index order: if 2, 5, 9 were kept and
    // the data source names only 9, 2, the result is 2, 5, 9. Only the length is compared.
    order.indexesInDrawingOrder = ordered && ordered->size() == kept.size() ? *ordered : kept;
    return order;
}

std::vector<qint64> TDRThoughtGroupView::allItemIndexesInDrawingOrder() const
{
    // Shapes go first because the order runs from back to front; hit testing asks in the opposite
    // order, notes before shapes.
    std::vector<qint64> items = indexesInDrawingOrder(std::nullopt, NoteType::backgroundShape).indexesInDrawingOrder;
    const std::vector<qint64> notes =
        indexesInDrawingOrder(std::nullopt, NoteType::text | NoteType::image).indexesInDrawingOrder;
    items.insert(items.end(), notes.begin(), notes.end());
    return items;
}

} // namespace tdr
