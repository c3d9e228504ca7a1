#pragma once
// Windows (the application's window category): placing one at the top of the screen, committing
// the edit in progress, and converting points between a window and the screen. Main thread only.
#include <QPointF>

class QWidget;

namespace tdr::hx {

// Moves the window's top edge to the top of the primary screen's available area, its x to half
// of (available width - window width), measured from the screen's left edge as it stands.
void placeTopCenter(QWidget& window);

// Commits the edit in progress in the window and gives the keyboard back where it was: the focus
// goes to the window itself (which makes the editing widget finish), then back. An editor inside
// a control (the line edit of an editable combo box or spin box) gives the focus back to that
// control.
void endEditingAndCommit(QWidget& window);

// A point of the window in screen coordinates and back; the origin without a window.
QPointF convertWindowLocationToScreenLocation(const QWidget* window, QPointF location);
QPointF convertScreenLocationToWindowLocation(const QWidget* window, QPointF location);

} // namespace tdr::hx
