// Which note lies under a point, and which resize handle of a note. The spatial index gives the
// items near the point; only those are tested, and only when more than one holds the point is the
// drawing order asked, for those alone.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasHitTesting.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/IndexSet.h"

#include <algorithm>
#include <array>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

using ResizeType = TDRThoughtGroupView::ResizeType;
using NoteType = TDRThoughtGroupView::NoteType;

// A corner zone is at most this wide and tall, and never more than half the note's size.
constexpr double cornerLimit = 16.0;

// The handle of a note of `kind` laid out in `frame`, whose mouse area is `area`.
QRectF handleRect(ResizeType type, NoteType kind, const QRectF& frame, const QRectF& area, QSizeF padding)
{
    const bool isShape = kind == NoteType::backgroundShape;
    const bool hasEnds = isShape || kind == NoteType::image;
    const double sideWidth = 2.0 * padding.width();
    const double endHeight = 2.0 * padding.height();
    const double cornerWidth = std::min(frame.width() / 2.0, cornerLimit);
    const double cornerHeight = std::min(frame.height() / 2.0, cornerLimit);
    // A shape's strips stop where its corners begin.
    const double sideInset = isShape ? cornerHeight : 0.0;
    const double endInset = isShape ? cornerWidth : 0.0;

    switch (type) {
    case ResizeType::none:
        return QRectF();
    case ResizeType::left:
    case ResizeType::right:
        return QRectF(type == ResizeType::left ? area.left() : area.right() - sideWidth, area.top() + sideInset,
                      sideWidth, area.height() - 2.0 * sideInset);
    case ResizeType::top:
    case ResizeType::bottom:
        if (!hasEnds)
            return QRectF();
        return QRectF(area.left() + endInset, type == ResizeType::top ? area.top() : area.bottom() - endHeight,
                      area.width() - 2.0 * endInset, endHeight);
    case ResizeType::topLeft:
    case ResizeType::topRight:
    case ResizeType::bottomLeft:
    case ResizeType::bottomRight: {
        if (!isShape)
            return QRectF();
        const bool left = type == ResizeType::topLeft || type == ResizeType::bottomLeft;
        const bool top = type == ResizeType::topLeft || type == ResizeType::topRight;
        return QRectF(left ? area.left() : area.right() - cornerWidth, top ? area.top() : area.bottom() - cornerHeight,
                      cornerWidth, cornerHeight);
    }
    }
    return QRectF();
}

// The order handles are tried in; where two overlap, the earlier wins.
constexpr std::array<ResizeType, 8> handleOrder = {
    ResizeType::left,    ResizeType::right,    ResizeType::top,        ResizeType::bottom,
    ResizeType::topLeft, ResizeType::topRight, ResizeType::bottomLeft, ResizeType::bottomRight,
};

} // namespace

TDRCanvasHitTesting::TDRCanvasHitTesting(TDRThoughtGroupView& view) : m_view(view) {}

qint64 TDRCanvasHitTesting::indexOfNote(QPointF point, bool checkMouseTrackingArea) const
{
    // A mouse area reaches past its frame by the padding and the border allowance at most.
    const QSizeF padding = m_view.textNotePadding();
    const double reachX = checkMouseTrackingArea
                              ? std::max(0.0, padding.width()) + TDRThoughtGroupView::mouseAreaBorderAllowance
                              : 0.0;
    const double reachY = checkMouseTrackingArea ? std::max(0.0, padding.height()) : 0.0;
    const QRectF near(point.x() - reachX, point.y() - reachY, 2.0 * reachX, 2.0 * reachY);

    const qint64 count = m_view.numberOfNotes();
    std::vector<qint64> hits;
    for (const qint64 index : m_view.noteRectIndex().intersecting(near)) {
        if (index >= count)
            break; // ascending: the rest are past the notes as well
        const QRectF area =
            checkMouseTrackingArea ? m_view.trackingAreaForNote(index) : m_view.laidOutRects()[size_t(index)];
        if (rectContainsPoint(area, point))
            hits.push_back(index);
    }
    if (hits.size() < 2)
        return hits.empty() ? -1 : hits.front();

    // The drawing order of the items hit, walked from the front: notes, then shapes.
    IndexSet found;
    for (const qint64 index : hits)
        found.insert(index);
    const auto frontMost = [&hits](const std::vector<qint64>& order) -> qint64 {
        for (auto item = order.rbegin(); item != order.rend(); ++item) {
            if (std::binary_search(hits.begin(), hits.end(), *item))
                return *item;
        }
        return -1;
    };
    const qint64 note = frontMost(m_view.indexesInDrawingOrder(found, NoteType::text | NoteType::image).indexesInDrawingOrder);
    if (note >= 0)
        return note;
    return frontMost(m_view.indexesInDrawingOrder(found, NoteType::backgroundShape).indexesInDrawingOrder);
}

TDRCanvasHitTesting::ResizeType TDRCanvasHitTesting::resizingTypeForNote(qint64 index, QPointF point) const
{
    if (!holdsIndex(m_view.laidOutRects(), index))
        return ResizeType::none;
    const NoteType kind = m_view.noteType(index);
    const QRectF frame = m_view.laidOutRects()[size_t(index)];
    const QRectF area = m_view.trackingAreaForNote(index);
    const QSizeF padding = m_view.textNotePadding();
    for (const ResizeType type : handleOrder) {
        if (rectContainsPoint(handleRect(type, kind, frame, area, padding), point))
            return type;
    }
    return ResizeType::none;
}

QRectF TDRCanvasHitTesting::resizingHandleRectForNote(ResizeType type, qint64 index) const
{
    if (type == ResizeType::none || !holdsIndex(m_view.laidOutRects(), index))
        return QRectF();
    return handleRect(type, m_view.noteType(index), m_view.laidOutRects()[size_t(index)],
                      m_view.trackingAreaForNote(index), m_view.textNotePadding());
}

// ---- The canvas's forms -------------------------------------------------------------------------

TDRCanvasHitTesting& TDRThoughtGroupView::hitTesting() const
{
    return *m_hitTesting;
}

qint64 TDRThoughtGroupView::indexOfNote(QPointF point, bool checkMouseTrackingArea) const
{
    return m_hitTesting->indexOfNote(point, checkMouseTrackingArea);
}

TDRThoughtGroupView::ResizeType TDRThoughtGroupView::resizingTypeForNote(qint64 index, QPointF point) const
{
    return m_hitTesting->resizingTypeForNote(index, point);
}

QRectF TDRThoughtGroupView::resizingHandleRectForNote(ResizeType type, qint64 index) const
{
    return m_hitTesting->resizingHandleRectForNote(type, index);
}

TDRThoughtGroupView::ConnectionHit TDRThoughtGroupView::indexesOfNotes(QPointF point, ConnectionElement element) const
{
    return m_hitTesting->indexesOfNotes(point, element);
}

} // namespace tdr
