// The drawing pass's memo: what every note, connection and colour of a pass asks about is worked
// out once (the shapes behind notes are kept by TDRCanvasBackgroundShapes, opened with the pass).
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasDrawingPassMemo.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdr {

void TDRCanvasRenderer::openPass()
{
    if (m_drawingPassDepth++ > 0)
        return;
    m_drawingPassMemo = std::make_unique<DrawingPassMemo>();
    m_view.backgroundShapes().openPassMemo();
}

void TDRCanvasRenderer::closePass()
{
    if (--m_drawingPassDepth > 0)
        return;
    m_drawingPassMemo.reset();
    m_view.backgroundShapes().closePassMemo();
}

} // namespace tdr
