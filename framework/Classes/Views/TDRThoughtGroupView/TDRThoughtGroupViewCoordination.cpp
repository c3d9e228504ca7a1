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

} // namespace tdr
