// Notes dragged on their own board and dropped there: linked to the note they fall on, copied
// (Alt) or moved, the board shifted when a note would land left of or above its origin. The
// notes are the ones recorded when the drag started, read from the board, not from the drag.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRArrivingNotes.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/KeyedArchive.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

namespace {

void toggle(IndexSet& set, qint64 id)
{
    if (set.contains(id))
        set.remove(id);
    else
        set.insert(id);
}

struct LinkSets {
    IndexSet connections;
    IndexSet arrows;
};

// Changes the dragged note D against the target T by the keys held; T's sets take every change.
void changeLink(LinkSets& dragged, qint64 draggedID, LinkSets& target, qint64 targetID,
                const TDRCoordinator::DropKeys& keys)
{
    const bool connected = dragged.connections.contains(targetID);
    auto connect = [&] {
        dragged.connections.insert(targetID);
        target.connections.insert(draggedID);
    };
    if (keys.option && keys.command) {
        if (!connected) {
            connect();
            target.arrows.insert(draggedID);
        } else {
            toggle(target.arrows, draggedID);
        }
    } else if (keys.shift && keys.command) {
        if (!connected) {
            connect();
            dragged.arrows.insert(targetID);
            target.arrows.insert(draggedID);
        } else {
            toggle(dragged.arrows, targetID);
            toggle(target.arrows, draggedID);
        }
    } else if (keys.option) {
        if (!connected) {
            connect();
            dragged.arrows.insert(targetID);
        } else {
            toggle(dragged.arrows, targetID);
        }
    } else if (!connected) {
        connect();
    } else {
        dragged.connections.remove(targetID);
        target.connections.remove(draggedID);
        dragged.arrows.remove(targetID);
        target.arrows.remove(draggedID);
    }
}

} // namespace

bool TDRCoordinator::acceptNotesDroppedWithinBoard(QPointF origin, qint64 insideNoteAt,
                                                   qint64 indexOfNoteForNewPosition, DropKeys keys)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const qint64 count = store ? qint64(store->notes().size()) : 0;
    if (m_draggedNoteIndexes.isEmpty() || !m_draggedNoteIndexes.contains(indexOfNoteForNewPosition)
        || m_draggedNoteIndexes.last().value_or(count) >= count)
        return true;

    // The link target: a note under the point that is not dragged; notes dropped on a shape of
    // another kind are placed on it.
    qint64 target = insideNoteAt >= 0 && !m_draggedNoteIndexes.contains(insideNoteAt) ? insideNoteAt : -1;
    if (const std::shared_ptr<TDRNote> targetNote = target >= 0 ? store->noteAt(target) : nullptr;
        targetNote && targetNote->itemType() == TDRNote::NoteType::shape) {
        for (qint64 index : m_draggedConnectionsIndexes) {
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            if (note && note->itemType() != targetNote->itemType()) {
                target = -1;
                break;
            }
        }
    }
    if (target >= 0)
        return linkDroppedNotes(target, keys);

    // The pressed note lands at the origin; the others keep their places around it.
    const std::shared_ptr<TDRNote> pressed = store->noteAt(indexOfNoteForNewPosition);
    if (!pressed)
        return false;
    const QPointF offset = pressed->position() - origin;
    std::vector<QPointF> positions;
    double minX = 0;
    double minY = 0;
    for (qint64 index : m_draggedNoteIndexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            return false;
        const QPointF position = index == indexOfNoteForNewPosition ? origin : note->position() - offset;
        positions.push_back(position);
        minX = std::min(minX, position.x());
        minY = std::min(minY, position.y());
    }
    const QPointF shift(minX < 0 ? 20 - minX : 0, minY < 0 ? 20 - minY : 0);
    const bool shifts = minX < 0 || minY < 0;

    // Every note of the board at its place, shifted, with the dragged ones at their new places
    // for a move.
    auto shiftedBoard = [&](bool withMovedNotes) -> std::optional<std::vector<QPointF>> {
        std::vector<QPointF> board;
        board.reserve(size_t(count));
        size_t next = 0;
        for (qint64 index = 0; index < count; ++index) {
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            if (!note)
                return std::nullopt;
            const bool moved = withMovedNotes && m_draggedNoteIndexes.contains(index);
            board.push_back((moved ? positions[next++] : note->position()) + shift);
        }
        return board;
    };

    if (!keys.option) {
        if (shifts) {
            const std::optional<std::vector<QPointF>> board = shiftedBoard(true);
            if (!board)
                return false;
            setPositions(*board, IndexSet::fromRange(0, count - 1), true);
            return true;
        }
        const IndexSet moved = m_draggedNoteIndexes;
        // The notes closing the gaps are laid out where they go: the move lays out only its notes.
        adjustStackedPositionsForNotesBeingRemoved(moved, positions, true);
        setPositions(positions, moved, true);
        return true;
    }
    return copyDroppedNotes(positions, shifts ? std::optional<QPointF>(shift) : std::nullopt);
}

