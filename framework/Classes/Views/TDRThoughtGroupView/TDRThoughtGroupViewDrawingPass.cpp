// The drawing pass's memo: what every note, connection and colour of a pass asks about is worked
// out once (the shapes behind notes are found in TDRThoughtGroupViewBackgroundShapes.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewDrawingPassMemo.h"

namespace tdr {

TDRThoughtGroupView::DrawingPassScope::DrawingPassScope(TDRThoughtGroupView& view) : m_view(view)
{
    if (m_view.m_drawingPassDepth++ > 0)
        return;
    m_view.m_drawingPassMemo = std::make_unique<DrawingPassMemo>();
}

TDRThoughtGroupView::DrawingPassScope::~DrawingPassScope()
{
    if (--m_view.m_drawingPassDepth > 0)
        return;
    m_view.m_drawingPassMemo.reset();
}

} // namespace tdr
