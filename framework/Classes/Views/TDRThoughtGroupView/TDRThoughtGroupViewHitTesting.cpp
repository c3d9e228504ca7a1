// Which note lies under a point, and which resize handle of a note. The spatial index gives the
// items near the point; only those are tested, and only when more than one holds the point is the
// drawing order asked, for those alone.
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

qint64 TDRThoughtGroupView::indexOfNote(QPointF point, bool checkMouseTrackingArea) const
{
    // A mouse area reaches past its frame by the padding and the border allowance at most.
    const double reachX =
        checkMouseTrackingArea ? std::max(0.0, m_textNotePadding.width()) + mouseAreaBorderAllowance : 0.0;
    const double reachY = checkMouseTrackingArea ? std::max(0.0, m_textNotePadding.height()) : 0.0;
    const QRectF near(point.x() - reachX, point.y() - reachY, 2.0 * reachX, 2.0 * reachY);

    const qint64 count = numberOfNotes();
    std::vector<qint64> hits;
    for (const qint64 index : noteRectIndex().intersecting(near)) {
        if (index >= count)
            break; // ascending: the rest are past the notes as well
        const QRectF area = checkMouseTrackingArea ? trackingAreaForNote(index) : laidOutRects()[size_t(index)];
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
    const qint64 note = frontMost(indexesInDrawingOrder(found, NoteType::text | NoteType::image).indexesInDrawingOrder);
    if (note >= 0)
        return note;
    return frontMost(indexesInDrawingOrder(found, NoteType::backgroundShape).indexesInDrawingOrder);
}

TDRThoughtGroupView::ResizeType TDRThoughtGroupView::resizingTypeForNote(qint64 index, QPointF point) const
{
    if (!holdsIndex(laidOutRects(), index))
        return ResizeType::none;
    const NoteType kind = noteType(index);
    const QRectF frame = laidOutRects()[size_t(index)];
    const QRectF area = trackingAreaForNote(index);
    for (const ResizeType type : handleOrder) {
        if (rectContainsPoint(handleRect(type, kind, frame, area, m_textNotePadding), point))
            return type;
    }
    return ResizeType::none;
}

QRectF TDRThoughtGroupView::resizingHandleRectForNote(ResizeType type, qint64 index) const
{
    if (type == ResizeType::none || !holdsIndex(laidOutRects(), index))
        return QRectF();
    return handleRect(type, noteType(index), laidOutRects()[size_t(index)], trackingAreaForNote(index),
                      m_textNotePadding);
}

} // namespace tdr
