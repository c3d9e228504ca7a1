/*
 * Draws a picture, or part of one, with the current painter. The short form passes the full
 * picture rectangle to the long one, which converts it to bitmap pixels and restores the painter's
 * state afterwards.
 */
#include "Extensions/ImageDrawing.h"

#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"

#include <algorithm>
#include <cmath>

namespace tdr {

void draw(const Image& image, QPointF point, QPainter::CompositionMode operation, bool respectContextFlipped)
{
    draw(image, point, QRectF(QPointF(0, 0), image.size()), operation, 1.0, respectContextFlipped);
}

void draw(const Image& image, QPointF point, const QRectF& fromRect, QPainter::CompositionMode operation,
          double fraction, bool respectContextFlipped)
{
    QPainter* painter = GraphicsContext::current();
    if (!painter || image.isNull())
        return;
    const QSizeF size = image.size();
    // At height 100 and ratio 2, a rectangle with y 10 and height 20 starts at pixel row 140 and
    // spans 40.
    const double scale = image.bitmap().devicePixelRatio();
    // The source rectangle counts from the bottom edge; the bitmap's rows from the top.
    const QRectF source(fromRect.x() * scale, (size.height() - fromRect.bottom()) * scale, fromRect.width() * scale,
                        fromRect.height() * scale);
    const QRectF target(point, respectContextFlipped ? size : fromRect.size());

    painter->save();
    painter->setCompositionMode(operation);
    // Multiplies into the painter's own opacity; NaN is caught first because clamp would let it
    // through.
    painter->setOpacity(painter->opacity() * (std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0)));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!respectContextFlipped) {
        // The unflipped placement: the picture's bottom row lands at the point.
        painter->translate(0, target.top() + target.bottom());
        // Mirrors y within the target: with top 20 and bottom 30, y becomes 50 - y, so the edges
        // swap.
        painter->scale(1, -1);
    }
    painter->drawImage(target, image.bitmap(), source);
    painter->restore();
}

} // namespace tdr
