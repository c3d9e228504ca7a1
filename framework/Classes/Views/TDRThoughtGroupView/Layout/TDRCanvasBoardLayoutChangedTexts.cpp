// Many notes' texts changed at once (a replace over the board): the notes that can show and those whose heights place
// other notes are laid out exactly now; the rest keep their rectangles as provisional ones and are measured after the
// next frame, as the notes out of view are when a board opens.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/RectRelations.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tdr {

bool TDRCanvasBoardLayout::reloadChangedTexts(const IndexSet& changed, const IndexSet& exact)
{
    // A layout still waiting (an edit that ended) is done first: what it lays out is not provisional.
    if (m_measuresOffscreenNotesLater && needsLayout())
        layoutIfNeeded();
    const qint64 count = noteCount();
    if (!m_measuresOffscreenNotesLater || m_hasProvisionalLayout || needsLayout() || m_reloadBatchDepth > 0
        || !m_view.m_dataSource || qint64(m_rects.size()) != count || changed.isEmpty() || *changed.first() < 0
        || *changed.last() >= count || m_view.m_editedNoteIndex != -1)
        return false;
    // Too few to wait for, whatever they reach: told before the board is walked.
    if (size_t(changed.count()) <= deferredMeasuringThreshold)
        return false;
    // The rule the open path keeps notes out of view by (mayReachInto), a note's lines reaching the notes it is
    // connected with.
    std::vector<QRectF> partialRects;
    partialRects.reserve(size_t(count));
    for (qint64 index = 0; index < count; ++index) {
        const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
        const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
        partialRects.emplace_back(position, QSizeF(width, width));
    }
    std::vector<qint64> changedNotes;
    changedNotes.reserve(size_t(changed.count()));
    for (const qint64 index : changed)
        changedNotes.push_back(index);
    const std::vector<QRectF> reaches = reachesOfNotes(changedNotes, partialRects);
    const QRectF visible = m_view.visibleRect();
    IndexSet now;
    std::vector<qint64> later;
    std::vector<QRectF> laterReaches;
    for (size_t k = 0; k < changedNotes.size(); ++k) {
        const qint64 index = changedNotes[k];
        const QRectF& reach = reaches[k];
        if (mayReachInto(reach, visible) || exact.contains(index)) {
            now.insert(index);
        } else {
            later.push_back(index);
            laterReaches.push_back(reach);
        }
    }
    // Too few to wait for, or so many to lay out now that the whole board costs no more.
    if (later.size() <= deferredMeasuringThreshold || now.count() > count / 8)
        return false;
    if (!now.isEmpty()) {
        measureNotes(now);
        reloadNotes(now);
    }
    // The others keep the rectangles of their old texts until the slices measure them.
    m_hasProvisionalLayout = true;
    m_provisionalNotes = std::move(later);
    m_provisionalPartialRects = std::move(laterReaches);
    m_gatheredProvisionalNotes = 0;
    if (m_view.isVisible()) {
        // Measured once the frame that shows the change is drawn.
        m_hasDrawnAFrame = false;
        m_view.update();
    }
    scheduleSlice();
    return true;
}

bool TDRCanvasBoardLayout::isProvisional(qint64 index) const
{
    if (!m_hasProvisionalLayout)
        return false;
    const auto found = std::lower_bound(m_provisionalNotes.begin(), m_provisionalNotes.end(), index);
    if (found == m_provisionalNotes.end() || *found != index)
        return false;
    // Laid out exactly since (it came into view, or an area it may reach was read): its reach meets nothing now.
    const QRectF& reach = m_provisionalPartialRects[size_t(found - m_provisionalNotes.begin())];
    const QRectF nothing = rectMeetingNothing();
    return !(std::isnan(reach.x()) && reach.y() == nothing.y() && reach.width() == nothing.width()
             && reach.height() == nothing.height());
}

} // namespace tdr
