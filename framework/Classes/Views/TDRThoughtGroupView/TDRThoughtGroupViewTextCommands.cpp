// The keyboard commands written once for the canvas: Tab and Backtab through the delegate, Esc
// toggling the in-place edit, centring the first selected note, paging, and the document and line
// moves of movement mode.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>

namespace tdr {

void TDRThoughtGroupView::agnosticInsertTab(bool isBacktab)
{
    if (!m_isEditable || m_isStaticPreview)
        return;
    if (m_selectedNoteIndexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    if (!m_delegate) {
        if (!isBacktab)
            focusNextChild();
        return;
    }
    // The delegate's call may change the selection; both messages name the same notes.
    const IndexSet selection = m_selectedNoteIndexes;
    if (!isBacktab && !m_delegate->canIndentNotesAtIndexes(*this, selection))
        return;
    m_delegate->didReceiveTabKeyEvent(*this, isBacktab, selection);
}

void TDRThoughtGroupView::agnosticCancelOperation(const ValidatedUserInterfaceItem*)
{
    if (m_isStaticPreview)
        return;
    if (m_editedNoteIndex != -1) {
        // Taking the focus ends the edit and keeps its text.
        endEditingByTakingFocus();
        return;
    }
    if (m_selectedNoteIndexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 index = m_firstSelectedNoteIndex;
    const NoteType type = noteType(index);
    if (type == NoteType::image || type == NoteType::backgroundShape) {
        Agnostic::refuseToComply();
        return;
    }
    editNote(index, nullptr, true, true);
}

void TDRThoughtGroupView::agnosticCenterSelectionInVisibleArea(const ValidatedUserInterfaceItem*)
{
    if (m_isStaticPreview)
        return;
    if (m_selectedNoteIndexes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const QRectF note = rectOfNoteAtIndex(m_firstSelectedNoteIndex);
    const QRectF visible = visibleRect();
    const double x = std::max(0.0, note.x() - (visible.width() - note.width()) / 2.0);
    const double y = std::max(0.0, note.y() - (visible.height() - note.height()) / 2.0);
    const QRectF target = QRectF(x, y, visible.width(), visible.height()).intersected(QRectF(QPointF(0, 0), m_boardFrame.size()));
    scrollRectToVisible(target);
}

void TDRThoughtGroupView::agnosticScrollPageUp(const ValidatedUserInterfaceItem*)
{
    const QRectF visible = visibleRect();
    const double y = std::max(0.0, visible.y() - visible.height());
    scrollRectToVisible(QRectF(visible.x(), y, visible.width(), visible.height()));
}

void TDRThoughtGroupView::agnosticScrollPageDown(const ValidatedUserInterfaceItem*)
{
    const QRectF visible = visibleRect();
    double y = visible.y() + visible.height();
    const double bottom = m_boardFrame.height();
    if (y + visible.height() > bottom)
        y = bottom - visible.height();
    scrollRectToVisible(QRectF(visible.x(), y, visible.width(), visible.height()));
}

void TDRThoughtGroupView::moveSelectedNotesInMovementMode(TextDirection direction)
{
    if (m_arrowKeysMoveNotes && m_isEditable && !m_isStaticPreview)
        moveSelectedNotes(direction, documentMoveDistance);
    else
        Agnostic::refuseToComply();
}

} // namespace tdr
