// Where a connection line starts and ends, how far the redraw reaches after one note was laid out
// again, and the redraw of notes whose look changed where they stand.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/RectRelations.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// Two notes closer than this along an axis keep their centres.
constexpr double apart = 20.0;
// How far inside the facing edge a horizontal or a vertical connection ends.
constexpr double horizontalInset = 10.0;
constexpr double verticalInset = 20.0;

QPointF centre(const QRectF& rect)
{
    return QPointF(rect.right() - rect.width() / 2, rect.bottom() - rect.height() / 2);
}

} // namespace

TDRThoughtGroupView::ConnectingPoints TDRThoughtGroupView::connectingPoints(const QRectF& from, const QRectF& to) const
{
    const QPointF a = centre(from);
    const QPointF b = centre(to);
    ConnectingPoints points{a, b};
    if (!m_connectionsPointToEdges)
        return points;
    // The first test that holds wins; an end never passes its own centre.
    if (from.right() < to.left() - apart) {
        points.startPoint.setX(std::max(from.right() - horizontalInset, a.x()));
        points.endPoint.setX(std::min(to.left() + horizontalInset, b.x()));
    } else if (from.left() > to.right() + apart) {
        points.startPoint.setX(std::min(from.left() + horizontalInset, a.x()));
        points.endPoint.setX(std::max(to.right() - horizontalInset, b.x()));
    } else if (from.top() > to.bottom() + apart) {
        points.startPoint.setY(std::min(from.top() + verticalInset, a.y()));
        points.endPoint.setY(std::max(to.bottom() - verticalInset, b.y()));
    } else if (from.bottom() < to.top() - apart) {
        points.startPoint.setY(std::max(from.bottom() - verticalInset, a.y()));
        points.endPoint.setY(std::min(to.top() + verticalInset, b.y()));
    }
    return points;
}

void TDRCanvasBoardLayout::rectIncludingConnectedNotes(qint64 index, QRectF& rect) const
{
    if (!m_view.m_dataSource)
        return;
    const std::optional<IndexSet> connections = m_view.m_dataSource->connectionsForNoteAtIndex(m_view.asked(), index);
    if (!connections)
        return;
    // Indexes past the laid-out notes (the board changed without a reload) are passed over.
    const qint64 laidOut = qint64(m_view.laidOutRects().size());
    for (const IndexSet::Range& range : connections->ranges()) {
        for (qint64 connected = std::max<qint64>(range.first, 0); connected <= range.last && connected < laidOut;
             ++connected)
            rect = unitedRect(m_view.laidOutRects()[size_t(connected)], rect);
    }
}

void TDRCanvasBoardLayout::rectIncludingIntersectingNotes(qint64 index, const QRectF& oldRect, QRectF& rect) const
{
    if (!holdsIndex(m_view.laidOutRects(), index))
        return;
    if (!m_view.m_dataSource || !m_view.m_dataSource->isBackgroundShapeAtIndex(m_view.asked(), index))
        return;
    const QRectF newRect = m_view.laidOutRects()[size_t(index)];
    const IndexSet underOld = m_view.indexesOfItems(oldRect, NoteType::all, false);
    const IndexSet underNew = m_view.indexesOfItems(newRect, NoteType::all, false);
    if (underOld.isEmpty() && underNew.isEmpty())
        return;
    rect = unitedRect(m_view.rectForNotes(underOld.united(underNew)), rect);
}

void redrawNotesWhereShown(TDRThoughtGroupView& view, const IndexSet& notes)
{
    const QRectF visible = view.visibleRect();
    constexpr double halo = TDRCanvasRenderer::noteDrawingPadding + 20.0;
    // Only what shows is read: a board still being measured elsewhere need not settle for it.
    const QRectF around = visible.adjusted(-halo, -halo, halo, halo);
    const TDRCanvasBoardLayout::ReadingExactArea reading(view.layout(), around);
    const IndexSet shown = view.indexesOfItems(around, TDRThoughtGroupViewConstants::NoteType::all).intersected(notes);
    if (shown.count() > 32) {
        agnosticNeedsDisplay(&view, visible);
        return;
    }
    const BlockList<QRectF>& rects = view.laidOutRects();
    for (const qint64 index : shown)
        if (quint64(index) < rects.size())
            view.setNeedsDisplayInBoardRect(rects[size_t(index)].adjusted(-halo, -halo, halo, halo));
}

} // namespace tdr
