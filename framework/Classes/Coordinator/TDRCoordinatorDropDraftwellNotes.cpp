// Draftwell's note objects dropped on the board: picture objects become picture notes in a
// cascade, all others text notes in a column, as dropped files do. One step "Import File(s)",
// selected. More objects, or more text, than one drop may bring is refused whole, with an alert.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorDropLayout.h"
#include "Classes/Coordinator/TDRDraftwellPayloads.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ImportLimits.h"
#include "Platform/AttributedString.h"
#include "Platform/Image.h"
#include "Platform/PictureBudget.h"

namespace tdr {

bool TDRCoordinator::acceptDraftwellNotesDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard,
                                              QPointF position)
{
    if (refusesOverLimit(RefusedInput::droppedNotes, DraftwellNoteObjects::listedCount(pasteboard),
                         maximumDroppedCardCount))
        return false;
    const std::optional<DraftwellNoteObjects> payload = DraftwellNoteObjects::read(pasteboard);
    if (!payload)
        return false;
    using Kind = DraftwellNoteObjects::Object::Kind;
    // Their text together is bounded in characters, before any note is made of it.
    qsizetype text = 0;
    for (const DraftwellNoteObjects::Object& object : payload->objects)
        text += object.kind == Kind::text ? object.text.size() : 0;
    if (refusesOverLimit(RefusedInput::droppedNotesText, text, maximumArrivingNoteCharacters))
        return false;
    const PictureBudget::Scope budget;
    DroppedNotesLayout layout(*this, view, position);
    Notes made;
    for (const DraftwellNoteObjects::Object& object : payload->objects) {
        if (object.kind == Kind::picture) {
            const Image image = Image::fromData(object.data);
            if (image.isNull())
                continue;
            const std::shared_ptr<TDRNote> note = imageNote(image, object.fileName);
            if (!note)
                return false;
            if (!note->image())
                continue;
            layout.placePicture(*note, image.size());
            made.push_back(note);
        } else if (object.kind == Kind::text) {
            const std::shared_ptr<TDRNote> note = layout.newTextNote(AttributedString(object.text));
            if (!note)
                return false;
            made.push_back(note);
        }
    }
    if (made.empty())
        return false;
    keepDroppedNotesOnBoard(made);
    addDroppedNotes(made, "Import File", "Import Files");
    return true;
}

} // namespace tdr
