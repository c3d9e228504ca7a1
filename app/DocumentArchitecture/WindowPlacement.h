#pragma once
// Where a window goes to be seen beside another that would hide it (the kept changes of a board
// and the board itself, both restored to the same frame), in front of it. Across: an offset after
// the other window's start, or before it where that would leave the screen's available area.
// Down: the offset below the other's start, so the other's title bar shows above it, cut short at
// the area's end; where that leaves less than half the area, above the other instead, ending
// where the other starts. Never larger than the area. Where neither side across has room for the
// whole window (the other fills the screen), it starts the offset after the other's start, drawn
// into the area, and is cut short at the area's end, but not below half the area. Frames include
// the window system's decoration.
#include <QRect>

class QWidget;

namespace tdr {

// About a title bar: enough to see the window behind, and which window is which.
inline constexpr int windowCascadeOffset = 32;
// Left of the other window's title bar below the one in front, so its title can be read.
inline constexpr int titleBarMargin = 8;
// How long a window placed beside another follows the other's frame: long enough for a window
// manager to decorate, place and activate it, short enough that a board the user moves after the
// launch does not take its kept changes along.
inline constexpr int frameFollowingMilliseconds = 2000;

// The frame for a window of frame `frame` beside a window of frame `other`, `offset` from it, on
// `available` (none when empty: then only moved by the offset).
QRect frameBeside(const QRect& frame, const QRect& other, const QRect& available,
                  int offset = windowCascadeOffset);

// The offset that leaves the title bar of a window with that decoration above its own area (the
// frame's top minus the window's) in sight under a window in front of it: windowCascadeOffset,
// or the title bar and titleBarMargin where that is more.
int offsetShowingTitleBar(int titleBarHeight);

// Moves (and, where the screen is too small, shrinks) the top-level `window` beside `other`, on
// the available area of the screen `other` is on, and brings it in front of `other` when shown.
// A window manager decorates and places `other` and puts it in front once it is shown, and may
// tell the frame it chose only after that: for frameFollowingMilliseconds `window` follows each new
// frame of `other`, and comes in front again when `other` is first made active, so both titles show.
void placeWindowBeside(QWidget& window, const QWidget& other);

} // namespace tdr
