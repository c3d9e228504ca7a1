#pragma once
// Where a window goes to be seen beside another that would hide it (the kept changes of a board
// and the board itself, both restored to the same frame). On each axis: windowCascadeOffset after
// the other window's start, or before it where that would leave the screen's available area, and
// never larger than that area. Where neither side has room for the whole window (the other fills
// the screen), it starts the offset after the other's start, drawn into the area, and is cut
// short at the area's end, but not below half the area. Frames include the window system's
// decoration.
#include <QRect>

class QWidget;

namespace tdr {

// About a title bar: enough to see the window behind, and which window is which.
inline constexpr int windowCascadeOffset = 32;

// The frame for a window of frame `frame` beside a window of frame `other`, on `available` (none
// when empty: then only moved by the offset).
QRect frameBeside(const QRect& frame, const QRect& other, const QRect& available);

// Moves (and, where the screen is too small, shrinks) the top-level `window` beside `other`, on
// the available area of the screen `other` is on.
void placeWindowBeside(QWidget& window, const QWidget& other);

} // namespace tdr
