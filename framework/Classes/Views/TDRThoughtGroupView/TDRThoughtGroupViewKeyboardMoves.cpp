// The arrow keys: selecting the next note in a direction, or in movement mode moving the selection
// (with the items stuck to its shapes) as one step through the data source, or scrolling the
// canvas when nothing is selected.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/Agnostic.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <vector>

namespace tdr {

namespace {

using TextDirection = TDRThoughtGroupViewConstants::TextDirection;

// A note index from an order query; NSNotFound (none) as -1.
qint64 noteOrNone(qint64 index) { return index == qint64(NSNotFound) ? -1 : index; }

} // namespace

void TDRThoughtGroupView::move(TextDirection direction, bool modifyingSelection)
{
    if (m_isStaticPreview)
        return;
    if (numberOfNotes() < 1) {
        Agnostic::refuseToComply();
        return;
    }
    if (m_arrowKeysMoveNotes && m_isEditable) {
        moveSelectedNotes(direction, modifyingSelection ? 10.0 : 1.0);
        return;
    }

    qint64 next = m_delegate ? m_delegate->nextNoteToSelectInDirection(*this, direction) : -1;
    if (next == -1 && hasSelection()) {
        // The note after the selection's furthest one in the direction's order of the whole board;
        // that note itself when nothing follows it.
        const qint64 furthest = noteOrNone(furthestNoteIndex(direction, m_selectedNoteIndexes));
        if (furthest >= 0) {
            const std::vector<qint64> order = indexArray(allNoteIndexes(), direction);
            const auto found = std::find(order.begin(), order.end(), furthest);
            if (found != order.end())
                next = std::next(found) != order.end() ? *std::next(found) : furthest;
        }
    } else if (next == -1) {
        // Nothing selected: start from the far side, against the arrow.
        next = noteOrNone(furthestNoteIndex(opposite(direction), allNoteIndexes()));
    }
    if (next < 0)
        return;
    selectNoteIndexes(IndexSet{next}, modifyingSelection);
    scrollNoteAtIndexToVisible(next);
}

void TDRThoughtGroupView::moveSelectedNotes(TextDirection direction, double distance)
{
    if (m_isStaticPreview)
        return;
    if (!hasSelection()) {
        moveCanvas(direction, distance);
        return;
    }
    if (direction == TextDirection::none)
        return;
    const IndexSet moved = indexesIncludingItemsStuckToShapes(m_selectedNoteIndexes);
    const bool towardsOrigin = direction == TextDirection::left || direction == TextDirection::top;
    const bool horizontal = direction == TextDirection::left || direction == TextDirection::right;

    // Left and up start from the stored positions, right and down from the laid-out origins.
    std::vector<QPointF> starts;
    starts.reserve(size_t(moved.count()));
    for (const qint64 index : moved) {
        if (towardsOrigin)
            starts.push_back(m_dataSource ? m_dataSource->positionOfNoteAtIndex(*this, index) : QPointF());
        else
            starts.push_back(rectOfNoteAtIndex(index).topLeft());
    }

    // A long step towards the origin stops every item together at 0: it shrinks to the smallest
    // positive coordinate among them.
    if (towardsOrigin && distance > 1.0) {
        for (const QPointF& start : starts) {
            const double coordinate = horizontal ? start.x() : start.y();
            if (coordinate > 0.0 && coordinate < distance)
                distance = coordinate;
        }
    }

    std::vector<QPointF> positions;
    positions.reserve(starts.size());
    qint64 leading = -1;
    double leadingEdge = 0.0;
    size_t k = 0;
    for (const qint64 index : moved) {
        const QPointF start = starts[k++];
        QPointF position = start;
        double edge = 0.0; // how far the item reaches in the direction of travel, before the move
        switch (direction) {
        case TextDirection::left:
            position.rx() -= distance;
            edge = -start.x();
            break;
        case TextDirection::right:
            position.rx() += distance;
            edge = rectOfNoteAtIndex(index).right();
            break;
        case TextDirection::top:
            position.ry() -= distance;
            edge = -start.y();
            break;
        case TextDirection::bottom:
            position.ry() += distance;
            edge = rectOfNoteAtIndex(index).bottom();
            break;
        case TextDirection::none:
            break;
        }
        // No item is pushed past the origin: the whole move is refused, silently.
        if ((direction == TextDirection::left && position.x() < 0.0)
            || (direction == TextDirection::top && position.y() < 0.0))
            return;
        if (leading == -1 || edge > leadingEdge) {
            leading = index;
            leadingEdge = edge;
        }
        positions.push_back(position);
    }

    if (m_dataSource)
        m_dataSource->setPositions(*this, positions, moved);
    scrollNoteAtIndexToVisible(leading);
}

void TDRThoughtGroupView::moveCanvas(TextDirection direction, double)
{
    const QRectF visible = visibleRect();
    const QRectF frame = m_boardFrame;
    switch (direction) {
    case TextDirection::left:
        if (visible.x() - canvasScrollStep >= 0.0)
            scrollPoint(QPointF(visible.x() - canvasScrollStep, visible.y()));
        break;
    case TextDirection::right:
        if (visible.right() <= frame.width())
            scrollPoint(QPointF(visible.x() + canvasScrollStep, visible.y()));
        break;
    case TextDirection::top:
        if (visible.y() - canvasScrollStep >= 0.0)
            scrollPoint(QPointF(visible.x(), visible.y() - canvasScrollStep));
        break;
    case TextDirection::bottom:
        if (visible.bottom() <= frame.height())
            scrollPoint(QPointF(visible.x(), visible.y() + canvasScrollStep));
        break;
    case TextDirection::none:
        break;
    }
}

} // namespace tdr
