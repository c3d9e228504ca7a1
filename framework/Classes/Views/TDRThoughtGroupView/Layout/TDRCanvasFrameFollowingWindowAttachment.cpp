// The canvas moved to another parent or window: an edit under way ends on a new parent, and the
// frame watching and the registration for the viewport's bounds changes follow the scroll
// viewport the canvas is now in. (Its window's activation is heard by the canvas's event filter,
// TDRThoughtGroupViewConstruction.cpp.)
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasFrameFollowing.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"

namespace tdr {

void TDRCanvasFrameFollowing::viewDidMoveToParent(QWidget* parent)
{
    // Qt names the new parent only after the move, so an edit ends here rather than before it;
    // a canvas only taken out of its parent keeps its edit.
    if (parent && m_view.isNoteEditorPlaced())
        m_view.endEditingByTakingFocus();
    viewDidMoveToSuperview();
}

void TDRCanvasFrameFollowing::viewDidMoveToSuperview()
{
    MQDraggableScrollView* scrollView = m_view.enclosingScrollView();
    QWidget* clipView = scrollView ? m_view.parentWidget() : nullptr;
    if (m_watchedClipView && m_watchedClipView != clipView && m_frameDidChangeObserver)
        m_watchedClipView->removeEventFilter(m_frameDidChangeObserver);
    m_watchedClipView = clipView;
    if (clipView && m_frameDidChangeObserver)
        clipView->installEventFilter(m_frameDidChangeObserver);

    // One registration, for the viewport the canvas is in now.
    m_clipViewBoundsDidChangeObserver.reset();
    if (!scrollView)
        return;
    // The canvas shows itself at its own scale, so that is the new scroll view's magnification
    // (said before the canvas listens: it is no outside change).
    scrollView->setMagnification(m_view.scaleFactor());
    m_clipViewBoundsDidChangeObserver = NotificationCenter::defaultCenter().observe(
        MQDraggableScrollView::viewBoundsDidChangeNotification, static_cast<const void*>(clipView),
        [canvas = QPointer<TDRThoughtGroupView>(&m_view)](const Notification& notification) {
            if (canvas)
                canvas->frameFollowing().clipViewBoundsDidChange(notification);
        });
}

} // namespace tdr
