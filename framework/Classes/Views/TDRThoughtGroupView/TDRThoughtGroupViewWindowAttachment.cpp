// The canvas moved to another parent or window: an edit under way ends on a new parent, and the
// frame watching follows the scroll viewport the canvas is now in. (Its window's activation is
// heard by the canvas's event filter, TDRThoughtGroupViewConstruction.cpp.)
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdr {

void TDRThoughtGroupView::viewDidMoveToParent(QWidget* parent)
{
    // Qt names the new parent only after the move, so an edit ends here rather than before it;
    // a canvas only taken out of its parent keeps its edit.
    if (parent && isNoteEditorPlaced())
        endEditingByTakingFocus();
    viewDidMoveToSuperview();
}

void TDRThoughtGroupView::viewDidMoveToSuperview()
{
    QWidget* clipView = enclosingScrollView() ? parentWidget() : nullptr;
    if (m_clipViewBoundsDidChangeObserver && m_clipViewBoundsDidChangeObserver != clipView && m_frameDidChangeObserver)
        m_clipViewBoundsDidChangeObserver->removeEventFilter(m_frameDidChangeObserver);
    m_clipViewBoundsDidChangeObserver = clipView;
    if (clipView && m_frameDidChangeObserver)
        clipView->installEventFilter(m_frameDidChangeObserver);
}

} // namespace tdr
