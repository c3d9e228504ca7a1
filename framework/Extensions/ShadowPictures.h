#pragma once
// Soft drop shadows for painters, which have none of their own: an outline is filled into an
// alpha mask at the painter's device resolution, blurred once and kept, and the kept picture is
// drawn under the outline at every paint.
//
// A shadow's offset and blur radius are in base units of the device, as the platform's shadows
// are: neither the painter's scale nor its flipped y axis applies, and a negative height moves the
// shadow down. One base unit is a device-independent pixel on screens and images, and a point
// (1/72 inch) on printers and PDF writers. The blur is a Gaussian of standard deviation half the
// blur radius (three box passes).
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>

class QPainter;
class QPainterPath;

namespace tdr {

// A black shadow as the platform describes one.
struct ShadowStyle {
    double alpha = 1.0 / 3.0; // strength of the black
    QSizeF offset;            // base units; a negative height is downwards
    double blurRadius = 0;    // base units
};

// Device pixels per base unit of the painter's device (see above).
double baseUnitsToDevicePixels(const QPainter& painter);

// The three box widths (odd, in pixels) whose passes make a Gaussian of the given deviation.
std::array<int, 3> gaussianBoxWidths(double standardDeviation);

// Blurs an 8-bit alpha mask in place with the three box passes across and down. Pixels beyond the
// edges count as clear.
void blurAlphaMask(QImage& mask, double standardDeviation);

class ShadowPictureCache {
public:
    // What makes two shadow pictures the same: the outline's kind and size, the corner radius and
    // border thickness it was built with, the painter's device scale and the blur.
    struct Key {
        std::int64_t outline = 0;
        double radius = 0;
        double thickness = 0;
        QSizeF size;         // of the outline's rectangle, in the painter's units
        double m11 = 1, m12 = 0, m21 = 0, m22 = 1; // device transform without its translation
        double blurPixels = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // An alpha-only picture (black at the outline's coverage, blurred), where its top-left pixel
    // lies relative to the outline rectangle's top-left corner on the device, and how many device
    // pixels one of its pixels covers (1, or more for an outline too large to keep at full
    // resolution; the blur hides the difference). A null image draws nothing.
    struct Picture {
        QImage image;
        QPointF origin;
        double pixelScale = 1.0;
        qint64 byteCount() const { return image.sizeInBytes(); }
    };

    // The most pixels one picture holds; larger outlines are kept at a lower resolution.
    static constexpr qint64 maximumPicturePixels = 2048 * 2048;

    // Pictures are dropped, least recently used first, when they pass the budget.
    explicit ShadowPictureCache(qint64 byteBudget = 32 * 1024 * 1024);

    // The kept picture for the key. On a miss `outline` is asked for the path with the outline's
    // rectangle at (0, 0) in the painter's units, and the picture is made and kept.
    const Picture& picture(const Key& key, const std::function<QPainterPath()>& outline);

    // Draws the shadow of the outline whose rectangle is `rect` (painter coordinates) into the
    // painter, under whatever is drawn next; the painter's state is unchanged afterwards.
    // `outline`, `kind`, `radius` and `thickness` are as for the key.
    void drawShadow(QPainter& painter, const ShadowStyle& shadow, const QRectF& rect, std::int64_t kind,
                    double radius, double thickness, const std::function<QPainterPath()>& outline);

    int count() const { return int(m_entries.size()); }
    qint64 byteCount() const { return m_byteCount; }
    // How many pictures were made (misses) since the cache was made.
    qint64 madeCount() const { return m_madeCount; }
    void clear();

private:
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    using Entries = std::list<std::pair<Key, Picture>>;

    Picture make(const Key& key, const std::function<QPainterPath()>& outline) const;

    qint64 m_byteBudget;
    qint64 m_byteCount = 0;
    qint64 m_madeCount = 0;
    Entries m_entries; // most recently used first
    std::unordered_map<Key, Entries::iterator, KeyHash> m_index;
};

} // namespace tdr
