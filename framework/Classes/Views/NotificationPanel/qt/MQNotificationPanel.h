#pragma once
// A heads-up panel: a frameless tool window that floats over the application's windows, takes no
// mouse events and no focus, is shown centred over a window at full opacity and fades out a given
// number of seconds later. Its content view (a plain filled widget standing in for a blurred
// backdrop) starts without subviews; the owner adds what it shows. Main thread only.
//
// The fade lowers the window's opacity and then hides the panel; without a compositor the opacity
// has no effect, so the panel simply disappears when the fade ends.
#include <QWidget>

class QPropertyAnimation;
class QTimer;

namespace tdr {

// Where the panel stands over the window: centred, a third of the way down, or two thirds down
// (raw values 0, 1, 2).
enum class MQNotificationPanelVerticalAlignment : int { centered = 0, topCenter = 1, bottomCenter = 2 };

class MQNotificationPanel : public QWidget {
    Q_OBJECT
public:
    using VerticalAlignment = MQNotificationPanelVerticalAlignment;

    // A panel of the rectangle's size (its origin is ignored until the panel is placed).
    explicit MQNotificationPanel(const QRectF& contentRect);
    ~MQNotificationPanel() override;

    // Fills the panel; children added here are what the panel shows.
    QWidget* contentView() const { return m_contentView; }

    // The top-left corner (global coordinates) the panel takes over a window frame: horizontally
    // centred; vertically the gap between the frame's and the panel's heights is split half and
    // half (centered), one third above (topCenter) or two thirds above (bottomCenter).
    static QPoint centeredOrigin(const QRect& windowFrame, QSize panelSize, VerticalAlignment alignment);

    // Nothing without a window. Otherwise stops a fade in progress, takes the application's
    // current palette, places the panel over the window's frame, shows it in front at full
    // opacity and starts fading it out `fadeAfter` seconds later.
    void showCenteredRelative(QWidget* window, VerticalAlignment alignment, double fadeAfter);

    // How long the fade itself takes.
    static constexpr int fadeDurationMilliseconds = 300;

    // A fade is scheduled or running.
    bool isFadePending() const;

private:
    void beginFadeOut();

    QWidget* m_contentView = nullptr;
    QTimer* m_fadeTimer = nullptr;
    QPropertyAnimation* m_fade = nullptr;
};

} // namespace tdr
