#pragma once
// Colours of the window's chrome: whether a view shows the dark appearance, and the lines that
// part the board from the footer and from the inspector.
class QWidget;

namespace tdr {

class Color;

// Qt 6.4 has no colour scheme to ask: a view is dark when its palette's window colour is darker
// than its window text, which is what a dark desktop theme gives.
bool isDarkAppearance(const QWidget& view);

// The board's colour blended `fraction` toward white on a dark board (one that contrasts with
// white), else toward black. A picture background counts as its picture's average colour (mid
// gray when it has none), so its line is a shade of what the board shows.
Color boardLineColor(const Color& board, double fraction);

} // namespace tdr
