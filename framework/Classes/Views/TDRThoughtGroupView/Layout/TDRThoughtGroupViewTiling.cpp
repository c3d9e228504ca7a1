// The layout pass: every note's rectangle into allNoteRects and the board frame around them, and
// the cheap path that lays one note out again.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewBoardFrame.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/WholeLayoutStop.h"
#include "Classes/Views/qt/HXAutoLayoutFixedClipView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Extensions/TextEstimate.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace tdr {

using canvasframe::frameMargin;
using canvasframe::grownLength;
using canvasindexes::holdsIndex;

void TDRCanvasBoardLayout::reloadData()
{
    if (m_reloadBatchDepth > 0) {
        m_reloadBatchWantsReload = true;
        return;
    }
    m_deferredLayout = DeferredLayout{}; // this layout is the one that waited
    dropSelectionPastTheNotes();
    const qint64 count = m_view.numberOfNotes();
    // An edit whose note is gone (its adding undone) has no note to write back to; left open, it
    // would write its text into whatever note takes that index later.
    if (m_view.m_dataSource && m_view.m_editedNoteIndex >= count)
        m_view.discardEditing();

    if (!m_view.m_isStaticPreview && !m_view.m_isForPrinting && m_view.isScaled())
        setIgnoresNextDocumentViewFrameChange(m_view.parentWidget(), count > 0);
    tile();
    agnosticNeedsDisplay(&m_view);
    m_view.post(TDRThoughtGroupView::didReloadNotification);
}

