// Notes laid out again at origins and widths the caller computed (a column of stacked notes): each
// as reloadNote lays it out, the frame grown and the view redrawn once for all of them rather
// than once per note.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/SpatialRectIndex.h"

#include <algorithm>
#include <cmath>

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

// Laid out again from a computed origin: rounded, then raised to 0.
double relaidOrigin(double value)
{
    const double rounded = std::round(value);
    return rounded > 0.0 ? rounded : 0.0;
}

} // namespace

QRectF TDRCanvasBoardLayout::relaidRectOfNote(qint64 index, QPointF origin, double width) const
{
    const QRectF partial(origin, QSizeF(width, 0.0));
    const QRectF laidOut = rectForNote(index, partial, false).value_or(partial);
    return QRectF(relaidOrigin(laidOut.x()), relaidOrigin(laidOut.y()), laidOut.width(), laidOut.height());
}

double TDRCanvasBoardLayout::relaidHeightOfNote(qint64 index, double width) const
{
    return relaidRectOfNote(index, QPointF(), width).height();
}

void TDRCanvasBoardLayout::reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                                         const std::vector<double>& widths)
{
    layoutIfNeeded();
    const size_t count = std::min({indexes.size(), positions.size(), widths.size()});
    if (count == 0)
        return;
    for (size_t k = 0; k < count; ++k) {
        if (!holdsIndex(m_rects, indexes[k])) {
            // The board changed without a reload: lay all of it out.
            reloadData();
            return;
        }
    }
    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    IndexSet relaid;
    // The farthest edges: growing the frame to them once grows it as much as note by note.
    double right = 0.0;
    double bottom = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const qint64 index = indexes[k];
        const QRectF rect = relaidRectOfNote(index, positions[k], widths[k]);
        m_rects[size_t(index)] = rect;
        noteIndexes.noteRectChanged(index, rect);
        relaid.insert(index);
        right = k == 0 ? rect.right() : std::max(right, rect.right());
        bottom = k == 0 ? rect.bottom() : std::max(bottom, rect.bottom());
    }
    noteIndexes.updateConnectionIndex(relaid);
    increaseFrame(QRectF(QPointF(right, bottom), QSizeF(0.0, 0.0)));
    m_view.updateTrackingAreas();
    // Where the notes were and are, with their lines, may lie anywhere: the whole view.
    m_view.update();
}

} // namespace tdr
