// The arrow keys: selecting the next note in a direction, or in movement mode moving the selection
// (with the items stuck to its shapes) as one step through the data source, or scrolling the
// canvas when nothing is selected.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboardMoves.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteOrders.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Agnostic.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>
#include <vector>

namespace tdr {

namespace {

// A note index from an order query; NSNotFound (none) as -1.
qint64 noteOrNone(qint64 index) { return index == qint64(NSNotFound) ? -1 : index; }

} // namespace

TDRCanvasKeyboardMoves::TDRCanvasKeyboardMoves(TDRThoughtGroupView& view) : m_view(view) {}

void TDRCanvasKeyboardMoves::move(TextDirection direction, bool modifyingSelection)
{
    if (m_view.isStaticPreview())
        return;
    if (m_view.numberOfNotes() < 1) {
        Agnostic::refuseToComply();
        return;
    }
    if (m_view.arrowKeysMoveNotes() && m_view.isEditable()) {
        moveSelectedNotes(direction, modifyingSelection ? 10.0 : 1.0);
        return;
    }

    qint64 next = m_view.delegate() ? m_view.delegate()->nextNoteToSelectInDirection(m_view, direction) : -1;
    if (next == -1 && m_view.hasSelection()) {
        // The note after the selection's furthest one in the direction's order of the whole board;
        // that note itself when nothing follows it.
        const qint64 furthest =
            noteOrNone(m_view.noteOrders().furthestNoteIndex(direction, m_view.selectedNoteIndexes()));
        if (furthest >= 0) {
            const std::vector<qint64> order = m_view.indexArray(m_view.allNoteIndexes(), direction);
            const auto found = std::find(order.begin(), order.end(), furthest);
            if (found != order.end())
                next = std::next(found) != order.end() ? *std::next(found) : furthest;
        }
    } else if (next == -1) {
        // Nothing selected: start from the far side, against the arrow.
        next = noteOrNone(m_view.noteOrders().furthestNoteIndex(opposite(direction), m_view.allNoteIndexes()));
    }
    if (next < 0)
        return;
    m_view.selectNoteIndexes(IndexSet{next}, modifyingSelection);
    m_view.scrollNoteAtIndexToVisible(next);
}

void TDRCanvasKeyboardMoves::moveSelectedNotes(TextDirection direction, double distance)
{
    if (m_view.isStaticPreview())
        return;
    if (!m_view.hasSelection()) {
        moveCanvas(direction, distance);
        return;
    }
    if (direction == TextDirection::none)
        return;
    const IndexSet moved = m_view.indexesIncludingItemsStuckToShapes(m_view.selectedNoteIndexes());
    const bool towardsOrigin = direction == TextDirection::left || direction == TextDirection::top;
    const bool horizontal = direction == TextDirection::left || direction == TextDirection::right;

    // Left and up start from the stored positions, right and down from the laid-out origins.
    std::vector<QPointF> starts;
    starts.reserve(size_t(moved.count()));
    for (const qint64 index : moved) {
        if (towardsOrigin)
            starts.push_back(m_view.dataSource() ? m_view.dataSource()->positionOfNoteAtIndex(m_view, index) : QPointF());
        else
            starts.push_back(m_view.rectOfNoteAtIndex(index).topLeft());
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
            edge = m_view.rectOfNoteAtIndex(index).right();
            break;
        case TextDirection::top:
            position.ry() -= distance;
            edge = -start.y();
            break;
        case TextDirection::bottom:
            position.ry() += distance;
            edge = m_view.rectOfNoteAtIndex(index).bottom();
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

    if (m_view.dataSource())
        m_view.dataSource()->setPositions(m_view, positions, moved);
    m_view.scrollNoteAtIndexToVisible(leading);
}

void TDRCanvasKeyboardMoves::moveCanvas(TextDirection direction, double)
{
    const QRectF visible = m_view.visibleRect();
    const QRectF frame = m_view.m_boardFrame; // as it stands: an arrow press forces no layout
    switch (direction) {
    case TextDirection::left:
        if (visible.x() - canvasScrollStep >= 0.0)
            m_view.scrollPoint(QPointF(visible.x() - canvasScrollStep, visible.y()));
        break;
    case TextDirection::right:
        if (visible.right() <= frame.width())
            m_view.scrollPoint(QPointF(visible.x() + canvasScrollStep, visible.y()));
        break;
    case TextDirection::top:
        if (visible.y() - canvasScrollStep >= 0.0)
            m_view.scrollPoint(QPointF(visible.x(), visible.y() - canvasScrollStep));
        break;
    case TextDirection::bottom:
        if (visible.bottom() <= frame.height())
            m_view.scrollPoint(QPointF(visible.x(), visible.y() + canvasScrollStep));
        break;
    case TextDirection::none:
        break;
    }
}

TDRCanvasKeyboardMoves& TDRThoughtGroupView::keyboardMoves() const
{
    return *m_keyboardMoves;
}

void TDRThoughtGroupView::move(TextDirection direction, bool modifyingSelection)
{
    m_keyboardMoves->move(direction, modifyingSelection);
}

void TDRThoughtGroupView::moveSelectedNotes(TextDirection direction, double distance)
{
    m_keyboardMoves->moveSelectedNotes(direction, distance);
}

} // namespace tdr
