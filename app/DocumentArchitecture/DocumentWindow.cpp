#include "DocumentArchitecture/DocumentWindow.h"

#include <QCloseEvent>

namespace tdr {

DocumentWindow::DocumentWindow(QWidget* parent) : QMainWindow(parent) {}

DocumentWindow::~DocumentWindow() = default;

void DocumentWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closeRequestHandler) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The controller closes the window itself when the document lets it.
    event->ignore();
    const std::function<void()> handler = m_closeRequestHandler;
    handler();
}

} // namespace tdr
