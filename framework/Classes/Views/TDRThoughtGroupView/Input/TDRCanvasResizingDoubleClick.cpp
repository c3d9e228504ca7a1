// A double click on the board: a new note where it happened, or an edit of the note under it.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasResizing.h"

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
    // The pairs come before the single keys, or Option with Command would already match Option
    // alone. Command with Shift is first, so holding all three gives arrows both ways. Shift alone
    // falls through to none.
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

void TDRCanvasResizing::doubleClickNote(qint64 clickedIndex, bool clickedShape, const QInputEvent& pressEvent,
                                        QPointF pressLocation, const QInputEvent* currentEvent)
{
    if (m_view.isQuickZooming())
        return;
    // The keys count as they were at the press; letting go of one before the release changes
    // nothing.
    const MQKeyPress keys(&pressEvent);
    qint64 target = clickedIndex;
    bool created = false;

    // A click on an ordinary note skips this block and goes straight to the editing below.
    if ((target == -1 || (target >= 0 && clickedShape)) && m_view.isEditable()) {
        std::optional<IndexSet> connectTo;
        qint64 nearestConnected = -1;
        bool replaceExisting = false;
        const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();

        // The selection as the first click of the double click left it.
        if ((keys.didPressOption() || keys.didPressCommand()) && !m_view.selectedNoteIndexes().isEmpty()) {
            // Joining to the selection skips the label and line tests, so a line under the pointer
            // is not broken up.
            connectTo = m_view.selectedNoteIndexes();
        } else {
            const TDRThoughtGroupView::ConnectionHit label = m_view.indexesOfNotesForLabel(pressLocation);
            if (label.connectedNoteIndexes && label.connectedNoteIndexes->count() == 2) {
                // The set is ordered, so a label between notes 7 and 3 is offered as 3 and 7. If
                // the data source answers true it has dealt with the click, and no note is made.
                const qint64 lower = label.connectedNoteIndexes->first().value_or(-1);
                const qint64 higher = label.connectedNoteIndexes->last().value_or(-1);
                if (source && source->didDoubleClickLabelBetweenNoteAtIndex(m_view, lower, higher))
                    return;
            }
            const TDRThoughtGroupView::ConnectionHit line =
                m_view.indexesOfNotesForConnectingLineClicked(pressLocation);
            connectTo = line.connectedNoteIndexes;
            nearestConnected = line.nearestNoteIndex;
            // Only a line that was hit sets this. It also keeps the connection style at none
            // below, whatever the line looked like.
            replaceExisting = connectTo && !connectTo->isEmpty();
        }

        ConnectionStyle connectionType = ConnectionStyle::none;
        if (connectTo && !connectTo->isEmpty() && !replaceExisting)
            connectionType = joiningConnectionStyle(keys);

        const qint64 answer = source ? source->newNoteAtPosition(m_view, pressLocation, m_view.defaultNoteWidth(),
                                                                 connectTo, nearestConnected, replaceExisting,
                                                                 connectionType)
                                     : qint64(NSNotFound);
        // The result replaces the clicked index even on failure. When no note was made over a
        // shape, target is -1 and the shape is not opened for editing instead.
        target = answer == qint64(NSNotFound) || answer < 0 ? -1 : answer;
        if (target >= 0) {
            created = true;
            // The canvas takes in the new note before its index is selected, since the index means
            // nothing to the old layout.
            m_view.reloadData();
            m_view.selectNoteIndexes(IndexSet(target), false);
        }
    }

    if (target >= 0 && m_view.isEditable()) {
        // An existing note opens only if it is already selected. A new one was selected just
        // above, so it normally passes.
        if (!m_view.selectedNoteIndexes().contains(target))
            return;
        // A new note opens with its whole text selected, ready to be typed over.
        m_view.editNote(target, created ? nullptr : currentEvent, true, !created);
    }
}

void TDRThoughtGroupView::doubleClickNote(qint64 clickedIndex, bool clickedShape, const QInputEvent& pressEvent,
                                          QPointF pressLocation, const QInputEvent* currentEvent)
{
    m_resizing->doubleClickNote(clickedIndex, clickedShape, pressEvent, pressLocation, currentEvent);
}

} // namespace tdr
