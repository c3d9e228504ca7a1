// What the coordinator asks of the canvas beyond the properties, selection and editor members.
//
// Then the editor's formatting following the note's, and a stand-in the in-place editing code
// replaces with the real member of the same name; until then it does the least that keeps its
// callers right.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QTextDocument>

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

// ---- The edited note's formatting ----------------------------------------------------------------------

void TDRThoughtGroupView::reloadNoteEditorTextFormatting()
{
    TDRNoteEditor* editor = m_noteEditor;
    if (m_editedNoteIndex == -1 || !editor || !m_dataSource)
        return;
    const AttributedString text = m_dataSource->attributedStringValueForNoteAtIndex(*this, m_editedNoteIndex);
    QTextDocument& document = *editor->document();
    // Other characters than the editor's: the note changed under the edit, which ends it.
    if (fromTextDocument(document).string() != text.string()) {
        endEditingByTakingFocus();
        return;
    }
    // The same characters in the note's new formatting; the editor's history described the old.
    const NSRange selection = noteEditorSelectedRange(*editor);
    setTextDocumentContent(document, text);
    setNoteEditorSelectedRange(*editor, selection);
    document.clearUndoRedoStacks();
}

// ---- Stand-ins ------------------------------------------------------------------------------------------

void TDRThoughtGroupView::setNoteEditorIndent(double)
{
    // The edit's text is not loaded into the editor yet, so there is nothing to indent.
}

void TDRThoughtGroupView::refreshNoteEditorFrameFromDataSourceValues()
{
    // The editor is placed when an edit starts; following later changes comes with in-place editing.
}

} // namespace tdr