void TDRCanvasBoardLayout::tile()
{
    // What this layout reads of itself (the tracking areas, the frame) reads it as it is made.
    const bool wasTiling = std::exchange(m_isTiling, true);
    const auto tiled = qScopeGuard([this, wasTiling] { m_isTiling = wasTiling; });
    ++m_wholeLayoutCount;
    forgetProvisionalNotes();
    dropAccessibilityElements(m_view);
    m_view.m_noteIndexes->dropConnectionIndex();
    m_rects.clear();
    m_view.backgroundShapes().dropShapeCache();
    if (!m_heightMemo)
        m_heightMemo = std::make_shared<MeasuredHeightMemo>();

    if (!m_view.m_dataSource) {
        m_view.m_noteIndexes->fileNoNotes();
        fitBoardFrameToNotes();
        return;
    }
    // Asked every few thousand notes: a large board's layout takes seconds (WholeLayoutStop.h); a
    // smaller one is never cut short.
    const auto cutsShort = [](qint64 index) { return index > 0 && (index & 4095) == 0 && WholeLayoutStop::asks(); };
    const auto cut = [this] {
        WholeLayoutStop::layoutWasCut();
        m_rects.clear();
        m_heightMemo->endPass();
        m_view.m_noteIndexes->fileNoNotes();
        fitBoardFrameToNotes();
    };

    const qint64 count = m_view.numberOfNotes();
    m_rects.reserve(size_t(std::max<qint64>(count, 0)));
    std::vector<QRectF> partialRects;
    partialRects.reserve(size_t(std::max<qint64>(count, 0)));

    // Texts the memo does not know are gathered rather than measured one by one, then measured
    // as one batch, and their notes laid out again from the memo. When the notes out of view may
    // be measured after the first frame, those that cannot reach the visible area (mayReachInto)
    // are laid out with provisional heights at once, and again only if there turn out to be too
    // few texts to wait for.
    m_heightMemo->beginPass();
    m_hasProvisionalLayout = false;
    // A command, an undo or a redo reads the heights it laid out (stacks follow them): exact ones.
    const bool later = m_measuresOffscreenNotesLater && !(m_view.m_undoManager && m_view.m_undoManager->isInEditRun());
    const std::optional<QRectF> visible = later ? std::optional<QRectF>(m_view.visibleRect()) : std::nullopt;
    const auto mayReachVisibleArea = [&visible](const QRectF& partial) {
        return !visible || mayReachInto(partial, *visible);
    };
    MeasuredHeightMemo::Gathering gathering;
    DeferredMeasurements deferred{.texts = {}, .estimates = false, .gathering = &gathering};
    // Measured by the slices from the notes, or gathered here when there are too few to wait for.
    DeferredMeasurements provisional{.texts = {}, .estimates = true, .keptAtMost = deferredMeasuringThreshold + 1};
    // Before the memo knows any text (a board just opened), a text note out of view takes its
    // provisional height from its plain text and size alone: neither its display string nor the
    // memo's look-up is made for it before the first frame. Once it knows texts, the look-up
    // finds most heights exact, and a board laid out again stays settled.
    const bool estimatesOutOfView =
        visible && m_view.m_isRichText && !textDetailScaleOf(m_view) && m_heightMemo->count() == 0;
    std::vector<qint64> waiting;     // notes laid out without heights, in view
    // Waiting notes that asked for one text: its place in the batch. Their heights are completed
    // from it; any other waiting note is laid out again.
    std::vector<std::pair<qint64, size_t>> completed;
    std::vector<qint64> provisioned; // notes laid out with provisional heights, out of view
    std::vector<qint64> shapes;      // asked while each note is at hand, so no paint asks every note
    for (qint64 index = 0; index < count; ++index) {
        if (cutsShort(index)) {
            cut();
            return;
        }
        const QPointF position = m_view.m_dataSource->positionOfNoteAtIndex(m_view, index);
        const double width = m_view.m_dataSource->widthOfNoteAtIndex(m_view, index);
        const QRectF partial(position, QSizeF(width, width));
        const bool inView = mayReachVisibleArea(partial);
        partialRects.push_back(partial);
        if (!inView && estimatesOutOfView) {
            if (const std::optional<QRectF> estimate = estimatedRectOfTextNote(index, partial)) {
                m_rects.push_back(*estimate);
                provisioned.push_back(index);
                continue;
            }
        }
        DeferredMeasurements& missing = inView ? deferred : provisional;
        const size_t asked = missing.count();
        m_deferredMeasurements = &missing;
        m_rects.push_back(rectForNote(index, partial, true).value_or(partial));
        if (m_view.m_dataSource->isBackgroundShapeAtIndex(m_view, index))
            shapes.push_back(index);
        if (!inView && missing.count() > asked)
            provisioned.push_back(index);
        else if (missing.count() == asked + 1)
            completed.emplace_back(index, deferred.lastPlace);
        else if (missing.count() > asked)
            waiting.push_back(index);
    }
    // Laid out exactly, its text measured with the batch.
    const auto layOutGathering = [&](qint64 index) {
        const size_t asked = deferred.count();
        m_rects[size_t(index)] = rectForNote(index, partialRects[size_t(index)], true).value_or(partialRects[size_t(index)]);
        if (deferred.count() == asked + 1)
            completed.emplace_back(index, deferred.lastPlace);
        else if (deferred.count() > asked)
            waiting.push_back(index);
    };
    m_deferredMeasurements = nullptr;
    // A line ends at its notes' edges and its label sits halfway along it, so a note out of view
    // whose lines may cross the visible area is laid out exactly now, as the notes in view are.
    std::vector<QRectF> reaches = reachesOfNotes(provisioned, partialRects);
    if (count > 4096 && WholeLayoutStop::asks()) {
        cut();
        return;
    }
    if (!provisioned.empty()) {
        std::vector<qint64> outOfReach;
        std::vector<QRectF> outOfReachReaches;
        m_deferredMeasurements = &deferred;
        for (size_t k = 0; k < provisioned.size(); ++k) {
            const qint64 index = provisioned[k];
            if (!mayReachVisibleArea(reaches[k])) {
                outOfReach.push_back(index);
                outOfReachReaches.push_back(reaches[k]);
                continue;
            }
            layOutGathering(index);
        }
        m_deferredMeasurements = nullptr;
        provisioned = std::move(outOfReach);
        reaches = std::move(outOfReachReaches);
        if (provisioned.empty()) {
            provisional.texts.clear();
            provisional.onlyCounted = 0;
        }
    }
    // Every note estimated out of view waits for its text.
    const size_t estimated = estimatesOutOfView ? provisioned.size() : 0;
    const bool settlesLater = !provisioned.empty()
        && deferred.count() + provisional.count() + estimated > deferredMeasuringThreshold;
    if (!settlesLater && !provisioned.empty()) {
        // Too few to wait for: every note exactly now.
        for (const MeasuredText& text : provisional.texts)
            m_heightMemo->gather(gathering, text);
        provisional.texts.clear();
        provisional.onlyCounted = 0;
        if (estimatesOutOfView) {
            m_deferredMeasurements = &deferred;
            for (const qint64 index : provisioned)
                layOutGathering(index);
            m_deferredMeasurements = nullptr;
        } else {
            waiting.insert(waiting.end(), provisioned.begin(), provisioned.end());
        }
        std::sort(waiting.begin(), waiting.end());
    }
    if (!waiting.empty() || !completed.empty()) {
        m_heightMemo->measureGathered(gathering);
        for (const auto& [index, place] : completed) {
            QRectF& rect = m_rects[size_t(index)];
            rect.setHeight(MeasuredHeightMemo::gatheredHeight(gathering, place) + rect.height());
        }
        // A text still missing now (none when the pass measures everything) shows provisionally.
        m_deferredMeasurements = provisional.count() == 0 ? nullptr : &provisional;
        for (const qint64 index : waiting)
            m_rects[size_t(index)] = rectForNote(index, partialRects[size_t(index)], true)
                                         .value_or(partialRects[size_t(index)]);
        m_deferredMeasurements = nullptr;
    }
    m_heightMemo->endPass();
    if (settlesLater) {
        m_hasProvisionalLayout = true;
        m_provisionalNotes = std::move(provisioned);
        m_provisionalPartialRects = std::move(reaches);
        scheduleSlice();
    }
    m_view.backgroundShapes().setShapeCache(canvasindexes::fromSorted(shapes));
    m_view.m_noteIndexes->fileLaidOutNotes();
    fitBoardFrameToNotes();
    m_view.updateTrackingAreas();
}

