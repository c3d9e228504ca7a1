// The menu commands that connect and disconnect the selected notes. Each computes the complete
// new connection and arrow sets of the notes it touches and hands them to setConnections, which
// makes the one undoable step (or none when nothing changes) and drops the labels of lines that
// go. None of them writes a note itself. A command that would give the board more connections
// than a board holds (ConnectionCount.h) is refused before any change, with an alert naming the
// bound: the reader would not open such a board again.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Extensions/ConnectionCount.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tdr {

namespace {

// The new sets of the notes a command touches, the k-th pair for the k-th smallest index.
struct ConnectionPlan {
    std::vector<IndexSet> connections;
    std::vector<IndexSet> arrows;
    IndexSet indexes;

    void add(qint64 index, IndexSet connected, IndexSet pointsTo)
    {
        connections.push_back(std::move(connected));
        arrows.push_back(std::move(pointsTo));
        indexes.insert(index);
    }
};

// The start every connection command shares: a locked board refuses, leaving an edit in place
// alone; otherwise the edit ends (its text stored) before the selection is read. None when the
// command goes no further.
std::optional<IndexSet> selectionForConnectionCommand(TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    if (!canvas || !coordinator.dataStore() || !coordinator.beginEditingCommand(*canvas))
        return std::nullopt;
    return canvas->selectedNoteIndexes();
}

// The selection when it holds at least `least` notes; else the refusal beep (after the edit has
// ended) and none.
std::optional<IndexSet> selectionOfAtLeast(TDRCoordinator& coordinator, qint64 least)
{
    std::optional<IndexSet> selection = selectionForConnectionCommand(coordinator);
    if (selection && selection->count() < least) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return selection;
}

// The plan that gives each selected note the sets `rewrite` makes of its own (the selected notes'
// unique ids at hand). An index without a note is left out, so each set still pairs with its
// note's index.
using Rewrite = std::function<void(const TDRNote& note, qint64 index, IndexSet& connected, IndexSet& pointsTo)>;

ConnectionPlan planForSelection(const DataStore& store, const IndexSet& selection, const Rewrite& rewrite)
{
    ConnectionPlan plan;
    for (qint64 index : selection) {
        const std::shared_ptr<TDRNote> note = store.noteAt(index);
        if (!note)
            continue;
        IndexSet connected = note->connectedNoteIDs();
        IndexSet pointsTo = note->pointsToNoteIDs();
        rewrite(*note, index, connected, pointsTo);
        plan.add(index, std::move(connected), std::move(pointsTo));
    }
    return plan;
}

// The ids with the note's own left out.
IndexSet othersThan(const IndexSet& ids, const TDRNote& note)
{
    IndexSet others = ids;
    others.remove(note.uniqueID());
    return others;
}

// The ids of `among` a note's set names, counted run by run (a set names only notes of the board).
qint64 namedAmong(const TDRNote& note, const std::vector<IndexSet::Index>& among)
{
    qint64 named = 0;
    for (const IndexSet::Range& run : note.connectedNoteIDs().ranges())
        named += std::upper_bound(among.begin(), among.end(), run.last)
            - std::lower_bound(among.begin(), among.end(), run.first);
    return named;
}

// Whether the board would hold more connections than a board holds once `added` more are made
// (ConnectionCount.h); then the command is refused before any change, with an alert naming the
// bound. `added` is worked out only when the board could pass it.
bool refusesPassingTheConnectionBound(TDRCoordinator& coordinator, qint64 mostAdded,
                                      const std::function<qint64()>& added)
{
    const qint64 held = coordinator.connectionsOfBoard();
    if (mostAdded <= maximumBoardConnections - held)
        return false;
    return coordinator.refusesOverLimit(TDRCoordinator::RefusedInput::connections, held + added(),
                                        maximumBoardConnections);
}

} // namespace

void TDRCoordinator::connectSelectedNotes(const void*) { connectSelectedNotes(false); }

void TDRCoordinator::connectSelectedNotesWithArrow(const void*) { connectSelectedNotes(true); }

