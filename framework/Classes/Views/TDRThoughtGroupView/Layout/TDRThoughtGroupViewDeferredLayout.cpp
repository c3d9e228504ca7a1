// Layout left for the end of an edit run, and the partial layout of a few notes: undoing a command
// over many notes lays the board out once, and moving a few notes lays out only those.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewBoardFrame.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tdr {

const BlockList<QRectF>& TDRThoughtGroupView::laidOutRects() const
{
    TDRCanvasBoardLayout& layout = *m_layout;
    if (layout.needsLayout())
        layout.layoutIfNeeded();
    layout.settleBeforeReadingOutsideExactArea();
    return layout.rects();
}

BlockList<QRectF>& TDRThoughtGroupView::laidOutRects()
{
    TDRCanvasBoardLayout& layout = *m_layout;
    if (layout.needsLayout())
        layout.layoutIfNeeded();
    layout.settleBeforeReadingOutsideExactArea();
    return layout.rects();
}

QRectF TDRThoughtGroupView::boardFrame() const
{
    if (m_layout->needsLayout())
        m_layout->layoutIfNeeded();
    return m_boardFrame;
}

bool TDRCanvasBoardLayout::isExactIn(const QRectF& area) const
{
    if (needsLayout())
        return false;
    if (!m_hasProvisionalLayout)
        return true;
    const auto mayReach = [&area](const QRectF& reach) { return mayReachInto(reach, area); };
    return std::none_of(m_provisionalPartialRects.begin(), m_provisionalPartialRects.end(), mayReach);
}

QRectF TDRCanvasBoardLayout::areaAroundPoint(QPointF point) const
{
    constexpr double reach = 32.0;
    return m_view.visibleRect().united(QRectF(point.x() - reach, point.y() - reach, 2.0 * reach, 2.0 * reach));
}

QRectF TDRCanvasBoardLayout::areaOfNote(qint64 index)
{
    // A note a command moved is read where it went, and the area read exactly then: a layout still
    // waiting makes every area inexact.
    if (needsLayout() && !m_isTiling && m_reloadBatchDepth == 0)
        layoutIfNeeded();
    if (index < 0 || size_t(index) >= m_rects.size()) {
        constexpr double far = std::numeric_limits<double>::max() / 4.0;
        return QRectF(-far, -far, 2.0 * far, 2.0 * far);
    }
    return m_rects[size_t(index)];
}

void TDRCanvasBoardLayout::setNeedsLayout()
{
    m_deferredLayout = DeferredLayout{};
    m_deferredLayout.whole = true;
    dropSelectionPastTheNotes();
    m_view.update();
}

void TDRCanvasBoardLayout::setNeedsLayout(const IndexSet& indexes)
{
    if (indexes.isEmpty() || m_deferredLayout.whole)
        return;
    m_deferredLayout.notes = m_deferredLayout.notes.united(indexes);
    m_view.update();
}

void TDRCanvasBoardLayout::layoutIfNeeded()
{
    if (!needsLayout())
        return;
    // Taken first: the layout reads the geometry through the same accessors.
    DeferredLayout deferred = std::exchange(m_deferredLayout, DeferredLayout{});
    if (deferred.whole)
        reloadData();
    else if (deferred.listChanged)
        layOutChangedNoteList(deferred.notes, deferred.connections);
    else
        reloadNotes(deferred.notes);
}

void TDRCanvasBoardLayout::dropSelectionPastTheNotes()
{
    // The whole selection goes when any of it names a note that is gone.
    const std::optional<IndexSet::Index> highest = m_view.m_selectedNoteIndexes.last();
    if (highest && *highest >= m_view.numberOfNotes())
        m_view.selectNoteIndexes(std::nullopt, false);
}

void TDRCanvasBoardLayout::measureNotes(const IndexSet& indexes)
{
    const qint64 count = m_view.numberOfNotes();
    if (!m_view.m_dataSource || indexes.isEmpty() || *indexes.first() < 0 || *indexes.last() >= count)
        return;
    // Laid out with the texts missing gathered rather than measured; the rectangles are dropped.
    DeferredMeasurements deferred;
    m_deferredMeasurements = &deferred;
    for (const qint64 index : indexes) {
        const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
        const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
        rectForNote(index, QRectF(position, QSizeF(width, width)), true);
    }
    m_deferredMeasurements = nullptr;
    if (deferred.texts.empty())
        return;
    if (!m_heightMemo)
        m_heightMemo = std::make_shared<MeasuredHeightMemo>();
    m_heightMemo->measure(deferred.texts);
}