bool TDRCoordinator::linkDroppedNotes(qint64 target, DropKeys keys)
{
    const std::shared_ptr<DataStore> store = dataStore();
    setDraggedNoteIndexes(m_draggedConnectionsIndexes);
    const std::shared_ptr<TDRNote> targetNote = store ? store->noteAt(target) : nullptr;
    if (!targetNote)
        return false;
    LinkSets targetSets{targetNote->connectedNoteIDs(), targetNote->pointsToNoteIDs()};
    const qint64 targetID = targetNote->uniqueID();
    std::vector<IndexSet> connections;
    std::vector<IndexSet> arrows;
    qint64 below = 0;
    for (qint64 index : m_draggedNoteIndexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            return false;
        LinkSets sets{note->connectedNoteIDs(), note->pointsToNoteIDs()};
        changeLink(sets, note->uniqueID(), targetSets, targetID, keys);
        connections.push_back(sets.connections);
        arrows.push_back(sets.arrows);
        if (index < target)
            ++below;
    }
    connections.insert(connections.begin() + below, targetSets.connections);
    arrows.insert(arrows.begin() + below, targetSets.arrows);
    IndexSet indexes = m_draggedNoteIndexes;
    indexes.insert(target);
    setConnections(connections, arrows, indexes, false);
    if (TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        canvas->setNeedsDisplayInRect(canvas->visibleRect());
    return true;
}

bool TDRCoordinator::copyDroppedNotes(const std::vector<QPointF>& positions, std::optional<QPointF> shift)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas)
        return false;
    const DataStore::Notes originals = store->notesAt(m_draggedNoteIndexes);
    if (std::any_of(originals.begin(), originals.end(), [](const auto& note) { return !note; }))
        return false;
    // The copies keep the links among them: counted on the originals, before anything is copied.
    if (refusesTooManyArrivingConnections(originals, RefusedInput::droppedConnections))
        return false;
    std::optional<DataStore::Notes> copies;
    try {
        copies = DataStore::deepCopy(originals);
    } catch (const ArchiveError&) {
        return false;
    }
    if (!copies || copies->size() != originals.size())
        return false;

    UpdatedIDs ids;
    for (size_t i = 0; i < copies->size(); ++i) {
        const qint64 fresh = UniqueIDManager::nextUniqueID(*canvas);
        ids.append(originals[i]->uniqueID(), fresh);
        (*copies)[i]->setUniqueID(fresh);
        (*copies)[i]->setPosition(positions[std::min(i, positions.size() - 1)]);
    }
    // Links, arrows and labels only among the copies.
    for (const std::shared_ptr<TDRNote>& copy : *copies)
        ids.remapConnections(*copy);
    std::vector<Label> labels = store->labels().toVector();
    const bool labelsChanged = ids.appendLabelsAmongArrivals(labels, store->labels().toVector());

    const std::shared_ptr<UndoManager> undo = undoManager();
    const bool grouped = undo && (shift || labelsChanged);
    if (grouped)
        undo->beginUndoGrouping();
    if (shift) {
        std::vector<QPointF> board;
        const qint64 count = qint64(store->notes().size());
        for (qint64 index = 0; index < count; ++index) {
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            board.push_back((note ? note->position() : QPointF()) + *shift);
        }
        // Laid out with the copies: adding them lays out only the copies.
        if (count > 0)
            setPositions(board, IndexSet::fromRange(0, count - 1), true);
    }
    if (labelsChanged)
        setLabels(labels, false);
    if (shift) {
        for (const std::shared_ptr<TDRNote>& copy : *copies)
            copy->setPosition(copy->position() + *shift);
    }
    addNotes(*copies, true);
    if (grouped)
        undo->endUndoGrouping();
    if (undo)
        undo->setActionName(TDRLocalize::string(copies->size() == 1 ? QStringLiteral("Copy Note")
                                                                    : QStringLiteral("Copy Notes")));
    canvas->selectNoteIndexes(store->indexes(*copies), false);
    return true;
}

} // namespace tdr
