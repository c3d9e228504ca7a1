// Notes smaller than a pixel: their fills made into one colour a note, added to the pixels by the
// share of each the note covers, in floating point, and laid over the picture at once.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasSubPixelLayer.h"

#include <QBrush>
#include <QGradient>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

// A plain scale and translation with positive scales: rectangles map to rectangles.
bool isAxisAligned(const QTransform& transform)
{
    // Transform types are ordered by complexity, so this admits identity, translation and scaling.
    // The sign tests are still needed because a mirroring or a half turn can also count as a
    // scale.
    return transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0;
}

} // namespace

// Returns null when the painter's units can't be treated as plain device pixels, so a caller must
// be ready to draw without the layer.
std::unique_ptr<TDRCanvasSubPixelLayer> TDRCanvasSubPixelLayer::forPainter(const QPainter& painter)
{
    const QPaintDevice* device = painter.isActive() ? painter.device() : nullptr;
    if (!device || device->width() <= 0 || device->height() <= 0 || device->devicePixelRatioF() != 1.0)
        return nullptr;
    // flush() resets only the world transform, so a window, viewport or redirection offset would
    // remain and shift the tiles. It also lays them with SourceOver, hence the mode test.
    if (!isAxisAligned(painter.worldTransform()) || painter.deviceTransform() != painter.worldTransform()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    // The clip path comes in logical coordinates and is mapped now, since flush() paints under an
    // identity transform. Fills are not clipped as they arrive; this stored path is applied when
    // the tiles are drawn.
    std::optional<QPainterPath> deviceClip;
    if (painter.hasClipping())
        deviceClip = painter.worldTransform().map(painter.clipPath());
    return std::unique_ptr<TDRCanvasSubPixelLayer>(
        new TDRCanvasSubPixelLayer(device->width(), device->height(), std::move(deviceClip)));
}

// The tile count rounds up so a partial last column or row gets a tile: with a side of 64, a width
// of 100 gives (100 + 63) / 64 = 2.
TDRCanvasSubPixelLayer::TDRCanvasSubPixelLayer(int width, int height, std::optional<QPainterPath> deviceClip)
    : m_width(width), m_height(height), m_tilesAcross((width + tileSide - 1) / tileSide),
      m_deviceClip(std::move(deviceClip))
{
    m_tiles.resize(size_t(m_tilesAcross) * size_t((height + tileSide - 1) / tileSide));
}

// Destruction paints nothing, so whatever has not been flushed by then is lost.
TDRCanvasSubPixelLayer::~TDRCanvasSubPixelLayer() = default;

bool TDRCanvasSubPixelLayer::isBelowAPixel(const QPainter& painter, const QRectF& rect) const
{
    const QTransform transform = painter.worldTransform();
    if (!isAxisAligned(transform))
        return false;
    // Both sides must be under one pixel: a 30 by 10 note at scale 0.03 is 0.9 by 0.3 and passes,
    // at 0.04 it is 1.2 wide and does not.
    return rect.width() * transform.m11() < 1.0 && rect.height() * transform.m22() < 1.0;
}

TDRCanvasSubPixelLayer::Tile& TDRCanvasSubPixelLayer::tileAt(int across, int down)
{
    const int place = down * m_tilesAcross + across;
    std::unique_ptr<Tile>& tile = m_tiles[size_t(place)];
    if (!tile) {
        tile = std::make_unique<Tile>(); // zeros: nothing laid yet
        // Listed only on creation, so each place appears once and flush() visits just the touched
        // tiles.
        m_filledTiles.push_back(place);
    }
    return *tile;
}

TDRCanvasSubPixelLayer::Premultiplied TDRCanvasSubPixelLayer::premultipliedColor(const QBrush& brush, double opacity)
{
    Premultiplied color;
    const auto premultiplied = [](const QColor& plain) {
        const QColor rgb = plain.toRgb();
        const float alpha = float(rgb.alphaF());
        return Premultiplied{float(rgb.redF()) * alpha, float(rgb.greenF()) * alpha, float(rgb.blueF()) * alpha, alpha};
    };
    if (brush.style() == Qt::TexturePattern) {
        const QImage picture = brush.textureImage();
        // The average is stored before opacity is applied, so one entry serves the same picture at
        // every opacity.
        const auto known = m_pictureColors.find(picture.cacheKey());
        if (known != m_pictureColors.end()) {
            color = known->second;
        } else {
            // The picture's average, which is what it shows from afar.
            const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            double sums[4] = {0, 0, 0, 0};
            for (int y = 0; y < pixels.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
                for (int x = 0; x < pixels.width(); ++x) {
                    sums[0] += qRed(line[x]);
                    sums[1] += qGreen(line[x]);
                    sums[2] += qBlue(line[x]);
                    sums[3] += qAlpha(line[x]);
                }
            }
            // 255 brings the byte sums to 0…1, and the floor of one pixel avoids dividing by zero
            // for an empty picture.
            const double count = std::max(1.0, double(pixels.width()) * pixels.height()) * 255.0;
            color = Premultiplied{float(sums[0] / count), float(sums[1] / count), float(sums[2] / count),
                                  float(sums[3] / count)};
            m_pictureColors.emplace(picture.cacheKey(), color);
        }
    } else if (const QGradient* gradient = brush.gradient()) {
        // Stops count equally and their positions are ignored: opaque black at 0 and white at 0.1
        // average to mid grey.
        const QGradientStops stops = gradient->stops();
        for (const QGradientStop& stop : stops) {
            const Premultiplied part = premultiplied(stop.second);
            color = Premultiplied{color.red + part.red, color.green + part.green, color.blue + part.blue,
                                  color.alpha + part.alpha};
        }
        const float count = float(std::max<qsizetype>(1, stops.size()));
        color = Premultiplied{color.red / count, color.green / count, color.blue / count, color.alpha / count};
    } else if (brush.style() != Qt::NoBrush) {
        color = premultiplied(brush.color());
    }
    const float shown = float(std::clamp(opacity, 0.0, 1.0));
    return Premultiplied{color.red * shown, color.green * shown, color.blue * shown, color.alpha * shown};
}

void TDRCanvasSubPixelLayer::fill(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    const QTransform transform = painter.worldTransform();
    if (!isAxisAligned(transform)) {
        // This fill goes straight to the painter, so everything gathered earlier must be painted
        // first to stay beneath it.
        flush(painter);
        painter.fillRect(rect, brush);
        return;
    }
    const QRectF area = transform.mapRect(rect);
    if (!(area.width() > 0) || !(area.height() > 0))
        return;
    const Premultiplied color = premultipliedColor(brush, painter.opacity());
    // A fully transparent fill is dropped here; kept, it would widen the rectangle addNote()
    // spreads the note's colour over.
    if (color.alpha <= 0 && color.red <= 0 && color.green <= 0 && color.blue <= 0)
        return;
    m_noteFills.push_back(Fill{area, color});
}

// Call this after each note's fills. Without it, the next note's fills would be blended with these
// as one note over their joint rectangle.
void TDRCanvasSubPixelLayer::endNote(QPainter& painter)
{
    addNote();
    if (m_filledTiles.size() >= tileBudget)
        flush(painter);
}

void TDRCanvasSubPixelLayer::addNote()
{
    if (m_noteFills.empty())
        return;
    // The note's colour over the rectangle its fills take: each fill laid over the earlier ones
    // by the share of that rectangle it covers.
    QRectF taken;
    for (const Fill& fill : m_noteFills)
        taken = taken.united(fill.rect);
    const double takenArea = taken.width() * taken.height();
    Premultiplied note;
    for (const Fill& fill : m_noteFills) {
        // An opaque white fill over the whole rectangle, then an opaque black one over a quarter,
        // gives kept = 0.75 and a colour of 0.75 grey with alpha 1.
        const float share = float(fill.rect.width() * fill.rect.height() / takenArea);
        const float kept = 1.0f - share * fill.color.alpha;
        note = Premultiplied{note.red * kept + share * fill.color.red, note.green * kept + share * fill.color.green,
                             note.blue * kept + share * fill.color.blue, note.alpha * kept + share * fill.color.alpha};
    }
    // Cleared before the off-device return below, so a note outside the picture can't leak into
    // the next one.
    m_noteFills.clear();
    const QRectF area = taken.intersected(QRectF(0, 0, m_width, m_height));
    if (!(area.width() > 0) || !(area.height() > 0))
        return;
    // Each pixel takes the share of it the note covers: its overlap across times its overlap down.
    const int left = int(std::floor(area.left()));
    const int top = int(std::floor(area.top()));
    const int right = std::min(m_width, int(std::ceil(area.right())));
    const int bottom = std::min(m_height, int(std::ceil(area.bottom())));
    for (int y = top; y < bottom; ++y) {
        const double down = std::min(double(y + 1), area.bottom()) - std::max(double(y), area.top());
        for (int x = left; x < right; ++x) {
            // A note spanning 3.75 to 4.25 overlaps pixels 3 and 4 by 0.25 each; if it is 0.5 high
            // within one row, each takes a share of 0.125.
            const double across = std::min(double(x + 1), area.right()) - std::max(double(x), area.left());
            const float share = float(across * down);
            if (!(share > 0))
                continue;
            Tile& tile = tileAt(x / tileSide, y / tileSide);
            float* pixel = &tile[size_t(((y % tileSide) * tileSide + x % tileSide) * 4)];
            // Shares are summed, not laid over each other: two opaque notes covering half a pixel
            // each make 1, where source-over would leave 0.75. Sums may pass 1 until flush()
            // scales them back.
            pixel[0] += share * note.red;
            pixel[1] += share * note.green;
            pixel[2] += share * note.blue;
            pixel[3] += share * note.alpha;
        }
    }
}

// Includes a note not yet ended. Call it before painting anything that must lie above the gathered
// notes, and once after the last.
void TDRCanvasSubPixelLayer::flush(QPainter& painter)
{
    addNote();
    if (m_filledTiles.empty())
        return;
    painter.save();
    // Tile positions are device pixels and the stored clip is in the same units, so the transform
    // is reset before the clip is set. Opacity becomes 1 because the colours already contain it.
    painter.setWorldTransform(QTransform());
    if (m_deviceClip)
        painter.setClipPath(*m_deviceClip);
    else
        painter.setClipping(false);
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const auto channel = [](float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    for (const int place : m_filledTiles) {
        // Moving the tile out leaves its slot empty, so a later note there starts from zeros and
        // lists the place again.
        std::unique_ptr<Tile> tile = std::move(m_tiles[size_t(place)]);
        const int x0 = (place % m_tilesAcross) * tileSide;
        const int y0 = (place / m_tilesAcross) * tileSide;
        // Tiles at the right and bottom edges are cut to the device, while rows inside the tile
        // keep the full tileSide stride.
        QImage pixels(std::min(tileSide, m_width - x0), std::min(tileSide, m_height - y0),
                      QImage::Format_ARGB32_Premultiplied);
        bool shows = false;
        for (int y = 0; y < pixels.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                const float* pixel = &(*tile)[size_t((y * tileSide + x) * 4)];
                // Notes that overlap cover more than the pixel: their colours share it.
                const float over = std::max(pixel[3], 1.0f);
                const int alpha = channel(pixel[3] / over);
                // Premultiplied: no channel above the alpha.
                line[x] = qRgba(std::min(channel(pixel[0] / over), alpha), std::min(channel(pixel[1] / over), alpha),
                                std::min(channel(pixel[2] / over), alpha), alpha);
                shows = shows || line[x] != 0;
            }
        }
        // Faint shares can all round to zero, and such a tile needs no drawing.
        if (shows)
            painter.drawImage(QPoint(x0, y0), pixels);
    }
    m_filledTiles.clear();
    painter.restore();
}

} // namespace tdr
