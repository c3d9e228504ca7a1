#pragma once
// A heads-up panel: a translucent rounded square (corner radius 15, no shadow) shown over a window
// for a moment, then faded out. It is an overlay child of the window's top-level widget, raised
// above its other children, because a program cannot place a top-level window of its own on every
// platform (Wayland). It takes no mouse events (clicks reach what lies beneath), never takes the
// focus and never activates anything. Its content view starts without subviews; the owner adds
// what it shows. Main thread only.
//
// One restartable timer per panel schedules the fade, so a show withdraws the fade an earlier show
// queued. The fade animates the panel's opacity and then hides it; the panel is never destroyed by
// its end and can be shown again. When the window it was shown over is destroyed, the panel leaves
// it first and lives on with its owner.
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;

namespace tdr {

// Where the panel stands over the window: centred, in the upper third or in the lower third
// (raw values 0, 1, 2).
enum class MQNotificationPanelVerticalAlignment : int { centered = 0, topCenter = 1, bottomCenter = 2 };

class MQNotificationPanel : public QWidget {
    Q_OBJECT
public:
    using VerticalAlignment = MQNotificationPanelVerticalAlignment;

    // The integer values of the three alignments, for callers that pass plain integers.
    static constexpr int MQNotificationCentered = 0;
    static constexpr int MQNotificationTopCenter = 1;
    static constexpr int MQNotificationBottomCenter = 2;

    // A hidden panel of the rectangle's size (its origin is ignored until the panel is placed).
    explicit MQNotificationPanel(const QRectF& contentRect);
    ~MQNotificationPanel() override;

    // Fills the panel; children added here are what the panel shows.
    QWidget* contentView() const { return m_contentView; }

    // The top-left corner the panel takes over a window's rectangle, both in Qt's top-down
    // coordinates: horizontally centred; vertically the free height (window height less panel
    // height) is split half and half (centered), a third above (topCenter) or two thirds above
    // (bottomCenter). A panel larger than the window gets negative offsets, overhanging it
    // equally on both sides.
    static QPoint centeredOrigin(const QRect& windowFrame, QSize panelSize, VerticalAlignment alignment);

    // Nothing without a window. Otherwise the panel becomes an overlay of the window's top-level
    // widget, placed over it by centeredOrigin, takes the current appearance and is shown with its
    // fade `fadeAfter` seconds later.
    void showCenteredRelative(QWidget* window, VerticalAlignment alignment, double fadeAfter);
    // The same with a plain integer alignment; any integer but 0, 1 and 2 does nothing.
    void showCenteredRelative(QWidget* window, int alignment, double fadeAfter);

    // Dark when the application palette's window colour is darker than mid grey, else light.
    void updateForCurrentAppearance();
    bool isDarkAppearance() const { return m_dark; }

    // Stops a fade under way, shows the panel at full opacity above its siblings and (re)starts
    // the timer of the fade: `delay` seconds from now.
    void showAndFade(double delay);
    // Starts the fade at once; its end hides the panel.
    void fadeOut();

    // How long the fade itself takes.
    static constexpr int fadeDurationMilliseconds = 300;

    // A fade is scheduled or running.
    bool isFadePending() const;
    bool isFading() const;
    // The panel's opacity now (1 when shown, falling during the fade).
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeDidEnd();
    void attachTo(QWidget* host);

    QWidget* m_contentView = nullptr;
    QTimer* m_fadeTimer = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    bool m_dark = false;
};

} // namespace tdr
