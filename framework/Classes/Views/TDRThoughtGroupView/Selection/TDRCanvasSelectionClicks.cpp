// What a single click does to the selection, by the keys of its release. Every change goes through
// selectNoteIndexes, replacing the selection, so each is announced with the one before it.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasSelection.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/MQKeyPress.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

using NoteType = TDRThoughtGroupViewConstants::NoteType;

void TDRCanvasSelection::handleMouseSelectionWithEvent(const QInputEvent& event, qint64 clickedIndex)
{
    qint64 target = clickedIndex;
    bool sameNote = true;
    if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate()) {
        const qint64 answer = delegate->willClickSelectedNoteAtIndex(m_view, clickedIndex);
        if (answer != clickedIndex) {
            target = answer;
            sameNote = false;
        }
    }
    const MQKeyPress keys(&event);
    const bool shift = keys.didPressShift();
    const bool command = keys.didPressCommand();
    const bool option = keys.didPressOption();

    if (target == -1 && !shift && !command) {
        selectNoteIndexes(std::nullopt, false);
        return;
    }
    const bool targetIsShape = target >= 0 && m_view.noteType(target) == NoteType::backgroundShape;
    // What lies on the target shape, every shape counted as sticky; none when there is nothing.
    const auto itemsOnShape = [&]() -> std::optional<IndexSet> {
        if (!targetIsShape || !option)
            return std::nullopt;
        std::optional<IndexSet> items = m_view.indexesOfItemsStuckToBackgroundShape(target, true);
        if (items && items->isEmpty())
            return std::nullopt;
        return items;
    };

    if (shift || command) {
        if (!command && !targetIsShape)
            m_view.scrollNoteAtIndexToVisible(target);
        if (shift) {
            std::optional<IndexSet> answer;
            if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate())
                answer = delegate->shiftClickSelectionForClickOnNoteAtIndex(m_view, target);
            if (answer && !answer->isEmpty()) {
                if (option)
                    answer = m_view.indexesIncludingItemsStuckToShapes(*answer, true);
                selectNoteIndexes(answer, false);
                return;
            }
        }
        // The empty board has no note to toggle: the selection stays.
        if (target < 0)
            return;
        IndexSet selection = m_view.selectedNoteIndexes();
        const bool adding = !selection.contains(target);
        if (adding)
            selection.insert(target);
        else
            selection.remove(target);
        if (const std::optional<IndexSet> items = itemsOnShape()) {
            if (adding)
                selection.insert(*items);
            else
                selection.remove(*items);
        }
        selectNoteIndexes(selection, false);
        return;
    }

    // A plain click on the only selected note opens it, the caret where the click was.
    const IndexSet selected = m_view.selectedNoteIndexes();
    if (!targetIsShape && sameNote && selected.count() == 1 && selected.contains(target)) {
        m_view.editNote(target, &event, true, true);
        return;
    }
    IndexSet selection(target);
    if (const std::optional<IndexSet> items = itemsOnShape())
        selection.insert(*items);
    selectNoteIndexes(selection, false);
}

// ---- The canvas's own form --------------------------------------------------------------------------

void TDRThoughtGroupView::handleMouseSelectionWithEvent(const QInputEvent& event, qint64 clickedIndex)
{
    m_selection->handleMouseSelectionWithEvent(event, clickedIndex);
}

} // namespace tdr
