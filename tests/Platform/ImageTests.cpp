/*
 * Checks how pictures are built from outside bytes or from bitmaps in memory, and what they then
 * report. Loading keeps the original bytes and a format name even when nothing can be decoded, so
 * a null picture may still carry data. PDF is drawn only through a rasteriser installed for the
 * whole process, while SVG and PostScript are kept and not drawn. The remaining cases cover bitmap
 * sizes, the size a picture reports and equality.
 */
#include "Platform/Image.h"
#include "Platform/PDFRasterizer.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(QStringLiteral("images/") + name); }

QByteArray encoded(const QImage& image, const char* format) { return tdrtest::encodedImage(image, format); }

QImage filled(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Runs a test without the PDF rasteriser the framework installs, and puts it back afterwards.
struct RasterizerGuard {
    RasterizerGuard() { Image::setPDFRasterizer(nullptr); }
    // Runs even when a failed ASSERT leaves the test early, so later tests in the same process
    // find the usual rasteriser again.
    ~RasterizerGuard() { Image::setPDFRasterizer(firstPDFPageRendering); }
};

} // namespace

TEST(Image, DecodesEachStoredFormatAndKeepsItsBytes)
{
    const QImage source = filled(4, 3, QColor(200, 40, 10));
    // JPEG loses detail, so only bytes, format and size are compared here, not pixels.
    for (const char* format : {"png", "tiff", "bmp", "jpeg"}) {
        const QByteArray data = encoded(source, format);
        const Image image = Image::fromData(data);
        EXPECT_EQ(image.originalFormat(), QString::fromLatin1(format));
        EXPECT_EQ(image.originalData(), data);
        EXPECT_TRUE(image.isBitmap()) << format;
        EXPECT_FALSE(image.isPDF());
        EXPECT_EQ(image.size(), QSizeF(4, 3)) << format;
    }
}

TEST(Image, ReadsAGifWrittenByAnotherEncoder)
{
    const Image image = Image::fromData(fixture(QStringLiteral("red-blue-4x2.gif")));
    EXPECT_EQ(image.originalFormat(), QStringLiteral("gif"));
    ASSERT_EQ(image.size(), QSizeF(4, 2));
    // Red fills the left side and blue the right, so a mirrored read or swapped colour channels
    // would show up here.
    EXPECT_EQ(image.bitmap().pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.bitmap().pixelColor(3, 0), QColor(0, 0, 255));
}

TEST(Image, RefusesAFileClaimingEnormousDimensionsButKeepsItsBytes)
{
    // 40000 x 40000 pixels in 69 bytes: Qt's allocation limit must stop the decode.
    ASSERT_GT(QImageReader::allocationLimit(), 0);
    const QByteArray data = fixture(QStringLiteral("huge-dimensions.png"));
    const Image image = Image::fromData(data);
    // A refused decode leaves the picture null, yet the format is still recognised and the bytes
    // can be written out again unchanged.
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(image.isBitmap());
    EXPECT_EQ(image.originalData(), data);
    EXPECT_EQ(image.originalFormat(), QStringLiteral("png"));
}

TEST(Image, UndecodableBytesAreKeptWithTheirHintedFormat)
{
    const QByteArray data("not a picture at all");
    // The bytes match no known format, so the hint decides, and it comes back in lower case.
    const Image image = Image::fromData(data, QStringLiteral("JPEG"));
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(image.originalData(), data);
    EXPECT_EQ(image.originalFormat(), QStringLiteral("jpeg"));
}

TEST(Image, PDFKeepsItsBytesAndIsRasterisedOnlyByAnInstalledRenderer)
{
    RasterizerGuard guard;
    const QByteArray data = fixture(QStringLiteral("blank-page.pdf"));

    // Without a renderer the picture is null but still known to be a PDF, so isNull() alone does
    // not mean that there is nothing to keep.
    const Image unrendered = Image::fromData(data);
    EXPECT_TRUE(unrendered.isPDF());
    EXPECT_EQ(unrendered.originalFormat(), QStringLiteral("pdf"));
    EXPECT_EQ(unrendered.originalData(), data);
    EXPECT_TRUE(unrendered.isNull());
    EXPECT_FALSE(Image::canRasterizePDF());

    QByteArray seen;
    // The lambda refers to a local variable, so it must not stay installed after this test; the
    // guard replaces it on the way out.
    Image::setPDFRasterizer([&seen](const QByteArray& pdf, qint64) {
        seen = pdf;
        return Image::PDFRendering{filled(20, 10, Qt::white)};
    });
    EXPECT_TRUE(Image::canRasterizePDF());
    const Image rendered = Image::fromData(data);
    EXPECT_EQ(seen, data);
    EXPECT_EQ(rendered.size(), QSizeF(20, 10));
    EXPECT_TRUE(rendered.isPDF());
    EXPECT_FALSE(rendered.isBitmap()); // a rendering, not the picture's own pixels
    EXPECT_EQ(rendered.originalData(), data);
}

