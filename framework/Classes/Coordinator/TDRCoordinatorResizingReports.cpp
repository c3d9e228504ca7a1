// What the canvas reports while notes change size: a width request that spreads over the
// selection, the growth of the note being edited in place, and the start and end of an
// interactive resize, which make the whole drag one undo step.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"

#include <QScopeGuard>

#include <algorithm>

namespace tdr {

namespace {

// The narrowest a note becomes when a resize of another selected note narrows it.
constexpr double leastSpreadWidth = 20.0;

} // namespace

QPointF TDRCoordinator::setWidth(TDRThoughtGroupView& view, double width, qint64 index, QPointF newPosition,
                                 double baselineChange, bool affectSelection)
{
    const IndexSet selection = view.selectedNoteIndexes();
    const bool oneNote = !affectSelection || selection.count() < 2 || !selection.contains(index) ||
                         isBackgroundShapeAtIndex(view, index);
    if (oneNote) {
        setWidth(width, newPosition, index, baselineChange, false);
        return newPosition;
    }
    const std::shared_ptr<TDRNote> dragged = noteAt(index);
    if (!dragged)
        return newPosition;

    // The other selected notes change by as much as the dragged one, sideways too; a change of
    // its y is its own.
    const double widthChange = width - dragged->width();
    const double xChange = newPosition.x() - dragged->position().x();
    std::vector<double> widths;
    std::vector<QPointF> positions;
    std::vector<double> baselineChanges;
    for (qint64 selected : selection) {
        if (selected == index) {
            widths.push_back(width);
            positions.push_back(newPosition);
            baselineChanges.push_back(baselineChange);
            continue;
        }
        const std::shared_ptr<TDRNote> note = noteAt(selected);
        if (!note) {
            // setWidths passes over an index without a note; nothing is stacked under it.
            widths.push_back(0.0);
            positions.push_back(QPointF());
            baselineChanges.push_back(0.0);
            continue;
        }
        double newWidth = note->width() + widthChange;
        QPointF position(note->position().x() + xChange, note->position().y());
        if (newWidth < leastSpreadWidth) {
            // A note dragged by its left edge keeps the right edge the unclamped width gives it.
            if (xChange != 0.0)
                position.rx() -= leastSpreadWidth - newWidth;
            newWidth = leastSpreadWidth;
        }
        widths.push_back(newWidth);
        positions.push_back(position);
        baselineChanges.push_back(view.heightForNote(selected, newWidth) - view.rectOfNote(selected).height());
    }
    setWidths(widths, positions, selection, baselineChanges, true);
    return dragged->position();
}

void TDRCoordinator::noteEditorDidChangeHeightAtIndex(TDRThoughtGroupView& view, qint64 index, double baselineChange)
{
    if (!isOwnCanvas(view))
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // The stack keeps closed while the user types; the edit's end makes the step, whose undo puts
    // the pushed notes back where they were (the stack below the grown note may hold others by
    // then). The moved notes are laid out again: the stacks found meanwhile (and the edit's end
    // and its undo) read them.
    const std::shared_ptr<TDRNote> edited = store->noteAt(index);
    const bool carrying = edited && m_pushingNote.lock() == edited;
    if (!carrying) {
        m_editPushes.clear();
        m_pushingNote = edited;
    }
    // The stack is the one found at the edit's first push, for as long as its notes stand where
    // the edit left them: the grown note may come near another, or a pushed note cover another,
    // and the stack found again from the geometry would then move a note the edit never moved.
    IndexSet pushed;
    if (carrying) {
        for (const EditPush& push : m_editPushes) {
            const std::shared_ptr<TDRNote> note = push.note.lock();
            if (note && store->noteAt(push.index) == note && note->position() == push.pushedTo)
                pushed.insert(push.index);
        }
    } else {
        pushed = store->indexesOfNotesStackedBelowNote(index);
    }
    std::vector<size_t> moved;
    for (qint64 below : pushed) {
        const std::shared_ptr<TDRNote> note = store->noteAt(below);
        if (!note)
            continue;
        const auto known = std::find_if(m_editPushes.begin(), m_editPushes.end(), [&](const EditPush& push) {
            return push.note.lock() == note && push.index == below && push.pushedTo == note->position();
        });
        if (known != m_editPushes.end()) {
            moved.push_back(size_t(known - m_editPushes.begin()));
        } else {
            m_editPushes.push_back({note, below, note->position(), note->position()});
            moved.push_back(m_editPushes.size() - 1);
        }
    }
    adjustVerticalPositionsOfNotes(pushed, baselineChange, true);
    for (size_t k : moved) {
        if (const std::shared_ptr<TDRNote> note = m_editPushes[k].note.lock())
            m_editPushes[k].pushedTo = note->position();
    }
}

std::vector<TDRCoordinator::EditPush> TDRCoordinator::takeEditPushes(const std::shared_ptr<TDRNote>& edited)
{
    std::vector<EditPush> pushes;
    if (edited && m_pushingNote.lock() == edited) {
        const std::shared_ptr<DataStore> store = dataStore();
        for (const EditPush& push : m_editPushes) {
            const std::shared_ptr<TDRNote> note = push.note.lock();
            if (store && note && store->noteAt(push.index) == note && note->position() == push.pushedTo)
                pushes.push_back(push);
        }
    }
    m_editPushes.clear();
    m_pushingNote.reset();
    return pushes;
}

void TDRCoordinator::willStartResizingNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const IndexSet selection = view.selectedNoteIndexes();
    IndexSet affected;
    if (selection.isEmpty() || !selection.contains(index)) {
        affected = IndexSet(index).united(store->indexesOfNotesStackedBelowNote(index));
    } else {
        affected = selection;
        for (const IndexSet& stacked : store->indexesOfNotesStackedBelowNotes(selection, IndexSet()))
            affected = affected.united(stacked);
    }

