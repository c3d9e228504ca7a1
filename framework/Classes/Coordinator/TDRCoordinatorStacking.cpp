// Stacking notes into a column under a note, and carrying the stack that hangs under or sits on
// a note along to another note.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Platform/Agnostic.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <map>
#include <utility>
#include <vector>

namespace tdr {

namespace {

// The gap between one note of a column and the next.
constexpr double stackingGap = 6.0;

// Whether the order names exactly the notes (an index listed twice counts once).
bool orderHoldsExactly(const std::vector<qint64>& order, const IndexSet& notes)
{
    IndexSet listed;
    for (qint64 index : order)
        listed.insert(index);
    return listed == notes;
}

} // namespace

void TDRCoordinator::stackNotes(const IndexSet& notes, qint64 belowNoteAt, const std::vector<qint64>& ordered)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas || !canvas->isEditable())
        return;
    // Ending the edit first writes its text back, so the frames below are the edited note's.
    if (canvas->editedNoteIndex() >= 0)
        agnosticMakeFirstResponder(canvas->asWidget());

    const qint64 target = belowNoteAt == -1 ? canvas->topMostNoteIndex(notes) : belowNoteAt;
    if (notes.count() < 2 || notesContainBackgroundShapes(notes)) {
        Agnostic::refuseToComply();
        return;
    }

    std::vector<qint64> order;
    if (!ordered.empty() && orderHoldsExactly(ordered, notes)) {
        IndexSet placed;
        for (qint64 index : ordered) {
            // Once each, and never the target under itself.
            if (index != target && !placed.contains(index)) {
                placed.insert(index);
                order.push_back(index);
            }
        }
    } else {
        order = canvas->noteIndexes(notes, target);
    }
    // The target's old stack continues under the new notes, read before anything moves.
    const IndexSet oldStack = store->indexesOfNotesStackedBelowNote(target).subtracting(notes);
    for (qint64 index : canvas->indexArray(oldStack, TDRThoughtGroupViewConstants::TextDirection::bottom))
        order.push_back(index);

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The target's frame from the last layout, read before the gap closing moves anything.
    const QRectF targetFrame = canvas->rectOfNoteAtIndex(target);
    // The notes that close the gaps are laid out by themselves (inside the group, when their
    // frames are next read); the column only takes widths and heights from the frames, which a
    // move leaves as they are.
    adjustStackedPositionsForNotesBeingRemoved(notes, std::nullopt, true);
    // The column's texts measured as one batch rather than one by one as each note is laid out.
    IndexSet column;
    for (qint64 index : order)
        column.insert(index);
    canvas->measureNotes(column);
    const bool rightToLeft = usesRightToLeftTextDirection();
    double x = targetFrame.left();
    double y = targetFrame.bottom() + stackingGap;
    std::vector<QPointF> positions;
    std::vector<double> widths;
    positions.reserve(order.size());
    widths.reserve(order.size());
    // Each note's place, by index, for one change of widths and positions: one undo step and one
    // action name for the column, however long.
    std::map<qint64, std::pair<double, QPointF>> placed;
    for (qint64 index : order) {
        const QRectF frame = canvas->rectOfNoteAtIndex(index);
        if (rightToLeft)
            x = targetFrame.right() - frame.width();
        placed.insert_or_assign(index, std::pair(frame.width(), QPointF(x, y)));
        positions.emplace_back(x, y);
        widths.push_back(frame.width());
        // The height the note takes there, read without laying it out: the column is laid out
        // in one go below, so a long column does not grow the frame once per note.
        y += canvas->relaidHeightOfNote(index, frame.width()) + stackingGap;
    }
    IndexSet placedNotes;
    std::vector<double> placedWidths;
    std::vector<QPointF> placedPositions;
    placedWidths.reserve(placed.size());
    placedPositions.reserve(placed.size());
    for (const auto& [index, place] : placed) {
        placedNotes.insert(index);
        placedWidths.push_back(place.first);
        placedPositions.push_back(place.second);
    }
    setWidths(placedWidths, placedPositions, placedNotes, {}, false);
    canvas->reloadNotesAt(order, positions, widths);

    if (undo)
        undo->endUndoGrouping();
    setActionName(undo, ActionNameTest::undoOnly, TDRLocalize::string(QStringLiteral("Stack Notes")));
    // Only the column and the old stack under the target are laid out again, not the board.
    reloadNotes(notes.united(oldStack));
}

void TDRCoordinator::moveNotesCurrentlyStackedBelowNote(qint64 at, qint64 toBelowNoteAt, bool reload)
{
    moveNotesCurrentlyStackedNearNote(at, toBelowNoteAt, DataStore::NoteStackDirection::below, reload);
}

void TDRCoordinator::moveNotesCurrentlyStackedAboveNote(qint64 at, qint64 toAboveNoteAt, bool reload)
{
    moveNotesCurrentlyStackedNearNote(at, toAboveNoteAt, DataStore::NoteStackDirection::above, reload);
}

void TDRCoordinator::moveNotesCurrentlyStackedNearNote(qint64 at, qint64 to, DataStore::NoteStackDirection direction,
                                                       bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas)
        return;
    const IndexSet stacked = store->indexesOfNotesStackedNearNote(at, IndexSet(to), direction);
    if (stacked.isEmpty())
        return;
    const QRectF source = canvas->rectOfNoteAtIndex(at);
    const QRectF destination = canvas->rectOfNoteAtIndex(to);
    // The stack keeps its distance to the edge it hangs from, now measured from the destination.
    const double shift = direction == DataStore::NoteStackDirection::below ? destination.bottom() - source.bottom()
                                                                           : destination.top() - source.top();
    std::vector<QPointF> positions;
    positions.reserve(size_t(stacked.count()));
    for (qint64 index : stacked) {
        const QRectF frame = canvas->rectOfNoteAtIndex(index);
        positions.emplace_back(frame.left(), frame.top() + shift);
    }
    setPositions(positions, stacked, reload);
}

} // namespace tdr
