// Moving notes: the one undoable position edit every move ends in, the planned move widened by
// the items stuck to moved background shapes, and closing the gaps removed notes leave in stacks.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tdr {

namespace {

// Exactly equal, unlike QPointF's fuzzy comparison: a move of a hair is still a move.
bool samePoint(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

bool samePoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), samePoint);
}

// A planned position and the note it belongs to.
struct PositionInfo {
    QPointF position;
    qint64 index = -1;
};

} // namespace

void TDRCoordinator::setPositions(const std::vector<QPointF>& positions, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 count = qint64(store->notes().size());
    if (indexes.isEmpty() && positions.empty())
        return;
    // Refused before anything moved, so the inverses already registered still fit the board.
    if (qint64(positions.size()) != indexes.count() || indexes.last().value_or(0) >= count) {
        logger.error(QStringLiteral("Error. Moving notes refused: the values do not match the notes."));
        return;
    }

    std::vector<QPointF> old;
    for (qint64 index : indexes) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
            old.push_back(note->position());
    }
    if (samePoints(positions, old))
        return;

    registerUndo(undo, [old, indexes](TDRCoordinator& coordinator) { coordinator.setPositions(old, indexes, true); });
    setActionName(undo, ActionNameTest::full,
                  actionName(indexes, QStringLiteral("Move Note"), QStringLiteral("Move Notes")));
    size_t k = 0;
    for (qint64 index : indexes) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
            note->setPosition(positions[k]);
        ++k;
    }
    if (reload)
        reloadNotes(indexes);
}

TDRCoordinator::UpdatedPositions TDRCoordinator::updatedPositionsIncludingEnclosedItems(
    const std::vector<QPointF>& positions, const IndexSet& indexes) const
{
    const UpdatedPositions unchanged{positions, indexes};
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || positions.empty() || qint64(positions.size()) != indexes.count())
        return unchanged;
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();

    // One record per planned move, in the order found: the given notes by ascending index, each
    // moved shape followed by its stuck items.
    std::vector<PositionInfo> records;
    size_t k = 0;
    for (qint64 index : indexes) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note) {
            logger.error(QStringLiteral("Could not retrieve note."));
            return unchanged;
        }
        const QPointF position = positions[k++];
        if (samePoint(position, note->position()))
            continue;
        const QPointF offset = position - note->position();
        records.push_back(PositionInfo{position, index});
        if (note->itemType() != TDRNote::NoteType::shape || !canvas)
            continue;
        const std::optional<IndexSet> stuck = canvas->indexesOfItemsStuckToBackgroundShape(index);
        if (!stuck)
            continue;
        for (qint64 stuckIndex : *stuck) {
            if (indexes.contains(stuckIndex))
                continue; // given itself: keeps its own plan
            if (const std::shared_ptr<TDRNote> item = store->noteAt(stuckIndex))
                records.push_back(PositionInfo{item->position() + offset, stuckIndex});
        }
    }

    // Sorted by index, positions and indexes pair up. An item stuck to several moved shapes was
    // recorded once per shape: the first record, from the shape with the lowest index, holds, so
    // the two lists keep the same length.
    std::stable_sort(records.begin(), records.end(),
                     [](const PositionInfo& a, const PositionInfo& b) { return a.index < b.index; });
    UpdatedPositions updated;
    for (const PositionInfo& record : records) {
        if (!updated.updatedIndexes.isEmpty() && updated.updatedIndexes.last() == record.index)
            continue;
        updated.updatedPositions.push_back(record.position);
        updated.updatedIndexes.insert(record.index);
    }
    return updated;
}

void TDRCoordinator::adjustStackedPositionsForNotesBeingRemoved(const IndexSet& indexes,
                                                                const std::optional<std::vector<QPointF>>& newPositions,
                                                                bool reload)
{
    const std::shared_ptr<TDRDataManager> manager = m_dataManager.lock();
    const std::shared_ptr<DataStore> store = dataStore();
    if (!manager || !store)
        return;
    const TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    const qint64 count = qint64(store->notes().size());
    if (count == 0)
        return;

    // Planned positions by index; the gaps of several leaving notes above one note add up.
    std::map<qint64, QPointF> planned;
    // Indexes past the last note come last, so the running position is each index's place. A
    // position missing from a short list counts as no new position.
    size_t position = 0;
    const IndexSet leaving = indexes.intersected(IndexSet::fromRange(0, count - 1));
    // One search over the board for all the leaving notes, not one per note.
    const std::vector<IndexSet> stacks = store->indexArrayOfNotesStackedBelowNotes(leaving);
    for (qint64 index : leaving) {
        const size_t k = position++;
        const IndexSet& below = stacks[k];
        if (below.isEmpty())
            continue;
        const QRectF frame = canvas.rectOfNoteAtIndex(index);
        if (newPositions && k < newPositions->size() && QRectF((*newPositions)[k], frame.size()).intersects(frame))
            continue; // the note does not leave its place
        for (qint64 stacked : below) {
            if (indexes.contains(stacked))
                continue;
            const auto found = planned.find(stacked);
            const QPointF from = found != planned.end() ? found->second : canvas.rectOfNoteAtIndex(stacked).topLeft();
            planned[stacked] = from - QPointF(0.0, frame.height() + 6.0);
        }
    }
    if (planned.empty())
        return;

    std::vector<QPointF> positions;
    IndexSet moved;
    for (const auto& [index, point] : planned) {
        positions.push_back(point);
        moved.insert(index);
    }
    setPositions(positions, moved, reload);
}

} // namespace tdr
