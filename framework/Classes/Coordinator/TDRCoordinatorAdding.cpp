// Notes, pictures and background shapes entering the board, and notes put back at chosen indexes
// (the inverse of removing them). The store is written once per edit: new notes go in through
// insertNotes, which costs the notes added; a reorder writes the whole list.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorSelectionSaver.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace tdr {

namespace {

// Takes the very note object out of the list, if it is there.
void takeOut(DataStore::Notes& notes, const std::shared_ptr<TDRNote>& note)
{
    const auto found = std::find(notes.begin(), notes.end(), note);
    if (found != notes.end())
        notes.erase(found);
}

// Whether the notes can go in as they are: none is null and none comes twice. Otherwise putting
// them in one after the other also takes out what was put in before.
bool distinctNotes(const DataStore::Notes& notes)
{
    std::unordered_set<const TDRNote*> seen;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        if (!note || !seen.insert(note.get()).second)
            return false;
    }
    return true;
}

} // namespace

void TDRCoordinator::addNote(const std::shared_ptr<TDRNote>& note, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || !note)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 index = qint64(store->notes().size());
    registerUndo(undo, [index](TDRCoordinator& coordinator) { coordinator.removeNotes(IndexSet(index), true); });
    setActionName(undo, ActionNameTest::full, TDRLocalize::string(QStringLiteral("Add Note")));
    store->insertNotes({note}, IndexSet(index));
    noteListDidChange(NoteListChange::inserted, IndexSet(index), reload);
}

void TDRCoordinator::addNotes(const Notes& added, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || added.empty())
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 first = qint64(store->notes().size());
    const IndexSet newIndexes = IndexSet::fromRange(first, first + qint64(added.size()) - 1);
    registerUndo(undo, [newIndexes](TDRCoordinator& coordinator) { coordinator.removeNotes(newIndexes, true); });
    setActionName(undo, ActionNameTest::full,
                  TDRLocalize::string(added.size() == 1 ? QStringLiteral("Add Note") : QStringLiteral("Add Notes")));
    store->insertNotes(added, newIndexes);
    noteListDidChange(NoteListChange::inserted, newIndexes, reload);
    if (const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate())
        delegate->coordinatorDidUpdateNotesCount(*this);
}

void TDRCoordinator::addBackgroundShape(const std::shared_ptr<TDRNote>& shape,
                                        const std::optional<IndexSet>& behindItemsAt, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || !shape)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 top = qint64(store->notes().size());
    qint64 index = behindItemsAt && !behindItemsAt->isEmpty() ? *behindItemsAt->first() : top;
    // A shape already on the board leaves its place first, and undo puts it back there; an item
    // index past the end puts the shape on top, where its inverse then finds it.
    const std::optional<qint64> oldIndex = store->positionOf(shape);
    index = std::min(index, oldIndex ? top - 1 : top);
    if (oldIndex && *oldIndex == index)
        return; // already there: nothing changes, so no step

    if (oldIndex) {
        registerUndo(undo, [index, from = *oldIndex](TDRCoordinator& coordinator) {
            coordinator.moveNotes(IndexSet(index), IndexSet(from), true);
        });
    } else {
        registerUndo(undo, [index](TDRCoordinator& coordinator) { coordinator.removeNotes(IndexSet(index), true); });
    }
    setActionName(undo, ActionNameTest::full, TDRLocalize::string(QStringLiteral("Add Background Shape")));
    if (oldIndex) {
        DataStore::Notes notes = store->notes().toVector();
        takeOut(notes, shape);
        notes.insert(notes.begin() + index, shape);
        store->setNotes(std::move(notes));
    } else {
        store->insertNotes({shape}, IndexSet(index));
    }
    // A shape that changed places is a reorder: the board is laid out whole.
    if (!oldIndex)
        noteListDidChange(NoteListChange::inserted, IndexSet(index), reload);
    else if (reload)
        reloadBoard();
}

void TDRCoordinator::insertNotes(const Notes& inserted, const IndexSet& indexes, bool fixBackLinks,
                                 const std::optional<IndexSet>& pointFromNoteIDs,
                                 const std::optional<std::vector<Label>>& labels, bool reload)
{
    insertNotesGivingArrowsBack(
        inserted, indexes, fixBackLinks,
        [&pointFromNoteIDs](qint64 from, qint64) { return pointFromNoteIDs && pointFromNoteIDs->contains(from); },
        labels, reload);
}

std::vector<TDRCoordinator::Arrow> TDRCoordinator::arrowsInto(const DataStore& store, const IndexSet& indexes)
{
    // Putting a note back asks only the notes it is connected to for their arrows, so only those
    // are looked at.
    std::vector<Arrow> arrows;
    for (const std::shared_ptr<TDRNote>& note : store.notesAt(indexes)) {
        if (!note)
            continue;
        for (const qint64 otherIndex : store.indexesOfNotes(note->connectedNoteIDs())) {
            const std::shared_ptr<TDRNote> other = store.noteAt(otherIndex);
            if (other && other->pointsToNoteIDs().contains(note->uniqueID()))
                arrows.emplace_back(other->uniqueID(), note->uniqueID());
        }
    }
    return arrows;
}

