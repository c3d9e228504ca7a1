// A provisional layout made exact: after the canvas's first frame its notes' texts are handed a slice at a time to free
// threads that measure them while the event loop turns, or the board is laid out exactly at once for whatever must read
// exact geometry before it acts.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewBoardFrame.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/RectRelations.h"
#include "Extensions/ViewHelpers.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace tdr {

namespace {

// Exactly, not fuzzily as QRectF compares: the spatial index must hold the very rectangle.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// The note laid out again at its position and width, as gathering laid it out.
QRectF rectLaidOutAgain(const TDRCanvasBoardLayout& layout, TDRThoughtGroupView& view, qint64 index)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = view.dataSource();
    const QPointF position = source->positionOfNoteAtIndex(view, index);
    const double width = source->widthOfNoteAtIndex(view, index);
    const QRectF partial(position, QSizeF(width, width));
    return layout.rectForNote(index, partial, true).value_or(partial);
}

// The gathered rectangles from the first not completed on given their texts' measured heights (those of notes that
// asked more than one text laid out again), until the time is up; true once every one is. The clock is read every few
// notes: a note costs far less than reading it.
template <typename Settling>
bool completeGatheredRects(Settling& settling, const std::vector<qint64>& notes, const TDRCanvasBoardLayout& layout,
                           TDRThoughtGroupView& view, std::chrono::steady_clock::time_point until)
{
    constexpr size_t notesBetweenClockReadings = 256;
    const size_t total = std::min(notes.size(), settling.rects.size());
    size_t place = settling.completedRects;
    while (place < total) {
        const size_t end = std::min(total, place + notesBetweenClockReadings);
        for (; place < end; ++place) {
            QRectF& rect = settling.rects[place];
            const size_t textPlace = settling.places[place];
            if (textPlace == Settling::asksAgain)
                rect = rectLaidOutAgain(layout, view, notes[place]);
            else if (textPlace != Settling::knewAll)
                rect.setHeight(MeasuredHeightMemo::gatheredHeight(settling.gathering, textPlace) + rect.height());
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    settling.completedRects = place;
    return place == total;
}

} // namespace

void TDRCanvasBoardLayout::forgetProvisionalNotes()
{
    m_provisionalNotes.clear();
    m_provisionalPartialRects.clear();
    m_gatheredProvisionalNotes = 0;
    m_settlingTexts.reset();
    // Measured already: what comes next need not measure them again.
    rememberSettledTexts();
    if (m_slicePassIsOpen && m_heightMemo)
        m_heightMemo->endPass();
    m_slicePassIsOpen = false;
}

void TDRCanvasBoardLayout::rememberSettledTexts()
{
    if (!m_unrememberedTexts)
        return;
    const std::unique_ptr<SettlingTexts> texts = std::move(m_unrememberedTexts);
    memo().rememberGathered(texts->gathering);
}

void TDRCanvasBoardLayout::completeLayout()
{
    if (!m_hasProvisionalLayout)
        return;
    // One exact layout: it measures every text still missing, as one batch.
    const bool later = m_measuresOffscreenNotesLater;
    m_measuresOffscreenNotesLater = false;
    reloadData();
    m_measuresOffscreenNotesLater = later;
}

void TDRCanvasBoardLayout::settleBeforeReading()
{
    if (m_hasProvisionalLayout && !m_isTiling && m_framesBeingDrawn == 0 && m_reloadBatchDepth == 0)
        settleNow();
}

void TDRCanvasBoardLayout::settleNow()
{
    if (needsLayout() || !m_view.m_dataSource || qint64(m_rects.size()) != noteCount()) {
        completeLayout();
        return;
    }
    // The settling under way carried to its end at once, as its slices would: what the threads measured is kept (a
    // whole layout would drop it and measure every text again) and only the notes whose heights changed are filed.
    if (!m_settlingTexts)
        beginSettling();
    if (m_gatheredProvisionalNotes < m_provisionalNotes.size())
        gatherProvisionalTexts(std::chrono::steady_clock::time_point::max());
    if (!m_settlingTexts->exactTextsAsked)
        askExactTextsAgain();
    completeSettling();
}

void TDRCanvasBoardLayout::completeSettling()
{
    MeasuredHeightMemo::Gathering& gathering = m_settlingTexts->gathering;
    if (!std::exchange(m_settlingTexts->heightsTaken, true))
        memo().takeGatheredHeights(gathering);
    if (completeFromGatheredTexts())
        return;
    // Every text in the memo, a layout of the whole board measures nothing.
    memo().rememberGathered(gathering);
    memo().endPass();
    m_slicePassIsOpen = false;
    completeLayout();
}

void TDRCanvasBoardLayout::settleWhereVisible()
{
    if (!m_hasProvisionalLayout || m_isTiling || m_reloadBatchDepth > 0)
        return;
    if (needsLayout()) {
        layoutIfNeeded();
        return;
    }
    // So many that the whole board costs no more: laid out again for the area as it is now (the rest stays provisional,
    // or the whole board is exact, when few texts are left).
    if (!layOutExactlyWhereReaching(m_view.visibleRect()))
        reloadData();
}

void TDRCanvasBoardLayout::settleIn(const QRectF& area)
{
    // Under a reader already, the board is read as it stands; a frame, a layout or a batch under way reads it so too.
    if (!m_hasProvisionalLayout || m_isTiling || m_reloadBatchDepth > 0 || m_framesBeingDrawn > 0
        || m_exactAreaReaders > 0 || needsLayout())
        return;
    // Too many for that: the reader settles the whole board, as before.
    layOutExactlyWhereReaching(area);
}

bool TDRCanvasBoardLayout::layOutExactlyWhereReaching(const QRectF& area)
{
    // The rule the layout kept them out of view by.
    std::vector<IndexSet::Range> mayReach;
    std::vector<size_t> places;
    for (size_t place = 0; place < m_provisionalPartialRects.size(); ++place) {
        if (mayReachInto(m_provisionalPartialRects[place], area)) {
            mayReach.push_back({m_provisionalNotes[place], m_provisionalNotes[place]});
            places.push_back(place);
        }
    }
    if (places.empty())
        return true;
    if (places.size() > m_provisionalNotes.size() / 8 || qint64(m_rects.size()) != noteCount() || !m_view.m_dataSource)
        return false;
    // Their texts and widths are those the settling gathers: laid out exactly now, they get the very rectangles it will
    // give them, and no longer reach anywhere.
    const IndexSet notes = IndexSet::fromRanges(std::move(mayReach));
    measureNotes(notes);
    layOutNotesAgain(notes, false);
    for (const size_t place : places)
        m_provisionalPartialRects[place] = rectMeetingNothing();
    return true;
}

void TDRCanvasBoardLayout::frameWasDrawn()
{
    m_hasDrawnAFrame = true;
    m_settledBoardDrawn = true;
    if (m_hasProvisionalLayout || m_unrememberedTexts)
        scheduleSlice();
}

void TDRCanvasBoardLayout::scheduleSlice(std::chrono::milliseconds after)
{
    if (m_sliceScheduled)
        return;
    m_sliceScheduled = true;
    // A timer rather than a posted call: each slice comes in a pass of the event loop of its own, after the input and
    // the timers that came meanwhile.
    if (!m_sliceTimer) {
        m_sliceTimer = std::make_unique<QTimer>();
        m_sliceTimer->setSingleShot(true);
        m_sliceTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_sliceTimer.get(), &QTimer::timeout, &m_view, [this] {
            m_sliceScheduled = false;
            measureNextSlice();
        });
    }
    m_sliceTimer->start(after);
}

