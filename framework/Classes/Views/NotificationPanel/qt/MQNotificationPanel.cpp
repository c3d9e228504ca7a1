#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tdr {

MQNotificationPanel::MQNotificationPanel(const QRectF& contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const QSize size = contentRect.size().toSize().expandedTo(QSize(1, 1));
    setFixedSize(size);

    m_contentView = new QWidget(this);
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentView->setAutoFillBackground(true);
    m_contentView->setGeometry(QRect(QPoint(0, 0), size));

    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setSingleShot(true);
    connect(m_fadeTimer, &QTimer::timeout, this, &MQNotificationPanel::beginFadeOut);

    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(fadeDurationMilliseconds);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        hide();
        setWindowOpacity(1.0);
    });
}

MQNotificationPanel::~MQNotificationPanel() = default;

QPoint MQNotificationPanel::centeredOrigin(const QRect& windowFrame, QSize panelSize, VerticalAlignment alignment)
{
    // The share of the height difference that lies below the panel.
    double below = 0.5;
    if (alignment == VerticalAlignment::topCenter)
        below = 2.0 / 3.0;
    else if (alignment == VerticalAlignment::bottomCenter)
        below = 1.0 / 3.0;
    const double x = windowFrame.x() + (windowFrame.width() - panelSize.width()) / 2.0;
    const double y = windowFrame.y() + (1.0 - below) * (windowFrame.height() - panelSize.height());
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

void MQNotificationPanel::showCenteredRelative(QWidget* window, VerticalAlignment alignment, double fadeAfter)
{
    if (!window)
        return;
    m_fadeTimer->stop();
    m_fade->stop();
    setPalette(QApplication::palette());
    move(centeredOrigin(window->frameGeometry(), size(), alignment));
    setWindowOpacity(1.0);
    show();
    raise();
    const double seconds = std::isfinite(fadeAfter) ? std::clamp(fadeAfter, 0.0, 86400.0) : 0.0;
    m_fadeTimer->start(int(std::lround(seconds * 1000.0)));
}

bool MQNotificationPanel::isFadePending() const
{
    return m_fadeTimer->isActive() || m_fade->state() == QAbstractAnimation::Running;
}

void MQNotificationPanel::beginFadeOut()
{
    m_fade->stop();
    m_fade->start();
}

} // namespace tdr
