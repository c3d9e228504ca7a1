#pragma once
// Drawing a picture into the current graphics context (GraphicsContext::current()); nothing is
// drawn when nothing is drawing.
//
// Every context here is flipped (y runs down, as in the board's views). With
// `respectContextFlipped` the picture is drawn upright in the rectangle at `point`; without it the
// picture is drawn as an unflipped context would place it, so it comes out upside down.
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace tdr {

class Image;

// The whole picture at full opacity.
void draw(const Image& image, QPointF point, QPainter::CompositionMode operation, bool respectContextFlipped);

// `fromRect` is in the picture's points, measured from its bottom-left corner as on the platform;
// `fraction` is the opacity, 0 to 1.
void draw(const Image& image, QPointF point, const QRectF& fromRect, QPainter::CompositionMode operation,
          double fraction, bool respectContextFlipped);

} // namespace tdr
