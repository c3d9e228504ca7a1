// A drop on the board: the preamble (an edit in place ends, the keys are read), the branches in
// their order by what the drag offers, a style dropped onto a note, and the common ending.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

bool TDRCoordinator::acceptDrop(TDRThoughtGroupView& view, const TDRDropInfo& info, QPointF position,
                                QSizeF dragImageOffset, qint64 insideNoteIndex, qint64 indexOfNoteForNewPosition)
{
    if (!info.mimeData)
        return false;
    const Pasteboard pasteboard = Pasteboard::reading(*info.mimeData);
    QPointF working = position;
    if (view.editedNoteIndex() != -1)
        agnosticMakeFirstResponder(view.asWidget());
    const DropKeys keys{
        .option = info.modifiers.testFlag(Qt::AltModifier),
        .command = info.modifiers.testFlag(Qt::ControlModifier),
        .shift = info.modifiers.testFlag(Qt::ShiftModifier),
    };

    // A style onto a note; unusable data goes on to the notes test.
    if (pasteboard.hasType(PasteboardType::TDRNoteStyle()) && insideNoteIndex != -1) {
        if (const std::optional<NoteStyle> style = droppedStyle(pasteboard)) {
            // Validation refused a style that does not fit; a drop that gets here anyway changes nothing.
            if (!canApply(*style, IndexSet(insideNoteIndex)))
                return false;
            setStyleAttributes({*style}, std::nullopt, IndexSet(insideNoteIndex));
            return true;
        }
    }

    bool handled = true;
    if (pasteboard.hasType(PasteboardType::TDRNotes())) {
        const bool fromCanvas = qobject_cast<const TDRThoughtGroupView*>(info.source) != nullptr;
        if (fromCanvas)
            working -= QPointF(dragImageOffset.width(), dragImageOffset.height());
        if (isOwnCanvasSource(info.source))
            handled = acceptNotesDroppedWithinBoard(working, insideNoteIndex, indexOfNoteForNewPosition, keys);
        else
            handled = acceptNotesDroppedFromElsewhere(pasteboard, working, info.modifiers, fromCanvas);
    } else if (pasteboard.hasType(StandardPasteboardType::fileURL)) {
        handled = acceptFilesDrop(pasteboard, position);
    } else if (pasteboard.availableType({PasteboardType::DraftwellFreeformV3(), PasteboardType::DraftwellFreeformV2(),
                                         PasteboardType::DraftwellNotesV3(), PasteboardType::DraftwellNotesV2()})) {
        handled = acceptDraftwellDrop(pasteboard, position);
    } else if (pasteboard.hasType(StandardPasteboardType::tiff)) {
        handled = acceptImageDrop(pasteboard, position);
    } else if (pasteboard.hasType(StandardPasteboardType::url)) {
        handled = acceptLinkDrop(pasteboard, position);
    } else if (pasteboard.availableType({StandardPasteboardType::rtfd, StandardPasteboardType::rtf,
                                         StandardPasteboardType::string})) {
        handled = acceptTextDrop(pasteboard, position);
    }
    if (!handled)
        return false;
    setDraggedNoteIndexes(IndexSet());
    return true;
}

// Not read here yet: these kinds of drop are refused and change nothing.
bool TDRCoordinator::acceptFilesDrop(const Pasteboard&, QPointF)
{
    return false;
}

bool TDRCoordinator::acceptDraftwellDrop(const Pasteboard&, QPointF)
{
    return false;
}

bool TDRCoordinator::acceptTextDrop(const Pasteboard&, QPointF)
{
    return false;
}

} // namespace tdr
