// Giving the selected notes the first selected note's width or height, and flipping the
// document's text direction.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Agnostic.h"
#include "Platform/Image.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <cmath>
#include <vector>

namespace tdr {

// The two sizing commands take the canvas's first selected note as the measure and give its size
// to the others. They gather widths, positions and baseline changes in step with a set of indexes,
// and setWidths applies them together. Pictures get a height by way of their width, while shapes
// are sized directly through setSize. Each command calls beginEditingCommand before it reads the
// selection or a height, since ending an edit can change both text and layout. Flipping the text
// direction shares only that first check.
void TDRCoordinator::makeNotesSameWidth(const void* sender)
{
    (void)sender;
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.count() < 2) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRNote> reference = store->noteAt(canvas->firstSelectedNoteIndex());
    if (!reference)
        return;
    const double width = reference->width();

    std::vector<double> widths;
    std::vector<QPointF> positions;
    std::vector<double> baselineChanges;
    IndexSet resized;
    const qint64 noteCount = qint64(store->notes().size());
    // The reference was found, so the board holds at least one note and the range is never empty.
    // Clipping to it drops selected indexes past the last note.
    for (qint64 index : selection.intersected(IndexSet::fromRange(0, noteCount - 1))) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        widths.push_back(width);
        positions.push_back(note->position());
        // How much taller the note gets at the new width: 40 points now and 60 then gives 20, and
        // a note that gets lower gives a negative number. It has to be measured before setWidths,
        // while the canvas still shows the old height.
        baselineChanges.push_back(canvas->heightForNote(index, width) - canvas->rectOfNoteAtIndex(index).height());
        resized.insert(index);
    }
    // Only the notes found, so the lists always pair with their indexes.
    setWidths(widths, positions, resized, baselineChanges, true);
}

// A single text note in the selection refuses the whole command, so the loop below meets only
// pictures and shapes.
void TDRCoordinator::makeNotesSameHeight(const void* sender)
{
    (void)sender;
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.count() < 2 || !selectedNotesContainOnlyImagesAndBackgroundShapes()) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 referenceIndex = canvas->firstSelectedNoteIndex();
    const std::shared_ptr<TDRNote> reference = store->noteAt(referenceIndex);
    if (!reference)
        return;
    const double height =
        reference->image() ? canvas->rectOfNoteAtIndex(referenceIndex).height() : reference->shapeHeight();

    const std::shared_ptr<UndoManager> undo = undoManager();
    // Opened after the last early return, so no path leaves the group open. It joins the separate
    // setSize calls and the one setWidths call into a single step.
    if (undo)
        undo->beginUndoGrouping();
    std::vector<double> widths;
    std::vector<QPointF> positions;
    std::vector<double> baselineChanges;
    IndexSet images;
    const qint64 noteCount = qint64(store->notes().size());
    for (qint64 index : selection.intersected(IndexSet::fromRange(0, noteCount - 1))) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        if (!note->image()) {
            setSize(QSizeF(note->width(), height), note->position(), index, false);
            continue;
        }
        // The reference picture already has the height; working its width out again from the
        // proportions could still change it.
        if (index == referenceIndex)
            continue;
        // A picture without a width or height has no proportions to keep: it stays as it is.
        const QSizeF picture = note->image()->size();
        // Written as negated comparisons so that a NaN size is passed over too.
        if (!(picture.width() > 0.0) || !(picture.height() > 0.0))
            continue;
        // A picture of 300 by 200 brought to a height of 100 gets a width of 150.
        const double width = height * (picture.width() / picture.height());
        // Extreme proportions can overflow the division or the product to infinity.
        if (!std::isfinite(width))
            continue;
        widths.push_back(width);
        positions.push_back(note->position());
        baselineChanges.push_back(canvas->heightForNote(index, width) - canvas->rectOfNoteAtIndex(index).height());
        images.insert(index);
    }
    setWidths(widths, positions, images, baselineChanges, true);
    // Named while the group is still open, so an empty group leaves no step and renames none.
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::mainTableString("Change Heights"));
    if (undo)
        undo->endUndoGrouping();
}

// Needs no selection, because the direction belongs to the document; a locked board is refused in
// beginEditingCommand.
void TDRCoordinator::toggleRightToLeft(const void* sender)
{
    (void)sender;
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas || !beginEditingCommand(*canvas))
        return;
    setUsesRightToLeftTextDirection(!usesRightToLeftTextDirection());
}

} // namespace tdr
