// Deleting notes from the canvas (always asked of the data source), ending an edit without
// removing anything, and the find menu items' way to the find panel.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

namespace tdr {

// Removes the selected notes, or the refusal beep with no selection, on a locked board or on a
// static preview.
void TDRThoughtGroupView::delete_(const ValidatedUserInterfaceItem*)
{
    if (!hasSelection() || !m_isEditable || m_isStaticPreview) {
        Agnostic::refuseToComply();
        return;
    }
    removeNotes(m_selectedNoteIndexes);
}

// Nothing on a locked board or for an empty set. Ends an edit in progress first (its text
// committed, whether or not its note is removed); when every index of the set is selected the
// selection keeps only the others; then the data source removes the notes and the board reloads
// (also without a data source).
void TDRThoughtGroupView::removeNotes(const IndexSet& requested)
{
    // A copy: the set may be the selection itself, which changes below.
    const IndexSet indexes = requested;
    if (!m_isEditable || indexes.isEmpty())
        return;
    // The edit ends first and its text is written back, even when its note stays.
    if (m_editedNoteIndex >= 0 && isNoteEditorPlaced())
        endEditingByTakingFocus();
    // Only a selection that holds every index to remove is settled here; a partial one is left to
    // the data source and the reload.
    if (m_selectedNoteIndexes.contains(indexes)) {
        IndexSet remaining = m_selectedNoteIndexes;
        remaining.remove(indexes);
        selectNoteIndexes(remaining, false);
    }
    // Held for the call: the data source may hand the canvas another one while it removes.
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource)
        source->removeNotesAtIndexes(*this, indexes);
    // Only notes the canvas heard leave are laid out alone; anything else reloads the board.
    if (m_layout->waitsForNoteListOnly())
        layoutIfNeeded();
    else
        reloadData();
}

void TDRThoughtGroupView::tempEndEditing()
{
    endEditingByTakingFocus();
}

void TDRThoughtGroupView::performThoughtGroupFindPanelAction(const ValidatedUserInterfaceItem* sender)
{
    TDRThoughtGroupFindPanel::shared().doAction(sender);
}

} // namespace tdr
