// What the coordinator asks of the canvas beyond the properties, selection and editor members.
//
// The second half are stand-ins: the in-place editing code replaces each with the real member of
// the same name. Until then each does the least that keeps its callers right: the edit's text is
// not loaded or written back yet, so the editor operations have nothing to act on.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/ViewHelpers.h"

namespace tdr {

void TDRThoughtGroupView::makeFirstResponderInWindow(QWidget* responder)
{
    agnosticMakeFirstResponder(this, responder);
}

void TDRThoughtGroupView::setNeedsDisplayInRect(const QRectF& rect)
{
    agnosticNeedsDisplay(this, rect);
}

QPointF TDRThoughtGroupView::boardPointFromGlobalPosition(QPoint globalPosition) const
{
    return QPointF(mapFromGlobal(globalPosition)) / m_scaleFactor;
}

// ---- Stand-ins ----------------------------------------------------------------------------------------

void TDRThoughtGroupView::reloadNoteEditorTextFormatting()
{
    // Nothing is edited in place yet, so there is nothing to reformat.
}

void TDRThoughtGroupView::setNoteEditorTextColor(const std::optional<Color>&)
{
    // Nothing is edited in place yet.
}

bool TDRThoughtGroupView::isSingleLineAutoFittedNote(qint64) const
{
    // Fitting notes to their text comes with note measuring; until then nothing counts as fitted.
    return false;
}

bool TDRThoughtGroupView::textValueIsAutoFittedToOneLineForNoteAtIndex(const TextValue&, qint64) const
{
    return false;
}

void TDRThoughtGroupView::setNoteEditorIndent(double)
{
    // The edit's text is not loaded into the editor yet, so there is nothing to indent.
}

void TDRThoughtGroupView::refreshNoteEditorFrameFromDataSourceValues()
{
    // The editor is placed when an edit starts; following later changes comes with in-place editing.
}

} // namespace tdr
