// A double click on the board: a new note where it happened, or an edit of the note under it.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MQKeyPress.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

namespace tdr {

namespace {

using ConnectionStyle = TDRThoughtGroupViewConstants::NoteConnectionStyle;

// The arrows of a note joined to the selection, by the keys held; the first match wins.
ConnectionStyle joiningConnectionStyle(const MQKeyPress& keys)
{
    if (keys.didPressCommand() && keys.didPressShift())
        return ConnectionStyle::arrowsBothWays;
    if (keys.didPressCommand() && keys.didPressOption())
        return ConnectionStyle::arrowFromNewNote;
    if (keys.didPressOption())
        return ConnectionStyle::arrowToNewNote;
    if (keys.didPressCommand())
        return ConnectionStyle::line;
    return ConnectionStyle::none;
}

} // namespace

void TDRThoughtGroupView::doubleClickNote(qint64 clickedIndex, bool clickedShape, const QInputEvent& pressEvent,
                                          QPointF pressLocation, const QInputEvent* currentEvent)
{
    if (m_isQuickZooming)
        return;
    const MQKeyPress keys(&pressEvent);
    qint64 target = clickedIndex;
    bool created = false;

    if ((target == -1 || (target >= 0 && clickedShape)) && m_isEditable) {
        std::optional<IndexSet> connectTo;
        qint64 nearestConnected = -1;
        bool replaceExisting = false;
        const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;

        // The selection as the first click of the double click left it.
        if ((keys.didPressOption() || keys.didPressCommand()) && !m_selectedNoteIndexes.isEmpty()) {
            connectTo = m_selectedNoteIndexes;
        } else {
            const ConnectionHit label = indexesOfNotesForLabel(pressLocation);
            if (label.connectedNoteIndexes && label.connectedNoteIndexes->count() == 2) {
                const qint64 lower = label.connectedNoteIndexes->first().value_or(-1);
                const qint64 higher = label.connectedNoteIndexes->last().value_or(-1);
                if (source && source->didDoubleClickLabelBetweenNoteAtIndex(*this, lower, higher))
                    return;
            }
            const ConnectionHit line = indexesOfNotesForConnectingLineClicked(pressLocation);
            connectTo = line.connectedNoteIndexes;
            nearestConnected = line.nearestNoteIndex;
            replaceExisting = connectTo && !connectTo->isEmpty();
        }

        ConnectionStyle connectionType = ConnectionStyle::none;
        if (connectTo && !connectTo->isEmpty() && !replaceExisting)
            connectionType = joiningConnectionStyle(keys);

        const qint64 answer = source ? source->newNoteAtPosition(*this, pressLocation, m_defaultNoteWidth, connectTo,
                                                                 nearestConnected, replaceExisting, connectionType)
                                     : qint64(NSNotFound);
        target = answer == qint64(NSNotFound) || answer < 0 ? -1 : answer;
        if (target >= 0) {
            created = true;
            reloadData();
            selectNoteIndexes(IndexSet(target), false);
        }
    }

    if (target >= 0 && m_isEditable) {
        if (!m_selectedNoteIndexes.contains(target))
            return;
        // A new note opens with its whole text selected, ready to be typed over.
        editNote(target, created ? nullptr : currentEvent, true, !created);
    }
}

} // namespace tdr
