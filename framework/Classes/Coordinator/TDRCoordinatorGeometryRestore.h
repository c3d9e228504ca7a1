#pragma once
// For the coordinator's edits whose notes are fitted and whose stacks follow measured heights
// (styles, font sizes, alignments, indents, the document font, several texts): what undo and redo
// need to give back the exact board.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/IndexSet.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace tdr {

// The widths and positions of some notes, by index, lowest first.
struct NoteGeometries {
    std::vector<qint64> indexes;
    std::vector<double> widths;
    std::vector<QPointF> positions;

    // The notes of `indexes` there are and those stacked below them: what an edit that fits
    // them again and moves their stacks by measured heights can move. Only the notes there are,
    // so a huge set costs no more than the board.
    static NoteGeometries around(const DataStore& store, const IndexSet& indexes, const IndexSet& alsoIndexes = IndexSet())
    {
        const qint64 count = qint64(store.notes().size());
        if (count == 0)
            return NoteGeometries();
        IndexSet affected = indexes.intersected(IndexSet::fromRange(0, count - 1));
        for (const IndexSet& stack : store.indexArrayOfNotesStackedBelowNotes(affected))
            affected = affected.united(stack);
        return of(store, affected.united(alsoIndexes));
    }
    // Exactly the notes of `indexes` there are.
    static NoteGeometries of(const DataStore& store, const IndexSet& indexes)
    {
        NoteGeometries geometries;
        const qint64 count = qint64(store.notes().size());
        if (count == 0)
            return geometries;
        for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
            if (const std::shared_ptr<TDRNote> note = store.noteAt(index)) {
                geometries.indexes.push_back(index);
                geometries.widths.push_back(note->width());
                geometries.positions.push_back(note->position());
            }
        }
        return geometries;
    }
    bool isEmpty() const { return indexes.empty(); }
    // The two sets of notes in index order (the indexes are distinct).
    static NoteGeometries merged(const NoteGeometries& a, const NoteGeometries& b)
    {
        NoteGeometries all;
        size_t i = 0;
        size_t j = 0;
        const auto take = [&all](const NoteGeometries& from, size_t& k) {
            all.indexes.push_back(from.indexes[k]);
            all.widths.push_back(from.widths[k]);
            all.positions.push_back(from.positions[k]);
            ++k;
        };
        while (i < a.indexes.size() || j < b.indexes.size()) {
            if (j == b.indexes.size() || (i < a.indexes.size() && a.indexes[i] < b.indexes[j]))
                take(a, i);
            else
                take(b, j);
        }
        return all;
    }
    // Those of `after` whose index is not here, added: notes stacked below the edited ones only
    // after an edit, which undoing it moves by measured heights too. The edit moved only the
    // notes stacked below before it (here), so the others' geometry then is their geometry now.
    void join(const NoteGeometries& after)
    {
        NoteGeometries joined;
        const IndexSet here = indexSet();
        for (size_t k = 0; k < after.indexes.size(); ++k) {
            if (here.contains(after.indexes[k]))
                continue;
            joined.indexes.push_back(after.indexes[k]);
            joined.widths.push_back(after.widths[k]);
            joined.positions.push_back(after.positions[k]);
        }
        if (!joined.isEmpty())
            *this = merged(*this, joined);
    }
    IndexSet indexSet() const
    {
        IndexSet set;
        for (qint64 index : indexes)
            set.insert(index);
        return set;
    }
    // Sets them on the notes there are, which are laid out again; registers no step.
    void apply(TDRCoordinator& coordinator) const
    {
        const std::shared_ptr<DataStore> store = coordinator.dataStore();
        if (!store)
            return;
        IndexSet placed;
        for (size_t k = 0; k < indexes.size(); ++k) {
            if (const std::shared_ptr<TDRNote> note = store->noteAt(indexes[k])) {
                note->setWidth(widths[k]);
                note->setPosition(positions[k]);
                placed.insert(indexes[k]);
            }
        }
        coordinator.reloadNotes(placed);
    }
};

