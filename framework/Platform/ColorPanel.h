#pragma once
// The application's one colour panel: a non-modal colour dialog shared by every window. When the
// user picks a colour it is sent, with a sender of kind colorPanel whose payload is the QColor,
// to the panel's target and action when both are set, otherwise as "changeColor:" along the
// responder chain of the window that was active before the panel (the provider the application
// installs). Setting the colour from code sends nothing.
//
// Made at the first use (a QApplication must exist); main thread only.
#include "Platform/Color.h"
#include "Platform/Responder.h"

#include <QString>
#include <functional>
#include <memory>

class QColorDialog;
class QWidget;

namespace tdr {

class ColorPanel {
public:
    static constexpr QLatin1String changeColorAction{"changeColor:"};

    static ColorPanel& shared();
    // Whether shared() has been asked for yet (without making the panel).
    static bool sharedExists();

    Color color() const { return m_color; }
    // Shows the colour in the panel without sending it.
    void setColor(const Color& color);

    // A target that goes away must clear itself first.
    Responder* target() const { return m_target; }
    void setTarget(Responder* target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }

    // The chain "changeColor:" goes through when no target and action are set: the chain of the
    // window that was active before the panel (ColorPanel::lastActiveWindow()).
    using ChainProvider = std::function<ResponderChain(QWidget* window)>;
    static void setResponderChainProvider(ChainProvider provider);
    // The last top-level window other than the panel to have been active; null when none or gone.
    QWidget* lastActiveWindow() const;

    // Shows the panel and brings it to the front.
    void orderFront();
    bool isVisible() const;
    void close();

    // Sends the colour as if the user had picked it in the panel (the dialog does this too).
    void userDidPickColor(const QColor& color);

    QColorDialog* dialog() const;

    ColorPanel(const ColorPanel&) = delete;
    ColorPanel& operator=(const ColorPanel&) = delete;
    ~ColorPanel();

private:
    ColorPanel();
    struct Private;
    std::unique_ptr<Private> d;
    Color m_color = Color::blackColor();
    Responder* m_target = nullptr;
    QString m_action;
};

} // namespace tdr
