// The canvas as a drop target: it follows a drag over the board, marks the note under the
// pointer, and asks its data source what a drop there would do and to do it. Qt sends move
// events only after an accepted enter, so an enter with a registered type is always accepted
// and a move the data source answers "none" is ignored.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/Pasteboard.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tdr {

namespace {

TDRDropInfo dropInfo(const QDropEvent& event, double scale)
{
    return TDRDropInfo{
        .mimeData = event.mimeData(),
        .location = event.position() / scale,
        .sourceActions = event.possibleActions(),
        .proposedAction = event.proposedAction(),
        .modifiers = event.modifiers(),
        .source = event.source(),
    };
}

// Answers the event with one action of the set, or refuses it.
void answer(QDropEvent& event, Qt::DropActions actions)
{
    for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction}) {
        if (actions.testFlag(action)) {
            event.setDropAction(action);
            event.accept();
            return;
        }
    }
    event.ignore();
}

} // namespace

void TDRThoughtGroupView::registerForDraggedTypes(const QStringList& types)
{
    m_registeredDraggedTypes = types;
    setAcceptDrops(!types.isEmpty());
}

Qt::DropActions TDRThoughtGroupView::draggingUpdated(const TDRDropInfo& info)
{
    if (m_isStaticPreview || !m_isEditable || !m_dataSource)
        return {};
    const qint64 previous = m_dropOnIndex;
    m_dropOnIndex = -1;
    if (numberOfNotes() > 0)
        m_dropOnIndex = indexOfNoteAtPoint(info.location);
    // Never onto the note being edited: no highlight, nothing asked.
    if (m_dropOnIndex >= 0 && m_dropOnIndex == m_editedNoteIndex) {
        TDRNoteEditor* editor = m_noteEditor;
        if (editor && editor->parentWidget() == this) {
            m_dropOnIndex = -1;
            return {};
        }
    }
    if (previous >= 0)
        setNeedsDisplayInBoardRect(boundsForNote(previous));
    if (m_dropOnIndex >= 0)
        setNeedsDisplayInBoardRect(boundsForNote(m_dropOnIndex));
    return m_dataSource->validateDrop(*this, info, m_dropOnIndex);
}

void TDRThoughtGroupView::draggingExited()
{
    m_dropOnIndex = -1;
    update();
}

bool TDRThoughtGroupView::performDragOperation(const TDRDropInfo& info)
{
    if (m_isStaticPreview || !m_isEditable || !m_dataSource)
        return false;
    m_dropOnIndex = -1;
    if (numberOfNotes() > 0)
        m_dropOnIndex = indexOfNoteAtPoint(info.location);
    const bool accepted = m_dataSource->acceptDrop(*this, info, info.location, m_dragImagePointOffset, m_dropOnIndex,
                                                   m_draggedNoteIndex);
    m_dropOnIndex = -1;
    update();
    return accepted;
}

void TDRThoughtGroupView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_isStaticPreview || !data || !Pasteboard::reading(*data).availableType(m_registeredDraggedTypes)) {
        event->ignore();
        return;
    }
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const Qt::DropActions actions = draggingUpdated(dropInfo(*event, scale));
    answer(*event, actions);
    // Accepted whatever the answer, so the moves that follow come here.
    event->accept();
}

void TDRThoughtGroupView::dragMoveEvent(QDragMoveEvent* event)
{
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    answer(*event, draggingUpdated(dropInfo(*event, scale)));
}

void TDRThoughtGroupView::dragLeaveEvent(QDragLeaveEvent*)
{
    draggingExited();
}

void TDRThoughtGroupView::dropEvent(QDropEvent* event)
{
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    const TDRDropInfo info = dropInfo(*event, scale);
    if (performDragOperation(info)) {
        // Another program hears "copy", never "move": it must not delete what it gave us.
        if (!event->source() || event->dropAction() == Qt::IgnoreAction)
            event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace tdr