std::vector<QRectF> TDRCanvasBoardLayout::reachesOfNotes(const std::vector<qint64>& notes,
                                                         const std::vector<QRectF>& partialRects) const
{
    std::vector<QRectF> reaches;
    if (notes.empty())
        return reaches;
    reaches.reserve(notes.size());
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> place(partialRects.size(), none);
    for (size_t k = 0; k < notes.size(); ++k) {
        place[size_t(notes[k])] = std::uint32_t(k);
        reaches.push_back(partialRects[size_t(notes[k])]);
    }
    // Spanned by hand: a note of no width still ends its lines where it stands.
    const auto span = [](QRectF& reach, const QRectF& other) {
        reach = QRectF(QPointF(std::min(reach.left(), other.left()), std::min(reach.top(), other.top())),
                       QPointF(std::max(reach.right(), other.right()), std::max(reach.bottom(), other.bottom())));
    };
    const qint64 count = qint64(partialRects.size());
    for (qint64 a = 0; a < count; ++a) {
        // A layout cut short (WholeLayoutStop.h) drops the reaches with the rest.
        if (a > 0 && (a & 4095) == 0 && WholeLayoutStop::asks())
            break;
        const std::optional<IndexSet> connections = m_view.m_dataSource->connectionsForNoteAtIndex(m_view, a);
        if (!connections)
            continue;
        for (const qint64 b : *connections) {
            if (b < 0 || b >= count || b == a)
                continue;
            if (place[size_t(a)] != none)
                span(reaches[place[size_t(a)]], partialRects[size_t(b)]);
            if (place[size_t(b)] != none)
                span(reaches[place[size_t(b)]], partialRects[size_t(a)]);
        }
    }
    return reaches;
}

void TDRCanvasBoardLayout::fitBoardFrameToNotes()
{
    if (m_view.m_isStaticPreview)
        return;
    // The visible area in board points, or the board's own frame outside a scroll view. Qt's
    // viewport margins already keep the viewport clear of anything drawn over the scroll view.
    QRectF base = m_view.m_boardFrame;
    if (const MQDraggableScrollView* scrollView = m_view.enclosingScrollView()) {
        base = QRectF(scrollView->viewport()->geometry());
        if (m_view.isScaled())
            base.setSize(QSizeF(std::floor(base.width() / m_view.m_scaleFactor),
                                std::floor(base.height() / m_view.m_scaleFactor)));
    }
    double width = base.width();
    double height = base.height();
    const double margin = boardFrameMargin();
    for (const QRectF& rect : m_rects) {
        width = grownLength(width, rect.right() + margin);
        height = grownLength(height, rect.bottom() + margin);
    }
    m_view.setBoardFrame(QRectF(base.topLeft(), QSizeF(width, height)));
}

