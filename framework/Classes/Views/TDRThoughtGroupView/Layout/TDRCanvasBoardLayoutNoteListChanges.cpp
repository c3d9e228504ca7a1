// Notes entering and leaving the board, and connections changing, without a layout of the whole
// board: what the canvas keeps by note index follows the shift at once, and only the notes that
// changed are laid out, with the rectangles a whole layout gives them.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewBoardFrame.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"

#include "Extensions/ListEdits.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/SpatialRectIndex.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <utility>

namespace tdr {

using canvasindexes::afterInserting;
using canvasindexes::afterRemoving;

namespace {

std::vector<size_t> positions(const IndexSet& set)
{
    std::vector<size_t> result;
    result.reserve(size_t(set.count()));
    for (const IndexSet::Range& run : set.ranges())
        for (qint64 index = run.first; index <= run.last; ++index)
            result.push_back(size_t(index));
    return result;
}

} // namespace

bool TDRCanvasBoardLayout::canFollowNoteListChange() const
{
    // An edit holds its note by index, and a provisional layout or an open batch is redone whole.
    return m_view.m_dataSource && !m_hasProvisionalLayout && m_reloadBatchDepth == 0 && m_view.m_editedNoteIndex < 0;
}

bool TDRCanvasBoardLayout::notesWereRemoved(const IndexSet& removed)
{
    if (!canFollowNoteListChange())
        return false;
    if (m_deferredLayout.whole || removed.isEmpty())
        return true;
    const qint64 laidOut = qint64(m_rects.size());
    if (*removed.first() < 0 || *removed.last() >= laidOut || m_view.numberOfNotes() + removed.count() != laidOut)
        return false;

    // A note that counted in the frame's size leaves: the frame is fitted to the rest (the
    // layout of the notes waiting grows it as they come).
    const double margin = boardFrameMargin();
    bool reachedFarEdge = false;
    for (const qint64 index : removed)
        reachedFarEdge =
            reachedFarEdge || canvasframe::reachesFarEdge(m_view.m_boardFrame, m_rects[size_t(index)], margin);
    listedits::eraseFrom(m_rects, removed);
    if (reachedFarEdge)
        fitBoardFrameToNotes();

    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    if (SpatialRectIndex* index = noteIndexes.liveNoteRectIndex())
        index->erase(positions(removed));
    else
        noteIndexes.markNoteRectIndexStale();
    noteIndexes.eraseFromConnectionIndex(removed);
    m_view.backgroundShapes().notesWereRemoved(removed);
    m_deferredLayout.notes = afterRemoving(m_deferredLayout.notes, removed);
    m_deferredLayout.connections = afterRemoving(m_deferredLayout.connections, removed);
    m_deferredLayout.listChanged = true;
    dropAccessibilityElements(m_view);
    dropSelectionPastTheNotes();
    m_view.update();
    return true;
}

bool TDRCanvasBoardLayout::notesWereInserted(const IndexSet& inserted)
{
    if (!canFollowNoteListChange())
        return false;
    if (m_deferredLayout.whole || inserted.isEmpty())
        return true;
    const qint64 count = m_view.numberOfNotes();
    if (*inserted.first() < 0 || *inserted.last() >= count || qint64(m_rects.size()) + inserted.count() != count)
        return false;

    const std::vector<size_t> places = positions(inserted);
    listedits::insertInto(m_rects, places, [](size_t) { return QRectF(); });

    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    if (SpatialRectIndex* index = noteIndexes.liveNoteRectIndex())
        index->insertEmpty(places);
    else
        noteIndexes.markNoteRectIndexStale();
    noteIndexes.openInConnectionIndex(inserted);
    m_view.backgroundShapes().notesWereInserted(inserted);
    m_deferredLayout.notes = afterInserting(m_deferredLayout.notes, inserted).united(inserted);
    m_deferredLayout.connections = afterInserting(m_deferredLayout.connections, inserted).united(inserted);
    m_deferredLayout.listChanged = true;
    dropAccessibilityElements(m_view);
    m_view.update();
    return true;
}

bool TDRCanvasBoardLayout::connectionsDidChange(const IndexSet& indexes)
{
    if (!m_view.m_dataSource || m_hasProvisionalLayout || m_reloadBatchDepth > 0)
        return false;
    if (m_deferredLayout.whole)
        return true;
    const qint64 count = m_view.numberOfNotes();
    if (qint64(m_rects.size()) != count)
        return false;
    if (count > 0)
        m_deferredLayout.connections.insert(indexes.intersected(IndexSet::fromRange(0, count - 1)));
    m_deferredLayout.listChanged = true; // lines and labels anywhere: the whole view is drawn again
    m_view.update();
    return true;
}

void TDRCanvasBoardLayout::layOutChangedNoteList(const IndexSet& notes, const IndexSet& connections)
{
    const qint64 count = m_view.numberOfNotes();
    if (!m_view.m_dataSource || m_hasProvisionalLayout || m_reloadBatchDepth > 0 || qint64(m_rects.size()) != count
        || notes.last().value_or(-1) >= count) {
        reloadData();
        return;
    }
    dropAccessibilityElements(m_view);
    // The frame grows with these notes, as reloadNotes grows it, unless one of them counted in
    // its size (a note put in has no rectangle yet).
    const double margin = boardFrameMargin();
    const bool reachedFarEdge = reachesFarEdge(notes, margin);
    // Texts not measured yet are measured as one batch, then their notes laid out again.
    DeferredMeasurements deferred;
    const std::vector<std::pair<qint64, QRectF>> waiting = layOutNotesGathering(notes, deferred);
    // Many texts never measured, while the notes out of view may wait for the first frame: a
    // whole layout measures only those that can show.
    const bool inEditRun = m_view.m_undoManager && m_view.m_undoManager->isInEditRun();
    if (m_measuresOffscreenNotesLater && !inEditRun && deferred.texts.size() > deferredMeasuringThreshold) {
        reloadData();
        return;
    }
    layOutMeasured(deferred, waiting);
    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    for (const qint64 note : notes)
        noteIndexes.noteRectChanged(note, m_rects[size_t(note)]);
    noteIndexes.fileConnectionsAnew(notes.united(connections));

    // What a whole layout does after laying the notes out.
    dropSelectionPastTheNotes();
    std::vector<QRectF> laidOut;
    laidOut.reserve(size_t(notes.count()));
    for (const qint64 index : notes)
        laidOut.push_back(m_rects[size_t(index)]);
    followBoardFrameAfterNotes(laidOut, margin, reachedFarEdge, count > 0);
    m_view.updateTrackingAreas();
    agnosticNeedsDisplay(&m_view);
    m_view.post(TDRThoughtGroupView::didReloadNotification);
}

} // namespace tdr
