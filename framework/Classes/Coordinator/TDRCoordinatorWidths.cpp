// Note widths and background-shape sizes, and the direct vertical shifts that keep stacks closed
// when a note's height changes.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QSizeF>

namespace tdr {

namespace {

bool isUndoingOrRedoing(const UndoManager& undo) { return undo.isUndoing() || undo.isRedoing(); }

// The widths and positions of the notes at the indexes, with the indexes that name a note, so
// the three always pair up.
struct WidthsAndPositions {
    // Entry k of both vectors belongs to the k-th index met when iterating the set; `setWidths`
    // relies on the same order.
    std::vector<double> widths;
    std::vector<QPointF> positions;
    IndexSet indexes;
};

// The result can be shorter than the request: for the indexes {1, 4, 90} on a board of five notes
// it holds the entries for 1 and 4 only.
WidthsAndPositions widthsAndPositions(const DataStore& store, const IndexSet& indexes)
{
    WidthsAndPositions values;
    const qint64 count = qint64(store.notes().size());
    if (count == 0)
        return values;
    for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
        if (const std::shared_ptr<TDRNote> note = store.noteAt(index)) {
            values.widths.push_back(note->width());
            values.positions.push_back(note->position());
            values.indexes.insert(index);
        }
    }
    return values;
}

} // namespace

// Sets one note's width and position and moves the notes stacked below it by `baselineChange`. The
// stack and the old values are read first, then the undo step is registered, and only then does
// anything move; a later reading would record places that have already changed.
void TDRCoordinator::setWidth(double width, QPointF position, qint64 index, double baselineChange, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(index) : nullptr;
    if (!note)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    // With no baseline change nothing below has to move, so the search for the stack is skipped.
    const IndexSet stacked = baselineChange != 0.0 ? store->indexesOfNotesStackedBelowNote(index) : IndexSet();

    // While `m_resizingUndoInfo` holds something, neither a step nor a name is added here; the
    // note itself still changes.
    if (m_resizingUndoInfo.isEmpty()) {
        if (stacked.isEmpty()) {
            const double oldWidth = note->width();
            const QPointF oldPosition = note->position();
            // A change of 12 is undone with -12. The test keeps a plain zero from becoming -0.0.
            const double inverseChange = baselineChange != 0.0 ? -baselineChange : 0.0;
            registerUndo(undo, [oldWidth, oldPosition, index, inverseChange](TDRCoordinator& coordinator) {
                coordinator.setWidth(oldWidth, oldPosition, index, inverseChange, true);
            });
        } else {
            // The inverse puts the stacked notes back itself, so undoing never shifts them again.
            const WidthsAndPositions old = widthsAndPositions(*store, stacked.united(IndexSet(index)));
            // The empty list of baseline changes makes `setWidths` skip its own search for stacks,
            // so the recorded positions are final.
            registerUndo(undo, [old](TDRCoordinator& coordinator) {
                coordinator.setWidths(old.widths, old.positions, old.indexes, {}, true);
            });
        }
        const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
        // During auto-sizing the step is registered all the same, but its name is left as it is.
        if (!canvas || !canvas->isAutoSizingNote())
            setActionName(undo, ActionNameTest::full, TDRLocalize::string(QStringLiteral("Change Note Width")));
    }

    // Skipped during undo and redo, where a shift would come on top of positions the inverses
    // restore.
    if (undo && !stacked.isEmpty() && !isUndoingOrRedoing(*undo))
        adjustVerticalPositionsOfNotes(stacked, baselineChange, true);

    note->setWidth(width);
    note->setPosition(position);
    if (reload)
        reloadNotes(IndexSet(index));
}

