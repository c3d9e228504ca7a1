/*
 * Paints the divider beside the inspector. The setters store state and ask for a repaint;
 * paintEvent then picks the colour afresh, so a palette change needs only an update, while the
 * light colour is kept ready from the last board colour.
 */
#include "MainWindow/TZContentView.h"

#include "MainWindow/WindowChromeColors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tdr {

namespace {

constexpr double dividerBlend = 0.15;

} // namespace

// Reads m_boardBackgroundColor, which must stay declared before m_lightDividerColor so that it is
// already initialised here.
TZContentView::TZContentView(QWidget* parent)
    : QWidget(parent), m_lightDividerColor(boardLineColor(m_boardBackgroundColor, dividerBlend).toQColor())
{
    setObjectName(QStringLiteral("contentView"));
}

void TZContentView::setDrawsInspectorDivider(bool draws)
{
    m_drawsInspectorDivider = draws;
    update();
}

void TZContentView::setBoardBackgroundColor(const Color& color)
{
    m_boardBackgroundColor = color;
    // Worked out once here: a picture's average costs a pass over its pixels.
    m_lightDividerColor = boardLineColor(color, dividerBlend).toQColor();
    update();
}

// At a width of 1000 the line is at x = 763, leaving 236 points to its right.
QRect TZContentView::inspectorDividerRect() const { return QRect(width() - inspectorDividerInset, 0, 1, height()); }

QColor TZContentView::inspectorDividerColor() const
{
    return isDarkAppearance(*this) ? QColor(Qt::black) : m_lightDividerColor;
}

void TZContentView::paintEvent(QPaintEvent* event)
{
    if (!m_drawsInspectorDivider)
        return;
    // Only the part of the line inside the exposed area is painted; repaints elsewhere end before
    // a painter is made.
    const QRect line = inspectorDividerRect().intersected(event->rect());
    if (line.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(line, inspectorDividerColor());
}

void TZContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

} // namespace tdr
