// Stacking the selection under its first note, aligning it to the first note's edges, and the
// opening and the move the arranging commands share.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNoteVocabulary.h"
#include "Platform/Agnostic.h"
#include "Platform/Responder.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <vector>

namespace tdr {

// Aligning turns the canvas selection into one target position per index, and the move here adds
// whatever the notes enclose before setPositions writes the lot. Entry k of the positions belongs
// to the k-th index of the set, so both must have the same length and order. The tag-taking form
// of aligning only checks and converts its tag; the typed one works out the geometry against the
// frame of the first selected note. Stacking passes the selection and that same first note on to
// stackNotes.
void TDRCoordinator::moveNotesIncludingEnclosedItems(const std::vector<QPointF>& positions, const IndexSet& indexes)
{
    const UpdatedPositions moves = updatedPositionsIncludingEnclosedItems(positions, indexes);
    setPositions(moves.updatedPositions, moves.updatedIndexes, true);
}

void TDRCoordinator::stackSelectedNotes(const void* sender)
{
    (void)sender;
    TDRThoughtGroupViewCoordinatorInterface* canvas = editableCanvas(*this);
    if (!canvas)
        return;
    stackNotes(canvas->selectedNoteIndexes(), canvas->firstSelectedNoteIndex(), {});
}

void TDRCoordinator::alignSelectedNotes(const CommandSender* sender)
{
    const std::optional<qint64> tag = sender ? sender->itemTag() : std::nullopt;
    // The tag is cast straight to the enum below, so a missing one or one outside 0 to 5 has to
    // stop here.
    if (!tag || *tag < 0 || *tag > 5) {
        Agnostic::refuseToComply();
        return;
    }
    alignSelectedNotes(TDRNote::Alignment(*tag));
}

void TDRCoordinator::alignSelectedNotes(TDRNote::Alignment alignment)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    // The first note is the reference, so at least one other is needed for anything to align.
    if (selection.count() < 2) {
        Agnostic::refuseToComply();
        return;
    }

    const qint64 reference = canvas->firstSelectedNoteIndex();
    const QRectF r = canvas->rectOfNoteAtIndex(reference);
    std::vector<QPointF> positions;
    for (qint64 index : selection) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        // Nothing has been written yet, so leaving here moves no note. Skipping the index instead
        // would pair every later position with the wrong note.
        if (!note)
            return;
        QPointF p = note->position();
        // The reference keeps its own position but still gets an entry, which keeps the list in
        // step with the selection.
        if (index != reference) {
            const QRectF f = canvas->rectOfNoteAtIndex(index);
            switch (alignment) {
            case TDRNote::Alignment::left:
                p.setX(r.left());
                break;
            case TDRNote::Alignment::right:
                // The model width, so a note whose frame is wider or narrower still ends flush.
                p.setX(r.right() - note->width());
                break;
            case TDRNote::Alignment::top:
                p.setY(r.top());
                break;
            case TDRNote::Alignment::bottom:
                p.setY(r.bottom() - f.height());
                break;
            case TDRNote::Alignment::centerHorizontally:
                // A reference at x 100 and 200 wide puts a frame 80 wide at 100 + 60 = 160; one
                // 260 wide goes to 70, overhanging equally on both sides.
                p.setX(r.left() + (r.width() - f.width()) / 2);
                break;
            case TDRNote::Alignment::centerVertically:
                p.setY(r.top() + (r.height() - f.height()) / 2);
                break;
            }
        }
        positions.push_back(p);
    }

    // A group of its own, so the name never lands on an earlier step when nothing moves.
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    moveNotesIncludingEnclosedItems(positions, selection);
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::mainTableString("Align Notes"));
    if (undo)
        undo->endUndoGrouping();
}

} // namespace tdr
