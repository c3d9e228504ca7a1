// A drop on the board: the preamble (an edit in place ends, the keys are read), the branches in
// their order by what the drag offers, a style dropped onto a note, the common ending, and the
// endings the branches that make notes share.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ImportLimits.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TDRLocalize.h"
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

    // What validation read is not needed past the drop.
    m_styleDraggedOverNotes.forget();

    // A style onto a note; unusable data goes on to the notes test. An item of more notes than
    // one drop may add is refused, counted before anything is decoded.
    if (pasteboard.hasType(PasteboardType::TDRNoteStyle()) && insideNoteIndex != -1) {
        const DraggedItem item = droppedStyleItem(pasteboard);
        if (item.reading == DraggedItem::Reading::tooManyNotes) {
            refusesOverLimit(RefusedInput::droppedNotes, item.noteCount, maximumPastedNoteCount);
            return false;
        }
        if (const std::optional<NoteStyle>& style = item.style) {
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
        handled = acceptFilesDrop(view, pasteboard, position);
    } else if (pasteboard.availableType({PasteboardType::DraftwellFreeformV3(), PasteboardType::DraftwellFreeformV2()})) {
        handled = acceptDraftwellCardsDrop(view, pasteboard, position);
    } else if (pasteboard.availableType({PasteboardType::DraftwellNotesV3(), PasteboardType::DraftwellNotesV2()})) {
        handled = acceptDraftwellNotesDrop(view, pasteboard, position);
    } else if (pasteboard.hasType(StandardPasteboardType::tiff)) {
        handled = acceptImageDrop(pasteboard, position);
    } else if (pasteboard.hasType(StandardPasteboardType::url)) {
        handled = acceptLinkDrop(pasteboard, position);
    } else if (pasteboard.hasType(StandardPasteboardType::rtfd)) {
        handled = acceptRichTextWithAttachmentsDrop(pasteboard, position);
    } else if (pasteboard.availableType({StandardPasteboardType::rtf, StandardPasteboardType::string})) {
        handled = acceptTextDrop(pasteboard, position);
    }
    if (!handled)
        return false;
    setDraggedNoteIndexes(IndexSet());
    return true;
}

void TDRCoordinator::selectDroppedNotes(const Notes& notes)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView(); canvas && store)
        canvas->selectNoteIndexes(store->indexes(notes), false);
}

void TDRCoordinator::addDroppedNotes(const Notes& notes, const char* singular, const char* plural)
{
    if (notes.empty())
        return;
    addNotes(notes, true);
    setActionName(undoManager(), ActionNameTest::full,
                  TDRLocalize::string(QString::fromLatin1(notes.size() == 1 ? singular : plural)));
    selectDroppedNotes(notes);
}

std::shared_ptr<TDRNote> TDRCoordinator::droppedTextNote(const AttributedString& text, QPointF position)
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return nullptr;
    const QSizeF padding = canvas->textNotePadding();
    const std::shared_ptr<TDRNote> note =
        textNote(position - QPointF(padding.width(), padding.height()), canvas->defaultNoteWidth());
    if (note)
        note->setStringAndAttributesInfo(text);
    return note;
}

} // namespace tdr
