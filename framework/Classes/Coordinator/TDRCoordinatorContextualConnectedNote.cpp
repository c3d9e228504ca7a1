// The contextual menu's notes: a note where the menu was opened, alone or joined to the one
// selected note, its arrows chosen by the menu item's tag.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/Responder.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <vector>

namespace tdr {

using Style = TDRThoughtGroupViewConstants::NoteConnectionStyle;

// Builds the note but leaves it out of the store: both callers hand it to addNote themselves. The
// result is null without a canvas, without a remembered menu location or when textNote makes
// nothing, so callers must test it.
std::shared_ptr<TDRNote> TDRCoordinator::newNoteAtContextualMenuLocation() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return nullptr;
    if (!m_contextualMenuLocation) {
        logger.error(QStringLiteral("Contextual menu location has been lost"));
        return nullptr;
    }
    // The note's text, not its frame, begins at the clicked point.
    const QSizeF padding = canvas->textNotePadding();
    // With a padding of 5 by 3, a click at (100, 50) puts the note at (95, 47), and its text
    // starts at (100, 50).
    const QPointF position = *m_contextualMenuLocation - QPointF(padding.width(), padding.height());
    const std::shared_ptr<TDRNote> note = textNote(position, canvas->defaultNoteWidth());
    if (!note)
        return nullptr;
    // With the preference on, the first selected note lends its settings, however many are
    // selected. With no selection the note stays as textNote made it.
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (!selection.isEmpty() && boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::useSelectedNoteStyleForNewNotes))
        if (const std::shared_ptr<TDRNote> selected = noteAt(canvas->firstSelectedNoteIndex()))
            note->applySettings(selected.get());
    return note;
}

void TDRCoordinator::addNewNoteFromContextualMenu(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = editableCanvas(*this);
    if (!canvas)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    bringCanvasForward(*canvas);

    const std::shared_ptr<TDRNote> note = newNoteAtContextualMenuLocation();
    if (!note) {
        logger.error(QStringLiteral("Could not create new note"));
        return;
    }
    // The index comes from the store, so the note has to be added before it can be looked up and
    // opened for editing.
    addNote(note, true);
    if (const std::optional<qint64> index = store->index(*note))
        canvas->editNote(*index, nullptr, true, false);
}

void TDRCoordinator::addNewConnectedNoteFromContextualMenu(const CommandSender* sender)
{
    if (!editableCanvas(*this))
        return;
    // Only a menu item or a control carries a tag of its own.
    const bool tagged = sender && (sender->kind == CommandSender::Kind::menuItem || sender->kind == CommandSender::Kind::control);
    // Any other sender, or none, gives -1, which falls outside the range tested next and ends as
    // Style::none.
    const qint64 tag = tagged ? sender->tag : -1;
    // Tags 0 to 3 stand for the style values 1 to 4, so tag 2 becomes Style(3). Style::none still
    // joins the two notes, only without arrows.
    addNewConnectedNoteWith(tag >= 0 && tag <= 3 ? Style(tag + 1) : Style::none);
}

// Needs exactly one selected note and otherwise returns with nothing added. The editableCanvas
// test is made by the menu command above, not here.
void TDRCoordinator::addNewConnectedNoteWith(Style style)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store)
        return;
    bringCanvasForward(*canvas);

    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.count() != 1)
        return;
    const std::shared_ptr<TDRNote> selected = store->noteAt(*selection.first());
    const std::shared_ptr<TDRNote> note = newNoteAtContextualMenuLocation();
    if (!note || !selected)
        return;

    // The new note's side of the link is written straight into the note, which is not in the store
    // yet. The ids are inserted into the sets it already holds, so nothing there is lost.
    const IndexSet ids = store->uniqueIDsOfNotes(selection);
    IndexSet connected = note->connectedNoteIDs();
    connected.insert(ids);
    note->setConnectedNoteIDs(connected);
    if (style == Style::arrowFromNewNote || style == Style::arrowsBothWays) {
        IndexSet pointed = note->pointsToNoteIDs();
        pointed.insert(ids);
        note->setPointsToNoteIDs(pointed);
    }

    // Linking the selected note and adding the new one are two edits; the group lets a single undo
    // take back both.
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The selected note is already on the board, so its side goes through setConnections. The sets
    // start from its present links: one connected to {4} gets {4, 9} when the new note's id is 9.
    IndexSet selectedConnections = selected->connectedNoteIDs();
    selectedConnections.insert(note->uniqueID());
    IndexSet selectedArrows = selected->pointsToNoteIDs();
    if (style == Style::arrowToNewNote || style == Style::arrowsBothWays)
        selectedArrows.insert(note->uniqueID());
    // The selection holds indexes read before the new note goes in, so they are used before
    // addNote.
    setConnections({selectedConnections}, {selectedArrows}, selection, false);
    addNote(note, true);
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::string(QStringLiteral("Add New Connected Note")));
    }
    if (const std::optional<qint64> index = store->index(*note))
        canvas->editNote(*index, nullptr, true, false);
}

} // namespace tdr
