/*
 * Shows a brief overlay on a window and fades it away. A call to showCenteredRelative makes the
 * panel a child of the top-level widget, places it in that widget's own coordinates, picks the
 * colours and ends in showAndFade, which arms the timer. The timeout leads to fadeOut, the
 * animation's end to fadeDidEnd, which hides the panel and makes it opaque for the next show. One
 * timer and one animation serve all shows, so each step stops what an earlier one left running
 * before it starts its own.
 */
#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

constexpr double cornerRadius = 15.0;

} // namespace

MQNotificationPanel::MQNotificationPanel(const QRectF& contentRect) : QWidget(nullptr)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Sizes are rounded to whole pixels and kept to at least 1 by 1: 120.4 by 79.6 becomes 120 by
    // 80, and an empty rectangle becomes 1 by 1.
    const QSize size = contentRect.size().toSize().expandedTo(QSize(1, 1));
    setFixedSize(size);

    m_contentView = new QWidget(this);
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentView->setAutoFillBackground(false);
    m_contentView->setFocusPolicy(Qt::NoFocus);
    m_contentView->setGeometry(QRect(QPoint(0, 0), size));

    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    connect(m_fadeTimer, &QTimer::timeout, this, &MQNotificationPanel::fadeOut);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(fadeDurationMilliseconds);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &MQNotificationPanel::fadeDidEnd);
    updateForCurrentAppearance();
    hide();
}

MQNotificationPanel::~MQNotificationPanel()
{
    // Stops the animation before the base class deletes the child objects it works on.
    m_fade->stop();
}

QPoint MQNotificationPanel::centeredOrigin(const QRect& windowFrame, QSize panelSize, VerticalAlignment alignment)
{
    // The share of the free height that lies below the panel.
    double below = 0.5;
    // For a window of 800 by 600 and a panel of 200 by 150 the free space is 600 by 450, so x is
    // 300, and y is 150 for topCenter, 225 for centered and 300 for bottomCenter.
    if (alignment == VerticalAlignment::topCenter)
        below = 2.0 / 3.0;
    else if (alignment == VerticalAlignment::bottomCenter)
        below = 1.0 / 3.0;
    const double freeWidth = windowFrame.width() - panelSize.width();
    const double freeHeight = windowFrame.height() - panelSize.height();
    const double x = windowFrame.x() + freeWidth / 2.0;
    const double y = windowFrame.y() + (1.0 - below) * freeHeight;
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

void MQNotificationPanel::attachTo(QWidget* host)
{
    if (parentWidget() == host)
        return;
    // Drops the connection to the former window; otherwise its destruction would pull the panel
    // off the new one.
    if (QWidget* old = parentWidget())
        disconnect(old, &QObject::destroyed, this, nullptr);
    setParent(host);
    // The window's destructor announces itself before it deletes its children: leave it then, so
    // the owner's panel outlives the window.
    connect(host, &QObject::destroyed, this, [this] {
        m_fadeTimer->stop();
        m_fade->stop();
        setParent(nullptr);
        hide();
    });
}

void MQNotificationPanel::showCenteredRelative(QWidget* window, VerticalAlignment alignment, double fadeAfter)
{
    if (!window)
        return;
    QWidget* host = window->window();
    attachTo(host);
    // Placed after attachTo, because the position is relative to the parent, and changing the
    // parent also hides the panel until showAndFade shows it.
    move(centeredOrigin(host->rect(), size(), alignment));
    updateForCurrentAppearance();
    showAndFade(fadeAfter);
}

void MQNotificationPanel::showCenteredRelative(QWidget* window, int alignment, double fadeAfter)
{
    // Checked before the cast: centeredOrigin would treat an unknown value as centered instead of
    // ignoring the call.
    if (alignment < MQNotificationCentered || alignment > MQNotificationBottomCenter)
        return;
    showCenteredRelative(window, VerticalAlignment(alignment), fadeAfter);
}

void MQNotificationPanel::updateForCurrentAppearance()
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    m_dark = window.lightnessF() < 0.5;
    QPalette palette = m_contentView->palette();
    // Set on the content view so that the children inherit a text colour that contrasts with the
    // background paintEvent chooses from m_dark.
    palette.setColor(QPalette::WindowText, m_dark ? QColor(245, 245, 245) : QColor(30, 30, 30));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    m_contentView->setPalette(palette);
    update();
}

void MQNotificationPanel::showAndFade(double delay)
{
    // The animation must stop before the opacity is set, or its next step would overwrite the
    // value. Stopped before its end it does not emit finished, so fadeDidEnd does not hide the
    // panel being shown.
    m_fade->stop();
    m_opacity->setOpacity(1.0);
    show();
    raise();
    // Negative and non-finite delays become 0, and the limit of one day, 86,400,000 milliseconds,
    // fits the timer's int. A delay of 1.5 gives 1500.
    const double seconds = std::isfinite(delay) ? std::clamp(delay, 0.0, 86400.0) : 0.0;
    m_fadeTimer->start(int(std::lround(seconds * 1000.0)));
}

void MQNotificationPanel::fadeOut()
{
    // A direct call also withdraws the scheduled fade, which would otherwise start the animation a
    // second time.
    m_fadeTimer->stop();
    // Starting a running animation has no effect, so it is stopped first and begins again from
    // full opacity.
    m_fade->stop();
    m_fade->start();
}

void MQNotificationPanel::fadeDidEnd()
{
    // Hidden before the opacity returns to 1, so the panel does not flash up again.
    hide();
    m_opacity->setOpacity(1.0);
}

bool MQNotificationPanel::isFadePending() const
{
    return m_fadeTimer->isActive() || isFading();
}

bool MQNotificationPanel::isFading() const { return m_fade->state() == QAbstractAnimation::Running; }

double MQNotificationPanel::opacity() const { return m_opacity->opacity(); }

void MQNotificationPanel::paintEvent(QPaintEvent*)
{
    // A frosted backdrop stand-in: a translucent rounded square in the appearance's tone.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, m_dark ? QColor(40, 40, 40, 215) : QColor(236, 236, 236, 215));
}

} // namespace tdr
