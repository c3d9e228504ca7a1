#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace tdr {

SharedPanelWindow::SharedPanelWindow(QWidget* dialog) : m_dialog(dialog)
{
    QObject::connect(qApp, &QApplication::focusChanged, dialog, [this](QWidget*, QWidget* now) {
        QWidget* window = now ? now->window() : QApplication::activeWindow();
        if (window && window != m_dialog)
            m_lastActiveWindow = window;
    });
    if (QWidget* active = QApplication::activeWindow())
        m_lastActiveWindow = active;
}

void SharedPanelWindow::orderFront() const
{
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool SharedPanelWindow::isVisible() const { return m_dialog && m_dialog->isVisible(); }

void SharedPanelWindow::close() const
{
    if (m_dialog)
        m_dialog->hide();
}

void SharedPanelWindow::centerOnScreen(QWidget& window)
{
    window.adjustSize();
    if (const QScreen* screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

void SharedPanelWindow::sendAlongChain(const ChainProvider& provider, const QString& action,
                                       const CommandSender& sender) const
{
    if (provider)
        provider(lastActiveWindow()).sendAction(action, sender);
}

} // namespace tdr
