#pragma once
// For the coordinator's edits whose notes are fitted and whose stacks follow measured heights
// (styles, font sizes, alignments, indents, the document font, several texts): what undo and redo
// need to give back the exact board.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/IndexSet.h"

#include <QPointF>

#include <vector>

namespace tdr {

// Registered before the edit's own inverse, so undoing runs it after that inverse: the widths and
// positions of the notes and of the notes stacked below them, as they are before the edit. The
// inverse fits the notes again and moves their stacks by measured heights, which need not land
// where they were (an x moved by a fit, a note that joined a stack meanwhile); this puts them back
// exactly, and while undoing it registers the edited ones for the redo in the same way.
inline void registerGeometryRestore(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                                    const DataStore& store, const IndexSet& indexes)
{
    const qint64 count = qint64(store.notes().size());
    if (!undo || count == 0)
        return;
    // Only the notes there are, so a huge set costs no more than the board.
    IndexSet affected = indexes.intersected(IndexSet::fromRange(0, count - 1));
    for (const IndexSet& stack : store.indexArrayOfNotesStackedBelowNotes(affected))
        affected = affected.united(stack);
    std::vector<double> widths;
    std::vector<QPointF> positions;
    IndexSet kept;
    for (qint64 index : affected) {
        if (const std::shared_ptr<TDRNote> note = store.noteAt(index)) {
            widths.push_back(note->width());
            positions.push_back(note->position());
            kept.insert(index);
        }
    }
    if (kept.isEmpty())
        return;
    coordinator.registerUndo(undo, [widths = std::move(widths), positions = std::move(positions),
                                    kept](TDRCoordinator& target) { target.setWidths(widths, positions, kept, {}, true); });
}

// For a command made of several edits in one group, whose inverses fit notes again and move
// stacks by measured heights one edit at a time (font traits over a selection, merging): the
// widths and positions of every note before the command are put back once undoing has run all of
// it, and those after it once redoing has. Made when the group opens (`begin`), finished before it
// closes (`end`). Notes are addressed by index: undo and redo give the list of notes back exactly.
class ExactGeometryStep {
public:
    struct Geometry {
        std::vector<double> widths;
        std::vector<QPointF> positions;
    };

    static Geometry of(const DataStore& store)
    {
        Geometry geometry;
        for (const std::shared_ptr<TDRNote>& note : store.notes()) {
            geometry.widths.push_back(note ? note->width() : 0.0);
            geometry.positions.push_back(note ? note->position() : QPointF());
        }
        return geometry;
    }

    static void begin(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo, const DataStore& store)
    {
        // Runs last while undoing: puts the geometry back, then leaves the same pair for redo.
        if (undo)
            coordinator.registerUndo(undo, [geometry = of(store)](TDRCoordinator& target) { setThenArm(target, geometry); });
    }
    static void end(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo, const DataStore& store)
    {
        // Runs first while undoing: leaves for the redo step, first, what runs last there.
        if (undo)
            coordinator.registerUndo(undo, [geometry = of(store)](TDRCoordinator& target) { armThenSet(target, geometry); });
    }

private:
    static void apply(TDRCoordinator& coordinator, const Geometry& geometry)
    {
        const std::shared_ptr<DataStore> store = coordinator.dataStore();
        if (!store || store->notes().size() != geometry.widths.size())
            return;
        for (size_t k = 0; k < geometry.widths.size(); ++k) {
            if (const std::shared_ptr<TDRNote>& note = store->notes()[k]) {
                note->setWidth(geometry.widths[k]);
                note->setPosition(geometry.positions[k]);
            }
        }
        coordinator.updateCanvas(TDRCoordinator::CanvasUpdate::reload);
    }
    // Registered first in a step: run last, it sets the geometry and registers its twin, which runs
    // first in the opposite step and registers this again, first in the step after.
    static void setThenArm(TDRCoordinator& coordinator, const Geometry& geometry)
    {
        apply(coordinator, geometry);
        coordinator.registerUndo(coordinator.undoManager(), [geometry](TDRCoordinator& target) {
            target.registerUndo(target.undoManager(), [geometry](TDRCoordinator& again) { setThenArm(again, geometry); });
        });
    }
    // Registered last in a step: run first, it registers (first in the opposite step) what sets
    // the geometry there, last.
    static void armThenSet(TDRCoordinator& coordinator, const Geometry& geometry)
    {
        coordinator.registerUndo(coordinator.undoManager(), [geometry](TDRCoordinator& target) {
            apply(target, geometry);
            target.registerUndo(target.undoManager(), [geometry](TDRCoordinator& again) { armThenSet(again, geometry); });
        });
    }
};

} // namespace tdr