void TDRCanvasBoardLayout::beginSettling()
{
    // What the last settling measured is remembered in its pass, which ends here.
    rememberSettledTexts();
    if (m_slicePassIsOpen)
        memo().endPass();
    // Inside one pass the memo keeps everything the slices measure, and the texts of the notes laid out exactly, asked
    // again once the threads have every gathered text (askExactTextsAgain).
    memo().beginPass();
    m_slicePassIsOpen = true;
    m_settlingTexts = std::make_unique<SettlingTexts>();
    m_settlingTexts->rects.reserve(m_provisionalNotes.size());
    m_settlingTexts->places.reserve(m_provisionalNotes.size());
    m_settlingTexts->notesRelaidOnTheirOwn = m_notesRelaidOnTheirOwn;
    m_settlingTexts->textDetailScale = textDetailScaleOf(m_view);
    m_gatheredProvisionalNotes = 0;
}

void TDRCanvasBoardLayout::askExactTextsAgain()
{
    // What laying a note out reads of the layout (the edited note's stack) reads it as it stands, as in a whole layout:
    // it does not settle the board under the settling.
    const bool wasTiling = std::exchange(m_isTiling, true);
    const auto restored = qScopeGuard([this, wasTiling] { m_isTiling = wasTiling; });
    const qint64 count = noteCount();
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
    // Every text of the pass asked: the memo forgets the rest now, while the threads measure, so filing the measured
    // texts later only files them.
    memo().forgetWhatThePassLeftBeforeFiling(m_settlingTexts->gathering);
    m_settlingTexts->exactTextsAsked = true;
}

