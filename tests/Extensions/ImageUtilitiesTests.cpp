/*
 * Checks the encoding of images by file extension, their average colour, borders, labels, menu
 * line samples and the list of readable types. A test typically makes a small image of known
 * pixels, passes it through one function and compares pixels or leading bytes. The PDF rasteriser
 * and the user font are settings shared by the process, so tests that change them hold a guard
 * declared before the change. Images without a bitmap are used to reach the paths where nothing is
 * averaged or drawn.
 */
#include "Classes/Localization/TDRLocalize.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/PDFRasterizer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeType>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

namespace {

Image filled(int width, int height, QColor color)
{
    QImage bitmap(width, height, QImage::Format_ARGB32);
    bitmap.fill(color);
    return Image(bitmap);
}

QFont pinned(double size = 12)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

struct UserFontGuard {
    ~UserFontGuard() { NSFont::setUserFont(std::nullopt); }
};

// Runs a test without the PDF rasteriser the framework installs, and puts it back afterwards.
struct RasterizerGuard {
    RasterizerGuard() { Image::setPDFRasterizer(nullptr); }
    // Installs firstPDFPageRendering by name, so a rasteriser the test set meanwhile is replaced
    // as well.
    ~RasterizerGuard() { Image::setPDFRasterizer(firstPDFPageRendering); }
};

QImage argb(const Image& image)
{
    // QImage equality also compares formats; converting first makes it a comparison of pixels.
    return image.bitmap().convertToFormat(QImage::Format_ARGB32);
}

// The placeholder the document reader shows for a picture it cannot decode.
Image unsupportedImagePlaceholder(int width, int height)
{
    const Image dark = filled(width, height, Color::gray(1.0 / 3.0).toQColor());
    // Label first, border last, so the frame lies over the text where the two meet.
    const Image labelled = withLabel(dark, TDRLocalize::string(QStringLiteral("Unsupported Image Type")),
                                     Color::gray(1.0), pinned());
    return withBorder(labelled, 1.0, Color::gray(2.0 / 3.0));
}

} // namespace

TEST(ImageRepresentation, EncodesTheFormatTheExtensionNames)
{
    const Image image = filled(6, 4, QColor(30, 160, 90));
    struct Case {
        // Only its last extension counts, and letter case does not: archive.gif.txt ends in an
        // unlisted one and folder.jpg/picture has none, so both give PNG.
        const char* name;
        QByteArray magic;
        // What Image::fromData recognises in the encoded bytes, so jpg and tif appear as jpeg and
        // tiff.
        const char* format;
    };
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const QByteArray jpeg("\xff\xd8\xff", 3);
    // The TIFF mark is given its length because the zero byte in it would otherwise end the array
    // after three bytes.
    const Case cases[] = {
        {"picture.png", png, "png"},
        {"picture.PNG", png, "png"},
        {"picture.tif", QByteArray("II*\0", 4), "tiff"},
        {"picture.tiff", QByteArray("II*\0", 4), "tiff"},
        {"picture.TIFF", QByteArray("II*\0", 4), "tiff"},
        {"picture.bmp", "BM", "bmp"},
        {"picture.gif", "GIF8", "gif"},
        {"picture.jpg", jpeg, "jpeg"},
        {"picture.JPG", jpeg, "jpeg"},
        {"picture.jpeg", jpeg, "jpeg"},
        {"picture", png, "png"},
        {"picture.webp", png, "png"},
        {"archive.gif.txt", png, "png"},
        {"folder.jpg/picture", png, "png"},
        {"", png, "png"},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> data = representation(image, QString::fromLatin1(c.name));
        ASSERT_TRUE(data) << c.name;
        EXPECT_TRUE(data->startsWith(c.magic)) << c.name;
        const Image back = Image::fromData(*data);
        EXPECT_EQ(back.originalFormat(), QString::fromLatin1(c.format)) << c.name;
        EXPECT_EQ(back.size(), QSizeF(6, 4)) << c.name;
    }
}

