// SVG files the user imports: drawn from a self-contained copy that names nothing outside itself.
#include "Platform/SVGRasterizer.h"

#include "Platform/Image.h"
#include "support/AllocationLimitGuard.h"
#include "support/OutsideFileWatch.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::AllocationLimitGuard;
using tdrtest::OutsideFileWatch;

namespace {

QByteArray fixture(const QString& name) { return tdrtest::fixtureData(QStringLiteral("images/") + name); }

// The size is text and serves as both width and height. With no viewBox, content is placed in
// those same units, so an 8 by 8 shape fills the default drawing. The xlink prefix is declared
// here so that content can use it.
QByteArray svgAround(const QByteArray& content, const QByteArray& size = "8")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='" + size
        + "' height='" + size + "'>" + content + "</svg>";
}

// The type is written as given and not compared with the bytes, which lets a test label them
// wrongly.
QByteArray dataURL(const QByteArray& mime, const QByteArray& bytes) { return "data:" + mime + ";base64," + bytes.toBase64(); }

} // namespace

TEST(SVGRasterizer, DrawsAFileAtItsSizeInPoints)
{
    const QImage circle = rasterizeSVG(fixture(QStringLiteral("green-circle.svg")));
    ASSERT_EQ(circle.size(), QSize(16, 16));
    EXPECT_EQ(circle.devicePixelRatio(), 1.0);
    EXPECT_EQ(circle.pixelColor(8, 8).rgb(), QColor(0, 0xaa, 0).rgb());
    // QColor::rgb() reports an opaque colour whatever the alpha, so transparency has to be checked
    // through alpha().
    EXPECT_EQ(circle.pixelColor(0, 0).alpha(), 0);

    // Local references still work: a gradient and a <use> of an element of the same file.
    const QImage used = rasterizeSVG(svgAround("<defs><rect id='r' width='8' height='8' fill='blue'/></defs>"
                                               "<use xlink:href='#r'/>"));
    ASSERT_FALSE(used.isNull());
    EXPECT_EQ(used.pixelColor(4, 4).rgb(), QColor(Qt::blue).rgb());
}

// The watched picture is red and covers the whole drawing if any reference to it is followed;
// the FIFO would block the reader. The drawing must come out transparent, opening nothing, at once.
TEST(SVGRasterizer, FollowsNoReferenceToAnotherFile)
{
    OutsideFileWatch watch;
    ASSERT_TRUE(watch.isValid());
    // Qt's SVG reader itself follows them: the watch sees it.
    {
        // A control run: if the watch missed an open made by Qt's own reader, its silence further
        // down would prove nothing. QBuffer works on this array by pointer, so the array is
        // declared first and outlives it.
        QByteArray unsafe = svgAround("<image width='8' height='8' xlink:href='" + watch.picturePath().toUtf8() + "'/>");
        QBuffer buffer(&unsafe);
        buffer.open(QIODevice::ReadOnly);
        const QImage drawn = QImageReader(&buffer, "svg").read();
        ASSERT_EQ(drawn.pixelColor(4, 4).rgb(), QColor(Qt::red).rgb());
        ASSERT_TRUE(watch.anythingOpened());
    }

    // The first watch has already seen an open, so the real check needs one with nothing on
    // record.
    OutsideFileWatch fresh;
    QElapsedTimer timer;
    timer.start();
    const QImage drawn = rasterizeSVG(tdrtest::svgNamingOutsideFiles(fresh));
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(drawn.size(), QSize(16, 16));
    EXPECT_EQ(drawn.pixelColor(8, 8).alpha(), 0);
    EXPECT_FALSE(fresh.anythingOpened());

    // The picture alone could hide a reference that was kept but failed to draw, so the text of
    // the copy is searched as well.
    const std::optional<QByteArray> selfContained = selfContainedSVG(tdrtest::svgNamingOutsideFiles(fresh));
    ASSERT_TRUE(selfContained);
    for (const QByteArray& gone : {QByteArray("xml-stylesheet"), QFile::encodeName(fresh.picturePath()),
                                   QFile::encodeName(fresh.fifoPath()), QByteArray("href"), QByteArray("data:")})
        EXPECT_FALSE(selfContained->contains(gone)) << gone.constData();
    // The image elements themselves stay in the copy; what they pointed to is gone.
    EXPECT_EQ(selfContained->count("<image"), 4);
}

