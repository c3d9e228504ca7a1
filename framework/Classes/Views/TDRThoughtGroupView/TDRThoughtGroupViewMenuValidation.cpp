// Whether the canvas's menu items and controls may be chosen: one rule per action the canvas
// performs; actions it has no rule for are enabled.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QTextCursor>

namespace tdr {

namespace {

// The font size below which a note cannot be made smaller.
constexpr double smallestFontSizeToShrink = 2.0;

} // namespace

bool TDRThoughtGroupView::validateUserInterfaceItem(ValidatedUserInterfaceItem& item) const
{
    if (m_isStaticPreview || item.action.isEmpty())
        return false;
    const QString& action = item.action;
    const bool hasSelection = !m_selectedNoteIndexes.isEmpty();
    const bool inScrollView = enclosingScrollView() != nullptr;

    if (action == u"makeFontBigger:") {
        if (!m_isEditable || !hasSelection)
            return false;
        for (const qint64 index : m_selectedNoteIndexes) {
            if (noteType(index) == NoteType::text)
                return true;
        }
        return false;
    }
    if (action == u"makeFontSmaller:") {
        if (!m_isEditable || !hasSelection)
            return false;
        for (const qint64 index : m_selectedNoteIndexes) {
            if (noteType(index) != NoteType::text)
                continue;
            const double size = m_dataSource ? m_dataSource->fontSizeOfNoteAtIndex(asked(), index) : 0.0;
            if (size > smallestFontSizeToShrink)
                return true;
        }
        return false;
    }
    if (action == u"delete:")
        return m_isEditable && hasSelection;
    if (action == u"inverseSelection:")
        return hasSelection;
    if (action == u"zoomIn:")
        return inScrollView && m_scaleFactor < m_maximumScaleFactor;
    if (action == u"zoomOut:")
        return inScrollView && m_scaleFactor > m_minimumScaleFactor;
    if (action == u"changeScaleFactor:" || action == u"resetScaleFactor:")
        return inScrollView;
    if (action == u"zoomToFitSelection:")
        return inScrollView && hasSelection;
    if (action == u"zoomToRandom:" || action == u"selectAll:")
        return numberOfNotes() > 0;
    if (action == u"deselectAll:" || action == u"centerSelectionInVisibleArea:")
        return hasSelection;
    if (action == u"performThoughtGroupFindPanelAction:") {
        if (item.tag != findPanelActionSetFindString)
            return true;
        if (hasSelection)
            return true;
        if (m_editedNoteIndex < 0 || !m_noteEditor)
            return false;
        const QTextCursor cursor = m_noteEditor->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart() > 0;
    }
    if (action == u"toggleMovementMode:") {
        // The check mark shows the mode also where the mode cannot be changed.
        if (item.isMenuItem)
            item.state = m_arrowKeysMoveNotes ? ValidatedUserInterfaceItem::State::on
                                              : ValidatedUserInterfaceItem::State::off;
        return m_isEditable;
    }
    if (action == u"autoFitSelectedNotes:") {
        if (!m_isEditable || !hasSelection || m_editedNoteIndex != -1)
            return false;
        for (const qint64 index : m_selectedNoteIndexes) {
            const NoteType type = noteType(index);
            if (type == NoteType::text)
                return true;
            if (type == NoteType::backgroundShape) {
                // A shape that is not sticky fits to what lies on it; a sticky one needs something
                // stuck to it.
                const std::optional<IndexSet> stuck = indexesOfItemsStuckToBackgroundShape(index, false);
                if (!stuck || !stuck->isEmpty())
                    return true;
            }
        }
        return false;
    }
    return true;
}

} // namespace tdr
