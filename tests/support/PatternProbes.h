#pragma once
// Probing tiled pattern fills: a tile of four coloured quadrants, and a check of where a tile
// corner lies in a drawn image.
#include "Platform/Color.h"
#include "Platform/Image.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tdrtest {

// A tile of four square quadrants `half` wide: red, green above; blue, yellow below.
inline tdr::Color quadrantPattern(int half = 5)
{
    QImage tile(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 2 * half; ++y) {
        for (int x = 0; x < 2 * half; ++x)
            tile.setPixelColor(x, y, y < half ? (x < half ? Qt::red : Qt::green) : (x < half ? Qt::blue : Qt::yellow));
    }
    return tdr::Color::pattern(std::make_shared<const tdr::Image>(tile));
}

// Pixels `inset` inside each quadrant of the tile (quadrants `half` wide) whose corner is at
// `corner`, moved by whole tiles to lie between 40 and 40 + a tile; each channel within
// `tolerance` of the quadrant's colour.
inline void expectTileCornerAt(const QImage& image, QPointF corner, int half, int inset, int tolerance = 0)
{
    const int tile = 2 * half;
    const auto near = [tile](double value) { return 40 + ((int(std::lround(value)) - 40) % tile + tile) % tile; };
    const QPoint c(near(corner.x()), near(corner.y()));
    const int far = half - 1 - inset;
    const struct {
        int dx, dy;
        Qt::GlobalColor colour;
    } probes[] = {{inset, inset, Qt::red},           {far, far, Qt::red},          {half + inset, inset, Qt::green},
                  {half + far, far, Qt::green},      {inset, half + inset, Qt::blue}, {half + inset, half + inset, Qt::yellow},
                  {half + far, half + far, Qt::yellow}, {tile + inset, tile + inset, Qt::red}};
    for (const auto& probe : probes) {
        const QColor found = image.pixelColor(c + QPoint(probe.dx, probe.dy));
        const QColor wanted(probe.colour);
        EXPECT_TRUE(std::abs(found.red() - wanted.red()) <= tolerance && std::abs(found.green() - wanted.green()) <= tolerance
                    && std::abs(found.blue() - wanted.blue()) <= tolerance)
            << found.name().toStdString() << " at " << probe.dx << ", " << probe.dy << " from the corner " << c.x() << ", "
            << c.y();
    }
}

} // namespace tdrtest
