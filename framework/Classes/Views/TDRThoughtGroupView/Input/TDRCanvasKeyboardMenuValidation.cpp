// Whether the canvas's menu items and controls may be chosen: one rule per action the canvas
// performs; actions it has no rule for are enabled.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QTextCursor>

namespace tdr {

namespace {

// The font size below which a note cannot be made smaller.
constexpr double smallestFontSizeToShrink = 2.0;

} // namespace

using NoteType = TDRThoughtGroupViewConstants::NoteType;

// Compares the action with one rule after another, and the first match decides. The board,
// selection and scroll view are read once at the top for the rules to share. The item's state is
// the only thing written, and only by the movement-mode rule.
bool TDRCanvasKeyboard::validateUserInterfaceItem(ValidatedUserInterfaceItem& item) const
{
    if (m_view.isStaticPreview() || item.action.isEmpty())
        return false;
    const QString& action = item.action;
    const IndexSet selection = m_view.selectedNoteIndexes();
    const bool hasSelection = !selection.isEmpty();
    const bool isEditable = m_view.isEditable();
    const bool inScrollView = m_view.enclosingScrollView() != nullptr;

    if (action == u"makeFontBigger:") {
        if (!isEditable || !hasSelection)
            return false;
        // One text note is enough: a selection of a picture and a text note enables the item.
        for (const qint64 index : selection) {
            if (m_view.noteType(index) == NoteType::text)
                return true;
        }
        return false;
    }
    if (action == u"makeFontSmaller:") {
        if (!isEditable || !hasSelection)
            return false;
        const std::shared_ptr<TDRThoughtGroupViewDataSource>& source = m_view.dataSource();
        for (const qint64 index : selection) {
            if (m_view.noteType(index) != NoteType::text)
                continue;
            // Without a data source the size counts as 0, which fails the test below and leaves
            // the item disabled.
            const double size = source ? source->fontSizeOfNoteAtIndex(m_view, index) : 0.0;
            // The limit itself does not pass: a note at 2.0 is skipped, one at 2.5 enables the
            // item. With notes at 2 and 12 selected, the second one decides.
            if (size > smallestFontSizeToShrink)
                return true;
        }
        return false;
    }
    if (action == u"delete:")
        return isEditable && hasSelection;
    if (action == u"inverseSelection:")
        return hasSelection;
    // Strict comparison, so the item goes off once the scale reaches its maximum; zoomOut: does
    // the same at the minimum.
    if (action == u"zoomIn:")
        return inScrollView && m_view.scaleFactor() < m_view.maximumScaleFactor();
    if (action == u"zoomOut:")
        return inScrollView && m_view.scaleFactor() > m_view.minimumScaleFactor();
    if (action == u"changeScaleFactor:" || action == u"resetScaleFactor:")
        return inScrollView;
    if (action == u"zoomToFitSelection:")
        return inScrollView && hasSelection;
    if (action == u"zoomToRandom:" || action == u"selectAll:")
        return m_view.numberOfNotes() > 0;
    if (action == u"deselectAll:" || action == u"centerSelectionInVisibleArea:")
        return hasSelection;
    if (action == u"performThoughtGroupFindPanelAction:") {
        // Only the tag that takes the find text from the selection needs something selected; the
        // other find actions are enabled whatever the selection.
        if (item.tag != findPanelActionSetFindString)
            return true;
        if (hasSelection)
            return true;
        TDRNoteEditor* editor = m_view.noteEditor();
        // With no notes selected, the text can still come from the note being edited, which takes
        // both an edited index of 0 or more and an editor.
        if (m_view.editedNoteIndex() < 0 || !editor)
            return false;
        const QTextCursor cursor = editor->textCursor();
        // QTextCursor keeps the start at or before the end whichever way the text was selected,
        // and both are equal when nothing is. A selection from 3 to 8 gives 5 and enables the
        // item.
        return cursor.selectionEnd() - cursor.selectionStart() > 0;
    }
    if (action == u"toggleMovementMode:") {
        // The check mark shows the mode also where the mode cannot be changed.
        if (item.isMenuItem)
            item.state = m_view.arrowKeysMoveNotes() ? ValidatedUserInterfaceItem::State::on
                                                     : ValidatedUserInterfaceItem::State::off;
        return isEditable;
    }
    if (action == u"autoFitSelectedNotes:") {
        // An edited index of -1 means that no note is being edited; during an edit the item stays
        // disabled.
        if (!isEditable || !hasSelection || m_view.editedNoteIndex() != -1)
            return false;
        for (const qint64 index : selection) {
            const NoteType type = m_view.noteType(index);
            if (type == NoteType::text)
                return true;
            if (type == NoteType::backgroundShape) {
                // A shape that is not sticky fits to what lies on it; a sticky one needs something
                // stuck to it.
                const std::optional<IndexSet> stuck = m_view.indexesOfItemsStuckToBackgroundShape(index, false);
                // No set at all enables the item at once. An empty set does not end the search:
                // the loop goes on to the next selected note, which may still qualify.
                if (!stuck || !stuck->isEmpty())
                    return true;
            }
        }
        return false;
    }
    // An action that depends on the selection or on an editable board needs its own rule above,
    // since this line enables it regardless of both.
    return true;
}

// ---- The canvas's forms -------------------------------------------------------------------------------

bool TDRThoughtGroupView::validateUserInterfaceItem(ValidatedUserInterfaceItem& item) const
{
    return m_keyboard->validateUserInterfaceItem(item);
}

} // namespace tdr
