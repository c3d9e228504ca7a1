/*
 * Draws a flat, menu-like entry with an optional icon and a title, and runs a stored callback on
 * left release. Enter and leave events switch the highlight, which draw turns into a filled
 * background and white text. The setters only store a value and schedule a paint.
 */
#include "Controls/HXHighlightedButton.h"

#include "Extensions/FontUtilities.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tdr {

namespace {
constexpr int iconSide = 16;
}

HXHighlightedButton::HXHighlightedButton(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void HXHighlightedButton::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void HXHighlightedButton::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void HXHighlightedButton::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void HXHighlightedButton::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    QWidget::enterEvent(event);
}

void HXHighlightedButton::leaveEvent(QEvent* event)
{
    setHighlighted(false);
    QWidget::leaveEvent(event);
}

void HXHighlightedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The action may delete this button, so the guarded pointer is checked before any member is
    // used again.
    const QPointer<HXHighlightedButton> alive(this);
    if (m_action)
        m_action(*this);
    // If the action hid the window, the highlight is cleared here so that the entry does not
    // reappear highlighted.
    if (alive && !window()->isVisible())
        setHighlighted(false);
}

void HXHighlightedButton::draw(QPainter& painter) const
{
    // The Active group is named explicitly, so the highlight looks the same when the window is not
    // active.
    if (m_highlighted)
        painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    double x = 4;
    if (!m_icon.isNull()) {
        const QRect iconRect(4, (height() - iconSide) / 2, iconSide, iconSide);
        m_icon.paint(&painter, iconRect);
        // With an icon the title starts at 24, which is the 4-point margin, 16 for the icon and a
        // 4-point gap; without one it starts at 4.
        x = iconSide + 8;
    }
    const QFont font = NSFont::systemFont(NSFont::smallSystemFontSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(m_highlighted ? QColor(Qt::white) : palette().color(QPalette::WindowText));
    const double y = (height() - metrics.height()) * 0.5;
    painter.drawText(QRectF(x, y, width() - x, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void HXHighlightedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter);
}

} // namespace tdr
