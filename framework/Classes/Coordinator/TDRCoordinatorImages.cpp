// Picture notes: replacing a note's picture with its place and width as one edit, and picking the
// picture notes out of a set.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Image.h"
#include "Platform/UndoManager.h"

namespace tdr {

void TDRCoordinator::setImage(const Image& image, QPointF position, double width, qint64 index, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<TDRNote> note = store->noteAt(index);
    if (!note || !note->image()) {
        logger.error(QString());
        return;
    }
    const std::shared_ptr<UndoManager> undo = undoManager();
    // The inverse holds its own copy: whatever happens to the note's picture later, undo brings
    // back the one it had. No action name.
    registerUndo(undo, [old = Image(*note->image()), oldPosition = note->position(), oldWidth = note->width(),
                        index](TDRCoordinator& coordinator) {
        coordinator.setImage(old, oldPosition, oldWidth, index, true);
    });
    note->setImage(image);
    note->setPosition(position);
    note->setWidth(width);
    if (reload)
        reloadNotes(IndexSet(index));
}

std::optional<IndexSet> TDRCoordinator::indexesOfImages(const std::optional<IndexSet>& inNote) const
{
    if (!inNote)
        return std::nullopt;
    IndexSet images;
    const std::shared_ptr<DataStore> store = dataStore();
    const qint64 count = store ? qint64(store->notes().size()) : 0;
    if (count == 0)
        return images;
    // Only the notes there are: a huge set costs the board.
    for (qint64 index : inNote->intersected(IndexSet::fromRange(0, count - 1))) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (note && note->image())
            images.insert(index);
    }
    return images;
}

} // namespace tdr
