// The canvas's contextual menu: the delegate builds it for the selection, which a right click on
// an unselected note makes that note alone first.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> TDRThoughtGroupView::menuForEvent(const QContextMenuEvent& event)
{
    if (!m_isStaticPreview) {
        const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
        const qint64 index = indexOfNoteAtPoint(QPointF(event.pos()) / scale);
        // The empty board keeps the selection, so the menu can act on it.
        if (index >= 0 && !m_selectedNoteIndexes.contains(index))
            selectNoteIndexes(IndexSet(index), false);
    }
    const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_delegate;
    if (!delegate)
        return nullptr;
    return delegate->contextualMenuForNoteIndexes(*this, m_selectedNoteIndexes, event);
}

void TDRThoughtGroupView::contextMenuEvent(QContextMenuEvent* event)
{
    // Taken whether or not a menu comes: the board shows no other.
    event->accept();
    if (std::unique_ptr<QMenu> menu = menuForEvent(*event))
        popUpContextMenu(*menu, event->globalPos());
}

void TDRThoughtGroupView::popUpContextMenu(QMenu& menu, QPoint globalPosition)
{
    menu.exec(globalPosition);
}

} // namespace tdr
