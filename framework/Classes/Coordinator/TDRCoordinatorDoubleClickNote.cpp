// A new note where the user double-clicked: on an empty spot or a shape, joined to the selected
// notes by the connection style of the modifier keys, or in the place of the line between two
// notes, which then runs through the new note with its arrows and its label.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/NSRange.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"

#include <QHash>

#include <cmath>

namespace tdr {

namespace {

using ConnectionStyle = TDRThoughtGroupViewConstants::NoteConnectionStyle;

// The click lies this far below the new note's top edge, and this far inside its leading edge.
constexpr double clickBelowTop = 6.0;
constexpr double clickInsideEdge = 4.0;

// The new note's top-left corner for a click, by the alignment new notes get.
QPointF newNoteOrigin(QPointF click, double width)
{
    double left = click.x() - clickInsideEdge;
    switch (NSTextAlignment(integerForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::defaultNoteAlignment))) {
    case NSTextAlignment::right:
        left = click.x() - (width - clickInsideEdge);
        break;
    case NSTextAlignment::center:
        left = click.x() - std::round(width / 2); // halves away from zero
        break;
    default:
        break;
    }
    return QPointF(left, click.y() - clickBelowTop);
}

// Which arrows the connection style asks for; a number that names no style draws none.
bool existingNotesPointToNewNote(ConnectionStyle style)
{
    return style == ConnectionStyle::arrowToNewNote || style == ConnectionStyle::arrowsBothWays;
}
bool newNotePointsToExistingNotes(ConnectionStyle style)
{
    return style == ConnectionStyle::arrowFromNewNote || style == ConnectionStyle::arrowsBothWays;
}

} // namespace

qint64 TDRCoordinator::newNoteAtPosition(TDRThoughtGroupView&, QPointF position, double width,
                                         const std::optional<IndexSet>& connectToNotesAtIndexes,
                                         qint64 nearestConnectedNoteIndex, bool replaceExistingConnections,
                                         ConnectionStyle connectionType)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return NSNotFound;
    const qint64 countBefore = qint64(store->notes().size());
    // Only notes on the board can be joined.
    const IndexSet joined = connectToNotesAtIndexes && countBefore > 0
                                ? connectToNotesAtIndexes->intersected(IndexSet::fromRange(0, countBefore - 1))
                                : IndexSet();
    const std::shared_ptr<UndoManager> undo = joined.isEmpty() ? nullptr : undoManager();
    if (undo)
        undo->beginUndoGrouping();

    const std::shared_ptr<TDRNote> note = textNote(newNoteOrigin(position, width), width);
    if (note)
        addNote(note, false);
    const std::optional<qint64> newIndex = note ? store->index(*note) : std::nullopt;
    if (!joined.isEmpty() && newIndex)
        joinNewNote(*note, *newIndex, joined, nearestConnectedNoteIndex, replaceExistingConnections, connectionType);

    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::string(QStringLiteral("Add Note"))); // also while undoing or redoing
    }
    return note ? qint64(store->notes().size()) - 1 : NSNotFound;
}

void TDRCoordinator::joinNewNote(const TDRNote& note, qint64 newIndex, const IndexSet& joined, qint64 nearestIndex,
                                 bool replace, ConnectionStyle style)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const qint64 newID = note.uniqueID();
    const IndexSet joinedIDs = store->uniqueIDsOfNotes(joined);
    IndexSet all = joined;
    all.insert(newIndex);

    // The label of the line between two notes moves to the new note's link with the far one.
    std::optional<QString> carriedLabel;
    qint64 farIndex = -1;
    if (joined.count() == 2 && nearestIndex >= 0 && joined.contains(nearestIndex)) {
        const std::optional<Label> label = store->label(*joined.first(), *joined.last());
        if (label && !label->string().isEmpty()) {
            carriedLabel = label->string();
            farIndex = nearestIndex == *joined.first() ? *joined.last() : *joined.first();
        }
    }

    // A replaced line's arrows run through the new note: P → Q becomes P → N → Q.
    QHash<qint64, IndexSet> carriedArrows;
    if (replace && joined.count() == 2) {
        const qint64 lower = *joined.first();
        const qint64 higher = *joined.last();
        const std::shared_ptr<TDRNote> p = store->noteAt(lower);
        const std::shared_ptr<TDRNote> q = store->noteAt(higher);
        if (p && q && p->connectedNoteIDs().contains(q->uniqueID()) && q->connectedNoteIDs().contains(p->uniqueID())) {
            if (p->pointsToNoteIDs().contains(q->uniqueID())) {
                carriedArrows[lower].insert(newID);
                carriedArrows[newIndex].insert(q->uniqueID());
            }
            if (q->pointsToNoteIDs().contains(p->uniqueID())) {
                carriedArrows[higher].insert(newID);
                carriedArrows[newIndex].insert(p->uniqueID());
            }
        }
    }

    std::vector<IndexSet> connections;
    std::vector<IndexSet> arrows;
    connections.reserve(size_t(all.count()));
    arrows.reserve(size_t(all.count()));
    for (qint64 index : all) {
        IndexSet connected;
        IndexSet pointsTo;
        if (index == newIndex) {
            connected = joinedIDs;
            if (newNotePointsToExistingNotes(style))
                pointsTo = joinedIDs;
        } else if (const std::shared_ptr<TDRNote> existing = store->noteAt(index)) {
            connected = existing->connectedNoteIDs();
            connected.insert(newID);
            pointsTo = existing->pointsToNoteIDs();
            if (existingNotesPointToNewNote(style))
                pointsTo.insert(newID);
            if (replace) {
                // The two notes of the line no longer join each other directly.
                connected.remove(joinedIDs);
                pointsTo.remove(joinedIDs);
            }
        }
        if (carriedArrows.contains(index)) {
            connected.insert(carriedArrows.value(index));
            pointsTo.insert(carriedArrows.value(index));
        }
        connections.push_back(std::move(connected));
        arrows.push_back(std::move(pointsTo));
    }
    // Labels whose notes no longer list each other go here, the replaced line's among them.
    setConnections(connections, arrows, all, false);

    if (carriedLabel)
        setLabel(carriedLabel, std::min(newIndex, farIndex), std::max(newIndex, farIndex));
    else
        logger.info(QStringLiteral("we have no label data"));
}

} // namespace tdr
