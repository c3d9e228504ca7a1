// The layout's making, and the canvas's forms of it.
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRThoughtGroupViewDeferredMeasurements.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <QTimer>

namespace tdr {

// Only binds the canvas: no text is measured and no rectangle exists until a layout runs. The
// reference is kept for the layout's whole life, so the canvas must outlive it.
TDRCanvasBoardLayout::TDRCanvasBoardLayout(TDRThoughtGroupView& view) : m_view(view) {}

// Defined here because the header only forward-declares QTimer and SettlingTexts, and the
// unique_ptr members need complete types to delete them. Defaulting it in the header would not
// compile wherever those types are incomplete.
TDRCanvasBoardLayout::~TDRCanvasBoardLayout() = default;

qint64 TDRCanvasBoardLayout::noteCount() const
{
    // Asked of the canvas each time, not cached, so after notes enter or leave it can differ from
    // the number of rectangles until the layout catches up. waitsForNoteListOnly compares the two.
    return m_view.numberOfNotes();
}

MeasuredHeightMemo& TDRCanvasBoardLayout::memo() const
{
    // m_heightMemo is mutable, so a const measuring method can be the first to need it. Until then
    // heightMemo() gives null.
    if (!m_heightMemo)
        m_heightMemo = std::make_shared<MeasuredHeightMemo>();
    return *m_heightMemo;
}

// ---- The canvas's forms -------------------------------------------------------------------------------

TDRCanvasBoardLayout& TDRThoughtGroupView::layout() const
{
    // Gives a non-const layout from a const canvas, because constness stops at the pointer. A
    // const method of the canvas can therefore change the layout through it.
    return *m_layout;
}

void TDRThoughtGroupView::setAllNoteRects(std::vector<QRectF> rects)
{
    // The note rectangle index, the connection index and the background shape cache belong to the
    // old rectangles, so all three are invalidated along with the replacement. Leaving one out
    // would let lookups answer from where notes used to be.
    m_layout->rects().assign(std::move(rects));
    m_noteIndexes->markNoteRectIndexStale();
    m_noteIndexes->dropConnectionIndex();
    dropBackgroundShapeCache();
}

std::optional<QRectF> TDRThoughtGroupView::rectForNote(qint64 index, const QRectF& partialRect,
                                                       bool returnsIntegralRect) const
{
    return m_layout->rectForNote(index, partialRect, returnsIntegralRect);
}

std::optional<QRectF> TDRThoughtGroupView::rectForImageNote(qint64 index, const QRectF& partialNoteRect,
                                                            bool returnsIntegralRect) const
{
    return m_layout->rectForImageNote(index, partialNoteRect, returnsIntegralRect);
}

QRectF TDRThoughtGroupView::rectForBackgroundShape(qint64 index, const QRectF& partialNoteRect) const
{
    // A shape stored 200 wide with height 0 comes out 140 high (0.7 × 200).
    return m_layout->rectForBackgroundShape(index, partialNoteRect);
}

std::optional<QRectF> TDRThoughtGroupView::rectForPlainTextNote(qint64 index, const QRectF& partialNoteRect) const
{
    return m_layout->rectForPlainTextNote(index, partialNoteRect);
}

double TDRThoughtGroupView::heightForNote(qint64 index, double newWidth) const
{
    return m_layout->heightForNote(index, newWidth);
}

double TDRThoughtGroupView::widthForNote(const AttributedString& string, double maxWidth) const
{
    // With a maxWidth of 150, a text needing 180 gives 150; with 0 there is no cap and it gives
    // 180.
    return m_layout->widthForNote(string, maxWidth);
}

double TDRThoughtGroupView::heightForNote(const AttributedString& string, double width) const
{
    return m_layout->heightForNote(string, width);
}

void TDRThoughtGroupView::tile()
{
    m_layout->tile();
}

void TDRThoughtGroupView::reloadData()
{
    m_layout->reloadData();
}

void TDRThoughtGroupView::reloadNote(qint64 index, QPointF newPosition, double width)
{
    m_layout->reloadNote(index, newPosition, width);
}

void TDRThoughtGroupView::reloadNotesAt(const std::vector<qint64>& indexes, const std::vector<QPointF>& positions,
                                        const std::vector<double>& widths)
{
    m_layout->reloadNotesAt(indexes, positions, widths);
}

double TDRThoughtGroupView::relaidHeightOfNote(qint64 index, double width) const
{
    return m_layout->relaidHeightOfNote(index, width);
}

void TDRThoughtGroupView::reloadNotes(const IndexSet& indexes)
{
    m_layout->reloadNotes(indexes);
}

bool TDRThoughtGroupView::reloadChangedTexts(const IndexSet& changed, const IndexSet& exact)
{
    // The result must be checked: on false nothing was laid out, and the caller has to lay out the
    // board itself.
    return m_layout->reloadChangedTexts(changed, exact);
}

void TDRThoughtGroupView::measureNotes(const IndexSet& indexes)
{
    m_layout->measureNotes(indexes);
}

bool TDRThoughtGroupView::notesWereInserted(const IndexSet& indexes)
{
    return m_layout->notesWereInserted(indexes);
}

bool TDRThoughtGroupView::notesWereRemoved(const IndexSet& indexes)
{
    return m_layout->notesWereRemoved(indexes);
}

bool TDRThoughtGroupView::connectionsDidChange(const IndexSet& indexes)
{
    return m_layout->connectionsDidChange(indexes);
}

void TDRThoughtGroupView::setNeedsLayout()
{
    m_layout->setNeedsLayout();
}

void TDRThoughtGroupView::setNeedsLayout(const IndexSet& indexes)
{
    m_layout->setNeedsLayout(indexes);
}

void TDRThoughtGroupView::layoutIfNeeded()
{
    m_layout->layoutIfNeeded();
}

bool TDRThoughtGroupView::needsLayout() const
{
    // False does not mean every height is exact: a provisional layout is reported by
    // hasProvisionalLayout() instead.
    return m_layout->needsLayout();
}

const MeasuredHeightMemo* TDRThoughtGroupView::heightMemo() const
{
    return m_layout->heightMemo();
}

bool TDRThoughtGroupView::measuresOffscreenNotesLater() const
{
    return m_layout->measuresOffscreenNotesLater();
}

void TDRThoughtGroupView::setMeasuresOffscreenNotesLater(bool later)
{
    // Only stores the choice. Turning it off leaves heights that are already provisional as they
    // are until the layout is completed or settled.
    m_layout->setMeasuresOffscreenNotesLater(later);
}

bool TDRThoughtGroupView::hasProvisionalLayout() const
{
    return m_layout->hasProvisionalLayout();
}

void TDRThoughtGroupView::completeLayout()
{
    m_layout->completeLayout();
}

} // namespace tdr
