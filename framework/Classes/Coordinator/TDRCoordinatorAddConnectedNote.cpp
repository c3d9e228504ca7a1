// The add-connected-note commands: a new text note beside the selection, joined to every selected
// note, as one undoable step, opened for editing.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Platform/Responder.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <vector>

namespace tdr {

namespace {

using Direction = TDRThoughtGroupViewConstants::TextDirection;

// Between the reference note and the new note.
constexpr double connectedNoteGap = 35.0;
// How far inside the board's top or left edge a new note lands when the board shifts for it.
constexpr double boardEdgeMargin = 20.0;

// The outermost selected frame on the side; on a tie the lower index keeps its place.
qint64 referenceNoteIndex(const TDRThoughtGroupViewCoordinatorInterface& canvas, const IndexSet& selection,
                          qint64 first, Direction side)
{
    // Seeding all four extremes from a real frame avoids sentinel values: the first index wins a
    // side unless another frame lies strictly further out. One pass tracks every side and the
    // switch picks one at the end.
    const QRectF firstFrame = canvas.rectOfNoteAtIndex(first);
    qint64 leftmost = first, rightmost = first, topmost = first, bottommost = first;
    double minX = firstFrame.left(), maxX = firstFrame.right(), minY = firstFrame.top(), maxY = firstFrame.bottom();
    for (qint64 index : selection) {
        const QRectF frame = canvas.rectOfNoteAtIndex(index);
        if (frame.left() < minX) {
            minX = frame.left();
            leftmost = index;
        }
        if (frame.right() > maxX) {
            maxX = frame.right();
            rightmost = index;
        }
        if (frame.top() < minY) {
            minY = frame.top();
            topmost = index;
        }
        if (frame.bottom() > maxY) {
            maxY = frame.bottom();
            bottommost = index;
        }
    }
    switch (side) {
    case Direction::left:
        return leftmost;
    case Direction::right:
        return rightmost;
    case Direction::top:
        return topmost;
    case Direction::bottom:
        return bottommost;
    case Direction::none:
        break;
    }
    return first;
}

// Left and top step back by the new note's own size, while right and bottom step past the
// reference's size. With a reference at (100, 200) sized 150 by 40 and a new note 120 wide, right
// gives (285, 200), bottom gives (100, 275) and left gives (-55, 200), which is off the board and
// left for the caller to handle.
QPointF proposedPosition(const QRectF& reference, Direction side, double width, double height)
{
    switch (side) {
    case Direction::left:
        return {reference.left() - (width + connectedNoteGap), reference.top()};
    case Direction::right:
        return {reference.left() + (reference.width() + connectedNoteGap), reference.top()};
    case Direction::top:
        return {reference.left(), reference.top() - (height + connectedNoteGap)};
    case Direction::bottom:
    case Direction::none:
        break;
    }
    return {reference.left(), reference.top() + (reference.height() + connectedNoteGap)};
}

} // namespace

void TDRCoordinator::addConnectedNote(const CommandSender* sender)
{
    struct Choice {
        Direction to;
        bool pointed;
    };
    // The sender's tag indexes this table, so its order is part of the contract with whatever sets
    // the tags: 0 to 3 are plain links, 4 to 7 add arrows. Tag 5, for example, means right with
    // arrows.
    static constexpr Choice choices[] = {
        {Direction::left, false}, {Direction::right, false}, {Direction::top, false}, {Direction::bottom, false},
        {Direction::left, true},  {Direction::right, true},  {Direction::top, true},  {Direction::bottom, true},
    };
    // A null sender and a sender without a tag both end up as an empty optional, and are rejected
    // along with out-of-range tags.
    const std::optional<qint64> tag = sender ? sender->itemTag() : std::nullopt;
    if (!tag || *tag < 0 || *tag >= qint64(std::size(choices))) {
        logger.error(QStringLiteral("Tag out of bounds"));
        return;
    }
    const Choice& choice = choices[*tag];
    addConnectedNote(choice.to, choice.pointed);
}

void TDRCoordinator::addConnectedNote(Direction to, bool shouldBePointedTo)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    const std::shared_ptr<DataStore> store = dataStore();
    // beginEditingCommand stands last so that it runs only once the canvas, store and direction
    // have passed.
    if (!canvas || !store || to == Direction::none || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    const std::optional<qint64> first = selection.first();
    if (!first) {
        Agnostic::refuseToComply();
        return;
    }
    if (!store->noteAt(*first))
        return;

    const qint64 referenceIndex = referenceNoteIndex(*canvas, selection, *first, to);
    QRectF reference = canvas->rectOfNoteAtIndex(referenceIndex);
    const std::shared_ptr<TDRNote> referenceNote = store->noteAt(referenceIndex);
    // Style is copied only from a single selected note, since several would give no one source to
    // copy from.
    const bool copiesStyle = referenceNote && selection.count() == 1 && !notesContainBackgroundShapes(selection)
        && boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::useSelectedNoteStyleForNewNotes);

