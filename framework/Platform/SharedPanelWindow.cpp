#include "Platform/SharedPanelWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tdr {

SharedPanelWindow::SharedPanelWindow(QWidget* dialog) : m_dialog(dialog)
{
    QObject::connect(qApp, &QApplication::focusChanged, dialog, [this](QWidget*, QWidget* now) {
        windowBecameActive(now ? now->window() : QApplication::activeWindow());
    });
    // A window without a focus widget changes no focus widget when it becomes active.
    // Found by its native id, never by a walk over every window.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, dialog, [this](QWindow* focus) {
        if (QWidget* widget = focus ? QWidget::find(focus->winId()) : nullptr)
            windowBecameActive(widget->window());
    });
    if (QWidget* active = QApplication::activeWindow())
        m_lastActiveWindow = active;
}

void SharedPanelWindow::windowBecameActive(QWidget* window)
{
    if (!window || window == m_dialog)
        return;
    m_lastActiveWindow = window;
    if (isVisible())
        keepAbove(*window);
}

void SharedPanelWindow::keepAbove(QWidget& window) const
{
    // Alerts and other panels stay in front of it.
    if (window.windowType() != Qt::Window || !m_dialog)
        return;
    m_dialog->winId();
    QWindow* handle = m_dialog->windowHandle();
    if (!handle || !window.windowHandle())
        return;
    // A window system may read the transient parent only as the panel is shown: raised too, it is
    // in front of the window now, and its transient from its next showing.
    handle->setTransientParent(window.windowHandle());
    if (!m_dialog->isVisible())
        return;
    m_dialog->raise();
    // A window just shown is stacked by the window manager as it is mapped, which may come after
    // its activation: raised once more when the events of that moment are through.
    QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
        if (dialog && dialog->isVisible())
            dialog->raise();
    });
}

void SharedPanelWindow::orderFront() const
{
    if (m_lastActiveWindow)
        keepAbove(*m_lastActiveWindow);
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
