// Notes laid out again at origins and widths the caller computed (a column of stacked notes): each
// as reloadNote lays it out, the frame grown and the view redrawn once for all of them rather
// than once per note; and many notes laid out again from their own places, filed at once.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewBoardFrame.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
        ++m_notesRelaidOnTheirOwn;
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

void TDRCanvasBoardLayout::reloadManyNotes(const IndexSet& indexes)
{
    dropAccessibilityElements(m_view);
    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    // Filed once below; a shape's own filing follows each shape meanwhile.
    noteIndexes.markNoteRectIndexStale();
    const double margin = boardFrameMargin();
    const bool reachedFarEdge = reachesFarEdge(indexes, margin);
    // Texts not measured yet are measured as one batch, then their notes laid out again.
    DeferredMeasurements deferred;
    layOutMeasured(deferred, layOutNotesGathering(indexes, deferred));
    std::vector<QRectF> newRects;
    newRects.reserve(size_t(indexes.count()));
    for (const qint64 index : indexes) {
        newRects.push_back(m_rects[size_t(index)]);
        noteIndexes.noteRectChanged(index, m_rects[size_t(index)]);
    }
    noteIndexes.fileLaidOutNotes();
    followBoardFrameAfterNotes(newRects, margin, reachedFarEdge, m_view.numberOfNotes() > 0);
    m_view.updateTrackingAreas();
    // Where the notes were and are, with their lines, may lie anywhere: the whole view.
    m_view.update();
    m_view.post(TDRThoughtGroupView::didReloadNotification);
}

bool TDRCanvasBoardLayout::reachesFarEdge(const IndexSet& notes, double margin) const
{
    for (const qint64 index : notes)
        if (canvasframe::reachesFarEdge(m_view.m_boardFrame, m_rects[size_t(index)], margin))
            return true;
    return false;
}

std::vector<std::pair<qint64, QRectF>> TDRCanvasBoardLayout::layOutNotesGathering(const IndexSet& notes,
                                                                                  DeferredMeasurements& deferred)
{
    std::vector<std::pair<qint64, QRectF>> waiting;
    m_deferredMeasurements = &deferred;
    for (const qint64 index : notes) {
        const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
        const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
        const QRectF partial(position, QSizeF(width, width));
        const size_t asked = deferred.texts.size();
        m_rects[size_t(index)] = rectForNote(index, partial, true).value_or(partial);
        if (deferred.texts.size() > asked)
            waiting.emplace_back(index, partial);
    }
    m_deferredMeasurements = nullptr;
    return waiting;
}

void TDRCanvasBoardLayout::layOutMeasured(const DeferredMeasurements& deferred,
                                          const std::vector<std::pair<qint64, QRectF>>& waiting)
{
    if (deferred.texts.empty())
        return;
    memo().measure(deferred.texts);
    for (const auto& [index, partial] : waiting)
        m_rects[size_t(index)] = rectForNote(index, partial, true).value_or(partial);
}

} // namespace tdr
