/*
 * Encodes small in-memory pictures to GIF bytes and reads them back through Qt's own GIF reader,
 * so the result is judged by a decoder that shares no code with the encoder. The cases cover exact
 * colours, the alpha cut-off, palette reduction and the limits on size. Pictures are built and
 * compared as ARGB32, the format the decoding helper returns.
 */
#include "Platform/GifWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Converts to ARGB32 because QImage equality also compares the pixel format, and a GIF may well be
// read as an indexed image.
QImage decoded(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(GifWriter, KeepsAFewColoursExactly)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    const QRgb colors[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(12, 34, 56)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, colors[(x + y) % 3]);

    const std::optional<QByteArray> data = GifWriter::encode(image);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->startsWith("GIF8"));
    EXPECT_EQ(decoded(*data), image);
}

TEST(GifWriter, PixelsLessThanHalfOpaqueBecomeTransparent)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    // Alpha 200 is at least half, so this pixel comes back fully opaque with its blue unchanged.
    // The next one, at 100, falls below half and comes back with alpha 0.
    image.setPixel(1, 0, qRgba(0, 0, 255, 200));
    image.setPixel(2, 0, qRgba(0, 255, 0, 100));
    image.setPixel(3, 0, qRgba(0, 0, 0, 0));

    const std::optional<QByteArray> data = GifWriter::encode(image);
    ASSERT_TRUE(data);
    const QImage back = decoded(*data);
    EXPECT_EQ(back.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(back.pixel(1, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(back.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(back.pixel(3, 0)), 0);
}

TEST(GifWriter, ReducesARicherPictureToANearbyPalette)
{
    // 64 x 64 distinct colours, with a transparent corner so only 255 colours remain for them.
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 128));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));

    const std::optional<QByteArray> data = GifWriter::encode(image);
    ASSERT_TRUE(data);
    const QImage back = decoded(*data);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    // The largest error in a single channel over the whole picture. Neighbouring source colours
    // differ by 4 in red or green, so the limit of 16 allows a shift of four such steps.
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x == 0 && y == 0)
                continue;
            const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
            EXPECT_EQ(qAlpha(b), 255);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 16);
}

TEST(GifWriter, RefusesWhatGifCannotHold)
{
    EXPECT_FALSE(GifWriter::encode(QImage()));
    // GIF stores width and height as 16-bit numbers, so 65535 is the last width that fits and
    // 65536 is the first that does not.
    QImage widest(65535, 1, QImage::Format_ARGB32);
    widest.fill(Qt::red);
    EXPECT_TRUE(GifWriter::encode(widest));
    QImage tooWide(65536, 1, QImage::Format_ARGB32);
    tooWide.fill(Qt::red);
    EXPECT_FALSE(GifWriter::encode(tooWide));
}
