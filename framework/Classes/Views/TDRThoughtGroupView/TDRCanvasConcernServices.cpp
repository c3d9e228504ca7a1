/*
 * Each function here forwards to the collaborator the view hands out for that concern: layout,
 * renderer, accessibility or edit session. Nothing is stored here, and two calls do more than
 * forward: one may run a waiting layout before it reads, the other brackets the end of an edit
 * with the press point.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"

#include "Classes/Views/TDRThoughtGroupView/Accessibility/TDRCanvasAccessibility.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

namespace tdr {

const BlockList<QRectF>& layoutRects(const TDRThoughtGroupView& view) { return view.layout().rects(); }

const BlockList<QRectF>& rectsAsTheyStand(const TDRThoughtGroupView& view)
{
    // A const view still hands out a changeable layout, so this read can lay the board out.
    TDRCanvasBoardLayout& layout = view.layout();
    if (layout.needsLayout())
        layout.layoutIfNeeded();
    return layout.rects();
}

bool connectionLabelHolds(const TDRThoughtGroupView& view, const QRectF& boundsA, const QRectF& boundsB,
                          const AttributedString& label, QPointF point)
{
    return view.renderer().connectionLabelHolds(boundsA, boundsB, label, point);
}

void dropAccessibilityElements(TDRThoughtGroupView& view) { view.accessibility().dropElements(); }

void updateAccessibilityFrames(TDRThoughtGroupView& view) { view.accessibility().updateFrames(); }

std::optional<double> textDetailScaleOf(const TDRThoughtGroupView& view) { return view.renderer().textDetailScale(); }

void endEditingForMousePress(TDRThoughtGroupView& view, QPointF point)
{
    TDRCanvasEditSession& session = view.editSession();
    // Set before the edit ends, because the session can compare the press with the resize handles
    // only while it holds the point.
    session.setMousePressBeingHandled(point);
    view.endEditingByTakingFocus();
    // Cleared so that a later end of an edit, with no press behind it, is not judged by this
    // point.
    session.setMousePressBeingHandled(std::nullopt);
}

} // namespace tdr
