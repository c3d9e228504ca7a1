// The application's forms of the note, label, connection and position operations: label
// dictionaries, point arrays, direction numbers and out-parameters in, converted, and handed to
// the operation named. Nothing here keeps state, registers undo or posts.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/qt/BridgedValues.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"

namespace tdr {

namespace {

// The labels of the dictionary; none for none and for an empty one, or without a store.
std::optional<std::vector<Label>> labelsFrom(const std::shared_ptr<DataStore>& store,
                                             const std::optional<QVariantMap>& labels)
{
    if (!store)
        return std::nullopt;
    return store->labels(bridged::labelDictionary(labels));
}

} // namespace

void TDRCoordinator::bridgedInsertNotes(const Notes& notes, const std::optional<IndexSet>& indexes, bool fixBackLinks,
                                        const std::optional<IndexSet>& pointFromNoteIDs,
                                        const std::optional<QVariantMap>& labels, bool reload)
{
    insertNotes(notes, indexes.value_or(IndexSet()), fixBackLinks, pointFromNoteIDs, labelsFrom(dataStore(), labels),
                reload);
}

void TDRCoordinator::bridgedSetLabels(const std::optional<QVariantMap>& labels, bool reload)
{
    // Without a store setLabels does nothing either.
    setLabels(labelsFrom(dataStore(), labels), reload);
}

void TDRCoordinator::bridgedSetConnections(const std::vector<IndexSet>& connections,
                                           const std::vector<IndexSet>& directionalConnections,
                                           const std::optional<IndexSet>& indexes,
                                           const std::optional<QVariantMap>& labels, bool reload)
{
    setConnections(connections, directionalConnections, indexes.value_or(IndexSet()), labelsFrom(dataStore(), labels),
                   reload);
}

QPointF TDRCoordinator::adjustedPositionForNewConnectedNoteWithPosition(QPointF position, qint64 direction,
                                                                        bool* didChangePosition) const
{
    const ConnectedNotePosition adjusted = adjustedPositionForNewConnectedNote(
        position, textDirectionFromInt(direction).value_or(TDRThoughtGroupViewConstants::TextDirection::none));
    if (didChangePosition)
        *didChangePosition = adjusted.didChangePosition;
    return adjusted.newPosition;
}

std::optional<QVariantList> TDRCoordinator::updatedPositionsIncludingEnclosedItemsFromPositions(
    const std::optional<QVariantList>& positions, const std::optional<IndexSet>& indexes,
    IndexSet* updatedIndexes) const
{
    const std::optional<std::vector<QPointF>> points = bridged::points(positions);
    if (!points || !indexes)
        return std::nullopt;
    const UpdatedPositions updated = updatedPositionsIncludingEnclosedItems(*points, *indexes);
    if (updatedIndexes)
        *updatedIndexes = updated.updatedIndexes;
    return bridged::pointList(updated.updatedPositions);
}

} // namespace tdr
