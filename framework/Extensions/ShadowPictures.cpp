/*
 * Paints soft shadows by filling an outline into an alpha mask, blurring it and blending the
 * result into the painter. drawShadow builds a key from the device transform and the shape's
 * measures; picture() returns the kept picture for that key or has make() build one, which blurs
 * with the widths from gaussianBoxWidths. The list holds the pictures in order of use and the map
 * points into it, so the two have to change together. Position, offset and alpha are applied at
 * drawing and stay out of the key, so a moved or fainter shadow reuses its picture.
 */
#include "Extensions/ShadowPictures.h"

#include <QHashFunctions>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tdr {

// A painter without a device gives 1. A PDF writer at 144 dots per inch gives 144 / 72 = 2.
double baseUnitsToDevicePixels(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device)
        return 1.0;
    // Pages are measured in points whatever the resolution the device draws at.
    if (dynamic_cast<const QPagedPaintDevice*>(device))
        return device->logicalDpiY() / 72.0;
    return device->devicePixelRatioF();
}

std::array<int, 3> gaussianBoxWidths(double standardDeviation)
{
    // Written as a negated test so that a deviation that is not a number is caught too. Three
    // widths of 1 leave a mask as it is.
    if (!(standardDeviation > 0.0) || !std::isfinite(standardDeviation))
        return {1, 1, 1};
    // Three box passes whose variances add up to the Gaussian's: the widths are the odd numbers
    // around the ideal width, as many of the smaller as keep the sum closest.
    constexpr int passes = 3;
    // A box of width w has variance (w * w - 1) / 12. For a deviation of 2 the root is sqrt(17),
    // about 4.1, so lower becomes 4 and then the odd 3; the ideal count is -24 / -16 = 1.5,
    // rounded to 2, and the widths are 3, 3 and 5.
    const double variance = standardDeviation * standardDeviation;
    int lower = int(std::floor(std::sqrt(12.0 * variance / passes + 1.0)));
    // Only an odd width has a middle pixel, without which a pass would shift the picture.
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    const double idealLowerCount =
        (12.0 * variance - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) / (-4.0 * lower - 4.0);
    const int lowerCount = std::clamp(int(std::lround(idealLowerCount)), 0, passes);
    std::array<int, 3> widths{};
    for (int pass = 0; pass < passes; ++pass)
        widths[size_t(pass)] = pass < lowerCount ? lower : upper;
    return widths;
}

namespace {

// One box pass along a line of `count` pixels `step` bytes apart; pixels beyond the ends are 0.
void boxPass(uchar* line, int count, qsizetype step, int radius, std::vector<int>& values)
{
    if (radius < 1 || count < 1)
        return;
    // The line is overwritten while the window still needs its old pixels, so the sums are taken
    // from a copy.
    values.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = line[i * step];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int j = 0; j <= std::min(radius, count - 1); ++j)
        sum += values[size_t(j)];
    for (int i = 0; i < count; ++i) {
        // Dividing by the full width at the ends too makes the pixels beyond them count as 0. Half
        // the width is added to round: with radius 1 a lone 255 becomes (255 + 1) / 3 = 85 in
        // three pixels.
        line[i * step] = uchar((sum + width / 2) / width);
        const int entering = i + radius + 1;
        if (entering < count)
            sum += values[size_t(entering)];
        const int leaving = i - radius;
        if (leaving >= 0)
            sum -= values[size_t(leaving)];
    }
}

// Pixels the three passes spread a mask by, on each side.
int spread(const std::array<int, 3>& widths)
{
    // Widths 3, 3 and 5 reach 1 + 1 + 2 = 4 pixels.
    int total = 0;
    for (int width : widths)
        total += (width - 1) / 2;
    return total;
}

} // namespace

void blurAlphaMask(QImage& mask, double standardDeviation)
{
    if (mask.isNull() || mask.format() != QImage::Format_Alpha8)
        return;
    const std::array<int, 3> widths = gaussianBoxWidths(standardDeviation);
    const int width = mask.width();
    const int height = mask.height();
    // Rows can be padded at their end, so the step down a column is the stride and not the width.
    const qsizetype stride = mask.bytesPerLine();
    uchar* bits = mask.bits();
    std::vector<int> values;
    for (int boxWidth : widths) {
        const int radius = (boxWidth - 1) / 2;
        for (int y = 0; y < height; ++y)
            boxPass(bits + y * stride, width, 1, radius, values);
        for (int x = 0; x < width; ++x)
            boxPass(bits + x, height, stride, radius, values);
    }
}

ShadowPictureCache::ShadowPictureCache(qint64 byteBudget) : m_byteBudget(byteBudget) {}

size_t ShadowPictureCache::KeyHash::operator()(const Key& key) const
{
    // Hashes the same fields that equality compares. They are compared exactly, so the least
    // change of scale or size makes another picture.
    return qHashMulti(0, key.outline, key.radius, key.thickness, key.size.width(), key.size.height(), key.m11,
                      key.m12, key.m21, key.m22, key.blurPixels);
}

// Ends every reference picture() has returned; the count of pictures made runs on.
void ShadowPictureCache::clear()
{
    m_index.clear();
    m_entries.clear();
    m_byteCount = 0;
}

