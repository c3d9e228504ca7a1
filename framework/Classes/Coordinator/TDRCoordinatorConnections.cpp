// Connections and arrows between notes, and the board's connection labels.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"

#include <algorithm>

namespace tdr {

namespace {

// Each note's sets, in the order of the indexes; a missing note (a null entry) takes empty sets.
void readLinks(const DataStore& store, const IndexSet& indexes, std::vector<IndexSet>& connections,
               std::vector<IndexSet>& arrows)
{
    for (qint64 index : indexes) {
        const std::shared_ptr<TDRNote> note = store.noteAt(index);
        connections.push_back(note ? note->connectedNoteIDs() : IndexSet());
        arrows.push_back(note ? note->pointsToNoteIDs() : IndexSet());
    }
}

// What undoing or redoing a change of connections does to the labels: puts the labels the change
// took out back in their places, takes them out of those places again, or puts back the whole
// list a caller had given. Applied once; it answers its opposite.
struct LabelsChange {
    enum class Kind { none, putBack, takeOut, whole };
    Kind kind = Kind::none;
    DataStore::TakenLabels placed; // putBack: the labels and their places; takeOut: the places
    std::vector<Label> whole;

    LabelsChange apply(DataStore& store)
    {
        switch (kind) {
        case Kind::none: return {};
        case Kind::putBack: {
            LabelsChange opposite{Kind::takeOut, {placed.positions, {}}, {}};
            store.putBackLabels(std::move(placed));
            return opposite;
        }
        case Kind::takeOut: return {Kind::putBack, store.takeLabelsAt(placed.positions), {}};
        case Kind::whole: return {Kind::whole, {}, store.exchangeLabels(std::move(whole))};
        }
        return {};
    }
};

// Whether the label's two notes no longer list each other (a label stays while either note lists
// the other, when one of them is gone, and when it names no note).
bool namesLostConnection(const DataStore& store, const Label& label)
{
    const IndexSet& ids = label.connectedNoteIDs();
    if (ids.isEmpty())
        return false;
    const qint64 a = *ids.first();
    const qint64 b = *ids.last();
    const std::shared_ptr<TDRNote> noteA = store.noteWith(a);
    const std::shared_ptr<TDRNote> noteB = store.noteWith(b);
    return noteA && noteB && !noteA->connectedNoteIDs().contains(b) && !noteB->connectedNoteIDs().contains(a);
}

// The labels of lost connections taken out: of the whole list, or of the labels naming the ids
// given (a label that held before loses its connection only when one of its notes changed).
DataStore::TakenLabels takeLabelsOfLostConnections(DataStore& store, const std::optional<IndexSet>& changedIDs)
{
    const DataStore::LabelList& labels = store.labels();
    const IndexSet looked = changedIDs ? store.positionsOfLabelsNaming(*changedIDs)
                                       : IndexSet::fromRange(0, qint64(labels.size()) - 1);
    std::vector<Label> marked;
    IndexSet namedIDs;
    for (const qint64 position : looked) {
        if (namesLostConnection(store, labels[size_t(position)])) {
            marked.push_back(labels[size_t(position)]);
            namedIDs.insert(marked.back().connectedNoteIDs());
        }
    }
    if (marked.empty())
        return {};
    // Every label equal to a marked one goes with it.
    std::vector<IndexSet::Range> leaving;
    for (const qint64 position : store.positionsOfLabelsNaming(namedIDs)) {
        if (std::find(marked.begin(), marked.end(), labels[size_t(position)]) != marked.end())
            leaving.push_back({position, position});
    }
    return store.takeLabelsAt(IndexSet::fromRanges(std::move(leaving)));
}

// Undo and redo of a change of connections: the sets and the labels put back as they were, and
// the opposite registered, also when the sets are already back (the inverse of a removal in the
// same step puts back the links of the notes it returns): the labels the change dropped come
// back, and redoing drops them again. Only the labels the change took or gave are held.
void restoreLinks(TDRCoordinator& coordinator, const std::vector<IndexSet>& connections,
                  const std::vector<IndexSet>& arrows, const IndexSet& indexes,
                  const std::shared_ptr<LabelsChange>& labels)
{
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    if (!store)
        return;
    if (qint64(connections.size()) != indexes.count() || qint64(arrows.size()) != indexes.count()
        || indexes.last().value_or(0) >= qint64(store->notes().size())) {
        logger.error(QStringLiteral("Error. Changing connections refused: the values do not match the notes."));
        return;
    }
    std::vector<IndexSet> oldConnections;
    std::vector<IndexSet> oldArrows;
    readLinks(*store, indexes, oldConnections, oldArrows);
    auto opposite = std::make_shared<LabelsChange>(labels->apply(*store));
    coordinator.registerUndo(coordinator.undoManager(),
                             [oldConnections = std::move(oldConnections), oldArrows = std::move(oldArrows), indexes,
                              opposite](TDRCoordinator& target) {
                                 restoreLinks(target, oldConnections, oldArrows, indexes, opposite);
                             });
    store->writeConnections(indexes, connections, arrows);
    coordinator.noteListDidChange(TDRCoordinator::NoteListChange::connections, indexes, true);
}

} // namespace

void TDRCoordinator::setConnections(const std::vector<IndexSet>& connections,
                                    const std::vector<IndexSet>& directionalConnections, const IndexSet& indexes,
                                    const std::optional<std::vector<Label>>& labels, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const qint64 count = qint64(store->notes().size());
    if (indexes.isEmpty() && connections.empty())
        return;
    // Refused before anything changed, so the inverses already registered still fit the board.
    if (qint64(connections.size()) != indexes.count() || indexes.last().value_or(0) >= count) {
        logger.error(QStringLiteral("Error. Changing connections refused: the values do not match the notes."));
        return;
    }
    // Arrow sets that do not pair with the connections are not used: each note keeps its arrows.
    static const std::vector<IndexSet> keepArrows;
    const std::vector<IndexSet>& arrows =
        directionalConnections.size() == connections.size() ? directionalConnections : keepArrows;

    // A missing note (a null entry) takes empty sets, so the inverse pairs every set with its
    // index again.
    std::vector<IndexSet> oldConnections;
    std::vector<IndexSet> oldArrows;
    oldConnections.reserve(connections.size());
    oldArrows.reserve(connections.size());
    readLinks(*store, indexes, oldConnections, oldArrows);
    if (connections == oldConnections && arrows == oldArrows)
        return;

    // Filled in once the labels change, with what undo puts back.
    const auto undoLabels = std::make_shared<LabelsChange>();
    registerUndo(undo, [oldConnections = std::move(oldConnections), oldArrows = std::move(oldArrows), indexes,
                        undoLabels](TDRCoordinator& coordinator) {
        restoreLinks(coordinator, oldConnections, oldArrows, indexes, undoLabels);
    });
    setActionName(undo, ActionNameTest::full, TDRLocalize::string(QStringLiteral("Change Connections")));

    store->writeConnections(indexes, connections, arrows);

    if (labels)
        *undoLabels = {LabelsChange::Kind::whole, {}, store->exchangeLabels(*labels)};
    else
        *undoLabels = {LabelsChange::Kind::putBack,
                       takeLabelsOfLostConnections(*store, store->uniqueIDsOfNotes(indexes)), {}};
    noteListDidChange(NoteListChange::connections, indexes, reload);
}

void TDRCoordinator::setConnections(const std::vector<IndexSet>& connections,
                                    const std::vector<IndexSet>& directionalConnections, const IndexSet& indexes,
                                    bool reload)
{
    setConnections(connections, directionalConnections, indexes, std::nullopt, reload);
}

void TDRCoordinator::setLabels(const std::optional<std::vector<Label>>& labels, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    // No comparison with the list there is: every call is a step. A caller that draws the
    // labels itself afterwards passes no reload; undo has no such caller, so it always redraws.
    registerUndo(undo, [oldLabels = store->labels().toVector()](TDRCoordinator& coordinator) {
        coordinator.setLabels(oldLabels, true);
    });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Update Labels")); // not localised
    store->setLabels(labels.value_or(std::vector<Label>()));
    if (reload)
        reloadBoard();
}

void TDRCoordinator::cleanLabelsFromConnections()
{
    if (const std::shared_ptr<DataStore> store = dataStore())
        takeLabelsOfLostConnections(*store, std::nullopt);
}

} // namespace tdr
