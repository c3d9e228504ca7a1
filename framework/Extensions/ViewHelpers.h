#pragma once
// The one way to ask a widget for a redraw and to move keyboard focus within its window.
#include <QRectF>
#include <optional>

class QWidget;

namespace tdr {

// Schedules a redraw of the whole widget. The rectangle is accepted for the callers' sake, but a
// caller cannot narrow the redraw to it. Nothing happens without a widget.
void agnosticNeedsDisplay(QWidget* view, const std::optional<QRectF>& rect = std::nullopt);

// Gives keyboard focus to `responder` within the view's window; with no responder, the window
// keeps focus itself and no widget in it has focus. A view that is not in a shown window, or a
// responder that belongs to another window, leaves focus alone.
void agnosticMakeFirstResponder(QWidget* view, QWidget* responder);

} // namespace tdr