    const double width = canvas->defaultNoteWidth();
    double height = canvas->defaultNewNoteHeight();
    if (copiesStyle)
        height = canvas->defaultNewNoteHeight(referenceNote->fontSize()).value_or(height);
    const ConnectedNotePosition adjusted =
        adjustedPositionForNewConnectedNote(proposedPosition(reference, to, width, height), to);
    QPointF position = adjusted.newPosition;

    const std::shared_ptr<UndoManager> undo = undoManager();
    // Every early return sits above this point or below the matching end call. A return added in
    // between would leave the group open.
    if (undo)
        undo->beginUndoGrouping();

    if (position.x() < 0 || position.y() < 0) {
        // A proposed x of -55 gives a shift of 75, which puts the new note at x = 20 and moves the
        // whole board right by 75. An axis that is not negative gets no shift.
        const QPointF shift(position.x() < 0 ? boardEdgeMargin - position.x() : 0.0,
                            position.y() < 0 ? boardEdgeMargin - position.y() : 0.0);
        std::vector<QPointF> positions;
        positions.reserve(store->notes().size());
        // A null note still gets an entry, because each position is matched to a note by its place
        // in the vector.
        for (const std::shared_ptr<TDRNote>& note : store->notes())
            positions.push_back((note ? note->position() : QPointF()) + shift);
        if (!positions.empty())
            setPositions(positions, IndexSet::fromRange(0, qint64(positions.size()) - 1), false);
        // The frame was read before the board moved, so it needs the same shift to match the
        // reference note's new place.
        reference.translate(shift);
        position += shift;
    }

    bringCanvasForward(*canvas);

    const std::shared_ptr<TDRNote> note = textNote(position, width);
    std::optional<qint64> newIndex;
    if (note) {
        if (copiesStyle) {
            note->applySettings(referenceNote.get());
            // Set after the copied settings so that the default width holds, the same width the
            // position was worked out from.
            note->setWidth(width);
        }
        addNote(note, false);
        newIndex = store->index(*note);
    }
    if (newIndex) {
        const qint64 newID = note->uniqueID();
        // The selection itself stays unchanged because it supplies the new note's links below. Its
        // indexes predate addNote, so this relies on the insertion leaving existing indexes in
        // place.
        IndexSet joined = selection;
        joined.insert(*newIndex);
        std::vector<IndexSet> connections;
        std::vector<IndexSet> arrows;
        // Both vectors run parallel to the joined set. For selected notes 2 and 5 and a new note 9
        // there are three entries: 2 and 5 keep their old links plus the new ID, and 9 gets the
        // IDs of 2 and 5 with no arrows. Arrows therefore run only from the selected notes to the
        // new one.
        for (qint64 index : joined) {
            if (index == *newIndex) {
                connections.push_back(store->uniqueIDsOfNotes(selection));
                arrows.emplace_back();
                continue;
            }
            const std::shared_ptr<TDRNote> selected = store->noteAt(index);
            IndexSet connected = selected ? selected->connectedNoteIDs() : IndexSet();
            IndexSet pointed = selected ? selected->pointsToNoteIDs() : IndexSet();
            connected.insert(newID);
            if (shouldBePointedTo)
                pointed.insert(newID);
            connections.push_back(std::move(connected));
            arrows.push_back(std::move(pointed));
        }
        setConnections(connections, arrows, joined, false);
        reloadBoard();
        // Stacked neighbours are moved only if the new note kept its proposed position, and only
        // for top and bottom.
        if (!adjusted.didChangePosition) {
            if (to == Direction::top)
                moveNotesCurrentlyStackedAboveNote(referenceIndex, *newIndex, true);
            else if (to == Direction::bottom)
                moveNotesCurrentlyStackedBelowNote(referenceIndex, *newIndex, true);
        }
    }

    // Reached even when no note was created, so the group is always closed.
    if (undo) {
        undo->endUndoGrouping();
        if (!undo->isUndoing())
            undo->setActionName(TDRLocalize::mainTableString("Add Note"));
    }
    if (!newIndex)
        return;

    canvas->editNote(*newIndex, nullptr, true, false);
    // Keeps the direction, the shifted reference frame and the note's ID for a later adjustment of
    // the auto-sized note. Bottom is left out: a note below the reference is placed by its top
    // edge, which does not depend on its own height.
    if (canvas->autoSizesNotes() && to != Direction::bottom) {
        m_newConnectedNoteAdjustmentType = to;
        m_referenceRectForLeftConnectedNote = reference;
        m_newConnectedNoteUniqueID = note->uniqueID();
    }
}

} // namespace tdr