// Sets several widths and positions as one step, pairing list entry k with the k-th index.
// Baseline changes are optional; the inverses registered in this file pass none.
void TDRCoordinator::setWidths(const std::vector<double>& widths, const std::vector<QPointF>& positions,
                               const IndexSet& indexes, const std::vector<double>& baselineChanges, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    // Each index takes the value at its place; a list too short for that would pair notes with
    // values that are not theirs.
    if (qint64(widths.size()) < indexes.count() || qint64(positions.size()) < indexes.count()) {
        clearUndoStackToAvoidErrors(undo);
        return;
    }

    std::vector<IndexSet> stacks;
    // Stacks are searched only when there is one change per index. With any other count the list
    // is ignored and no stacked note is shifted.
    if (!baselineChanges.empty() && qint64(baselineChanges.size()) == indexes.count())
        stacks = store->indexArrayOfNotesStackedBelowNotes(indexes);

    if (m_resizingUndoInfo.isEmpty()) {
        IndexSet affected = indexes;
        for (const IndexSet& stack : stacks)
            affected = affected.united(stack);
        // The snapshot covers the resized notes and their stacks, since the shift at the end moves
        // both sets. Uniting the sets records a note that is in two stacks once.
        const WidthsAndPositions old = widthsAndPositions(*store, affected);
        registerUndo(undo, [old](TDRCoordinator& coordinator) {
            coordinator.setWidths(old.widths, old.positions, old.indexes, {}, true);
        });
        const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
        if (!canvas || !canvas->isAutoSizingNote()) {
            // The singular is spelt with a lower-case "note".
            setActionName(undo, ActionNameTest::full,
                          actionName(indexes, QStringLiteral("Change note Width"),
                                     QStringLiteral("Change Note Widths")));
        }
    }

    size_t k = 0;
    for (qint64 index : indexes) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index)) {
            note->setWidth(widths[k]);
            note->setPosition(positions[k]);
        }
        // Counted for a missing note too, or later notes would take the wrong entry: for {2, 5, 9}
        // with no note at 5, the note at 9 still takes `widths[2]`.
        ++k;
    }

    if (undo && !stacks.empty() && !isUndoingOrRedoing(*undo)) {
        // This runs after the positions are set, so a listed note that is also in one of the
        // stacks ends at its given position plus the shift. The resized notes are passed along to
        // be laid out together with the moved ones.
        adjustVerticalPositionsOfNotes(stacks, baselineChanges, indexes); // reloads once
        return;
    }
    if (reload)
        reloadNotes(indexes);
}

// Sets the size and position of a background shape; any other note is refused with a logged error.
// Unlike the width setters it does not look at `m_resizingUndoInfo`, so each accepted call
// registers its own step.
void TDRCoordinator::setSize(QSizeF size, QPointF position, qint64 index, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<TDRNote> shape = store->noteAt(index);
    if (!shape || shape->itemType() != TDRNote::NoteType::shape) {
        logger.error(QStringLiteral("Could not retrieve shape"));
        return;
    }
    const std::shared_ptr<UndoManager> undo = undoManager();
    const QSizeF oldSize(shape->width(), shape->shapeHeight());
    const QPointF oldPosition = shape->position();
    registerUndo(undo, [oldSize, oldPosition, index](TDRCoordinator& coordinator) {
        coordinator.setSize(oldSize, oldPosition, index, true);
    });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Shape Height")); // not localised
    shape->setWidth(size.width());
    shape->setShapeHeight(size.height());
    shape->setPosition(position);
    if (reload)
        reloadNotes(IndexSet(index));
}

// ---- Vertical shifts ---------------------------------------------------------------------------------------

namespace {

// Adds the offset to the y coordinate of each note and lays nothing out; the callers decide what
// to reload.
void shiftVertically(const DataStore& store, const IndexSet& indexes, double offset)
{
    const qint64 count = qint64(store.notes().size());
    if (count == 0)
        return;
    // Only the notes there are: a set such as "0-9223372036854775806" costs the board.
    for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
        if (const std::shared_ptr<TDRNote> note = store.noteAt(index))
            note->setPosition(note->position() + QPointF(0.0, offset));
    }
}

} // namespace

void TDRCoordinator::adjustVerticalPositionsOfNotes(const IndexSet& indexes, double offset, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    shiftVertically(*store, indexes, offset);
    if (reload && !indexes.isEmpty())
        reloadNotes(indexes);
}

// Shifts group k by offset k. Shifts add up: a note in one group moved by 10 and in another moved
// by 5 moves by 15. When the two lists differ in length nothing moves and nothing is reloaded.
void TDRCoordinator::adjustVerticalPositionsOfNotes(const std::vector<IndexSet>& groups,
                                                    const std::vector<double>& offsets,
                                                    const std::optional<IndexSet>& alsoChanged)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || groups.size() != offsets.size())
        return;
    // An empty set and no set mean different things: an empty set reloads just the groups that
    // moved, while no set reloads the whole board.
    IndexSet changed = alsoChanged.value_or(IndexSet());
    for (size_t k = 0; k < groups.size(); ++k) {
        shiftVertically(*store, groups[k], offsets[k]);
        // A group with offset zero has not moved, so it is not laid out again on its own account.
        if (alsoChanged && offsets[k] != 0.0)
            changed = changed.united(groups[k]);
    }
    if (alsoChanged)
        reloadNotes(changed);
    else
        reloadBoard();
}

} // namespace tdr