TDRThoughtGroupView::ReloadBatch::ReloadBatch(TDRThoughtGroupView& canvas) : m_canvas(&canvas)
{
    canvas.m_layout->openReloadBatch();
}

TDRThoughtGroupView::ReloadBatch::~ReloadBatch()
{
    if (m_canvas)
        m_canvas->m_layout->closeReloadBatch();
}

void TDRCanvasBoardLayout::closeReloadBatch()
{
    if (--m_reloadBatchDepth > 0 || !m_reloadBatchWantsReload)
        return;
    m_reloadBatchWantsReload = false;
    reloadData();
}

double TDRCanvasBoardLayout::estimatedHeight(const MeasuredText& text)
{
    const QString& string = text.isPlain ? text.plainString : text.attributedString.string();
    std::optional<QFont> font = text.isPlain ? text.attributes().font : std::nullopt;
    if (!text.isPlain && !string.isEmpty())
        font = text.attributedString.attribute(AttributeName::font, 0).font;
    return estimatedHeight(string, font ? fontSize(*font) : 12.0, text.width);
}

double TDRCanvasBoardLayout::estimatedHeight(const QString& string, double fontSize, double width)
{
    const double size = std::clamp(std::isfinite(fontSize) ? fontSize : 12.0, 1.0, 8192.0);
    // About an average character's advance and a line's height for the size.
    const double perLine = std::max(1.0, std::floor(width / (size * 0.55)));
    // Counted over the characters themselves: QString::count goes one character at a time.
    const double paragraphs = 1.0 + double(std::count(string.cbegin(), string.cend(), QChar(u'\n')));
    const double lines = std::min(paragraphs + std::floor(double(string.size()) / perLine), 100000.0);
    return lines * size * 1.2;
}

std::optional<QRectF> TDRCanvasBoardLayout::estimatedRectOfTextNote(qint64 index, const QRectF& partialRect) const
{
    if (index == m_view.m_editedNoteIndex || m_view.noteType(index) != NoteType::text)
        return std::nullopt;
    const QString string = m_view.m_dataSource->stringValueForNoteAtIndex(m_view, index);
    // An empty note's height needs no measuring.
    if (string.isEmpty())
        return std::nullopt;
    const double fontSize = m_view.m_dataSource->fontSizeOfNoteAtIndex(m_view, index);
    const double textWidth = partialRect.width() - 2 * m_view.m_textNotePadding.width();
    const double height = estimatedHeight(string, fontSize > 0.0 ? fontSize : 12.0, textWidth)
        + 2 * m_view.m_textNotePadding.height();
    return adjustRectForVisibleArea(QRectF(partialRect.topLeft(), QSizeF(partialRect.width(), height)));
}

void TDRCanvasBoardLayout::reloadNote(qint64 index, QPointF newPosition, double width)
{
    layoutIfNeeded();
    if (!holdsIndex(m_rects, index)) {
        // The board changed without a reload: lay all of it out.
        reloadData();
        return;
    }
    const QRectF newRect = relaidRectOfNote(index, newPosition, width);
    const QRectF oldRect = m_rects[size_t(index)];
    m_rects[size_t(index)] = newRect;
    ++m_notesRelaidOnTheirOwn;
    TDRCanvasNoteIndexes& indexes = *m_view.m_noteIndexes;
    indexes.noteRectChanged(index, newRect);
    indexes.updateConnectionIndex(IndexSet(index));

    increaseFrame(newRect);
    m_view.updateTrackingAreas();

    QRectF area = unitedRect(newRect, oldRect).adjusted(-20.0, -20.0, 20.0, 20.0);
    rectIncludingConnectedNotes(index, area);
    rectIncludingIntersectingNotes(index, oldRect, area);
    m_view.setNeedsDisplayInBoardRect(area);
}

