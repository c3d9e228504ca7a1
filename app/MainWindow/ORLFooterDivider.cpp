/*
 * Paints a thin line whose colour is derived from the board's, and derives it again whenever the
 * board's colour changes.
 */
#include "MainWindow/ORLFooterDivider.h"

#include "MainWindow/WindowChromeColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace tdr {

namespace {

constexpr double lineBlend = 0.12;

} // namespace

// The line colour is computed from m_boardBackgroundColor, which works because the header declares
// that member, with its white default, first.
ORLFooterDivider::ORLFooterDivider(QWidget* parent)
    : QWidget(parent), m_lineColor(boardLineColor(m_boardBackgroundColor, lineBlend).toQColor())
{
    setObjectName(QStringLiteral("footerDivider"));
    setFixedHeight(1);
}

void ORLFooterDivider::setBoardBackgroundColor(const Color& color)
{
    m_boardBackgroundColor = color;
    m_lineColor = boardLineColor(color, lineBlend).toQColor();
    update();
}

void ORLFooterDivider::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only the exposed part is filled.
    painter.fillRect(event->rect(), m_lineColor);
}

} // namespace tdr
