#pragma once
// What a concern of the canvas asks of one above it or beside it without including it: layout of
// drawing and accessibility, input of editing. Each call is answered by the view's collaborator
// of that concern, so the canvas's include order holds and the view's header stays as it is.
#include <optional>

class QPointF;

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

// Ends an edit under way as endEditingByTakingFocus does, for the mouse press at `point` (board
// points) the canvas is handling: a press on the edited note's left or right resize handle keeps
// the note's laid-out width instead of fitting it.
void endEditingForMousePress(TDRThoughtGroupView& view, QPointF point);

} // namespace tdr