void TDRCanvasBoardLayout::increaseFrame(const QRectF& rect)
{
    const QRectF frame = m_view.m_boardFrame;
    const double margin = frameMargin(m_view.m_defaultNoteWidth);
    const double width = rect.right() + margin > frame.width() ? rect.right() + margin : frame.width();
    const double height = rect.bottom() + margin > frame.height() ? rect.bottom() + margin : frame.height();
    if (!m_view.m_isStaticPreview)
        m_view.setBoardFrame(QRectF(frame.topLeft(), QSizeF(width, height)));
}

void TDRThoughtGroupView::setNeedsDisplayInBoardRect(const QRectF& rect)
{
    // Board points to widget pixels, clipped to the widget before it becomes whole pixels, so
    // no rectangle of the board's extent reaches Qt's integer geometry.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height())) {
        update();
        return;
    }
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const QRectF scaled(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
    const QRectF visible = scaled.normalized().intersected(QRectF(QPointF(0, 0), QSizeF(size())));
    if (!visible.isEmpty())
        update(visible.toAlignedRect());
}

const SpatialRectIndex& TDRCanvasNoteIndexes::noteRectIndex() const
{
    TDRCanvasBoardLayout& layout = *m_view.m_layout;
    if (layout.needsLayout())
        layout.layoutIfNeeded();
    layout.settleBeforeReadingOutsideExactArea();
    if (!m_noteRectIndex)
        m_noteRectIndex = std::make_shared<SpatialRectIndex>();
    if (m_noteRectIndexIsStale) {
        m_noteRectIndex->rebuild(layout.rects());
        m_noteRectIndexIsStale = false;
    }
    return *m_noteRectIndex;
}

// ---- Measuring through the memo ---------------------------------------------------------------------

double TDRCanvasBoardLayout::measuredHeight(const AttributedString& string, double width) const
{
    return heightThroughMemo(
        MeasuredHeightMemo::Text::attributed(string, width, m_view.m_uses10_2CompatibilityTypesetterBehavior));
}

double TDRCanvasBoardLayout::measuredHeight(const QString& string, const TextAttributes& attributes, double width) const
{
    return heightThroughMemo(
        MeasuredHeightMemo::Text::plain(string, attributes, width, m_view.m_uses10_2CompatibilityTypesetterBehavior));
}

double TDRCanvasBoardLayout::heightThroughMemo(const MeasuredText& text) const
{
    if (const std::optional<double> textDetailScale = textDetailScaleOf(m_view)) {
        // Too small to be read where the board is shown: estimated, not laid out.
        if (const std::optional<double> estimate = estimatedTextHeightBelowAPixel(
                text.measuredString(), text.width, *textDetailScale, lineHeightPolicy(text.compatibility)))
            return *estimate;
    }
    MeasuredHeightMemo& memo = this->memo();
    if (m_deferredMeasurements && m_deferredMeasurements->gathering) {
        // Measured with the rest of the pass (the note's height is completed then), the text hashed once.
        size_t place = 0;
        if (const std::optional<double> height = memo.findOrGather(*m_deferredMeasurements->gathering, text, place))
            return *height;
        m_deferredMeasurements->lastPlace = place;
        ++m_deferredMeasurements->gathered;
        return 0.0; // completed from the batch
    }
    if (const std::optional<double> height = memo.find(text))
        return *height;
    if (m_deferredMeasurements) {
        // Measured after the first frame.
        if (m_deferredMeasurements->texts.size() < m_deferredMeasurements->keptAtMost) {
            m_deferredMeasurements->texts.push_back(text);
        } else {
            ++m_deferredMeasurements->onlyCounted;
        }
        return m_deferredMeasurements->estimates ? estimatedHeight(text) : std::numeric_limits<double>::quiet_NaN();
    }
    return memo.height(text);
}

double TDRCanvasBoardLayout::drawingWidthThroughMemo(const MeasuredText& text) const
{
    return memo().drawingWidth(text);
}

MeasuredText TDRCanvasBoardLayout::measuredText(const AttributedString& string) const
{
    return MeasuredText::attributed(string, 0.0, m_view.m_uses10_2CompatibilityTypesetterBehavior);
}

} // namespace tdr
