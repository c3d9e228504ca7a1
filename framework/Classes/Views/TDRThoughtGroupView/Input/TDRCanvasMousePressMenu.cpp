// The canvas's contextual menu: the delegate builds it for the selection, which a right click on
// an unselected note makes that note alone first.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasMousePress.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> TDRCanvasMousePress::menuForEvent(const QContextMenuEvent& event)
{
    if (!m_view.isStaticPreview()) {
        const double scale = m_view.scaleFactor() > 0.0 ? m_view.scaleFactor() : 1.0;
        const QPointF point = QPointF(event.pos()) / scale;
        const TDRCanvasBoardLayout::ReadingExactArea reading(m_view.layout(), point);
        const qint64 index = m_view.indexOfNoteAtPoint(point);
        // The empty board keeps the selection, so the menu can act on it.
        if (index >= 0 && !m_view.selectedNoteIndexes().contains(index))
            m_view.selectNoteIndexes(IndexSet(index), false);
    }
    const std::shared_ptr<TDRThoughtGroupViewDelegate> delegate = m_view.delegate();
    if (!delegate)
        return nullptr;
    return delegate->contextualMenuForNoteIndexes(m_view, m_view.selectedNoteIndexes(), event);
}

void TDRCanvasMousePress::showContextMenu(QContextMenuEvent& event)
{
    // Taken whether or not a menu comes: the board shows no other.
    event.accept();
    if (std::unique_ptr<QMenu> menu = menuForEvent(event))
        m_view.popUpContextMenu(*menu, event.globalPos());
}

// ---- The canvas's forms -------------------------------------------------------------------------------

std::unique_ptr<QMenu> TDRThoughtGroupView::menuForEvent(const QContextMenuEvent& event)
{
    return m_mousePress->menuForEvent(event);
}

void TDRThoughtGroupView::contextMenuEvent(QContextMenuEvent* event)
{
    m_mousePress->showContextMenu(*event);
}

void TDRThoughtGroupView::popUpContextMenu(QMenu& menu, QPoint globalPosition)
{
    menu.exec(globalPosition);
}

} // namespace tdr