// Registered before the edit's own inverse, so undoing runs it after that inverse: the widths and
// positions of the notes and of the notes stacked below them, as they are before the edit. The
// inverse fits the notes again and moves their stacks by measured heights, which need not land
// where they were (an x moved by a fit, a note that joined a stack meanwhile); this puts them back
// exactly, together with the notes stacked below them only once the edit is done
// (`joinStacksBelow`), which the inverse finds and moves as well. It leaves no step of its own:
// redo is the edit again from exactly the board before it (a layout put back in between would let
// the edit find other stacks than the first time).
class GeometryRestore {
public:
    void joinStacksBelow(const DataStore& store, const IndexSet& indexes) const
    {
        if (m_before)
            m_before->join(NoteGeometries::around(store, indexes));
    }
    // Registered after the edit's own inverse, in its group: undoing or redoing first adds the
    // notes stacked below `indexes` on the board it starts from, which is the board the edit left
    // (the exact one once it settled), so the edit need not search the stacks it made itself.
    void joinStacksBelowWhenReversed(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                     const IndexSet& indexes) const
    {
        if (!undo || !m_before)
            return;
        coordinator.registerUndo(undo, [before = m_before, indexes](TDRCoordinator& target) {
            if (const std::shared_ptr<DataStore> store = target.dataStore())
                before->join(NoteGeometries::around(*store, indexes));
        });
    }
    // Registered after the edit's own inverse, in its group, while one of `indexes` is in edit:
    // the stacks found as the edit ran went by the editor's height, and undoing finds them by the
    // note's own. So undoing first adds the notes stacked below `indexes` on the board it starts
    // from, which the inverse moves too; the edit moved none of them but those already kept, so
    // where they stand then is where they stood before it. Not for a redo: that is the edit
    // again, which moves what it moved the first time.
    void joinStacksBelowWhenUndone(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                   const IndexSet& indexes) const
    {
        const TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
        if (!undo || !m_before || undo->isUndoing() || !canvas || !indexes.contains(canvas->editedNoteIndex()))
            return;
        coordinator.registerUndo(undo, [before = m_before, indexes](TDRCoordinator& target) {
            if (const std::shared_ptr<DataStore> store = target.dataStore())
                before->join(NoteGeometries::around(*store, indexes));
        });
    }

private:
    friend GeometryRestore registerGeometryRestore(TDRCoordinator&, const std::shared_ptr<UndoManager>&,
                                                   const DataStore&, const IndexSet&);
    std::shared_ptr<NoteGeometries> m_before;
};

inline GeometryRestore registerGeometryRestore(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                               const DataStore& store, const IndexSet& indexes)
{
    GeometryRestore restore;
    if (!undo)
        return restore;
    auto geometries = std::make_shared<NoteGeometries>(NoteGeometries::around(store, indexes));
    if (geometries->isEmpty())
        return restore;
    restore.m_before = geometries;
    coordinator.registerUndo(undo, [geometries](TDRCoordinator& target) { geometries->apply(target); });
    return restore;
}

// The step of an edit that fits notes again: the restore, the edit's own inverse and the join of
// the stacks below a note in edit, as one group (also for an undo manager without event groups).
inline GeometryRestore registerUndoRestoringGeometry(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                                     const DataStore& store, const IndexSet& indexes,
                                                     std::function<void(TDRCoordinator&)> inverse,
                                                     bool joinsStacksWhenReversed = false)
{
    if (undo)
        undo->beginUndoGrouping();
    const GeometryRestore restore = registerGeometryRestore(coordinator, undo, store, indexes);
    coordinator.registerUndo(undo, std::move(inverse));
    if (joinsStacksWhenReversed)
        restore.joinStacksBelowWhenReversed(coordinator, undo, indexes);
    else
        restore.joinStacksBelowWhenUndone(coordinator, undo, indexes);
    if (undo)
        undo->endUndoGrouping();
    return restore;
}

