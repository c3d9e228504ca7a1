// Notes leaving the board (with the arrows and labels that point at them), the user's delete
// that closes stack gaps first, and reordering. Both work on deep copies: what comes back through
// undo, and what a reorder puts in its new place, are copies with the same unique ids.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorSelectionSaver.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <exception>

namespace tdr {

std::optional<DataStore::Notes> TDRCoordinator::copiesOfNotes(const DataStore& store, const IndexSet& indexes)
{
    // An index past the last note has none; checked first, so a huge set is never walked.
    if (indexes.isEmpty() || *indexes.last() >= qint64(store.notes().size()))
        return std::nullopt;
    const DataStore::Notes notes = store.notesAt(indexes);
    for (const auto& note : notes) {
        if (!note)
            return std::nullopt;
    }
    std::optional<DataStore::Notes> copies;
    try {
        copies = DataStore::deepCopy(notes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A copy keeps its position to tenths, as the file does; what undo puts back is the note as
    // it was, or a stack moved by a measured height afterwards lands a tenth off.
    if (copies && copies->size() == notes.size()) {
        for (size_t k = 0; k < notes.size(); ++k)
            (*copies)[k]->setPosition(notes[k]->position());
    }
    return copies;
}

namespace {

// The board's notes without those at the indexes.
DataStore::Notes withoutIndexes(const DataStore::NoteList& notes, const IndexSet& indexes)
{
    DataStore::Notes kept;
    kept.reserve(notes.size());
    for (size_t index = 0; index < notes.size(); ++index) {
        if (!indexes.contains(qint64(index)))
            kept.push_back(notes[index]);
    }
    return kept;
}

} // namespace

void TDRCoordinator::removeNotes(const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || indexes.isEmpty())
        return;
    const std::optional<SelectionSaver> saver = SelectionSaver::storingSelection(thoughtGroupView(), *store, indexes.first());

    const std::optional<Notes> copies = copiesOfNotes(*store, indexes);
    if (!copies) {
        if (saver)
            saver->restoreThoughtGroupNoteSelection();
        return;
    }

    // The arrows other notes draw to the removed ones go; each is remembered so undo gives back
    // exactly those (a note pointing at one removed note may only be connected to another).
    // Connections are left to the store's repair.
    const IndexSet removedIDs = store->uniqueIDsOfNotes(indexes);
    const std::vector<Arrow> arrows = arrowsInto(*store, indexes);
    for (const std::shared_ptr<TDRNote>& removed : *copies) {
        for (qint64 otherIndex : store->indexesOfNotes(removed->connectedNoteIDs())) {
            const std::shared_ptr<TDRNote> other = store->noteAt(otherIndex);
            if (!other || !other->pointsToNoteIDs().contains(removed->uniqueID()))
                continue;
            IndexSet arrows = other->pointsToNoteIDs();
            arrows.remove(removed->uniqueID());
            other->setPointsToNoteIDs(arrows);
        }
    }

    // The step keeps the very labels the store gives up (filled in when it does), and puts them
    // back where they were when it runs, which it does once: the board's other labels stay put.
    const auto labelsTaken = std::make_shared<DataStore::TakenLabels>();
    const std::shared_ptr<UndoManager> undo = undoManager();
    registerUndo(undo, [copies = *copies, indexes, arrows, labelsTaken](TDRCoordinator& coordinator) {
        coordinator.insertNotesGivingArrowsBack(copies, indexes, true, isAmong(arrows), std::nullopt, true);
        if (const std::shared_ptr<DataStore> store = coordinator.dataStore())
            store->putBackLabels(std::move(*labelsTaken));
    });
    setActionName(undo, ActionNameTest::full,
                  actionName(indexes, QStringLiteral("Remove Note"), QStringLiteral("Remove Notes")));

    *labelsTaken = store->takeLabelsNaming(removedIDs);
    store->removeNotes(indexes);

    noteListDidChange(NoteListChange::removed, indexes, reload);
    if (const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate())
        delegate->coordinatorDidUpdateNotesCount(*this);
    if (saver)
        saver->restoreThoughtGroupNoteSelection();
}

void TDRCoordinator::deleteNotesAdjustingStackPositions(const IndexSet& indexesToDelete, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    // Stacks close only around notes that removal will take: an index without a note removes
    // nothing, and then nothing moves either.
    const bool removable = store && !indexesToDelete.isEmpty()
                           && *indexesToDelete.last() < qint64(store->notes().size());
    if (removable) {
        const std::shared_ptr<UndoManager> undo = undoManager();
        // Without an undo manager the delete still happens, only not as an undoable group.
        if (undo)
            undo->beginUndoGrouping();
        // Laid out (at the group's end) with the removal: the board is not laid out whole.
        adjustStackedPositionsForNotesBeingRemoved(indexesToDelete, std::nullopt, true);
        removeNotes(indexesToDelete, reload);
        if (undo) {
            undo->endUndoGrouping();
            setActionName(undo, ActionNameTest::noTest,
                          actionName(indexesToDelete, QStringLiteral("Remove Note"), QStringLiteral("Remove Notes")));
        }
    }
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->selectNoteIndexes(std::nullopt, false);
}

void TDRCoordinator::moveNotes(const IndexSet& indexes, const IndexSet& toIndexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || indexes.isEmpty() || toIndexes.isEmpty())
        return;
    const std::optional<Notes> copies = copiesOfNotes(*store, indexes);
    if (!copies)
        return;
    const DataStore::Notes others = withoutIndexes(store->notes(), indexes);
    const qint64 noteCount = qint64(store->notes().size());
    // One target per note lands each note on its own index, so a move out of scattered places
    // is undone by the move back to them; otherwise the notes go as one run from the smallest.
    IndexSet placedAt;
    if (toIndexes.count() == qint64(copies->size()) && *toIndexes.last() < noteCount) {
        placedAt = toIndexes;
    } else {
        const qint64 target = *toIndexes.first();
        if (target > qint64(others.size()))
            return;
        placedAt = IndexSet::fromRange(target, target + qint64(copies->size()) - 1);
    }

    const std::optional<SelectionSaver> saver = SelectionSaver::storingSelection(thoughtGroupView(), *store);
    // Registered only for a reorder that takes place; the inverse takes the notes from where they
    // went back to where they were.
    registerUndo(undoManager(), [placedAt, indexes](TDRCoordinator& coordinator) {
        coordinator.moveNotes(placedAt, indexes, true);
    });

    DataStore::Notes notes;
    notes.reserve(size_t(noteCount));
    auto moved = copies->begin();
    auto other = others.begin();
    for (qint64 index = 0; index < noteCount; ++index)
        notes.push_back(placedAt.contains(index) ? *moved++ : *other++);
    store->setNotes(std::move(notes));
    if (reload) {
        reloadBoard();
        if (saver)
            saver->restoreThoughtGroupNoteSelection();
    }
}

} // namespace tdr
