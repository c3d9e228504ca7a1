#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"

#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRCanvasAccessibility.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdr {

void dropAccessibilityElements(TDRThoughtGroupView& view) { view.accessibility().dropElements(); }

void updateAccessibilityFrames(TDRThoughtGroupView& view) { view.accessibility().updateFrames(); }

std::optional<double> textDetailScaleOf(const TDRThoughtGroupView& view) { return view.renderer().textDetailScale(); }

void endEditingForMousePress(TDRThoughtGroupView& view, QPointF point)
{
    TDRCanvasEditSession& session = view.editSession();
    session.setMousePressBeingHandled(point);
    view.endEditingByTakingFocus();
    session.setMousePressBeingHandled(std::nullopt);
}

} // namespace tdr