// SVG can name local files, which Qt's SVG reader opens (showing their pixels, or waiting on a
// FIFO): outside bytes are never drawn as SVG, whatever they are labelled.
TEST(Image, SVGBytesAreKeptButNeverDrawnWhateverTheirLabel)
{
    // Reports whether the outside files named in the second SVG were opened. It is asked once,
    // after all loads, so it covers every combination of bytes and hint.
    tdrtest::OutsideFileWatch watch;
    ASSERT_TRUE(watch.isValid());
    const QByteArray plain("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='6'>"
                           "<rect width='8' height='6' fill='red'/></svg>");
    for (const QByteArray& svg : {plain, tdrtest::svgNamingOutsideFiles(watch)}) {
        for (const char* hint : {"", "png", "svg", "jpg", "pdf", "tif"}) {
            SCOPED_TRACE(hint);
            const Image image = Image::fromData(svg, QString::fromLatin1(hint));
            // The content wins over the label: even bytes hinted as "png" or "pdf" are recognised
            // as SVG.
            EXPECT_EQ(image.originalFormat(), QStringLiteral("svg"));
            EXPECT_EQ(image.originalData(), svg);
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(image.isBitmap());
            EXPECT_FALSE(image.isOverBudget());
        }
    }
    EXPECT_FALSE(watch.anythingOpened());
}

TEST(Image, NewBitmapsHaveOnePixelPerPointAndNeverAnAbsurdSize)
{
    // Fractions are cut off, not rounded: 10.7 by 3.2 gives 10 by 3 pixels, which start out
    // transparent.
    const QImage bitmap = Image::newBitmap(QSizeF(10.7, 3.2));
    EXPECT_EQ(bitmap.size(), QSize(10, 3));
    EXPECT_EQ(bitmap.pixelColor(0, 0).alpha(), 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each size fails for its own reason. 0.9 is cut to 0 pixels, 3e9 does not fit in an int, and
    // 1e6 by 1e5 has sides that fit but would need 1e11 pixels.
    const QSizeF noBitmap[] = {{nan, 10}, {10, nan}, {inf, 10}, {10, -inf}, {-4, 10},
                               {0, 10},   {0.9, 10}, {1e9, 1e9}, {1e6, 1e5}, {3e9, 1}};
    for (const QSizeF& size : noBitmap)
        EXPECT_TRUE(Image::newBitmap(size).isNull()) << size.width() << " x " << size.height();
}

TEST(Image, APictureMadeInMemoryMayReportTheSizeItWasMadeFor)
{
    const QImage bitmap = Image::newBitmap(QSizeF(10.7, 3.2));
    // The reported size is kept apart from the pixel size, so the fraction lost in making the
    // bitmap survives in size().
    const Image sized(bitmap, QSizeF(10.7, 3.2));
    EXPECT_EQ(sized.size(), QSizeF(10.7, 3.2));
    EXPECT_EQ(sized.bitmap().size(), QSize(10, 3));
    // Swapping in another bitmap keeps the reported size as well.
    EXPECT_EQ(sized.withStandIn(bitmap).size(), QSizeF(10.7, 3.2));
    EXPECT_EQ(Image(bitmap, QSizeF()).size(), QSizeF(10, 3)) << "no size given: the bitmap's";
    EXPECT_EQ(Image(bitmap).size(), QSizeF(10, 3));
    EXPECT_TRUE(Image(QImage(), QSizeF(4, 4)).size().isEmpty()) << "no picture, no size";
}

TEST(Image, EqualityGoesByOriginalBytesElseByPixels)
{
    const QImage pixels = filled(2, 2, Qt::red);
    const QByteArray png = encoded(pixels, "png");
    EXPECT_EQ(Image::fromData(png), Image::fromData(png));
    EXPECT_EQ(Image(pixels), Image(filled(2, 2, Qt::red)));
    // The pixels are the same, but only one side has original bytes, and that alone makes the two
    // unequal.
    EXPECT_FALSE(Image::fromData(png) == Image(pixels));
    EXPECT_FALSE(Image(pixels) == Image(filled(2, 2, Qt::blue)));
}

TEST(ImageDecoding, PostScriptBytesAreKeptButNeverDecoded)
{
    // A well-formed EPS header with a matching hint, so the null result comes from refusing
    // PostScript and not from failing to recognise it.
    const QByteArray eps = QByteArrayLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n");
    const tdr::Image image = tdr::Image::fromData(eps, QStringLiteral("eps"));
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(image.originalData(), eps);
}