// The reference holds until its picture is dropped, which a later miss or clear() can do.
const ShadowPictureCache::Picture& ShadowPictureCache::picture(const Key& key,
                                                               const std::function<QPainterPath()>& outline)
{
    if (auto found = m_index.find(key); found != m_index.end()) {
        // Splicing moves the node itself, so the iterator in the map stays valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->second;
    }
    // A null picture is kept as well, so an outline that cannot be drawn is not tried again at
    // each paint.
    m_entries.emplace_front(key, make(key, outline));
    ++m_madeCount;
    m_index.emplace(key, m_entries.begin());
    m_byteCount += m_entries.front().second.byteCount();
    // Keep at least the picture just made, whatever its size.
    while (m_byteCount > m_byteBudget && m_entries.size() > 1) {
        m_byteCount -= m_entries.back().second.byteCount();
        // The key is read from the list's last node, so the map entry has to go before the node
        // does.
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }
    return m_entries.front().second;
}

ShadowPictureCache::Picture ShadowPictureCache::make(const Key& key,
                                                     const std::function<QPainterPath()>& outline) const
{
    Picture picture;
    const QTransform linear(key.m11, key.m12, key.m21, key.m22, 0.0, 0.0);
    const QRectF deviceBox = linear.mapRect(QRectF(QPointF(0, 0), key.size));
    const double deviation = key.blurPixels > 0.0 ? key.blurPixels / 2.0 : 0.0;
    if (!std::isfinite(deviceBox.width()) || !std::isfinite(deviceBox.height()) || !std::isfinite(deviation)
        || deviceBox.isEmpty())
        return picture;

    // Find a resolution at which the picture fits the pixel limit.
    double scale = 1.0;
    int pad = 0;
    qint64 width = 0;
    qint64 height = 0;
    for (int attempt = 0;; ++attempt) {
        // The blur shrinks with the resolution, so the padding is worked out anew for each scale;
        // the extra pixel leaves room for the antialiased edge.
        pad = spread(gaussianBoxWidths(deviation / scale)) + 1;
        width = qint64(std::ceil(deviceBox.width() / scale)) + 2 * pad;
        height = qint64(std::ceil(deviceBox.height() / scale)) + 2 * pad;
        if (width * height <= maximumPicturePixels)
            break;
        if (attempt == 16)
            return picture;
        // The extra 1% makes up for rounding and padding. An unblurred 8192 by 2048 box needs 8194
        // * 2050 pixels, about 4 times the limit, so the scale becomes about 2.02 and the next
        // try, 4055 * 1016, fits.
        scale *= std::sqrt(double(width) * double(height) / double(maximumPicturePixels)) * 1.01;
    }

    QImage mask(int(width), int(height), QImage::Format_Alpha8);
    if (mask.isNull())
        return picture;
    mask.fill(0);
    {
        // The inner scope ends the painter before the blur writes to the mask's bytes.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        // Points pass through these steps last to first: the linear transform, the reduction by
        // scale, then the move that puts the box's corner at the padding.
        painter.translate(pad - deviceBox.left() / scale, pad - deviceBox.top() / scale);
        painter.scale(1.0 / scale, 1.0 / scale);
        painter.setTransform(linear, true);
        painter.fillPath(outline(), Qt::black);
    }
    blurAlphaMask(mask, deviation / scale);
    picture.image = std::move(mask);
    picture.origin = QPointF(deviceBox.left() - pad * scale, deviceBox.top() - pad * scale);
    picture.pixelScale = scale;
    return picture;
}

void ShadowPictureCache::drawShadow(QPainter& painter, const ShadowStyle& shadow, const QRectF& rect,
                                    std::int64_t kind, double radius, double thickness,
                                    const std::function<QPainterPath()>& outline)
{
    if (!(shadow.alpha > 0.0))
        return;
    const double base = baseUnitsToDevicePixels(painter);
    const QTransform device = painter.deviceTransform();
    Key key;
    key.outline = kind;
    key.radius = radius;
    key.thickness = thickness;
    key.size = rect.size();
    key.m11 = device.m11();
    key.m12 = device.m12();
    key.m21 = device.m21();
    key.m22 = device.m22();
    // Measured in device pixels, so the blur does not grow with the painter's scale.
    key.blurPixels = std::max(0.0, shadow.blurRadius * base);
    const Picture& kept = picture(key, outline);
    if (kept.image.isNull())
        return;

    // The device's y runs down, the platform's shadow offsets up.
    const QPointF offset(shadow.offset.width() * base, -shadow.offset.height() * base);
    // The kept origin is relative to the rectangle's mapped corner, so the translation missing
    // from the key comes in here.
    const QPointF at = device.map(rect.topLeft()) + kept.origin + offset;
    painter.save();
    // What is left of the device transform without the world transform is the device's own pixel
    // ratio; the picture's pixels go onto device pixels one to one.
    painter.resetTransform();
    // Taken after the reset, so it turns device pixels into the units the painter now draws in.
    const QTransform toPainter = painter.deviceTransform().inverted();
    painter.setOpacity(painter.opacity() * std::min(shadow.alpha, 1.0));
    const QSizeF size = QSizeF(kept.image.size()) * kept.pixelScale;
    // At full resolution, rounding to whole pixels avoids resampling and moves the shadow by half
    // a pixel at most. A reduced picture is resampled anyway and keeps its exact place.
    if (kept.pixelScale == 1.0) {
        const QPointF pixel(std::round(at.x()), std::round(at.y()));
        painter.drawImage(toPainter.mapRect(QRectF(pixel, size)), kept.image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(toPainter.mapRect(QRectF(at, size)), kept.image);
    }
    painter.restore();
}

} // namespace tdr