void TDRCoordinator::connectSelectedNotes(bool withArrow)
{
    const std::optional<IndexSet> selection = selectionOfAtLeast(*this, 2);
    if (!selection)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    const qint64 first = thoughtGroupView()->firstSelectedNoteIndex();
    const std::shared_ptr<TDRNote> firstNote = store->noteAt(first);
    // The lines fan out from the selection's anchor; an anchor outside the selection has no
    // selected note to start from.
    if (!firstNote || !selection->contains(first)) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 firstID = firstNote->uniqueID();
    const IndexSet ids = store->uniqueIDsOfNotes(*selection);
    // A line from the first note to each other selected note it has none to.
    const qint64 others = ids.count() - 1;
    if (refusesPassingTheConnectionBound(
            *this, others, [&] { return others - namedAmong(*firstNote, othersThan(ids, *firstNote).toVector()); }))
        return;
    const ConnectionPlan plan = planForSelection(
        *store, *selection, [&](const TDRNote& note, qint64 index, IndexSet& connected, IndexSet& pointsTo) {
            const bool isFirst = index == first;
            if (isFirst)
                connected.insert(othersThan(ids, note));
            else
                connected.insert(firstID);
            if (isFirst && withArrow)
                pointsTo.insert(othersThan(ids, note));
            else
                pointsTo.remove(ids);
        });
    setConnections(plan.connections, plan.arrows, plan.indexes, true);
}

void TDRCoordinator::connectAllSelectedNotes(const void*)
{
    const std::optional<IndexSet> selection = selectionOfAtLeast(*this, 2);
    if (!selection)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    const IndexSet ids = store->uniqueIDsOfNotes(*selection);
    // A line between every two selected notes that have none: checked before the plan, whose
    // sets would take as much room as the lines.
    const qint64 count = ids.count();
    const qint64 pairs = count * (count - 1) / 2;
    if (refusesPassingTheConnectionBound(*this, pairs, [&] {
            const std::vector<IndexSet::Index> selected = ids.toVector();
            qint64 ends = 0;
            for (qint64 index : *selection)
                if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
                    ends += namedAmong(*note, selected);
            return pairs - ends / 2;
        }))
        return;
    const ConnectionPlan plan =
        planForSelection(*store, *selection, [&](const TDRNote& note, qint64, IndexSet& connected, IndexSet& pointsTo) {
            connected.insert(othersThan(ids, note));
            pointsTo.remove(ids);
        });
    setConnections(plan.connections, plan.arrows, plan.indexes, true);
}

void TDRCoordinator::removeArrowsFromSelectedNotes(const void*)
{
    const std::optional<IndexSet> selection = selectionOfAtLeast(*this, 2);
    if (!selection)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    const IndexSet ids = store->uniqueIDsOfNotes(*selection);
    const ConnectionPlan plan =
        planForSelection(*store, *selection,
                         [&](const TDRNote&, qint64, IndexSet&, IndexSet& pointsTo) { pointsTo.remove(ids); });
    setConnections(plan.connections, plan.arrows, plan.indexes, true);
}

void TDRCoordinator::disconnectSelectedNotes(const void*)
{
    const std::optional<IndexSet> selection = selectionOfAtLeast(*this, 1);
    if (!selection)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    ConnectionPlan plan;

    if (selection->count() == 1) {
        // A lone note is cut loose from every note, selected or not.
        const qint64 lone = *selection->first();
        const std::shared_ptr<TDRNote> loneNote = store->noteAt(lone);
        if (!loneNote)
            return;
        const qint64 loneID = loneNote->uniqueID();
        IndexSet touched(lone);
        for (const std::shared_ptr<TDRNote>& note : store->notes()) {
            if (note && note->connectedNoteIDs().contains(loneID)) {
                if (const std::optional<qint64> index = store->index(*note))
                    touched.insert(*index);
            }
        }
        for (qint64 index : touched) {
            if (index == lone) {
                plan.add(index, IndexSet(), IndexSet());
                continue;
            }
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            if (!note)
                continue;
            IndexSet connected = note->connectedNoteIDs();
            IndexSet pointsTo = note->pointsToNoteIDs();
            connected.remove(loneID);
            pointsTo.remove(loneID);
            plan.add(index, std::move(connected), std::move(pointsTo));
        }
    } else {
        for (qint64 index : *selection) {
            if (!store->noteAt(index))
                return;
        }
        const IndexSet ids = store->uniqueIDsOfNotes(*selection);
        plan = planForSelection(*store, *selection, [&](const TDRNote&, qint64, IndexSet& connected, IndexSet& pointsTo) {
            connected.remove(ids);
            pointsTo.remove(ids);
        });
    }
    setConnections(plan.connections, plan.arrows, plan.indexes, true);
}

} // namespace tdr