bool TDRCanvasBoardLayout::gatherProvisionalTexts(std::chrono::steady_clock::time_point until)
{
    // Laid out with each text the memo does not know handed to the threads, its height left out (as a whole layout
    // completes the notes in view).
    SettlingTexts& settling = *m_settlingTexts;
    const bool wasTiling = std::exchange(m_isTiling, true); // as askExactTextsAgain
    const auto restored = qScopeGuard([this, wasTiling] { m_isTiling = wasTiling; });
    DeferredMeasurements deferred{.texts = {}, .estimates = false, .gathering = &settling.gathering};
    m_deferredMeasurements = &deferred;
    // The clock is read every few notes: a note costs far less than reading it.
    constexpr size_t notesBetweenClockReadings = 16;
    const size_t total = m_provisionalNotes.size();
    size_t place = m_gatheredProvisionalNotes;
    while (place < total) {
        const size_t end = std::min(total, place + notesBetweenClockReadings);
        for (; place < end; ++place) {
            const qint64 index = m_provisionalNotes[place];
            const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
            const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
            const QRectF partial(position, QSizeF(width, width));
            const size_t asked = deferred.count();
            settling.rects.push_back(rectForNote(index, partial, true).value_or(partial));
            settling.places.push_back(deferred.count() == asked           ? SettlingTexts::knewAll
                                          : deferred.count() == asked + 1 ? deferred.lastPlace
                                                                          : SettlingTexts::asksAgain);
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    m_deferredMeasurements = nullptr;
    m_gatheredProvisionalNotes = place;
    if (place < total)
        return false;
    settling.gathering.close();
    return true;
}

bool TDRCanvasBoardLayout::completeFromGatheredTexts()
{
    const SettlingTexts& settling = *m_settlingTexts;
    const qint64 count = noteCount();
    // A note laid out again meanwhile, a note in edit (it follows its editor) or another detail scale: the rectangles
    // gathered may be stale.
    if (settling.notesRelaidOnTheirOwn != m_notesRelaidOnTheirOwn
        || settling.textDetailScale != textDetailScaleOf(m_view) || m_view.m_editedNoteIndex != -1
        || qint64(m_rects.size()) != count || settling.rects.size() != m_provisionalNotes.size())
        return false;
    const bool wasTiling = std::exchange(m_isTiling, true);
    ++m_wholeLayoutCount;
    // What the slices have not completed yet.
    completeGatheredRects(*m_settlingTexts, m_provisionalNotes, *this, m_view,
                          std::chrono::steady_clock::time_point::max());
    // The notes whose rectangles the measured heights changed, with the rectangles they had: only those are filed and
    // redrawn again.
    CompletedNotes completed;
    for (size_t place = 0; place < m_provisionalNotes.size(); ++place) {
        const qint64 index = m_provisionalNotes[place];
        const QRectF& rect = settling.rects[place];
        QRectF& laidOut = m_rects[size_t(index)];
        if (!sameRect(rect, laidOut)) {
            completed.notes.push_back(index);
            completed.oldRects.push_back(laidOut);
        }
        laidOut = rect;
    }
    // What a layout of the whole board does once its rectangles are made (reloadData, tile). The memo remembers the
    // texts after the frame that shows the settled board, in the pass still open.
    m_hasProvisionalLayout = false;
    m_provisionalNotes.clear();
    m_provisionalPartialRects.clear();
    m_gatheredProvisionalNotes = 0;
    m_unrememberedTexts = std::move(m_settlingTexts);
    dropAccessibilityElements(m_view);
    // Most provisional heights were guesses (a board opened): filed anew as a whole layout files them. Else few changed
    // (texts replaced), and those are filed as a few notes laid out again are.
    const bool redrawn = completed.notes.size() > size_t(count) / 8 ? fileWholeBoardAfterCompleting()
                                                                    : fileCompletedNotes(completed);
    m_view.updateTrackingAreas();
    m_isTiling = wasTiling;
    // Nothing in view changed: the frame shown is the settled board.
    m_settledBoardDrawn = !redrawn;
    scheduleSlice();
    m_view.post(TDRThoughtGroupView::didReloadNotification);
    return true;
}

bool TDRCanvasBoardLayout::fileWholeBoardAfterCompleting()
{
    const qint64 count = noteCount();
    // Only text notes' heights changed since the provisional board was filed: its connections stand, and so do its
    // shapes (the layout that made it found every one, and a note laid out again since falls back to a whole layout),
    // so no note is asked its kind again.
    m_view.m_noteIndexes->fileMovedNotes();
    if (!m_view.m_isStaticPreview && !m_view.m_isForPrinting && m_view.isScaled())
        setIgnoresNextDocumentViewFrameChange(m_view.parentWidget(), count > 0);
    fitBoardFrameToNotes();
    agnosticNeedsDisplay(&m_view);
    return true;
}

bool TDRCanvasBoardLayout::fileCompletedNotes(const CompletedNotes& completed)
{
    if (completed.notes.empty())
        return false;
    TDRCanvasNoteIndexes& indexes = *m_view.m_noteIndexes;
    const double margin = boardFrameMargin();
    bool reachedFarEdge = false;
    for (const QRectF& oldRect : completed.oldRects)
        reachedFarEdge = reachedFarEdge || canvasframe::reachesFarEdge(m_view.m_boardFrame, oldRect, margin);
    IndexSet notes;
    std::vector<QRectF> newRects;
    newRects.reserve(completed.notes.size());
    for (const qint64 index : completed.notes) {
        newRects.push_back(m_rects[size_t(index)]);
        indexes.noteRectChanged(index, newRects.back());
        notes.insert(index);
    }
    indexes.updateConnectionIndex(notes);
    followBoardFrameAfterNotes(newRects, margin, reachedFarEdge, noteCount() > 0);
    // Where each note was and is, with its lines; only what shows is drawn.
    const QRectF visible = m_view.visibleRect();
    bool redrawn = false;
    for (size_t k = 0; k < completed.notes.size(); ++k) {
        QRectF area = unitedRect(newRects[k], completed.oldRects[k]).adjusted(-20.0, -20.0, 20.0, 20.0);
        rectIncludingConnectedNotes(completed.notes[k], area);
        if (!area.intersects(visible))
            continue;
        m_view.setNeedsDisplayInBoardRect(area.intersected(visible));
        redrawn = true;
    }
    return redrawn;
}

void TDRCanvasBoardLayout::measureNextSlice()
{
    if (m_unrememberedTexts && !m_hasProvisionalLayout) {
        // After the frame that shows the settled board, a slice at a time.
        if (m_view.isVisible() && !m_settledBoardDrawn)
            return;
        if (!memo().rememberGathered(m_unrememberedTexts->gathering,
                                     std::chrono::steady_clock::now() + sliceDuration)) {
            scheduleSlice();
            return;
        }
        m_unrememberedTexts.reset();
        if (m_slicePassIsOpen)
            memo().endPass();
        m_slicePassIsOpen = false;
        return;
    }
    if (!m_hasProvisionalLayout || m_reloadBatchDepth > 0)
        return;
    if (needsLayout()) {
        // The layout that waits lays the board out anew, and starts again if it is provisional.
        layoutIfNeeded();
        return;
    }
    // A shown canvas draws its first frame first; frameWasDrawn() comes back here.
    if (m_view.isVisible() && !m_hasDrawnAFrame)
        return;
    if (!m_view.m_dataSource || qint64(m_rects.size()) != noteCount()) {
        completeLayout();
        return;
    }
    const auto until = std::chrono::steady_clock::now() + sliceDuration;
    if (!m_settlingTexts)
        beginSettling();
    MeasuredHeightMemo::Gathering& gathering = m_settlingTexts->gathering;
    // Gathering, measuring and completing the layout take a slice each at least.
    if (m_gatheredProvisionalNotes < m_provisionalNotes.size()) {
        gatherProvisionalTexts(until);
        scheduleSlice();
        return;
    }
    if (!m_settlingTexts->exactTextsAsked)
        askExactTextsAgain();
    if (!gathering.isMeasured()) {
        // This thread measures a share too, and once nothing is left unclaimed, what the threads hold and have not
        // measured yet: a thread the machine keeps waiting does not keep the board waiting.
        gathering.measureFor(until - std::chrono::steady_clock::now());
        scheduleSlice();
        return;
    }
    // The rectangles are completed in slices of their own, so the last slice only files them.
    SettlingTexts& settling = *m_settlingTexts;
    if (!std::exchange(settling.heightsTaken, true)) {
        memo().takeGatheredHeights(gathering);
        scheduleSlice();
        return;
    }
    if (settling.completedRects < settling.rects.size()) {
        const bool wasTiling = std::exchange(m_isTiling, true); // as askExactTextsAgain
        const auto restored = qScopeGuard([this, wasTiling] { m_isTiling = wasTiling; });
        completeGatheredRects(settling, m_provisionalNotes, *this, m_view, until);
        scheduleSlice();
        return;
    }
    completeSettling();
}

} // namespace tdr