void TDRCanvasBoardLayout::reloadNotes(const IndexSet& indexes)
{
    const qint64 count = m_view.numberOfNotes();
    if (needsLayout()) {
        // A whole layout still waiting covers these notes too.
        if (m_deferredLayout.whole) {
            layoutIfNeeded();
            return;
        }
        m_deferredLayout.notes = m_deferredLayout.notes.united(indexes);
        layoutIfNeeded();
        return;
    }
    if (indexes.isEmpty())
        return;
    // Over a provisional layout a few notes are laid out exactly and the rest stays as it is (the
    // note being edited grows as it is typed into), a command's notes too: what the stacks they
    // move read of the others is read exactly where it is read (ReadingExactArea).
    const bool amongProvisional = m_hasProvisionalLayout;
    if (m_reloadBatchDepth > 0 || !m_view.m_dataSource
        || qint64(m_rects.size()) != count || indexes.last().value_or(count) >= count) {
        reloadData();
        return;
    }
    if (indexes.count() > count / 8) {
        if (amongProvisional)
            reloadData();
        else
            reloadManyNotes(indexes);
        return;
    }
    layOutNotesAgain(indexes, true);
}

void TDRCanvasBoardLayout::layOutNotesAgain(const IndexSet& indexes, bool changed)
{
    const qint64 count = m_view.numberOfNotes();
    const bool amongProvisional = m_hasProvisionalLayout;
    // The areas to redraw read the other notes as they are laid out now.
    if (amongProvisional)
        ++m_exactAreaReaders;
    const auto readsAsLaidOut = qScopeGuard([this, amongProvisional] {
        if (amongProvisional)
            --m_exactAreaReaders;
    });
    // The shapes stay the shapes: a note's kind changes with a layout of the whole board.
    dropAccessibilityElements(m_view);
    TDRCanvasNoteIndexes& noteIndexes = *m_view.m_noteIndexes;
    QRectF area;
    bool any = false;
    // The board frame reaches a margin past the farthest note, rounded. It only grows with these
    // notes, unless one of them was (one of) the farthest, which a fit over every note answers.
    const double margin = boardFrameMargin();
    bool reachedFarEdge = false;
    std::vector<QRectF> newRects;
    newRects.reserve(size_t(indexes.count()));
    for (const qint64 index : indexes) {
        const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
        const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
        const QRectF partial(position, QSizeF(width, width));
        const QRectF oldRect = m_rects[size_t(index)];
        const QRectF newRect = rectForNote(index, partial, true).value_or(partial);
        m_rects[size_t(index)] = newRect;
        if (changed)
            ++m_notesRelaidOnTheirOwn;
        reachedFarEdge = reachedFarEdge || canvasframe::reachesFarEdge(m_view.m_boardFrame, oldRect, margin);
        newRects.push_back(newRect);
        noteIndexes.noteRectChanged(index, newRect);
        // Where it was and is, with its connections' lines.
        QRectF changed = unitedRect(newRect, oldRect).adjusted(-20.0, -20.0, 20.0, 20.0);
        rectIncludingConnectedNotes(index, changed);
        rectIncludingIntersectingNotes(index, oldRect, changed);
        area = any ? unitedRect(area, changed) : changed;
        any = true;
    }
    noteIndexes.updateConnectionIndex(indexes);
    followBoardFrameAfterNotes(newRects, margin, reachedFarEdge, count > 0);
    m_view.updateTrackingAreas();
    if (any)
        m_view.setNeedsDisplayInBoardRect(area);
    m_view.post(TDRThoughtGroupView::didReloadNotification);
}

double TDRCanvasBoardLayout::boardFrameMargin() const
{
    return m_view.m_isForPrinting ? 0.0 : canvasframe::frameMargin(m_view.m_defaultNoteWidth);
}

void TDRCanvasBoardLayout::followBoardFrameAfterNotes(const std::vector<QRectF>& newRects, double margin,
                                                      bool reachedFarEdge, bool hasNotes)
{
    if (!m_view.m_isStaticPreview && !m_view.m_isForPrinting && m_view.isScaled())
        setIgnoresNextDocumentViewFrameChange(m_view.parentWidget(), hasNotes);
    if (reachedFarEdge) {
        fitBoardFrameToNotes();
    } else if (!m_view.m_isStaticPreview) {
        const QSizeF size = canvasframe::grownAround(m_view.m_boardFrame.size(), newRects, margin);
        if (size != m_view.m_boardFrame.size())
            m_view.setBoardFrame(QRectF(m_view.m_boardFrame.topLeft(), size));
    }
}

} // namespace tdr
