#pragma once
// The application's one font panel: a non-modal font dialog shared by every window. It shows the
// font manager's selected font (FontManager::shared()) as the selection changes and each time it
// is brought to the front: the face actually drawn, at its size in our points. When the user
// changes the family or the face in it, the font manager takes the font as its panel font (current
// action viaPanel) with what the pick changed, and "changeFont:" is sent, with a sender of kind
// fontManager whose payload is the QFont, along the responder chain of the window that was active
// before the panel (the provider the application installs). A pick that changes neither (a size,
// an effect) sends nothing, as each run keeps its own size; showing a font from code sends nothing.
//
// Made at the first use (a QApplication must exist); main thread only.
#include "Platform/Responder.h"

#include <QFont>
#include <functional>
#include <memory>

class QFontDialog;
class QWidget;

namespace tdr {

class FontPanel {
public:
    static constexpr QLatin1String changeFontAction{"changeFont:"};

    static FontPanel& shared();
    // Whether shared() has been asked for yet (without making the panel).
    static bool sharedExists();

    // The chain "changeFont:" goes through: the chain of the window that was active before the
    // panel (lastActiveWindow()).
    using ChainProvider = std::function<ResponderChain(QWidget* window)>;
    static void setResponderChainProvider(ChainProvider provider);
    // The last top-level window other than the panel to have been active; null when none or gone.
    QWidget* lastActiveWindow() const;

    // Shows the font in the panel without sending it.
    void setPanelFont(const QFont& font);
    // What the panel shows: the font's family and face in the dialog's own style name, at its
    // size in our points (whole).
    static QFont shownForm(const QFont& font);
    QFont panelFont() const;

    // Shows the panel and brings it to the front.
    void orderFront();
    bool isVisible() const;
    void close();

    // Sends the font as if the user had picked it in the panel (the dialog does this too): what
    // changed from the font shown before (FontManager::PanelChange), when that is the family or
    // the face.
    void userDidPickFont(const QFont& font);

    QFontDialog* dialog() const;

    FontPanel(const FontPanel&) = delete;
    FontPanel& operator=(const FontPanel&) = delete;
    ~FontPanel();

private:
    FontPanel();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tdr
