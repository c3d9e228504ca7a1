// The steps of a marquee (rubber-band) drag. The selection follows the rectangle at every step,
// but only the end announces it, against the selection at the press.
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

QRectF TDRThoughtGroupView::marqueeRedrawArea(const QRectF& bounds)
{
    return QRectF(bounds.x(), bounds.y(), std::ceil(bounds.width()), std::ceil(bounds.height()))
        .adjusted(-5.0, -5.0, 5.0, 5.0);
}

IndexSet TDRThoughtGroupView::beginMarqueeSelection()
{
    m_isInMacOSMarqueeSelection = true;
    return m_selectedNoteIndexes;
}

void TDRThoughtGroupView::marqueeSelection(const QMouseEvent& event, QPointF originalMouseLocation,
                                           const IndexSet& originalSelection, SelectionType selectionType)
{
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const QPointF pointer = event.position() / scale;
    const QPointF origin = originalMouseLocation;
    const QRectF rect(std::min(origin.x(), pointer.x()), std::min(origin.y(), pointer.y()),
                      std::abs(pointer.x() - origin.x()), std::abs(pointer.y() - origin.y()));
    if (sameRect(rect, m_marqueeSelectionBounds))
        return;

    setNeedsDisplayInBoardRect(marqueeRedrawArea(m_marqueeSelectionBounds));
    m_marqueeSelectionBounds = rect;
    setNeedsDisplayInBoardRect(rect);

    const IndexSet met = indexesOfItems(rect, NoteType::all, true);
    IndexSet selection;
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

void TDRThoughtGroupView::endMarqueeSelection(const IndexSet& originalSelection)
{
    setNeedsDisplayInBoardRect(marqueeRedrawArea(m_marqueeSelectionBounds));
    m_marqueeSelectionBounds = QRectF();
    // Without a marquee under way the steps have announced their changes already.
    const bool wasRunning = m_isInMacOSMarqueeSelection;
    m_isInMacOSMarqueeSelection = false;
    if (wasRunning && m_selectedNoteIndexes != originalSelection)
        post(selectionDidChangeNotification,
             {{QStringLiteral("OldSelection"), QVariant::fromValue(originalSelection)}});
}

} // namespace tdr
