// The "new note" and "new background shape" commands, which decide where something new goes when
// the user has not pointed at a place, and the place of a new note beside another.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/DoubleUtilities.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// Between a selected note and the new note under it.
constexpr double newNoteGap = 6.0;
// How far a connected note moves past a note sitting in its place.
constexpr double connectedNoteStep = 20.0;

// Whether a new note or shape may go on the board: there is a canvas and a store, and the canvas
// takes edits (else the command is refused). When it may, the canvas is brought forward first.
bool readyForNewItem(TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = editableCanvas(coordinator);
    if (!canvas)
        return false;
    coordinator.bringCanvasForward(*canvas);
    return true;
}

} // namespace

TDRCoordinator::NewNoteGeometryInfo TDRCoordinator::newNoteGeometryInfo() const
{
    NewNoteGeometryInfo info;
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store)
        return info;
    info.width = canvas->defaultNoteWidth();
    const qint64 anchor = canvas->firstSelectedNoteIndex();
    if (anchor < 0) {
        info.position = positionForNewNote();
        return info;
    }
    const IndexSet selection = canvas->selectedNoteIndexes();
    const std::shared_ptr<TDRNote> anchorNote = store->noteAt(anchor);
    if (anchorNote && anchorNote->itemType() != TDRNote::NoteType::shape) {
        // Under the lowest selected note, as wide as it is and never narrower than a new note.
        const std::optional<qint64> lowest = selection.first();
        if (!lowest)
            return info;
        const QRectF frame = canvas->rectOfNoteAtIndex(*lowest);
        info.width = std::max(frame.width(), canvas->defaultNoteWidth());
        const double x = usesRightToLeftTextDirection() ? frame.right() - info.width : frame.left();
        info.position = QPointF(x, frame.bottom() + newNoteGap);
        info.addedBeneathExistingNote = true;
        return info;
    }
    info.position = selection.count() == 1 ? positionForNewNoteInBackgroundShape(anchor) : positionForNewNote();
    return info;
}

void TDRCoordinator::addNewNote(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!readyForNewItem(*this))
        return;

    const NewNoteGeometryInfo info = newNoteGeometryInfo();
    if (!info.position)
        return;
    const std::shared_ptr<TDRNote> note = textNote(*info.position, info.width);
    if (!note)
        return;
    if (info.addedBeneathExistingNote
        && boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::useSelectedNoteStyleForNewNotes))
        note->applySettings(store->noteAt(canvas->firstSelectedNoteIndex()).get());

    // Adding and the stack carry fall into the event's undo group: one step.
    addNote(note, true);
    const std::optional<qint64> index = store->index(*note);
    if (!index)
        return;
    if (info.addedBeneathExistingNote)
        moveNotesCurrentlyStackedBelowNote(canvas->firstSelectedNoteIndex(), *index, true);
    canvas->scrollNoteAtIndexToVisible(*index);
    canvas->editNote(*index, nullptr, true, false);
}

void TDRCoordinator::addNewBackgroundShape(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!readyForNewItem(*this))
        return;

    const IndexSet selection = canvas->selectedNoteIndexes();
    QPointF position;
    QSizeF size;
    if (selection.isEmpty()) {
        position = positionForNewBackgroundShape();
        size = canvas->defaultBackgroundShapeSize();
    } else {
        const QRectF enclosing = canvas->backgroundShapeRectEnclosingNotes(selection);
        position = enclosing.topLeft();
        size = enclosing.size();
    }
    const std::shared_ptr<TDRNote> shape = backgroundNote(position, size);
    if (!shape)
        return;
    addBackgroundShape(shape, selection, true);
    const std::optional<qint64> index = store->index(*shape);
    if (!index)
        return;
    canvas->scrollNoteAtIndexToVisible(*index);
    canvas->selectNoteIndexes(IndexSet(*index), false);
}

TDRCoordinator::ConnectedNotePosition TDRCoordinator::adjustedPositionForNewConnectedNote(
    QPointF position, TDRThoughtGroupViewConstants::TextDirection direction) const
{
    using Direction = TDRThoughtGroupViewConstants::TextDirection;
    // Whole points, halves away from zero.
    const double x = std::round(position.x());
    const double y = std::round(position.y());
    const ConnectedNotePosition unchanged{QPointF(x, y), false};
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!canvas || !store || direction == Direction::none)
        return unchanged;
    const QRectF candidate(x, y, canvas->defaultNoteWidth(), canvas->defaultNewNoteHeight());
    const qint64 count = qint64(store->notes().size());

    // Whether the note's frame sits where the candidate would be after `offset` (edges within the
    // default coordinate tolerance meet).
    const auto blocks = [&](const QRectF& frame, double offset) {
        switch (direction) {
        case Direction::left:
            return isEqual(frame.right(), candidate.right() - offset) && frame.top() == y;
        case Direction::right:
            return isEqual(frame.left(), x + offset) && frame.top() == y;
        case Direction::top:
            return frame.left() == x && isEqual(frame.bottom(), candidate.bottom() - offset);
        case Direction::bottom:
            return frame.left() == x && isEqual(frame.top(), y + offset);
        case Direction::none:
            break;
        }
        return false;
    };

    double offset = 0.0;
    bool blocked = false;
    // Each note blocks at most once (the candidate moves 20 points past it), so the scan starts
    // again at most once per note.
    for (qint64 index = 0; index < count;) {
        if (blocks(canvas->rectOfNoteAtIndex(index), offset)) {
            offset += connectedNoteStep;
            blocked = true;
            index = 0;
        } else {
            ++index;
        }
    }
    if (!blocked)
        return unchanged;
    switch (direction) {
    case Direction::left:
        return {QPointF(x - offset, y), true};
    case Direction::right:
        return {QPointF(x + offset, y), true};
    case Direction::top:
        return {QPointF(x, y - offset), true};
    case Direction::bottom:
        return {QPointF(x, y + offset), true};
    case Direction::none:
        break;
    }
    return unchanged;
}

} // namespace tdr
