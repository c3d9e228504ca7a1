// Centring notes in the background shape that encloses each of them, on both axes or on one.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Agnostic.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <vector>

namespace tdr {

// Starts from the canvas's selection, cuts it to the indexes the store has, and keeps those whose
// note exists and is not a shape. Without a store, a canvas or any note the result is empty, which
// callers cannot tell from a selection made up of shapes alone.
IndexSet TDRCoordinator::selectedNoteIndexesExcludingBackgroundShapes() const
{
    IndexSet notes;
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas)
        return notes;
    // Leaving early for an empty board also keeps the range below from being asked for 0 to -1.
    const qint64 noteCount = qint64(store->notes().size());
    if (noteCount < 1)
        return notes;
    // Indexes past the board name no note; cutting them first keeps a huge set cheap.
    for (qint64 index : canvas->selectedNoteIndexes().intersected(IndexSet::fromRange(0, noteCount - 1))) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (note && note->itemType() != TDRNote::NoteType::shape)
            notes.insert(index);
    }
    return notes;
}

// Centres on both axes and takes exactly one selected note, unlike the one-axis form, which
// handles many. The selected item may itself be a shape, since its type is not looked at.
void TDRCoordinator::centerInBackgroundShape(const void* sender)
{
    (void)sender;
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    // This test also guards the dereference of first() below, which needs a selection that is not
    // empty.
    if (selection.count() != 1) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 index = *selection.first();
    // A negative answer means that no shape encloses the note.
    const qint64 shape = canvas->indexOfBackgroundShapeEnclosingNote(index);
    if (shape < 0) {
        Agnostic::refuseToComply();
        return;
    }
    const QRectF s = canvas->rectOfNoteAtIndex(shape);
    const QRectF n = canvas->rectOfNoteAtIndex(index);
    // Half of the spare room goes on each side: a shape at left 100 and 300 wide with a note 80
    // wide gives 100 + (300 - 80) / 2 = 210. A note larger than its shape gets a negative offset
    // and sticks out equally on both sides.
    const QPointF position(s.left() + (s.width() - n.width()) / 2, s.top() + (s.height() - n.height()) / 2);

    // A group of its own, so the name never lands on an earlier step when nothing moves.
    const std::shared_ptr<UndoManager> undo = undoManager();
    // Without an undo manager the move still happens, only ungrouped. Begin and end must stay
    // paired, so no return may be added between them.
    if (undo)
        undo->beginUndoGrouping();
    moveNotesIncludingEnclosedItems({position}, selection);
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::mainTableString("Center in Background Shape"));
    if (undo)
        undo->endUndoGrouping();
}

void TDRCoordinator::centerHorizontallyInBackgroundShape(const void* sender)
{
    (void)sender;
    centerInBackgroundShape(Orientation::horizontally);
}

void TDRCoordinator::centerVerticallyInBackgroundShape(const void* sender)
{
    (void)sender;
    centerInBackgroundShape(Orientation::vertically);
}

// The shared body of the two one-axis commands. Editing is begun before the selection is read, and
// a refusal there ends the command with nothing moved.
void TDRCoordinator::centerInBackgroundShape(Orientation orientation)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas || !beginEditingCommand(*canvas))
        return;
    // Shapes are left out while any other note is selected, so that a shape selected along with
    // its notes stays put. When only shapes are selected, they are centred themselves, each in the
    // shape that encloses it.
    IndexSet notes = selectedNoteIndexesExcludingBackgroundShapes();
    if (notes.isEmpty())
        notes = canvas->selectedNoteIndexes();
    if (notes.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }

    // The two collections run in parallel: a position is added only together with its index, and
    // the loop visits the indexes in ascending order, so the k-th position belongs to the k-th
    // smallest index.
    std::vector<QPointF> positions;
    IndexSet centred;
    for (qint64 index : notes) {
        const qint64 shape = canvas->indexOfBackgroundShapeEnclosingNote(index);
        // A note that no shape encloses is passed over without a beep, and the rest are still
        // centred.
        if (shape < 0)
            continue;
        const QRectF s = canvas->rectOfNoteAtIndex(shape);
        const QRectF n = canvas->rectOfNoteAtIndex(index);
        // Only one coordinate is computed; the other is the note's present one, so the note does
        // not drift along the other axis.
        positions.push_back(orientation == Orientation::horizontally
                                ? QPointF(s.left() + (s.width() - n.width()) / 2, n.top())
                                : QPointF(n.left(), s.top() + (s.height() - n.height()) / 2));
        centred.insert(index);
    }

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // One call moves all the notes, inside the group opened above, so that one undo step takes
    // them all back.
    moveNotesIncludingEnclosedItems(positions, centred);
    setActionName(undo, ActionNameTest::noTest,
                  TDRLocalize::mainTableString(orientation == Orientation::horizontally
                                                   ? "Center Horizontally in Background Shape"
                                                   : "Center Vertically in Background Shape"));
    if (undo)
        undo->endUndoGrouping();
}

} // namespace tdr
