/*
 * Renders the SVG resource into an image and paints from that copy, so an ordinary repaint does
 * not parse the SVG again. The constructor makes it at ratio 1.0, and paintEvent replaces it once
 * the view's pixel ratio differs.
 */
#include "Panels/DFWAboutView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace tdr {

namespace {

const QString aboutBoxResource = QStringLiteral(":/tandrel/AboutBox.svg");

} // namespace

DFWAboutView::DFWAboutView(QWidget* parent) : QWidget(parent), m_bgImage(aboutBoxImage(1.0))
{
    setObjectName(QStringLiteral("aboutView"));
}

QSize DFWAboutView::aboutBoxSize()
{
    QSvgRenderer renderer(aboutBoxResource);
    // The fallback size keeps the panel usable when the SVG cannot be loaded; aboutBoxImage then
    // returns a fully transparent picture.
    return renderer.isValid() ? renderer.defaultSize() : QSize(520, 340);
}

QImage DFWAboutView::aboutBoxImage(qreal devicePixelRatio)
{
    QSvgRenderer renderer(aboutBoxResource);
    const QSize size = aboutBoxSize();
    // A 520x340 picture at ratio 2 gets 1040x680 pixels; with the ratio set on the image, painting
    // on it still uses 520x340 coordinates.
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

void DFWAboutView::paintEvent(QPaintEvent* event)
{
    // Drawn again only when the screen's pixel ratio is not the one the picture was made for.
    if (!qFuzzyCompare(m_bgImage.devicePixelRatio(), devicePixelRatioF()))
        m_bgImage = aboutBoxImage(devicePixelRatioF());
    QPainter painter(this);
    // Source mode replaces the pixels with transparent ones; under SourceOver a transparent fill
    // would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), m_bgImage);
}

} // namespace tdr
