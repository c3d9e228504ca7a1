#pragma once
// What the application's shared panels (colours, fonts) have in common: one non-modal dialog
// shown and hidden on request, and the top-level window that was active before it, whose
// responder chain a change made in the panel goes along. The panel stays in front of that window
// (a board clicked does not hide it): it is the panel's transient parent, and the panel is raised
// each time another window becomes the active one while it shows.
#include "Platform/Responder.h"

#include <QPointer>
#include <functional>

class QWidget;

namespace tdr {

class SharedPanelWindow {
public:
    // The responder chain of a window (null: none).
    using ChainProvider = std::function<ResponderChain(QWidget* window)>;

    // Follows the application's focus for as long as the dialog lives; the window active now
    // counts as the last one.
    explicit SharedPanelWindow(QWidget* dialog);

    QWidget* dialog() const { return m_dialog.data(); }
    // The last top-level window other than the panel to have been active; null when none or gone.
    QWidget* lastActiveWindow() const { return m_lastActiveWindow.data(); }

    // Shows the panel and brings it to the front.
    void orderFront() const;
    bool isVisible() const;
    void close() const;

    // Moves the window, at its size hint, to the middle of its screen's available area: where a
    // panel first shows.
    static void centerOnScreen(QWidget& window);

    // Sends the action along the chain the provider gives for the last active window; nothing
    // without a provider.
    void sendAlongChain(const ChainProvider& provider, const QString& action, const CommandSender& sender) const;

private:
    void windowBecameActive(QWidget* window);
    // Makes the panel the transient of the window, in front of it, unless the window is not a
    // plain window (an alert, another panel).
    void keepAbove(QWidget& window) const;

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_lastActiveWindow;
};

} // namespace tdr