// For a command made of several edits in one group, whose inverses fit notes again and move
// stacks by measured heights one edit at a time (font traits over a selection, merging): the
// widths and positions of the edited notes and of those stacked below them before the command are
// put back once undoing has run all of it, and those after it once redoing has. Made when the
// group opens (`begin`), finished before it closes (`end`). Notes are addressed by index: undo and
// redo give the list of notes back exactly. A step costs what it changes, not the board.
class ExactGeometryStep {
public:
    static ExactGeometryStep begin(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                   const DataStore& store, const IndexSet& edited)
    {
        ExactGeometryStep step;
        if (!undo)
            return step;
        step.m_before = std::make_shared<NoteGeometries>(NoteGeometries::around(store, edited));
        // Runs last while undoing: puts the geometry back, then leaves the same pair for redo.
        coordinator.registerUndo(undo, [before = step.m_before](TDRCoordinator& target) { setThenArm(target, before); });
        return step;
    }

    // `edited`: the edited notes as they are now; `removed`: the indexes, before the command, of
    // the notes it took away (what a merge removes).
    void end(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo, const DataStore& store,
             const IndexSet& edited, const IndexSet& removed = IndexSet())
    {
        if (!undo || !m_before)
            return;
        // After the command: the edited notes with their stacks now, and every note recorded
        // before that is still there (a stack the command broke apart is put back whole by redo).
        IndexSet kept;
        for (qint64 index : m_before->indexes) {
            if (!removed.contains(index))
                kept.insert(indexAfter(index, removed));
        }
        auto after = std::make_shared<const NoteGeometries>(NoteGeometries::around(store, edited, kept));
        // A note stacked below the edited ones only now (reached by a grown note) was not moved
        // by the command, but undoing moves it with the stack: its geometry now is its geometry
        // before.
        NoteGeometries joined;
        const IndexSet before = m_before->indexSet();
        for (size_t k = 0; k < after->indexes.size(); ++k) {
            const qint64 index = indexBefore(after->indexes[k], removed);
            if (before.contains(index))
                continue;
            joined.indexes.push_back(index);
            joined.widths.push_back(after->widths[k]);
            joined.positions.push_back(after->positions[k]);
        }
        if (!joined.isEmpty())
            *m_before = NoteGeometries::merged(*m_before, joined);
        // Runs first while undoing: leaves for the redo step, first, what runs last there.
        coordinator.registerUndo(undo, [after](TDRCoordinator& target) { armThenSet(target, after); });
    }

private:
    using Shared = std::shared_ptr<const NoteGeometries>;

    // The index a note has once the notes at `removed` are taken out.
    static qint64 indexAfter(qint64 index, const IndexSet& removed)
    {
        qint64 below = 0;
        for (qint64 gone : removed) {
            if (gone >= index)
                break;
            ++below;
        }
        return index - below;
    }
    // The index a note had before notes at `removed` (indexes before) were taken out.
    static qint64 indexBefore(qint64 index, const IndexSet& removed)
    {
        for (qint64 gone : removed) {
            if (gone > index)
                break;
            ++index;
        }
        return index;
    }

    // Registered first in a step: run last, it sets the geometry and registers its twin, which runs
    // first in the opposite step and registers this again, first in the step after.
    static void setThenArm(TDRCoordinator& coordinator, const Shared& geometries)
    {
        geometries->apply(coordinator);
        coordinator.registerUndo(coordinator.undoManager(), [geometries](TDRCoordinator& target) {
            target.registerUndo(target.undoManager(), [geometries](TDRCoordinator& again) { setThenArm(again, geometries); });
        });
    }
    // Registered last in a step: run first, it registers (first in the opposite step) what sets
    // the geometry there, last.
    static void armThenSet(TDRCoordinator& coordinator, const Shared& geometries)
    {
        coordinator.registerUndo(coordinator.undoManager(), [geometries](TDRCoordinator& target) {
            geometries->apply(target);
            target.registerUndo(target.undoManager(), [geometries](TDRCoordinator& again) { armThenSet(again, geometries); });
        });
    }

    std::shared_ptr<NoteGeometries> m_before;
};

} // namespace tdr
