#pragma once
// What the canvas's lower concerns (layout and settling) ask of its higher ones (drawing,
// accessibility) without including them: each call is answered by the view's collaborator of that
// concern, so the canvas's include order holds and the view's header stays as it is.
#include <optional>

namespace tdr {

class TDRThoughtGroupView;

// The per-note accessibility elements no longer match the notes: a layout moved, added or removed
// some. They are made again on demand.
void dropAccessibilityElements(TDRThoughtGroupView& view);
// The accessibility elements take the notes' new frames (the canvas moved or was resized).
void updateAccessibilityFrames(TDRThoughtGroupView& view);
// Pixels a point below which the drawing shows notes' text as bars (thumbnails); none when text is
// always drawn.
std::optional<double> textDetailScaleOf(const TDRThoughtGroupView& view);

} // namespace tdr
