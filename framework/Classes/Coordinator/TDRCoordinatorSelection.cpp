// What is selected, asked for menus, the inspector and commands; and the selection saver. All of
// it only reads the model.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorSelectionSaver.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QTextDocument>

namespace tdr {

namespace {

// Answers questions about the selection by running small tests of a note's kind over the notes at
// a set of indexes. The selection queries read the canvas through canvasSelection, then let
// anyNote or everyNote walk the store. Each rules out an empty set, so nothing selected gives
// false even where "every note passes" would hold. Commands that change notes call
// beginEditingCommand before they read any index. The saver turns selected indexes into unique ids
// before an edit and back into indexes after it.
bool isBackgroundShape(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::shape; }
// The type is asked first, so a shape never counts as an image note, whatever its image() gives.
bool isImageNote(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::item && note.image(); }
bool isTextNote(const TDRNote& note) { return note.itemType() == TDRNote::NoteType::item && !note.image(); }

// Whether a note at the indexes passes the test; indexes without a note are passed over, and
// only indexes that can hold a note are walked, so a huge set costs no more than the board.
template <typename Test>
bool anyNote(const DataStore& store, const IndexSet& indexes, Test test)
{
    const qint64 count = qint64(store.notes().size());
    // Without notes the range below would end at -1.
    if (count == 0)
        return false;
    for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
        // A reference into the store's own list, so the test must not add or remove notes.
        const std::shared_ptr<TDRNote>& note = store.notes()[size_t(index)];
        if (note && test(*note))
            return true;
    }
    return false;
}

// Every note passes when none fails the test. That also holds when the indexes find no note: {7,
// 9} on a board of five notes gives true.
template <typename Test>
bool everyNote(const DataStore& store, const IndexSet& indexes, Test test)
{
    return !anyNote(store, indexes, [&test](const TDRNote& note) { return !test(note); });
}

// No data manager counts as nothing selected, which the queries below answer with false.
IndexSet canvasSelection(const TDRCoordinator& coordinator)
{
    const std::shared_ptr<TDRDataManager> manager = coordinator.dataManager();
    return manager ? manager->thoughtGroupView().selectedNoteIndexes() : IndexSet();
}

} // namespace

// False means the board is locked and the refusal has already been given, so the caller just
// returns. Call it before reading the selection or any note, because ending the edit can change
// them.
bool TDRCoordinator::beginEditingCommand(TDRThoughtGroupViewCoordinatorInterface& canvas)
{
    if (!canvas.isEditable()) {
        Agnostic::refuseToComply();
        return false;
    }
    // Ended here, not left to the focus: a window that is not active keeps the editor open, and
    // a command that reorders, removes or adds notes would leave it on another note's index.
    if (canvas.editedNoteIndex() >= 0)
        canvas.endEditingByTakingFocus();
    return true;
}

bool TDRCoordinator::selectedNotesContainOnlyImages() const
{
    const IndexSet selection = canvasSelection(*this);
    const std::shared_ptr<DataStore> store = dataStore();
    return store && !selection.isEmpty() && everyNote(*store, selection, isImageNote);
}

bool TDRCoordinator::selectedNotesContainOnlyBackgroundShapes() const
{
    const IndexSet selection = canvasSelection(*this);
    const std::shared_ptr<DataStore> store = dataStore();
    return store && !selection.isEmpty() && everyNote(*store, selection, isBackgroundShape);
}

bool TDRCoordinator::selectedNotesContainAnyBackgroundShapes() const
{
    const IndexSet selection = canvasSelection(*this);
    return !selection.isEmpty() && notesContainBackgroundShapes(selection);
}

// Passes the selection on unchecked, since the method it calls turns down an empty set itself.
bool TDRCoordinator::selectedNotesContainOnlyImagesAndBackgroundShapes() const
{
    return notesContainOnlyImagesAndBackgroundShapes(canvasSelection(*this));
}

bool TDRCoordinator::selectedNotesContainAnyImagesOrBackgroundShapes() const
{
    const IndexSet selection = canvasSelection(*this);
    const std::shared_ptr<DataStore> store = dataStore();
    const auto imageOrShape = [](const TDRNote& note) { return isImageNote(note) || isBackgroundShape(note); };
    return store && !selection.isEmpty() && anyNote(*store, selection, imageOrShape);
}

// Looks for a text note instead of testing each kind: a picture and two shapes pass, and one text
// note among them makes it false.
bool TDRCoordinator::notesContainOnlyImagesAndBackgroundShapes(const IndexSet& indexes) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store && !indexes.isEmpty() && !anyNote(*store, indexes, isTextNote);
}

bool TDRCoordinator::notesContainBackgroundShapes(const IndexSet& indexes) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store && !indexes.isEmpty() && anyNote(*store, indexes, isBackgroundShape);
}

// Connections are kept as unique ids. The indexes returned hold only until notes are next added,
// removed or reordered.
IndexSet TDRCoordinator::indexesOfConnectedNotes(const TDRNote& note) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    return store ? store->indexesOfNotes(note.connectedNoteIDs()) : IndexSet();
}

bool TDRCoordinator::canAddConnectedNote() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas || !canvas->isEditable() || canvas->selectedNoteIndexes().isEmpty())
        return false;
    // The editor is required even when no note is being edited; without one the answer is no.
    const TDRNoteEditor* editor = canvas->noteEditor();
    if (!editor || !editor->document())
        return false;
    // A new note still being typed into must have some text to connect from.
    return canvas->editedNoteIndex() < 0 || !editor->document()->isEmpty();
}

// ---- The selection saver ------------------------------------------------------------------------------

std::optional<TDRCoordinator::SelectionSaver>
TDRCoordinator::SelectionSaver::storingSelection(TDRThoughtGroupViewCoordinatorInterface* thoughtGroupView,
                                                 const DataStore& dataStore, std::optional<qint64> firstMoved)
{
    std::optional<SelectionSaver> saver;
    if (thoughtGroupView) {
        saver.emplace(std::nullopt, *thoughtGroupView, dataStore);
        // The highest selected index is enough to tell whether the edit reaches the selection.
        const std::optional<qint64> lastSelected = thoughtGroupView->selectedNoteIndexes().last();
        // With firstMoved at 5, a selection of {1, 3} is not stored, while {1, 5} is stored whole.
        // Without firstMoved it is stored whatever it holds. The saver is returned in either case,
        // and one without ids restores nothing.
        if (!firstMoved || (lastSelected && *lastSelected >= *firstMoved))
            saver->storeThoughtGroupNoteSelection();
    }
    return saver;
}

// Must run before the edit, while the indexes still name the notes that were selected. A second
// call replaces what the first one kept.
void TDRCoordinator::SelectionSaver::storeThoughtGroupNoteSelection()
{
    const IndexSet selection = m_thoughtGroupView.selectedNoteIndexes();
    if (selection.isEmpty())
        m_selectedNoteIDs = std::nullopt;
    else
        m_selectedNoteIDs = m_dataStore.uniqueIDsOfNotes(selection);
}

void TDRCoordinator::SelectionSaver::restoreThoughtGroupNoteSelection() const
{
    if (!m_selectedNoteIDs)
        return;
    // The ids are looked up in the store as it is after the edit, so a note that moved from index
    // 2 to 6 is selected at 6.
    const IndexSet indexes = m_dataStore.indexesOfNotes(*m_selectedNoteIDs);
    // An empty result is not passed on, as it would replace the current selection with nothing.
    if (!indexes.isEmpty())
        m_thoughtGroupView.selectNoteIndexes(indexes, false);
}

} // namespace tdr
