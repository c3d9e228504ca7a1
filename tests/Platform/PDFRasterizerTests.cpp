// PDF pictures drawn from their first page, and the rasteriser the framework installs.
#include "Platform/PDFRasterizer.h"

#include "Platform/Image.h"
#include "support/AllocationLimitGuard.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::AllocationLimitGuard;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(QStringLiteral("images/") + name); }

} // namespace

TEST(PDFRasterizer, DrawsTheFirstPageAtOnePixelPerPoint)
{
    const QImage page = rasterizeFirstPDFPage(fixture(QStringLiteral("red-30x20.pdf")));
    ASSERT_EQ(page.size(), QSize(30, 20));
    EXPECT_EQ(page.devicePixelRatio(), 1.0);
    // The middle of the 30 by 20 page, away from edges where smoothing could mix in the
    // background.
    EXPECT_EQ(page.pixelColor(15, 10).rgb(), QColor(Qt::red).rgb());
}

TEST(PDFRasterizer, LoadingTheFrameworkInstallsIt)
{
    // Nothing in this test installs a rasteriser, so one that is present was put there by loading.
    ASSERT_TRUE(Image::canRasterizePDF());
    const Image picture = Image::fromData(fixture(QStringLiteral("red-30x20.pdf")));
    EXPECT_TRUE(picture.isPDF());
    EXPECT_EQ(picture.size(), QSizeF(30, 20));
}

TEST(PDFRasterizer, ALargePageIsDrawnSmallerAtItsSizeInPoints)
{
    const AllocationLimitGuard limit(1); // 262,144 pixels
    const QImage page = rasterizeFirstPDFPage(fixture(QStringLiteral("blue-14400x14400.pdf")));
    ASSERT_FALSE(page.isNull());
    EXPECT_LE(qint64(page.width()) * page.height() * 4, 1024 * 1024);
    // A limit of 1 MiB at 4 bytes a pixel allows 512 by 512. The lower bound shows that the page
    // is shrunk only about as far as it must be.
    EXPECT_GE(page.width(), 500);
    // The device pixel ratio, about 0.036 here, carries the size in points. At 512 pixels across,
    // one pixel stands for some 28 points, hence the tolerance of 30.
    EXPECT_NEAR(page.width() / page.devicePixelRatio(), 14400.0, 30.0);
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2).rgb(), QColor(Qt::blue).rgb());
}

TEST(PDFRasterizer, BytesThatAreNoUsablePDFGiveNothing)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.4\n%%EOF\n"), QByteArray("not a pdf at all"),
                                    fixture(QStringLiteral("red-green-3x2.png"))}) {
        SCOPED_TRACE(bytes.left(12).toStdString());
        EXPECT_TRUE(rasterizeFirstPDFPage(bytes).isNull());
    }
}

TEST(PDFRasterizer, APageLargerThanTheAllowanceIsNotDrawn)
{
    const QByteArray pdf = fixture(QStringLiteral("red-30x20.pdf"));
    // Starts as true so that the first call has to clear it.
    bool tooLarge = true;
    // 30 by 20 pixels of 4 bytes are 2,400 bytes: an allowance of exactly that is enough, and one
    // byte less is not.
    EXPECT_FALSE(rasterizeFirstPDFPage(pdf, 2400, &tooLarge).isNull());
    EXPECT_FALSE(tooLarge);
    EXPECT_TRUE(rasterizeFirstPDFPage(pdf, 2399, &tooLarge).isNull());
    EXPECT_TRUE(tooLarge);
    // Bytes that do not draw are not too large.
    EXPECT_TRUE(rasterizeFirstPDFPage(QByteArray("not a pdf"), 0, &tooLarge).isNull());
    EXPECT_FALSE(tooLarge);

    // The allowance refuses the page outright; it is not shrunk further until it fits 1,000 bytes.
    const Image::PDFRendering rendering = firstPDFPageRendering(fixture(QStringLiteral("blue-14400x14400.pdf")), 1000);
    EXPECT_TRUE(rendering.bitmap.isNull());
    EXPECT_TRUE(rendering.tooLarge);
}
