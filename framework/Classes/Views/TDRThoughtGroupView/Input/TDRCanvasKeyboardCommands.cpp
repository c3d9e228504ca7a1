// The keyboard commands written once for the canvas: Tab and Backtab through the delegate, Esc
// toggling the in-place edit, centring the first selected note, paging, and the document and line
// moves of movement mode.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <algorithm>

namespace tdr {

using NoteType = TDRThoughtGroupViewConstants::NoteType;

void TDRCanvasKeyboard::agnosticInsertTab(bool isBacktab)
{
    if (!m_view.isEditable() || m_view.isStaticPreview())
        return;
    if (!m_view.hasSelection()) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate();
    if (!delegate) {
        if (!isBacktab)
            m_view.focusNextChild();
        return;
    }
    // The delegate's call may change the selection; both messages name the same notes.
    const IndexSet selection = m_view.selectedNoteIndexes();
    if (!isBacktab && !delegate->canIndentNotesAtIndexes(m_view, selection))
        return;
    delegate->didReceiveTabKeyEvent(m_view, isBacktab, selection);
}

void TDRCanvasKeyboard::agnosticCancelOperation()
{
    if (m_view.isStaticPreview())
        return;
    if (m_view.editedNoteIndex() != -1) {
        // Taking the focus ends the edit and keeps its text.
        m_view.endEditingByTakingFocus();
        return;
    }
    if (!m_view.hasSelection()) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 index = m_view.firstSelectedNoteIndex();
    const NoteType type = m_view.noteType(index);
    if (type == NoteType::image || type == NoteType::backgroundShape) {
        Agnostic::refuseToComply();
        return;
    }
    m_view.editNote(index, nullptr, true, true);
}

void TDRCanvasKeyboard::agnosticCenterSelectionInVisibleArea()
{
    if (m_view.isStaticPreview())
        return;
    if (!m_view.hasSelection()) {
        Agnostic::refuseToComply();
        return;
    }
    const QRectF note = m_view.rectOfNoteAtIndex(m_view.firstSelectedNoteIndex());
    const QRectF visible = m_view.visibleRect();
    const double x = std::max(0.0, note.x() - (visible.width() - note.width()) / 2.0);
    const double y = std::max(0.0, note.y() - (visible.height() - note.height()) / 2.0);
    // The board frame as it stands: a key forces no layout.
    const QRectF board(QPointF(0, 0), m_view.m_boardFrame.size());
    m_view.scrollRectToVisible(QRectF(x, y, visible.width(), visible.height()).intersected(board));
}

void TDRCanvasKeyboard::agnosticScrollPageUp()
{
    const QRectF visible = m_view.visibleRect();
    const double y = std::max(0.0, visible.y() - visible.height());
    m_view.scrollRectToVisible(QRectF(visible.x(), y, visible.width(), visible.height()));
}

void TDRCanvasKeyboard::agnosticScrollPageDown()
{
    const QRectF visible = m_view.visibleRect();
    double y = visible.y() + visible.height();
    // As it stands, as above.
    const double bottom = m_view.m_boardFrame.height();
    if (y + visible.height() > bottom)
        y = bottom - visible.height();
    m_view.scrollRectToVisible(QRectF(visible.x(), y, visible.width(), visible.height()));
}

void TDRCanvasKeyboard::moveSelectedNotesInMovementMode(TextDirection direction)
{
    if (m_view.arrowKeysMoveNotes() && m_view.isEditable() && !m_view.isStaticPreview())
        m_view.moveSelectedNotes(direction, documentMoveDistance);
    else
        Agnostic::refuseToComply();
}

// ---- The canvas's forms -------------------------------------------------------------------------------

void TDRThoughtGroupView::agnosticInsertTab(bool isBacktab)
{
    m_keyboard->agnosticInsertTab(isBacktab);
}

void TDRThoughtGroupView::agnosticCancelOperation(const ValidatedUserInterfaceItem*)
{
    m_keyboard->agnosticCancelOperation();
}

void TDRThoughtGroupView::agnosticCenterSelectionInVisibleArea(const ValidatedUserInterfaceItem*)
{
    m_keyboard->agnosticCenterSelectionInVisibleArea();
}

void TDRThoughtGroupView::agnosticScrollPageUp(const ValidatedUserInterfaceItem*)
{
    m_keyboard->agnosticScrollPageUp();
}

void TDRThoughtGroupView::agnosticScrollPageDown(const ValidatedUserInterfaceItem*)
{
    m_keyboard->agnosticScrollPageDown();
}

} // namespace tdr
