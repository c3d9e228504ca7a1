// The steps of a marquee (rubber-band) drag. The selection follows the rectangle at every step,
// but only the end announces it, against the selection at the press.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QMouseEvent>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Exactly the same four numbers (QRectF's == forgives small differences).
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

} // namespace

using SelectionType = TDRThoughtGroupViewConstants::SelectionType;

// The size is rounded up and 5 points are added on each side, so the area covers what is drawn
// around the edge. Bounds at 10, 10 sized 20.4 by 30 give 5, 5 sized 31 by 40.
QRectF TDRCanvasSelection::marqueeRedrawArea(const QRectF& bounds)
{
    return QRectF(bounds.x(), bounds.y(), std::ceil(bounds.width()), std::ceil(bounds.height()))
        .adjusted(-5.0, -5.0, 5.0, 5.0);
}

// The caller keeps the returned set and hands it to each marqueeSelection step and to
// endMarqueeSelection, since nothing here remembers it. The flag set here is what lets the end
// announce the change.
IndexSet TDRCanvasSelection::beginMarqueeSelection()
{
    m_isInMacOSMarqueeSelection = true;
    return m_view.selectedNoteIndexes();
}

void TDRCanvasSelection::marqueeSelection(const QMouseEvent& event, QPointF originalMouseLocation,
                                          const IndexSet& originalSelection, SelectionType selectionType)
{
    // A scale that is not positive counts as 1, so the division is defined. Only the pointer is
    // divided: originalMouseLocation must already be in board coordinates. At scale 2 a pointer at
    // 200, 100 lies at 100, 50 on the board.
    const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
    const QPointF pointer = event.position() / scale;
    const QPointF origin = originalMouseLocation;
    // The smaller coordinate and the absolute distance keep the size from going negative whichever
    // way the drag runs. A press at 100, 80 with the pointer at 40, 120 gives 40, 80 sized 60 by
    // 40.
    const QRectF rect(std::min(origin.x(), pointer.x()), std::min(origin.y(), pointer.y()),
                      std::abs(pointer.x() - origin.x()), std::abs(pointer.y() - origin.y()));
    if (sameRect(rect, m_marqueeSelectionBounds))
        return;

    // The old area has to be marked before the bounds are overwritten, or the previous outline
    // would stay on screen.
    m_view.setNeedsDisplayInBoardRect(marqueeRedrawArea(m_marqueeSelectionBounds));
    m_marqueeSelectionBounds = rect;
    m_view.setNeedsDisplayInBoardRect(rect);

    // The last argument leaves out a shape holding the whole rectangle, so a drag begun inside a
    // shape does not take that shape until the rectangle reaches past it.
    const IndexSet met = m_view.indexesOfItems(rect, TDRThoughtGroupViewConstants::NoteType::all, true);
    IndexSet selection;
    // Each case starts from the selection at the press, not from the last step, so a note the
    // rectangle has left gets its earlier state back. With 1, 2 selected and 2, 3 met, the results
    // are 2, 3, then 1, 2, 3, then 1.
    switch (selectionType) {
    case SelectionType::selectCurrentOnly:
        selection = met;
        break;
    case SelectionType::addToSelection:
        selection = originalSelection.united(met);
        break;
    case SelectionType::subtractFromSelection:
        selection = originalSelection.subtracting(met);
        break;
    }
    selectNoteIndexes(selection, false);
}

void TDRCanvasSelection::endMarqueeSelection(const IndexSet& originalSelection)
{
    m_view.setNeedsDisplayInBoardRect(marqueeRedrawArea(m_marqueeSelectionBounds));
    m_marqueeSelectionBounds = QRectF();
    // Without a marquee under way the steps have announced their changes already.
    const bool wasRunning = m_isInMacOSMarqueeSelection;
    // Cleared before the post, so whoever handles the notification finds no marquee under way.
    m_isInMacOSMarqueeSelection = false;
    if (wasRunning && m_view.selectedNoteIndexes() != originalSelection)
        m_view.post(TDRThoughtGroupView::selectionDidChangeNotification,
                    {{QStringLiteral("OldSelection"), QVariant::fromValue(originalSelection)}});
}

// Drops the marquee without announcing anything; the selection stays as the last step left it.
void TDRCanvasSelection::clearMarquee()
{
    if (m_isInMacOSMarqueeSelection)
        m_view.setNeedsDisplayInBoardRect(marqueeRedrawArea(m_marqueeSelectionBounds));
    m_marqueeSelectionBounds = QRectF();
    m_isInMacOSMarqueeSelection = false;
}

// ---- The canvas's own forms ------------------------------------------------------------------------

IndexSet TDRThoughtGroupView::beginMarqueeSelection()
{
    return m_selection->beginMarqueeSelection();
}

void TDRThoughtGroupView::marqueeSelection(const QMouseEvent& event, QPointF originalMouseLocation,
                                           const IndexSet& originalSelection, SelectionType selectionType)
{
    m_selection->marqueeSelection(event, originalMouseLocation, originalSelection, selectionType);
}

void TDRThoughtGroupView::endMarqueeSelection(const IndexSet& originalSelection)
{
    m_selection->endMarqueeSelection(originalSelection);
}

bool TDRThoughtGroupView::isInMacOSMarqueeSelection() const
{
    return m_selection->isInMacOSMarqueeSelection();
}

void TDRThoughtGroupView::setIsInMacOSMarqueeSelection(bool inMarquee)
{
    m_selection->setIsInMacOSMarqueeSelection(inMarquee);
}

QRectF TDRThoughtGroupView::marqueeSelectionBounds() const
{
    return m_selection->marqueeSelectionBounds();
}

void TDRThoughtGroupView::setMarqueeSelectionBounds(const QRectF& bounds)
{
    m_selection->setMarqueeSelectionBounds(bounds);
}

} // namespace tdr
