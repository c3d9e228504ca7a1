#pragma once
// What a concern of the canvas asks of one above it or beside it without including it: selection
// of layout and drawing, layout of drawing and accessibility, input of editing. Each call is
// answered by the view's collaborator of that concern, so the canvas's include order holds and the
// view's header stays as it is.
#include <optional>

class QPointF;
class QRectF;

namespace tdr {

class AttributedString;
class IndexSet;
class TDRThoughtGroupView;
template <typename T>
class BlockList;

// The rectangles the layout holds now, as they are: nothing is laid out or settled first. For what
// the layout itself calls while it lays the board out (filing the notes it laid out).
const BlockList<QRectF>& layoutRects(const TDRThoughtGroupView& view);
// The laid-out rectangles as they stand: a layout that waits is made first, but a board still being
// measured is not settled (laidOutRects settles it). On such a board a note's origin and far side
// already lie where they stay; only its bottom may not.
const BlockList<QRectF>& rectsAsTheyStand(const TDRThoughtGroupView& view);
// The notes are redrawn where they show, with the room their shadows and outlines take past their
// frames; when more than 32 of them show, the whole visible area is. Only the layout around the
// visible area is read: a board still being measured elsewhere need not settle for it
// (TDRThoughtGroupViewRedrawAreas.cpp).
void redrawNotesWhereShown(TDRThoughtGroupView& view, const IndexSet& notes);
// Whether the label of the connection between notes drawn in `boundsA` and `boundsB` holds the
// point where the drawing puts it (TDRCanvasRenderer::connectionLabelHolds).
bool connectionLabelHolds(const TDRThoughtGroupView& view, const QRectF& boundsA, const QRectF& boundsB,
                          const AttributedString& label, QPointF point);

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
