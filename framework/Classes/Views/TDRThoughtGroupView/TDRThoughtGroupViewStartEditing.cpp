// Starting an edit in place: the editor is put over a text note's text rectangle and given the
// keyboard focus; and scrolling a note into view.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ViewHelpers.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

void TDRThoughtGroupView::editNote(qint64 index, const QInputEvent*, bool select, bool)
{
    // A note without a laid-out rectangle has nothing to put the editor on.
    if (m_isStaticPreview || m_isQuickZooming || index < 0 || index >= numberOfNotes()
        || quint64(index) >= m_allNoteRects.size() || noteType(index) != NoteType::text)
        return;
    if (select)
        selectNoteIndexes(IndexSet(index), false);
    if (!m_delegate || !m_delegate->shouldEditNoteAtIndex(*this, index)) {
        setEditedNoteIndex(-1);
        return;
    }
    setEditedNoteIndex(index);
    const QRectF textArea = textRect(m_allNoteRects[size_t(index)]);

    TDRNoteEditor* editor = m_noteEditor;
    if (!editor) {
        logger.error(QStringLiteral("noteEditor is nil"));
        return;
    }
    // An editor given from outside stays where its owner put it; only the canvas's own is shown
    // over the board.
    if (editor->parentWidget() != this)
        return;
    // The editor is a child of the scaled widget: board points times the scale, in whole pixels
    // covering the rectangle.
    editor->setGeometry(
        QRectF(textArea.topLeft() * m_scaleFactor, textArea.size() * m_scaleFactor).toAlignedRect());
    editor->setEditable(m_isEditable);
    editor->selectAll();
    m_noteEditorFontSizeDidChangeWhileEditing = false;
    editor->show();
    reloadData();
    agnosticMakeFirstResponder(this, editor);
}

void TDRThoughtGroupView::scrollNoteAtIndexToVisible(qint64 index)
{
    if (index < 0 || index >= numberOfNotes() || quint64(index) >= m_allNoteRects.size())
        return;
    MQDraggableScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    const QRectF& frame = m_allNoteRects[size_t(index)];
    scrollView->scrollRectToVisible(QRectF(frame.topLeft() * m_scaleFactor, frame.size() * m_scaleFactor));
}

} // namespace tdr
