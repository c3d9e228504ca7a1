// A provisional layout made exact: its notes measured a slice at a time after
// the canvas's first frame, or at once for whatever must read exact geometry
// before it acts.
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <QTimer>

#include <algorithm>
#include <vector>

namespace tdr {

void TDRCanvasBoardLayout::forgetProvisionalNotes() {
  m_provisionalNotes.clear();
  m_provisionalPartialRects.clear();
  m_measuredProvisionalNotes = 0;
  if (m_slicePassIsOpen && m_heightMemo)
    m_heightMemo->endPass();
  m_slicePassIsOpen = false;
}

void TDRCanvasBoardLayout::completeLayout() {
  if (!m_hasProvisionalLayout)
    return;
  // One exact layout: it measures every text still missing, as one batch.
  const bool later = m_measuresOffscreenNotesLater;
  m_measuresOffscreenNotesLater = false;
  reloadData();
  m_measuresOffscreenNotesLater = later;
}

void TDRCanvasBoardLayout::settleBeforeReading() {
  if (m_hasProvisionalLayout && !m_isTiling && m_framesBeingDrawn == 0 &&
      m_reloadBatchDepth == 0)
    completeLayout();
}

void TDRCanvasBoardLayout::settleWhereVisible() {
  if (!m_hasProvisionalLayout || m_isTiling || m_reloadBatchDepth > 0)
    return;
  // The rule the layout kept them out of view by: any height may reach down
  // into the area.
  const QRectF visible = m_view.visibleRect();
  const bool mayShow = std::any_of(m_provisionalPartialRects.begin(),
                                   m_provisionalPartialRects.end(),
                                   [&visible](const QRectF &partial) {
                                     return partial.left() <= visible.right() &&
                                            partial.right() >= visible.left() &&
                                            partial.top() <= visible.bottom();
                                   });
  // Laid out again for the area as it is now: the notes that may show are
  // measured, and the rest stays provisional (or the whole board is exact, when
  // few texts are left).
  if (mayShow)
    reloadData();
}

void TDRCanvasBoardLayout::frameWasDrawn() {
  m_hasDrawnAFrame = true;
  if (m_hasProvisionalLayout)
    scheduleSlice();
}

void TDRCanvasBoardLayout::scheduleSlice() {
  if (m_sliceScheduled)
    return;
  m_sliceScheduled = true;
  // A posted call: input that came meanwhile is handled before it.
  QTimer::singleShot(0, &m_view, [this] {
    m_sliceScheduled = false;
    measureNextSlice();
  });
}

void TDRCanvasBoardLayout::measureNextSlice() {
  if (!m_hasProvisionalLayout || m_reloadBatchDepth > 0)
    return;
  if (needsLayout()) {
    // The layout that waits lays the board out anew, and starts again if it is
    // provisional.
    layoutIfNeeded();
    return;
  }
  // A shown canvas draws its first frame first; frameWasDrawn() comes back
  // here.
  if (m_view.isVisible() && !m_hasDrawnAFrame)
    return;
  const qint64 count = noteCount();
  MeasuredHeightMemo &memo = this->memo();
  if (!m_slicePassIsOpen) {
    // Inside one pass the memo keeps everything the slices measure; the texts
    // of the notes laid out exactly are asked again in it, so it keeps those
    // too.
    memo.beginPass();
    m_slicePassIsOpen = true;
    std::vector<IndexSet::Range> exact;
    qint64 next = 0;
    for (const qint64 index : m_provisionalNotes) {
      if (index > next)
        exact.push_back({next, index - 1});
      next = index + 1;
    }
    if (next < count)
      exact.push_back({next, count - 1});
    measureNotes(IndexSet::fromRanges(std::move(exact)));
  }
  const size_t end =
      std::min(m_provisionalNotes.size(),
               m_measuredProvisionalNotes + notesMeasuredPerSlice);
  std::vector<IndexSet::Range> slice;
  for (size_t place = m_measuredProvisionalNotes; place < end; ++place)
    slice.push_back({m_provisionalNotes[place], m_provisionalNotes[place]});
  measureNotes(IndexSet::fromRanges(std::move(slice)));
  m_measuredProvisionalNotes = end;
  if (end < m_provisionalNotes.size()) {
    scheduleSlice();
    return;
  }
  memo.endPass();
  m_slicePassIsOpen = false;
  // Every text is in the memo now: the exact layout measures nothing.
  completeLayout();
}

} // namespace tdr
