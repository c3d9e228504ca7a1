#pragma once
// Notes smaller than a device pixel, as a thumbnail of a large board draws them. The painter
// covers a pixel in 256 steps and keeps 8 bits a channel, so a note a thousandth of a pixel in size
// changes nothing, and a board of thousands of them draws as an empty page. The layer takes such
// notes' rectangle fills instead. A note's fills are laid over one another (source over, in order)
// as its average colour over the rectangle they take; the note then adds that colour to each pixel
// it meets by the exact share of the pixel it covers, in floating point: notes this small lie side
// by side in a pixel, so their shares add up (as many of them as cover the whole pixel make it
// their colour). The layer is then laid over the painter's device at once.
#include <QPainterPath>
#include <QRectF>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QBrush;
class QPainter;

namespace tdr {

class TDRCanvasSubPixelLayer {
public:
    // A layer over the painter's device, or none when the painter does not map board points to
    // device pixels by a plain scale and translation (rotated, sheared or projected drawing, a
    // device of more than one pixel per unit, a window or viewport of its own) or does not lay
    // colour over what is there.
    static std::unique_ptr<TDRCanvasSubPixelLayer> forPainter(const QPainter& painter);
    ~TDRCanvasSubPixelLayer();
    TDRCanvasSubPixelLayer(const TDRCanvasSubPixelLayer&) = delete;
    TDRCanvasSubPixelLayer& operator=(const TDRCanvasSubPixelLayer&) = delete;

    // Whether the board rectangle stands less than a pixel wide and less than a pixel high on the
    // device, at the painter's transform.
    bool isBelowAPixel(const QPainter& painter, const QRectF& rect) const;

    // Lays the brush (a picture brush counts as its picture's average colour) at the painter's
    // opacity over the board rectangle, as part of the note being gathered. When the painter's
    // transform is no longer a plain scale and translation, it flushes and lets the painter fill.
    void fill(QPainter& painter, const QRectF& rect, const QBrush& brush);
    // Adds the note gathered since the last end to the pixels it meets (flushing when the layer
    // holds as much as it may).
    void endNote(QPainter& painter);

    bool isEmpty() const { return m_filledTiles.empty() && m_noteFills.empty(); }

    // Ends the note being gathered, lays what the layer holds over the painter's device and starts
    // empty. The painter's clip when the layer was made holds, not one set since (a note's text
    // clip). Anything the painter draws itself over gathered notes must come after a flush.
    void flush(QPainter& painter);

private:
    static constexpr int tileSide = 32;
    // At most this many tiles (16 MiB) are held: past it the layer is flushed and starts again.
    static constexpr size_t tileBudget = 1024;
    // Premultiplied red, green, blue and alpha of each pixel of a tile, row by row.
    using Tile = std::array<float, tileSide * tileSide * 4>;
    struct Premultiplied {
        float red = 0, green = 0, blue = 0, alpha = 0;
    };
    struct Fill {
        QRectF rect; // in device pixels
        Premultiplied color;
    };

    TDRCanvasSubPixelLayer(int width, int height, std::optional<QPainterPath> deviceClip);
    Premultiplied premultipliedColor(const QBrush& brush, double opacity);
    Tile& tileAt(int across, int down);
    void addNote();

    int m_width;
    int m_height;
    int m_tilesAcross;
    std::optional<QPainterPath> m_deviceClip;
    std::vector<Fill> m_noteFills;              // the note being gathered
    std::vector<std::unique_ptr<Tile>> m_tiles; // tilesAcross × tilesDown, made when first met
    std::vector<int> m_filledTiles;             // the places of the tiles made, in order made
    std::unordered_map<long long, Premultiplied> m_pictureColors; // by the picture's cache key
};

} // namespace tdr
