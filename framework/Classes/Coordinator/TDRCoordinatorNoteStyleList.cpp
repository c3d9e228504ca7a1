// The document's note-style list as a whole: replacing it as one step, deleting a style, and the
// shortcut questions the styles panel asks.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Platform/UndoManager.h"

#include <algorithm>

namespace tdr {

// Undo calls this again with the old list, which registers the opposite step for redo. The methods
// that add, redefine, import or delete styles all write through here.
void TDRCoordinator::setNoteStylesWithUndo(const std::optional<std::vector<DataStore::NoteStyle>>& styles)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo) {
        // The old list is copied into the closure before the store is overwritten.
        registerUndo(undo, [old = store->noteStyles()](TDRCoordinator& coordinator) {
            coordinator.setNoteStylesWithUndo(old);
        });
    }
    // No value and an empty list differ: an empty list clears the styles and notifies, while no
    // value leaves both alone, though the undo step and the name are still made.
    if (styles) {
        store->setNoteStyles(*styles);
        post(noteStylesDidChangeNotification);
    }
    // Only undoing is tested: a redo takes the name again.
    setActionName(undo, ActionNameTest::undoOnly, TDRLocalize::string(QStringLiteral("Change Note Styles")));
}

void TDRCoordinator::deleteNoteStyle(const QString& uniqueID)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // Edited as a copy, so that setNoteStylesWithUndo still finds the old list in the store to
    // save.
    std::vector<DataStore::NoteStyle> styles = store->noteStyles();
    // Removes every style with the id, not just the first.
    std::erase_if(styles, [&uniqueID](const DataStore::NoteStyle& style) { return style.uniqueID() == uniqueID; });
    // A step and a notification even when no style had the id.
    setNoteStylesWithUndo(std::move(styles));
}

// The comparison is exact, case included. An empty shortcut means a style has none, so it is never
// in use.
bool TDRCoordinator::shortcutInUse(const QString& shortcut) const
{
    if (shortcut.isEmpty())
        return false;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return false;
    return std::ranges::any_of(store->noteStyles(), [&shortcut](const DataStore::NoteStyle& style) {
        return style.keyboardShortcut() == shortcut;
    });
}

// Leaves out the styles that hold the shortcut and keeps the order of the rest: shortcuts "1",
// "2", "1" asked about "1" leave only the second style. An empty shortcut leaves out the styles
// without one.
std::vector<DataStore::NoteStyle>
TDRCoordinator::stylesNotMatchingShortcut(const QString& shortcut, const std::vector<DataStore::NoteStyle>& styles)
{
    std::vector<DataStore::NoteStyle> kept;
    std::ranges::copy_if(styles, std::back_inserter(kept), [&shortcut](const DataStore::NoteStyle& style) {
        return style.keyboardShortcut() != shortcut;
    });
    return kept;
}

// Keeps every style and its place, and only blanks the shortcut: "1", "2", "1" asked about "1"
// become "", "2", "". The result is a new list; the store isn't touched.
std::vector<DataStore::NoteStyle>
TDRCoordinator::removeShortCutFromStyles(const QString& shortcut, const std::vector<DataStore::NoteStyle>& styles)
{
    std::vector<DataStore::NoteStyle> changed = styles;
    for (DataStore::NoteStyle& style : changed) {
        if (style.keyboardShortcut() == shortcut)
            style.setKeyboardShortcut(QString());
    }
    return changed;
}

} // namespace tdr
