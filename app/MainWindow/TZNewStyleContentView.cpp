/*
 * Fills the exposed area with gray when the palette is dark and otherwise leaves it unpainted. The
 * appearance is read at each paint, so changeEvent only has to ask for a repaint.
 */
#include "MainWindow/TZNewStyleContentView.h"

#include "MainWindow/WindowChromeColors.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tdr {

TZNewStyleContentView::TZNewStyleContentView(QWidget* parent) : QWidget(parent) {}

void TZNewStyleContentView::paintEvent(QPaintEvent* event)
{
    if (!isDarkAppearance(*this))
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
}

void TZNewStyleContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

} // namespace tdr