std::function<bool(qint64, qint64)> TDRCoordinator::isAmong(std::vector<Arrow> arrows)
{
    return [arrows = std::move(arrows)](qint64 from, qint64 to) {
        return std::find(arrows.begin(), arrows.end(), Arrow(from, to)) != arrows.end();
    };
}

void TDRCoordinator::insertNotesGivingArrowsBack(const Notes& inserted, const IndexSet& indexes, bool fixBackLinks,
                                                 const std::function<bool(qint64, qint64)>& arrowBack,
                                                 std::optional<std::vector<Label>> labels, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    if (qint64(inserted.size()) != indexes.count()) {
        logger.error(QStringLiteral("Note count / index mismatch"));
        return;
    }
    // Each index must fit the list as it is when its note goes in.
    {
        qint64 k = 0;
        for (qint64 index : indexes) {
            if (index > qint64(store->notes().size()) + k++) {
                logger.error(QStringLiteral("Note index out of range"));
                return;
            }
        }
    }
    // Notes already on the board are moved, not added: undo takes every inserted note out and
    // puts back copies of those as they were, where they were, with their arrows and the labels
    // of before.
    IndexSet movedFrom;
    for (const std::shared_ptr<TDRNote>& note : inserted) {
        if (const std::optional<qint64> from = store->positionOf(note))
            movedFrom.insert(*from);
    }
    std::optional<qint64> firstMoved = indexes.first();
    if (firstMoved && !movedFrom.isEmpty())
        firstMoved = std::min<qint64>(*firstMoved, *movedFrom.first());
    const std::optional<SelectionSaver> saver = SelectionSaver::storingSelection(thoughtGroupView(), *store, firstMoved);
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (movedFrom.isEmpty()) {
        registerUndo(undo, [indexes](TDRCoordinator& coordinator) { coordinator.removeNotes(indexes, true); });
    } else {
        std::optional<Notes> copies = copiesOfNotes(*store, movedFrom);
        if (!copies) {
            logger.error(QStringLiteral("Could not copy the notes being moved"));
            return;
        }
        Notes moved = std::move(*copies);
        registerUndo(undo, [indexes, moved = std::move(moved), movedFrom,
                            arrows = arrowsInto(*store, movedFrom),
                            labels = store->labels().toVector()](TDRCoordinator& coordinator) mutable {
            coordinator.removeNotes(indexes, true);
            coordinator.insertNotesGivingArrowsBack(moved, movedFrom, true, isAmong(arrows), std::move(labels), true);
        });
    }
    setActionName(undo, ActionNameTest::full,
                  actionName(indexes, QStringLiteral("Insert Note"), QStringLiteral("Insert Notes")));

    if (movedFrom.isEmpty() && distinctNotes(inserted)) {
        store->insertNotes(inserted, indexes);
    } else {
        DataStore::Notes notes = store->notes().toVector();
        size_t k = 0;
        for (qint64 index : indexes) {
            const std::shared_ptr<TDRNote>& note = inserted[k++];
            takeOut(notes, note);
            notes.insert(notes.begin() + std::min(index, qint64(notes.size())), note);
        }
        store->setNotes(std::move(notes));
    }

    if (fixBackLinks) {
        for (const std::shared_ptr<TDRNote>& note : inserted) {
            // A note without an id cannot be linked back to.
            if (!note || note->uniqueID() < 0 || note->connectedNoteIDs().isEmpty())
                continue;
            // Only ids that name a note are walked, however large the set.
            for (qint64 otherIndex : store->indexesOfNotes(note->connectedNoteIDs())) {
                const std::shared_ptr<TDRNote> other = store->noteAt(otherIndex);
                if (!other)
                    continue;
                // The connection first, so the arrow stays within the connections.
                IndexSet connections = other->connectedNoteIDs();
                connections.insert(note->uniqueID());
                other->setConnectedNoteIDs(connections);
                if (arrowBack(other->uniqueID(), note->uniqueID())) {
                    IndexSet arrows = other->pointsToNoteIDs();
                    arrows.insert(note->uniqueID());
                    other->setPointsToNoteIDs(arrows);
                }
            }
        }
        if (labels)
            store->setLabels(std::move(*labels));
    }
    // Notes that were on the board already moved: a reorder, laid out whole.
    if (movedFrom.isEmpty())
        noteListDidChange(NoteListChange::inserted, indexes, reload);
    else if (reload)
        reloadBoard();
    // Undo of a removal and redo of an add come through here, past the window's own forwarding:
    // the window's notes count must hear of the notes given back too.
    if (const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate())
        delegate->coordinatorDidUpdateNotesCount(*this);
    if (saver)
        saver->restoreThoughtGroupNoteSelection();
}

} // namespace tdr