    // Only notes on the board are recorded, so the three lists always pair up.
    ResizingUndoInfo info;
    const qint64 count = qint64(store->notes().size());
    if (count > 0) {
        for (qint64 affectedIndex : affected.intersected(IndexSet::fromRange(0, count - 1))) {
            if (const std::shared_ptr<TDRNote> note = store->noteAt(affectedIndex)) {
                info.indexesAffectedByResizing.insert(affectedIndex);
                info.widths.push_back(note->width());
                info.positions.push_back(note->position());
            }
        }
    }
    m_resizingUndoInfo = std::move(info);
    // The gesture runs over many events, each of which would be a step of its own: a shape's size
    // registers at every move. One group from start to end makes the whole resize one step.
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo && !m_resizeUndoGroup.lock()) {
        undo->beginUndoGrouping();
        m_resizeUndoGroup = undo;
    }
}

void TDRCoordinator::didEndResizingNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    // Taken out first: the setters the step sends register nothing while a record is kept.
    const ResizingUndoInfo info = std::exchange(m_resizingUndoInfo, ResizingUndoInfo());
    const std::shared_ptr<UndoManager> group = std::exchange(m_resizeUndoGroup, {}).lock();
    // Closed whatever happens below, so the resize never leaves a group open.
    const auto closeGroup = qScopeGuard([&group] {
        if (group)
            group->endUndoGrouping();
    });
    if (info.isEmpty())
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    if (!undo)
        return;
    const IndexSet& indexes = info.indexesAffectedByResizing;
    if (indexes.count() == 1) {
        const double width = info.widths.front();
        const QPointF position = info.positions.front();
        const qint64 index = *indexes.first();
        registerUndo(undo, [width, position, index](TDRCoordinator& coordinator) {
            coordinator.setWidth(width, position, index, 0.0, true);
        });
    } else {
        registerUndo(undo, [info](TDRCoordinator& coordinator) {
            coordinator.setWidths(info.widths, info.positions, info.indexesAffectedByResizing, {}, true);
        });
    }
    // Set as they stand, without a lookup.
    setActionName(undo, ActionNameTest::full,
                  indexes.count() == 1 ? QStringLiteral("Change Note Width") : QStringLiteral("Change Note Widths"));
    // The notes followed the pointer laid out as it went (a picture at fractions of a point); they
    // end with the layout any other change gives them, which undoing and opening again give too.
    reloadNotes(indexes);
}

} // namespace tdr#include <QScopeGuard>

#include <algorithm>

