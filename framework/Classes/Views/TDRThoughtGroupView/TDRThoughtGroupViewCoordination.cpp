// What the coordinator asks of the canvas beyond the properties, selection and editor members.
//
// Then the editor's formatting and frame following the note's while it is edited.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/ViewHelpers.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/TDRLocalize.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tdr {

void TDRThoughtGroupView::makeFirstResponderInWindow(QWidget* responder)
{
    agnosticMakeFirstResponder(this, responder);
}

void TDRThoughtGroupView::setNeedsDisplayInRect(const QRectF& rect)
{
    agnosticNeedsDisplay(this, rect);
}

// Where the contextual menu opened: mapped from the screen into the widget, over the scale.
QPointF TDRThoughtGroupView::boardPointFromGlobalPosition(QPoint globalPosition) const
{
    return QPointF(mapFromGlobal(globalPosition)) / m_scaleFactor;
}

// ---- The edited note's formatting ----------------------------------------------------------------------

// While a note is edited: the note's text from the data source replaces the editor's in its
// formatting when the characters are the same (the selection kept, the editor's undo history
// dropped); other characters end the edit by taking the focus. Nothing without an edit.
void TDRThoughtGroupView::reloadNoteEditorTextFormatting()
{
    TDRNoteEditor* editor = m_noteEditor;
    if (m_editedNoteIndex == -1 || !m_isRichText || !editor || !m_dataSource)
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

void TDRThoughtGroupView::setNoteEditorIndent(double indent)
{
    TDRNoteEditor* editor = m_noteEditor;
    if (!editor)
        return;
    QTextEditTextView view(*editor);
    TextAttributes typing = view.typingAttributes();
    ParagraphStyle style = typing.paragraphStyle.value_or(ParagraphStyle());
    style.headIndent = indent;
    style.firstLineHeadIndent = indent;
    if (view.length() == 0) {
        typing.paragraphStyle = style;
        view.setTypingAttributes(typing);
    } else {
        view.addAttributes(TextAttributes{.paragraphStyle = style}, NSRange{0, view.length()});
    }
}

void TDRThoughtGroupView::refreshNoteEditorFrameFromDataSourceValues()
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;
    if (m_editedNoteIndex == -1 || !source)
        return;
    const qint64 index = m_editedNoteIndex;
    const QPointF position = source->positionOfNoteAtIndex(*this, index);
    double width = source->widthOfNoteAtIndex(*this, index);
    if (width == 0)
        width = m_defaultNoteWidth;
    const QSizeF pad = m_textNotePadding;
    // std::round takes halves away from zero.
    const double x = std::max(pad.width(), std::round(position.x() + pad.width()));
    const double y = std::max(pad.height(), std::round(position.y() + pad.height()));
    const double textWidth = width - 2 * pad.width();
    const double height = m_isRichText
        ? heightForDrawing(source->attributedStringValueForNoteAtIndex(*this, index), textWidth, false,
                           m_uses10_2CompatibilityTypesetterBehavior)
        : heightForDrawing(source->stringValueForNoteAtIndex(*this, index), textWidth, false,
                           m_uses10_2CompatibilityTypesetterBehavior, attributesForNote(index));
    if (TDRNoteEditor* editor = m_noteEditor)
        editor->setFrame(QRectF(x, y, textWidth, height));
}

} // namespace tdr
