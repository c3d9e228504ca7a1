// What a single click does to the selection, by the keys of its release. Every change goes through
// selectNoteIndexes, replacing the selection, so each is announced with the one before it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/MQKeyPress.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

void TDRThoughtGroupView::handleMouseSelectionWithEvent(const QInputEvent& event, qint64 clickedIndex)
{
    qint64 target = clickedIndex;
    bool sameNote = true;
    if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_delegate) {
        const qint64 answer = delegate->willClickSelectedNoteAtIndex(*this, clickedIndex);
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
    const bool targetIsShape = target >= 0 && noteType(target) == NoteType::backgroundShape;
    // What lies on the target shape, every shape counted as sticky; none when there is nothing.
    const auto itemsOnShape = [&]() -> std::optional<IndexSet> {
        if (!targetIsShape || !option)
            return std::nullopt;
        std::optional<IndexSet> items = indexesOfItemsStuckToBackgroundShape(target, true);
        if (items && items->isEmpty())
            return std::nullopt;
        return items;
    };

    if (shift || command) {
        if (!command && !targetIsShape)
            scrollNoteAtIndexToVisible(target);
        if (shift) {
            std::optional<IndexSet> answer;
            if (const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_delegate)
                answer = delegate->shiftClickSelectionForClickOnNoteAtIndex(*this, target);
            if (answer && !answer->isEmpty()) {
                if (option)
                    answer = indexesIncludingItemsStuckToShapes(*answer, true);
                selectNoteIndexes(answer, false);
                return;
            }
        }
        // The empty board has no note to toggle: the selection stays.
        if (target < 0)
            return;
        IndexSet selection = m_selectedNoteIndexes;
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
    if (!targetIsShape && sameNote && m_selectedNoteIndexes.count() == 1 && m_selectedNoteIndexes.contains(target)) {
        editNote(target, &event, true, true);
        return;
    }
    IndexSet selection(target);
    if (const std::optional<IndexSet> items = itemsOnShape())
        selection.insert(*items);
    selectNoteIndexes(selection, false);
}

} // namespace tdr
