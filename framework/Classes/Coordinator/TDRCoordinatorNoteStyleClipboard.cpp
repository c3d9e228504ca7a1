// Copy Note Style and Paste Note Style: one note's look carried to the selected notes, on this
// board or another, through the general pasteboard.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRNoteStyleClipboard.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/Pasteboard.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

// Takes the look of the first selected note only, however many are selected. The pasteboard is
// touched last, so every early return leaves its content as it was.
void TDRCoordinator::copyNoteStyle(const void*)
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    if (canvas->selectedNoteIndexes().isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRNote> note = noteAt(canvas->firstSelectedNoteIndex());
    if (!note) {
        logger.error(QStringLiteral("Could not find note to copy style from"));
        return;
    }
    Pasteboard pasteboard = Pasteboard::general();
    writeNoteStyle(pasteboard, note->styleAttributes(false));
}

// A board that can't be edited is passed over silently, while an empty selection is refused and a
// bad pasteboard is logged.
void TDRCoordinator::pasteNoteStyle(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store || !canvas->isEditable())
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    const Pasteboard pasteboard = Pasteboard::general();
    // Asked before decoding, so the log tells a pasteboard without a style from one whose style
    // can't be read.
    if (!pasteboard.availableType({PasteboardType::TDRNoteStyle()})) {
        logger.error(QStringLiteral("Pasteboard has no pasteable note styles"));
        return;
    }
    const std::optional<NoteStyle> style = noteStyle(pasteboard);
    if (!style) {
        logger.error(QStringLiteral("Could not get attributes from note during paste"));
        return;
    }
    // With four notes, a selection of {2, 3, 6} becomes {2, 3}. If nothing is left, the return
    // below comes before setStyleAttributes can register an undo step. One style is enough for any
    // number of notes, as setStyleAttributes gives its first style to all when the counts differ.
    const qint64 count = qint64(store->notes().size());
    const IndexSet notes = count > 0 ? selection.intersected(IndexSet::fromRange(0, count - 1)) : IndexSet();
    if (notes.isEmpty())
        return;
    // One undoable step that refits widths and tells the inspector, not a silent write.
    setStyleAttributes({*style}, std::nullopt, notes);
    // The body of setStyleAttributes sets no action name, so the caller gives the step its own.
    if (const std::shared_ptr<UndoManager> undo = undoManager())
        undo->setActionName(TDRLocalize::mainTableString("Paste Note Style"));
}

} // namespace tdr
