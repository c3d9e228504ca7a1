/*
 * Judges shadows by measured numbers instead of stored reference pictures: the box widths and the
 * blur first, then what ShadowPictureCache draws and keeps, and last the unit conversion for pages
 * and images. Drawn results are reduced to the weight, centre and peak of their alpha by moments.
 * Cache behaviour is read from its counters, where madeCount grows when a picture is made and
 * count tells how many are held.
 */
#include "Extensions/ShadowPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace tdr;

namespace {

// The size is captured by value, so the function stays valid after the argument is gone, as with
// the temporary that rect.size() returns. The outline starts at the origin; where it lies comes
// from the rectangle given to drawShadow.
std::function<QPainterPath()> rectangleOutline(const QSizeF& size)
{
    return [size] {
        QPainterPath path;
        path.addRect(QRectF(QPointF(0, 0), size));
        return path;
    };
}

QImage clearImage(int width, int height, double pixelRatio = 1.0)
{
    // Width and height are device-independent: 200 at a ratio of 2 makes 400 real pixels. The fill
    // below is needed because a new QImage holds uninitialised memory, which moments would count
    // as drawn.
    QImage image(int(width * pixelRatio), int(height * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    return image;
}

struct Moments {
    double mass = 0;
    QPointF centroid;
    int maximumAlpha = 0;
};

// The alpha-weighted centre of everything drawn, in device pixels.
Moments moments(const QImage& image)
{
    Moments result;
    double sumX = 0;
    double sumY = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            result.mass += alpha;
            // Half a pixel is added because a pixel's weight sits at its middle: a single drawn
            // pixel in column 20 has its centre at 20.5.
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
            result.maximumAlpha = std::max(result.maximumAlpha, alpha);
        }
    }
    // For an empty image the centre stays at the origin instead of becoming the result of dividing
    // by zero.
    if (result.mass > 0)
        result.centroid = QPointF(sumX / result.mass, sumY / result.mass);
    return result;
}

TEST(ShadowPictures, BoxWidthsMakeTheGaussiansVariance)
{
    // Three boxes one pixel wide leave a mask unchanged, so zero, negative and NaN deviations all
    // mean no blur.
    EXPECT_EQ(gaussianBoxWidths(0.0), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(gaussianBoxWidths(-2.0), (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(gaussianBoxWidths(std::nan("")), (std::array<int, 3>{1, 1, 1}));
    for (double deviation : {0.5, 1.75, 4.0, 8.0, 23.0}) {
        const std::array<int, 3> widths = gaussianBoxWidths(deviation);
        double variance = 0;
        for (int width : widths) {
            // An odd box has a middle pixel; an even one would shift the picture by half a pixel.
            EXPECT_EQ(width % 2, 1) << deviation;
            // A box of width w has the variance (w * w - 1) / 12, and the variances of successive
            // blurs add up. Three boxes of width 3 give 3 * 8 / 12 = 2, a deviation of about 1.41.
            variance += (width * width - 1) / 12.0;
        }
        // Odd widths only come in steps; the sum lands within one step of the target.
        EXPECT_NEAR(std::sqrt(variance), deviation, 0.6) << deviation;
    }
}

TEST(ShadowPictures, BlurSpreadsAndKeepsTheMass)
{
    QImage mask(41, 41, QImage::Format_Alpha8);
    mask.fill(0);
    // One opaque pixel in the middle, with 20 pixels on each side, far more than a blur of 3
    // reaches. QImage pads its rows to four bytes, so a row of 41 takes 44 and the offset has to
    // use bytesPerLine.
    mask.bits()[20 * mask.bytesPerLine() + 20] = 255;
    blurAlphaMask(mask, 3.0);
    double mass = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mass += mask.constScanLine(y)[x];
    EXPECT_NEAR(mass, 255.0, 40.0); // rounding at every pass
    const uchar* centreLine = mask.constScanLine(20);
    EXPECT_GT(centreLine[20], centreLine[23]);
    EXPECT_GT(centreLine[23], 0);
    EXPECT_EQ(centreLine[23], centreLine[17]); // symmetric
    EXPECT_EQ(mask.constScanLine(0)[0], 0);    // beyond three deviations nothing
}

TEST(ShadowPictures, AShadowLiesUnderItsOutlineMovedByTheOffsetInDevicePixels)
{
    struct Case {
        double pixelRatio;
        double painterScale;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{2.0, 1.0}, Case{1.0, 2.0}}) {
        QImage image = clearImage(200, 200, c.pixelRatio);
        ShadowPictureCache cache;
        const QRectF rect(30, 30, 40, 20);
        {
            // The inner block ends the painter before the image is measured.
            QPainter painter(&image);
            painter.scale(c.painterScale, c.painterScale);
            cache.drawShadow(painter, ShadowStyle{1.0 / 3.0, QSizeF(0, -3.5), 8.0}, rect, 0, 11.0, 0.0,
                             rectangleOutline(rect.size()));
        }
        const Moments drawn = moments(image);
        // With a pixel ratio of 2 the centre (50, 40) lands at (100, 80) and the offset adds 7,
        // giving 87. With a painter scale of 2 the centre is the same, but the offset stays 3.5,
        // giving 83.5.
        const double devicePerPoint = c.pixelRatio * c.painterScale;
        const QPointF centre = rect.center() * devicePerPoint;
        // The offset and the blur are device-independent pixels: the painter's scale does not
        // apply, the device's pixel ratio does; a negative height goes down. The picture is put on
        // whole device pixels.
        EXPECT_NEAR(drawn.centroid.x(), centre.x(), 0.3) << c.pixelRatio << " " << c.painterScale;
        EXPECT_NEAR(drawn.centroid.y(), centre.y() + 3.5 * c.pixelRatio, 0.51) << c.pixelRatio << " " << c.painterScale;
        // A third of full opacity is 85 of 255; one more is allowed for rounding.
        EXPECT_LE(drawn.maximumAlpha, 86);
        EXPECT_GT(drawn.maximumAlpha, 60);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
}

TEST(ShadowPictures, PicturesAreKeptPerOutlineSizeAndScale)
{
    QImage image = clearImage(300, 300);
    ShadowPictureCache cache;
    QPainter painter(&image);
    const ShadowStyle shadow{1.0 / 3.0, QSizeF(0, -3.5), 8.0};
    const auto draw = [&](const QRectF& rect, std::int64_t kind, double thickness) {
        cache.drawShadow(painter, shadow, rect, kind, 11.0, thickness, rectangleOutline(rect.size()));
    };
    draw(QRectF(10, 10, 50, 20), 0, 0);
    draw(QRectF(100, 100, 50, 20), 0, 0); // same outline elsewhere: reused
    EXPECT_EQ(cache.madeCount(), 1);
    // Each of these three calls changes one thing from the call before: the height, then the kind,
    // then the thickness. None may reuse an earlier picture, which makes 1 + 3 = 4.
    draw(QRectF(10, 10, 50, 21), 0, 0);
    draw(QRectF(10, 10, 50, 21), 2, 0);
    draw(QRectF(10, 10, 50, 21), 2, 3);
    EXPECT_EQ(cache.madeCount(), 4);
    painter.scale(2, 2);
    // The same rectangle as at the start, but under the doubled scale it needs a picture of its
    // own.
    draw(QRectF(10, 10, 50, 20), 0, 0);
    EXPECT_EQ(cache.madeCount(), 5);
    EXPECT_EQ(cache.count(), 5);
    EXPECT_GT(cache.byteCount(), 0);

    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.byteCount(), 0);
}

TEST(ShadowPictures, TheBudgetDropsTheLeastRecentlyUsed)
{
    ShadowPictureCache cache(1); // room for the picture just made only
    ShadowPictureCache::Key first;
    first.size = QSizeF(10, 10);
    first.blurPixels = 4;
    ShadowPictureCache::Key second = first;
    second.size = QSizeF(12, 10);
    // The second picture pushes out the first. Asking for the second again makes nothing, so the
    // count stays at 2, and asking for the first makes it anew.
    cache.picture(first, rectangleOutline(first.size));
    cache.picture(second, rectangleOutline(second.size));
    EXPECT_EQ(cache.count(), 1);
    cache.picture(second, rectangleOutline(second.size));
    EXPECT_EQ(cache.madeCount(), 2);
    cache.picture(first, rectangleOutline(first.size));
    EXPECT_EQ(cache.madeCount(), 3);
}

TEST(ShadowPictures, HugeOutlinesAreKeptAtALowerResolution)
{
    ShadowPictureCache cache;
    ShadowPictureCache::Key key;
    key.size = QSizeF(100000, 60000);
    key.blurPixels = 8;
    // The reference is to a picture of the cache, so it is read before the cache is asked for
    // another one.
    const ShadowPictureCache::Picture& picture = cache.picture(key, rectangleOutline(key.size));
    ASSERT_FALSE(picture.image.isNull());
    // At full resolution this outline would need six thousand million pixels. The width is widened
    // before multiplying, as a product of two ints could overflow.
    EXPECT_LE(qint64(picture.image.width()) * picture.image.height(), ShadowPictureCache::maximumPicturePixels);
    EXPECT_GT(picture.pixelScale, 1.0);
    // The picture still covers the whole outline.
    EXPECT_GE(picture.image.width() * picture.pixelScale, 100000.0);
    EXPECT_LE(picture.origin.x(), 0.0);

    // Sizes that are no size give no picture.
    key.size = QSizeF(0, 10);
    EXPECT_TRUE(cache.picture(key, rectangleOutline(key.size)).image.isNull());
    key.size = QSizeF(std::numeric_limits<double>::infinity(), 10);
    EXPECT_TRUE(cache.picture(key, rectangleOutline(key.size)).image.isNull());
}

TEST(ShadowPictures, PagesMeasureShadowsInPoints)
{
    QBuffer buffer;
    // The device has to be open before a painter starts on the writer. The locals are destroyed in
    // reverse order, so the painter ends before the writer and its buffer go.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    QPainter painter(&writer);
    // A point is 1/72 inch, so at 1200 dots per inch it spans about 16.67 device pixels. For the
    // image below, the factor is its pixel ratio.
    EXPECT_DOUBLE_EQ(baseUnitsToDevicePixels(painter), 1200.0 / 72.0);

    QImage image = clearImage(10, 10, 2.0);
    QPainter imagePainter(&image);
    EXPECT_DOUBLE_EQ(baseUnitsToDevicePixels(imagePainter), 2.0);
}

} // namespace
