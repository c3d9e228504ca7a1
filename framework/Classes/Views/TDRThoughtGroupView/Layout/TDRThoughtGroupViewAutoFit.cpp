// The canvas's auto-fit forms, answered by its TDRCanvasAutoFit (TDRCanvasAutoFit.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"

namespace tdr {

// Constness stops at the pointer, so a const canvas still hands out a mutable object; the forms
// below dereference it unchecked too, so m_autoFit must be set before they are called.
TDRCanvasAutoFit& TDRThoughtGroupView::autoFit() const
{
    return *m_autoFit;
}

void TDRThoughtGroupView::autoFitNotesAtIndexes(const IndexSet& indexes, double maxWidth)
{
    m_autoFit->autoFitNotesAtIndexes(indexes, maxWidth);
}

void TDRThoughtGroupView::autoFitSelectedNotes(const ValidatedUserInterfaceItem* sender)
{
    m_autoFit->autoFitSelectedNotes(sender);
}

bool TDRThoughtGroupView::isAutoFittedItemAtIndex(qint64 index) const
{
    // Text notes asked in ascending order, at most two indexes apart, count as a scan: the 33rd in
    // a row, if its width is unknown, has the unknown widths ahead measured together.
    return m_autoFit->isAutoFittedItemAtIndex(index);
}

IndexSet TDRThoughtGroupView::autoFittedShapes(const IndexSet& shapes, const std::vector<QRectF>& storedRects) const
{
    return m_autoFit->autoFittedShapes(shapes, storedRects);
}

std::optional<std::vector<qint64>> TDRThoughtGroupView::storedShapeDrawingOrder(const IndexSet& shapes) const
{
    return m_autoFit->storedShapeDrawingOrder(shapes);
}

std::optional<QString> TDRThoughtGroupView::storedLayoutRules() const
{
    return m_autoFit->storedLayoutRules();
}

bool TDRThoughtGroupView::isSingleLineAutoFittedNote(qint64 index) const
{
    // Compares with the laid-out rectangle's width, exactly; without a rectangle the answer is
    // false.
    return m_autoFit->isSingleLineAutoFittedNote(index);
}

bool TDRThoughtGroupView::textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue& value, qint64 index) const
{
    // Compares with the data source's width instead, and a plain string first takes the note's
    // attributes.
    return m_autoFit->textValueIsAutoFittedToOneLineForNoteAtIndex(value, index);
}

} // namespace tdr
