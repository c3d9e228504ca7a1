// How notes look: the undoable appearance setters. Text colours reach text notes only.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Color.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

bool isTextNote(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::item && !note.image(); }

} // namespace

void TDRCoordinator::setTextColors(const std::optional<std::vector<std::optional<Color>>>& colors,
                                   const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 count = qint64(store->notes().size());
    // Only indexes that can hold a note are walked, so a huge set costs no more than the board.
    const IndexSet onBoard = count > 0 ? indexes.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();

    // The old colour of each index on the board (none for no colour), in order; indexes past the
    // board come last in the set and are passed over when the list is given back.
    std::vector<std::optional<Color>> oldColors;
    oldColors.reserve(size_t(onBoard.count()));
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        oldColors.push_back(note ? note->textColor() : std::nullopt);
    }
    registerUndo(undo, [old = oldColors.empty() ? std::nullopt : std::optional(oldColors),
                        indexes](TDRCoordinator& coordinator) { coordinator.setTextColors(old, indexes, true); });
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Change Text Color")));

    const qint64 editedIndex = [this] {
        const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
        return canvas ? canvas->editedNoteIndex() : qint64(-1);
    }();
    size_t position = 0;
    for (qint64 index : onBoard) {
        const size_t at = position++;
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note || !isTextNote(*note))
            continue;
        std::optional<Color> color;
        if (colors) {
            if (const std::optional<Color>* value = valueForPosition(*colors, at))
                color = *value;
        }
        note->setTextColor(color);
        if (index == editedIndex) {
            if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
                canvas->setNoteEditorTextColor(color);
        }
    }
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QStringLiteral("NoteIndexes"), QVariant::fromValue(indexes)}});
}

void TDRCoordinator::setTextColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    if (color)
        setTextColors(std::vector<std::optional<Color>>{color}, indexes, reload);
    else
        setTextColors(std::nullopt, indexes, reload);
}

} // namespace tdr