TEST(SVGRasterizer, AnEmbeddedBitmapIsDrawnFromAPNGOfItsOwn)
{
    QImage blue(2, 2, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // Labelled as SVG, but a BMP: what counts is that it decodes as a bitmap.
    const QByteArray bmp = tdrtest::encodedImage(blue, "BMP");
    // The 2 by 2 bitmap is stretched over the whole 8 by 8 drawing, so the pixel read at (4, 4)
    // lies inside it.
    const QByteArray svg = svgAround("<image width='8' height='8' xlink:href='" + dataURL("image/svg+xml", bmp) + "'/>");
    const std::optional<QByteArray> selfContained = selfContainedSVG(svg);
    ASSERT_TRUE(selfContained);
    // The input quotes its attributes with single quotes and names another type, so this text can
    // come only from a rewritten reference.
    EXPECT_TRUE(selfContained->contains("xlink:href=\"data:image/png;base64,"));
    const QImage drawn = rasterizeSVG(svg);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixelColor(4, 4).rgb(), QColor(Qt::blue).rgb());
}

TEST(SVGRasterizer, RefusesWhatIsNoPlainSVG)
{
    // With the root element this nests 301 levels.
    const QByteArray deep = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>" + QByteArray("<g>").repeated(300)
        + QByteArray("</g>").repeated(300) + "</svg>";
    // One input for each ground of refusal: empty, not XML, a wrong root, a declared entity, an
    // external DTD, an unclosed root and too deep a nesting.
    const QByteArray refused[] = {
        QByteArray(),
        QByteArray("not xml"),
        QByteArray("<html><svg/></html>"),
        QByteArray("<!DOCTYPE svg [<!ENTITY e 'x'>]><svg xmlns='http://www.w3.org/2000/svg'>&e;</svg>"),
        QByteArray("<!DOCTYPE svg SYSTEM 'file:///etc/passwd'><svg xmlns='http://www.w3.org/2000/svg'/>"),
        QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"),
        deep,
    };
    for (const QByteArray& bytes : refused) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        EXPECT_FALSE(selfContainedSVG(bytes));
        // The rasterizer must refuse the same input with a null image, not draw the part that
        // could be read.
        EXPECT_TRUE(rasterizeSVG(bytes).isNull());
    }
    // 256 levels are read.
    const QByteArray deepest = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>" + QByteArray("<g>").repeated(255)
        + QByteArray("</g>").repeated(255) + "</svg>";
    // The root counts as a level: 1 + 255 groups make 256.
    EXPECT_TRUE(selfContainedSVG(deepest));
}

TEST(SVGRasterizer, AHugeDrawingIsDrawnSmallerAtItsSizeInPoints)
{
    const AllocationLimitGuard limit(1); // 262,144 pixels
    // At full size this would take 20000 * 20000 * 4 bytes, about 1.6 GB, against a limit of 1 MB.
    const QImage drawn = rasterizeSVG(svgAround("<rect width='20000' height='20000' fill='blue'/>", "20000"));
    ASSERT_FALSE(drawn.isNull());
    // Widened before multiplying, so that an image far over the limit fails the check instead of
    // overflowing an int.
    EXPECT_LE(qint64(drawn.width()) * drawn.height() * 4, 1024 * 1024);
    // The pixel ratio makes up for the missing pixels: 512 pixels at a ratio of 0.0256 are 20000
    // points. One pixel is then about 39 points, so a tolerance of 50 leaves room for rounding by
    // one.
    EXPECT_NEAR(drawn.width() / drawn.devicePixelRatio(), 20000.0, 50.0);
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).rgb(), QColor(Qt::blue).rgb());
    // A drawing without any area gives a null image.
    EXPECT_TRUE(rasterizeSVG(svgAround("", "0")).isNull());
}
