// Paste of what other programs put on the clipboard: files (pictures and text documents,
// TDRCoordinatorPasteFiles.cpp), a picture, rich or plain text become new notes, added as one
// step.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRDroppedFileReader.h"
#include "Classes/Coordinator/TDRForeignPasteContent.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ImportLimits.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"

#include <algorithm>

namespace tdr {

// The note must already have its final width, because centering depends on it.
QPointF TDRCoordinator::positionAdjustedForCentering(const TDRNote& note, QPointF originalPosition, bool center) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return originalPosition;
    if (center) {
        // The spot suits a note of default width, so half the difference in width is added and
        // originalPosition is ignored. With a default of 300, a note 200 wide moves right by 50
        // and one 400 wide moves left by 50.
        const QPointF spot = positionForNewNote();
        return QPointF(spot.x() + (canvas->defaultNoteWidth() - note.width()) / 2, spot.y());
    }
    // Shifts the note by its text padding, so that the text rather than the frame starts at the
    // point: (100, 80) with padding (10, 6) gives (90, 74).
    const QSizeF padding = canvas->textNotePadding();
    return originalPosition - QPointF(padding.width(), padding.height());
}

// Notes are first built in a local list and reach the store only once at least one exists, so a
// refused or empty paste leaves no undo step. Returns true only if notes were added.
bool TDRCoordinator::pasteText(const Pasteboard& from, QPointF at, bool center, bool canStack)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    auto* view = canvas ? qobject_cast<TDRThoughtGroupView*>(canvas->asWidget()) : nullptr;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!view || !store)
        return false;

    // Width and stack anchor: a selected note that is no shape.
    double width = view->defaultNoteWidth();
    // Stays -1 when there is nothing to stack under, which skips the stacking below.
    qint64 anchor = -1;
    if (canStack) {
        const qint64 first = view->firstSelectedNoteIndex();
        const std::shared_ptr<TDRNote> note = first >= 0 ? store->noteAt(first) : nullptr;
        if (note && note->itemTypeInt() != TDRNote::backgroundShapeItemType) {
            // Never narrower than the default: with a default of 250, a selected note 180 wide
            // gives 250 and one 400 wide gives 400.
            width = std::max(view->rectOfNoteAtIndex(first).width(), view->defaultNoteWidth());
            anchor = first;
        }
    }

    DataStore::Notes added;
    // Used for a picture or a text; pastedFileNotes positions its notes itself.
    const auto place = [&](const std::shared_ptr<TDRNote>& note, QPointF position) {
        note->setPosition(position);
        added.push_back(note);
    };
    // The position given here is provisional: the final one needs the width of the finished note.
    const auto textNoteWith = [&](const AttributedString& text, QPointF position) {
        std::shared_ptr<TDRNote> note = textNote(position, width);
        if (note)
            note->setStringAndAttributesInfo(text);
        return note;
    };

    std::vector<UnreadFile> unreadFiles;
    const ForeignPasteContent content = foreignPasteContent(from);
    if (content.refusal) {
        alertPasteRefusal(*content.refusal);
        return false;
    }
    switch (content.kind) {
    case ForeignPasteContent::Kind::files:
        // Too many files refuse the whole paste before any of them is read.
        if (content.files.isEmpty()
            || refusesOverLimit(RefusedInput::pastedFiles, content.files.size(), maximumDroppedFileCount))
            return false;
        added = pastedFileNotes(content.files, at, center, width, unreadFiles);
        break;
    case ForeignPasteContent::Kind::picture:
        if (content.picture) {
            if (const std::shared_ptr<TDRNote> note = imageNote(*content.picture, pastedPictureName))
                place(note, positionAdjustedForCentering(*note, at, center));
        }
        break;
    case ForeignPasteContent::Kind::richText:
    case ForeignPasteContent::Kind::plainText:
        if (content.text) {
            if (const std::shared_ptr<TDRNote> note = textNoteWith(*content.text, at))
                place(note, positionAdjustedForCentering(*note, at, center));
        }
        break;
    case ForeignPasteContent::Kind::none:
        break;
    }
    // Also reached when the clipboard held nothing usable; a message appears only if some file was
    // named as unread.
    if (added.empty()) {
        if (!unreadFiles.empty())
            tellUnreadFiles("The files could not be pasted.", unreadFiles);
        return false;
    }

    // Adding and stacking register separately, and the group makes them one undo. Nothing returns
    // between begin and end, so the two stay paired.
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Has to come before the stacking, which looks up the new notes' indexes in the store.
    addNotes(added, true);
    if (anchor >= 0) {
        IndexSet stacked = store->indexes(added);
        stacked.insert(anchor);
        stackNotes(stacked, anchor);
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::mainTableString(added.size() == 1 ? "Paste Note" : "Paste Notes"));
    }
    // The index is asked for only now, after adding and stacking are done.
    if (center) {
        if (const std::optional<qint64> first = store->index(*added.front()))
            view->scrollNoteAtIndexToVisible(*first);
    }
    // A partly successful paste still returns true, and the files left out are named after the
    // notes are in place.
    if (!unreadFiles.empty())
        tellUnreadFiles("Some files could not be pasted.", unreadFiles);
    return true;
}

} // namespace tdr