TEST(ImageRepresentation, BytesAlreadyInTheAskedFormatAreHandedOutUnchanged)
{
    // Encoded once with a comment, which a new encoding would not carry.
    QImage pixels(5, 3, QImage::Format_RGB32);
    pixels.fill(QColor(200, 40, 10));
    pixels.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixels.save(&buffer, "PNG"));
    const Image picture = Image::fromData(png);
    ASSERT_EQ(picture.originalFormat(), QStringLiteral("png"));

    EXPECT_EQ(representation(picture, QStringLiteral("a.png")), png);
    // A name without an extension asks for PNG, which this picture already is, so the bytes are
    // reused here too.
    EXPECT_EQ(representation(picture, QStringLiteral("a")), png);
    // Another format is a new encoding of the pixels.
    const std::optional<QByteArray> tiff = representation(picture, QStringLiteral("a.tiff"));
    ASSERT_TRUE(tiff);
    EXPECT_TRUE(tiff->startsWith(QByteArray("II*\0", 4)));
}

TEST(ImageRepresentation, APDFGivesItsOwnBytesAndOtherVectorsNothing)
{
    RasterizerGuard guard;
    const QByteArray pdfData("%PDF-1.4\n%%EOF\n");
    // Read without a rasteriser, the PDF still holds its bytes, and those are what representation
    // returns.
    const Image pdf = Image::fromData(pdfData);
    EXPECT_EQ(representation(pdf, QStringLiteral("picture.png")), pdfData);
    Image::setPDFRasterizer([](const QByteArray&, qint64) {
        QImage page(4, 4, QImage::Format_ARGB32);
        page.fill(Qt::white);
        return Image::PDFRendering{page};
    });
    // Decoded again now that a rasteriser gives it a page: even then, and with .jpg asked for, the
    // PDF bytes win.
    EXPECT_EQ(representation(Image::fromData(pdfData), QStringLiteral("picture.jpg")), pdfData);

    const Image svg = Image::fromData(
        QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>"));
    // With neither PDF bytes nor a bitmap there is nothing to encode, and no colour to average.
    EXPECT_EQ(representation(svg, QStringLiteral("picture.png")), std::nullopt);
    EXPECT_EQ(averageColor(svg), std::nullopt);
    EXPECT_EQ(representation(Image(), QStringLiteral("picture.png")), std::nullopt);
    EXPECT_EQ(averageColor(Image()), std::nullopt);
}

TEST(ImageAverageColor, IsTheAreaAverageInEightBitSteps)
{
    EXPECT_EQ(averageColor(filled(7, 5, QColor(200, 40, 10))), Color::rgb(200 / 255.0, 40 / 255.0, 10 / 255.0, 1.0));

    QImage halves(4, 2, QImage::Format_ARGB32);
    // Four red and four blue pixels: each of the two channels averages 4 * 255 / 8 = 127.5.
    halves.fill(QColor(255, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            halves.setPixelColor(x, y, QColor(0, 0, 255));
    // 127.5 rounds up to 128.
    EXPECT_EQ(averageColor(Image(halves)), Color::rgb(128 / 255.0, 0, 128 / 255.0, 1.0));

    // Premultiplied: a transparent half darkens the colour and halves its alpha.
    QImage faded(2, 1, QImage::Format_ARGB32);
    faded.setPixelColor(0, 0, QColor(255, 255, 255));
    faded.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    // White and clear average to 127.5 in all four channels, rounded to 128. The colour is not
    // divided by the alpha again, which would make it white.
    EXPECT_EQ(averageColor(Image(faded)), Color::rgb(128 / 255.0, 128 / 255.0, 128 / 255.0, 128 / 255.0));

    // Decoded pictures count as bitmaps.
    const std::optional<QByteArray> tiff = representation(filled(3, 3, QColor(1, 2, 3)), QStringLiteral("a.tiff"));
    ASSERT_TRUE(tiff);
    // TIFF keeps the pixels exactly here, so even values as small as 1, 2 and 3 must come back
    // unchanged.
    EXPECT_EQ(averageColor(Image::fromData(*tiff)), Color::rgb(1 / 255.0, 2 / 255.0, 3 / 255.0, 1.0));
}

TEST(ImageBorder, HalfTheLineShowsAlongEveryEdge)
{
    const QColor inside(20, 20, 20);
    const Image bordered = withBorder(filled(100, 40, inside), 1.0, Color::rgb(1, 1, 1));
    const QImage pixels = argb(bordered);
    ASSERT_EQ(pixels.size(), QSize(100, 40));
    const QPoint edges[] = {{0, 20}, {99, 20}, {50, 0}, {50, 39}};
    for (const QPoint& edge : edges) {
        const QColor color = pixels.pixelColor(edge);
        // The line is centred on the edge, so half of its 1 pixel falls inside: 20 + 0.5 * 235 is
        // about 138, well between 80 and 255.
        EXPECT_GT(color.red(), inside.red() + 60) << edge.x() << "," << edge.y(); // about half-way to white
        EXPECT_LT(color.red(), 255) << edge.x() << "," << edge.y();
    }
    const QPoint within[] = {{1, 20}, {98, 20}, {50, 1}, {50, 38}, {50, 20}};
    for (const QPoint& point : within)
        EXPECT_EQ(pixels.pixelColor(point), inside) << point.x() << "," << point.y();

    const Image thick = withBorder(filled(100, 40, inside), 6.0, Color::rgb(1, 1, 1));
    // Of a width of 6, 3 pixels fall inside: columns 0 to 2 are white and column 3 is untouched.
    EXPECT_EQ(argb(thick).pixelColor(2, 20), QColor(Qt::white));
    EXPECT_EQ(argb(thick).pixelColor(3, 20), inside);
}

TEST(ImageBorder, WithoutABitmapOrALineThePictureComesBackUnchanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Image plain = filled(10, 10, Qt::red);
    EXPECT_EQ(argb(withBorder(plain, nan, Color::rgb(0, 0, 1))), argb(plain));
    EXPECT_EQ(argb(withBorder(plain, -2, Color::rgb(0, 0, 1))), argb(plain));
    // This PDF consists of a header and an end mark, with no page to give a bitmap.
    const Image pdf = Image::fromData(QByteArrayLiteral("%PDF-1.4\n%%EOF\n"));
    EXPECT_EQ(withBorder(pdf, 1, Color::rgb(0, 0, 1)), pdf);
    EXPECT_EQ(withLabel(pdf, QStringLiteral("Label"), Color::rgb(0, 0, 1)), pdf);
}

TEST(ImageLabel, WithoutAFontTheDefaultFontIsUsed)
{
    UserFontGuard guard;
    NSFont::setUserFont(pinned(14));
    const Image image = filled(160, 60, Qt::black);
    const Image byDefault = withLabel(image, QStringLiteral("Label"), Color::rgb(1, 1, 1));
    EXPECT_EQ(argb(byDefault), argb(withLabel(image, QStringLiteral("Label"), Color::rgb(1, 1, 1), pinned(14))));
    // Without this check and the next, the equality above would also hold if the font were ignored
    // or no label drawn.
    EXPECT_NE(argb(byDefault), argb(withLabel(image, QStringLiteral("Label"), Color::rgb(1, 1, 1), pinned(20))));
    EXPECT_NE(argb(byDefault), argb(image));
}

TEST(ImageLabel, PlaceholderForAnUnsupportedPictureIsWrittenForInspection)
{
    const Image wide = unsupportedImagePlaceholder(240, 120);
    const Image narrow = unsupportedImagePlaceholder(90, 90);
    QImage sheet(350, 130, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(5, 5, wide.bitmap());
    painter.drawImage(255, 5, narrow.bitmap());
    painter.end();
    const QString path = QDir(tdrtest::testOutputDir()).filePath(QStringLiteral("unsupported-image-placeholder.png"));
    // An old file is removed so that one found afterwards comes from this run.
    QFile::remove(path);
    ASSERT_TRUE(sheet.save(path));

    // White text in the middle, light gray at the edges, dark gray between.
    const QImage pixels = argb(wide);
    EXPECT_EQ(pixels.pixelColor(10, 10), Color::gray(1.0 / 3.0).toQColor());
    // The border is lighter than the fill, so even its half-covered edge pixels exceed the fill's
    // 85.
    EXPECT_GT(pixels.pixelColor(0, 60).red(), pixels.pixelColor(10, 10).red());
    bool whiteInMiddle = false;
    // Two rows and the middle half of the width are searched, as one row may miss the bright parts
    // of the letters.
    for (int x = 60; x < 180; ++x)
        whiteInMiddle = whiteInMiddle || pixels.pixelColor(x, 60).red() > 240 || pixels.pixelColor(x, 62).red() > 240;
    EXPECT_TRUE(whiteInMiddle);
}

TEST(ImageMenuLine, TheLineSitsAFixedDistanceAboveTheBottomEdge)
{
    struct Case {
        double thickness;
        QSizeF itemSize;
        int top;
        int height;
    };
    // The centre of the line stays 7.5 above the bottom, so top = height - 7.5 - thickness / 2:
    // for 5 on 15 that is 5, for 3 on 25 it is 16.
    const Case cases[] = {
        {1, {70, 15}, 7, 1},
        {5, {70, 15}, 5, 5},
        {1, {40, 25}, 17, 1}, // 7 points above the bottom of a taller item
        {3, {40, 25}, 16, 3},
    };
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    for (const Case& c : cases) {
        const QImage pixels = argb(NSImage::lineImageForMenuItem(c.thickness, c.itemSize));
        ASSERT_EQ(pixels.size(), c.itemSize.toSize());
        for (int y = 0; y < pixels.height(); ++y) {
            const bool inLine = y >= c.top && y < c.top + c.height;
            // Left end, middle and right end: the line spans the full width and the rest is
            // transparent.
            for (int x : {0, pixels.width() / 2, pixels.width() - 1}) {
                if (inLine)
                    EXPECT_EQ(pixels.pixelColor(x, y), text) << c.thickness << " row " << y;
                else
                    EXPECT_EQ(pixels.pixelColor(x, y).alpha(), 0) << c.thickness << " row " << y;
            }
        }
    }
}

TEST(ImageMenuLine, SizesThatGiveNoBitmapGiveAnEmptyImage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QSizeF sizes[] = {{nan, 15}, {70, inf}, {-70, 15}, {0, 15}, {1e9, 1e9}};
    for (const QSizeF& size : sizes)
        EXPECT_TRUE(NSImage::lineImageForMenuItem(1, size).isNull()) << size.width() << " x " << size.height();
    // A thickness that draws nothing still gives the empty sample.
    const Image none = NSImage::lineImageForMenuItem(nan, {70, 15});
    EXPECT_EQ(none.size(), QSizeF(70, 15));
    // Row 7 is where a line of thickness 1 would lie on this item.
    EXPECT_EQ(argb(none).pixelColor(0, 7).alpha(), 0);
}

TEST(ImageContentTypes, ListTheReadableFormats)
{
    RasterizerGuard guard;
    QStringList names;
    for (const QMimeType& type : NSImage::contentTypes())
        names << type.name();
    for (const char* expected : {"image/png", "image/jpeg", "image/tiff", "image/gif", "image/bmp", "image/svg+xml"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    EXPECT_FALSE(names.contains(QStringLiteral("application/pdf")));
    // removeDuplicates returns how many names it dropped, so 0 means each type is listed once.
    EXPECT_EQ(names.removeDuplicates(), 0);

    // The rendering it returns is empty; having a rasteriser at all is enough to list PDF.
    Image::setPDFRasterizer([](const QByteArray&, qint64) { return Image::PDFRendering(); });
    QStringList withPDF;
    for (const QMimeType& type : NSImage::contentTypes())
        withPDF << type.name();
    EXPECT_TRUE(withPDF.contains(QStringLiteral("application/pdf")));
}
