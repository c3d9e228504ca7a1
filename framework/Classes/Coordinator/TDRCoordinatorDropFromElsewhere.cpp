// Notes dropped from another board (or another process), and a style dragged out of the styles
// table: the notes arrive with fresh ids and their inner links and labels, placed around the
// pointer, as one undo step; a style makes one centred note, linked to the selection as the keys
// say and opened for typing. More notes, or more text, than one drop may bring is refused whole,
// with an alert.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRArrivingNotes.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ImportLimits.h"
#include "Platform/CodingError.h"
#include "Platform/KeyedArchive.h"
#include "Platform/Pasteboard.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

namespace {

// Exact key combinations; any other is no link.
int connectionStyle(Qt::KeyboardModifiers modifiers)
{
    // Key to the numbers, as the caller uses them: 1 (command) joins the notes without arrows, 2
    // (option) makes the selected notes point to the new one, 3 (option and command) makes the new
    // note point to them, 4 (command and shift) points both ways.
    const bool option = modifiers.testFlag(Qt::AltModifier);
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (command && !option && !shift)
        return 1;
    if (option && !command && !shift)
        return 2;
    if (option && command && !shift)
        return 3;
    if (command && shift && !option)
        return 4;
    return 0;
}

} // namespace

// Every refusal comes before the first change to the board, so a false return leaves it as it was.
// `origin` already has the drag image's offset taken off when the drag began on a canvas;
// otherwise it is the bare pointer position.
bool TDRCoordinator::acceptNotesDroppedFromElsewhere(const Pasteboard& pasteboard, QPointF origin,
                                                     Qt::KeyboardModifiers modifiers, bool fromCanvas)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas)
        return false;
    const std::optional<QByteArray> data = pasteboard.data(PasteboardType::TDRNotes());
    if (!data)
        return false;
    // Counted before anything is decoded; bytes without a note list would not decode.
    const std::optional<qsizetype> carried = TDRNotesTransportItem::noteCountOfJSONData(*data);
    // A missing count refuses without an alert; a count over the limit is refused through
    // refusesOverLimit.
    if (!carried || refusesOverLimit(RefusedInput::droppedNotes, *carried, maximumPastedNoteCount))
        return false;
    TDRNotesTransportItem item;
    try {
        item = TDRNotesTransportItem::fromJSONData(*data);
    } catch (const CodingError&) {
        return false;
    } catch (const ArchiveError&) {
        return false;
    }
    // The loops below dereference each note unchecked, so one null entry refuses the whole item.
    if (std::any_of(item.notes.begin(), item.notes.end(), [](const auto& note) { return !note; }))
        return false;
    // Their text together is bounded in characters, before anything is laid out.
    if (refusesTooMuchNoteText(item.notes, RefusedInput::droppedNotesText)
        || refusesTooManyArrivingConnections(item.notes, RefusedInput::droppedConnections))
        return false;
    // Read before anything is added: a dropped style links to the notes that were selected at the
    // time of the drop.
    const IndexSet selection = canvas->selectedNoteIndexes();

    QPointF point = origin;
    // Without a canvas behind the drag there is no offset into a pressed note, so the first note's
    // size centres the drop on the pointer. With the pointer at (300, 200), a width of 200 and a
    // default height of 40, `point` becomes (200, 180). The widening comes first because half the
    // final width is taken off.
    if (!fromCanvas) {
        if (item.notes.empty())
            return false;
        TDRNote& first = *item.notes.front();
        if (first.width() < canvas->defaultNoteWidth())
            first.setWidth(canvas->defaultNoteWidth());
        point.rx() -= first.width() / 2;
        point.ry() -= canvas->defaultNewNoteHeight(first.fontSize()).value_or(canvas->defaultNewNoteHeight()) / 2;
    }
    // Outside data: the pressed note must be one of the item's.
    if (!item.draggedNoteIndex || *item.draggedNoteIndex < 0 || *item.draggedNoteIndex >= qint64(item.notes.size()))
        return false;
    // The pressed note lands on `point` and the others keep their distance from it. An empty item
    // never gets this far, as no index passes the range test for zero notes.
    const QPointF anchor = item.notes[size_t(*item.draggedNoteIndex)]->position();

    // Starting at 0 means only targets left of or above the board count.
    double minX = 0;
    double minY = 0;
    for (const std::shared_ptr<TDRNote>& note : item.notes) {
        const QPointF target = note->position() - (anchor - point);
        minX = std::min(minX, target.x());
        minY = std::min(minY, target.y());
    }
    // Each axis is treated alone. If the leftmost arrival would land at x -30, the shift is 20 +
    // 30 = 50, which puts that note at x 20; with nothing below 0 the shift on that axis is 0.
    const QPointF shift(minX < 0 ? 20 - minX : 0, minY < 0 ? 20 - minY : 0);
    std::vector<QPointF> shiftedBoard;
    const qint64 count = qint64(store->notes().size());
    // The board's own notes move by the same shift, so arrivals and old notes keep their relative
    // places. The new positions are only collected here, since a missing note still abandons the
    // drop.
    if (!shift.isNull()) {
        for (qint64 index = 0; index < count; ++index) {
            const std::shared_ptr<TDRNote> note = store->noteAt(index);
            if (!note)
                return false;
            shiftedBoard.push_back(note->position() + shift);
        }
    }
    // Subtracting this from a note's position does the move to `point` and the shift in one go.
    const QPointF movedAnchor = anchor - (point + shift);

    UpdatedIDs ids;
    for (const std::shared_ptr<TDRNote>& note : item.notes) {
        const QPointF target = note->position() - movedAnchor;
        note->setPosition(QPointF(std::max(0.0, target.x()), std::max(0.0, target.y())));
        // Old and new ids are recorded as pairs for the remapping of links and labels below.
        ids.append(note->uniqueID(), UniqueIDManager::nextUniqueID(*canvas));
        note->setUniqueID(ids.records().back().newID);
    }
    // A second pass, because a link may lead to a note later in the list, whose new id exists only
    // once the first loop is done.
    for (const std::shared_ptr<TDRNote>& note : item.notes)
        ids.remapConnections(*note);
    // Only labels with text joining exactly two arriving notes come along.
    std::vector<Label> labels = store->labels().toVector();
    const bool labelsChanged = ids.appendLabelsAmongArrivals(labels, item.labels);

    const std::shared_ptr<UndoManager> undo = undoManager();
    // Shifting the board, adding notes, labels and links undo together. No return lies between
    // here and the two places that close the group, and each path closes it once.
    if (undo)
        undo->beginUndoGrouping();
    // Empty when no shift is needed or the board has no notes, so `count - 1` is never negative
    // below. The move comes before the adding, while indexes 0 to count - 1 still stand for the
    // notes whose positions were collected.
    if (!shiftedBoard.empty()) {
        const QRectF visible = canvas->visibleRect().translated(shift);
        setPositions(shiftedBoard, IndexSet::fromRange(0, count - 1), true);
        // The view goes on showing the same notes.
        if (auto* view = qobject_cast<TDRThoughtGroupView*>(canvas->asWidget()))
            view->scrollRectToVisible(visible);
    }
    addNotes(item.notes, true);
    if (labelsChanged)
        setLabels(labels, true);

    // A style dragged from the table arrives as a single note carrying this flag; any other item
    // goes on to the plain import ending.
    if (item.notes.size() == 1 && item.isDraggingFromStyles) {
        const std::shared_ptr<TDRNote>& made = item.notes.front();
        const qint64 index = store->index(*made).value_or(-1);
        const int style = selection.isEmpty() ? 0 : connectionStyle(modifiers);
        if (style != 0 && index >= 0) {
            IndexSet selectedIDs;
            for (qint64 selected : selection) {
                if (const std::shared_ptr<TDRNote> note = store->noteAt(selected))
                    selectedIDs.insert(note->uniqueID());
            }
            // setConnections takes one entry in each vector for each index in `linked`, so both
            // are filled by walking that same set. With notes 2 and 5 selected, a new note at 7
            // and option held, the new note gets both their ids as connections and no arrows,
            // while 2 and 5 each gain its id in both sets.
            IndexSet linked = selection;
            linked.insert(index);
            std::vector<IndexSet> connections;
            std::vector<IndexSet> arrows;
            for (qint64 at : linked) {
                if (at == index) {
                    connections.push_back(selectedIDs);
                    arrows.push_back(style == 3 || style == 4 ? selectedIDs : IndexSet());
                    continue;
                }
                // Starts from the links the note already has, since the sets passed on are whole
                // sets and not additions. A missing note still pushes its entries, or the later
                // ones would slip to the wrong index.
                const std::shared_ptr<TDRNote> note = store->noteAt(at);
                IndexSet joined = note ? note->connectedNoteIDs() : IndexSet();
                IndexSet pointing = note ? note->pointsToNoteIDs() : IndexSet();
                joined.insert(made->uniqueID());
                if (style == 2 || style == 4)
                    pointing.insert(made->uniqueID());
                connections.push_back(joined);
                arrows.push_back(pointing);
            }
            setConnections(connections, arrows, linked, true);
        }
        // The group is closed before the editor opens, so typing does not become part of the
        // creation step.
        if (undo) {
            undo->endUndoGrouping();
            undo->setActionName(TDRLocalize::string(QStringLiteral("Create Styled Note")));
        }
        if (index >= 0)
            canvas->editNote(index, nullptr, true, true);
        return true;
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::string(item.notes.size() == 1 ? QStringLiteral("Import Note")
                                                                       : QStringLiteral("Import Notes")));
    }
    // Indexes are looked up in the store, so this has to follow addNotes.
    canvas->selectNoteIndexes(store->indexes(item.notes), false);
    return true;
}

} // namespace tdr
