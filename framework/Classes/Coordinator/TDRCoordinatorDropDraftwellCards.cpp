// Draftwell's freeform cards dropped on the board: a card with a picture becomes a picture note,
// any other card with text a text note, laid out as the cards lay on Draftwell's card board (in
// units of the default note width) around the dragged card, which lands at the point less 10.
// One step "Import Note(s)", selected. More cards, or more text, than one drop may bring is
// refused whole, with an alert.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorDropLayout.h"
#include "Classes/Coordinator/TDRDraftwellPayloads.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ImportLimits.h"
#include "Platform/Image.h"
#include "Platform/PictureBudget.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

// A card's place on the board's scale; kept within the board however far out the card lies.
QPointF scaled(QPointF cardPosition, double width)
{
    return QPointF(clampedBoardCoordinate(cardPosition.x() * width), clampedBoardCoordinate(cardPosition.y() * width));
}

} // namespace

bool TDRCoordinator::acceptDraftwellCardsDrop(TDRThoughtGroupView& view, const Pasteboard& pasteboard,
                                              QPointF position)
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas || refusesOverLimit(RefusedInput::droppedCards, DraftwellCards::listedCount(pasteboard),
                                    maximumDroppedCardCount))
        return false;
    const std::optional<DraftwellCards> payload = DraftwellCards::read(pasteboard);
    if (!payload)
        return false;
    // Their text together is bounded in characters, before any note is made of it.
    qsizetype text = 0;
    for (const DraftwellCards::Card& card : payload->cards)
        text += card.text.size();
    if (refusesOverLimit(RefusedInput::droppedNotesText, text, maximumArrivingNoteCharacters))
        return false;
    const double width = view.defaultNoteWidth();
    const QPointF dragged = scaled(payload->cards[size_t(payload->draggedIndex)].position, width);
    const QPointF base = position - QPointF(10, 10);

    const PictureBudget::Scope budget;
    Notes made;
    for (const DraftwellCards::Card& card : payload->cards) {
        std::shared_ptr<TDRNote> note;
        if (card.imageData) {
            const Image image = Image::fromData(*card.imageData);
            if (!image.isNull())
                note = imageNote(image, card.imageName);
            if (note && !note->image())
                note = nullptr;
        }
        // A picture that does not load falls back to the card's text.
        if (!note && !card.text.isEmpty()) {
            note = textNote(card.text);
            note->setUniqueID(UniqueIDManager::nextUniqueID(*canvas));
        }
        if (!note)
            continue;
        note->setWidth(width);
        note->setPosition(base + scaled(card.position, width) - dragged);
        made.push_back(note);
    }
    if (made.empty())
        return false;
    keepDroppedNotesOnBoard(made);
    addDroppedNotes(made, "Import Note", "Import Notes");
    return true;
}

} // namespace tdr
