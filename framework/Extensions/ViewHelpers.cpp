#include "Extensions/ViewHelpers.h"

#include <QWidget>

namespace tdr {

void agnosticNeedsDisplay(QWidget* view, const std::optional<QRectF>& rect)
{
    // The whole widget covers any rectangle given, so one request is enough.
    if (view)
        view->update();
}

void agnosticMakeFirstResponder(QWidget* view, QWidget* responder)
{
    if (!view)
        return;
    QWidget* window = view->window();
    // A widget whose window was never shown has no place in the window system yet.
    if (!window->windowHandle())
        return;
    if (!responder) {
        if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
        return;
    }
    if (responder->window() == window)
        responder->setFocus(Qt::OtherFocusReason);
}

} // namespace tdr
