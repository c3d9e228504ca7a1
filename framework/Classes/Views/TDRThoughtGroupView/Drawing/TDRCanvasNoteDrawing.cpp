// The note drawing's construction and the canvas's accessor; its members are defined in the files
// of their concern (TDRCanvasNoteDrawingOutlines, ...Colours, ...Note, ...TextBars).
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdr {

TDRCanvasNoteDrawing::TDRCanvasNoteDrawing(TDRThoughtGroupView& view) : m_view(view) {}

TDRCanvasNoteDrawing& TDRThoughtGroupView::noteDrawing() const
{
    return *m_noteDrawing;
}

} // namespace tdr
