/*
 * Pins down what drawing code may ask about the painter currently in use: whether it counts as the
 * screen, which print job it belongs to, how many device units make a point, and where patterns
 * start tiling. The answers come from the innermost live scope, and ending a scope brings back
 * those of the one around it. Device tests open a painter and a scope on each kind of target.
 * Pattern tests draw for real and then inspect pixels, reading a PDF back through the page
 * rasteriser.
 */
#include "Platform/GraphicsContext.h"

#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/PDFRasterizer.h"
#include "support/PatternProbes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace tdr;

namespace {

TEST(GraphicsContext, NothingDrawingCountsAsTheScreen)
{
    // With no scope alive there is no painter, and the question falls back to the screen.
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    EXPECT_TRUE(GraphicsContext::isDrawingToScreen());
}

TEST(GraphicsContext, ImagesPixmapsAndWidgetsAreTheScreenPrintersAndPDFWritersAreNot)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap(4, 4);
    QBuffer pdfBytes;
    pdfBytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&pdfBytes);
    QPicture picture;

    struct Case {
        const char* device;
        QPaintDevice* target;
        bool screen;
    };
    for (const Case& c : {Case{"image", &image, true}, Case{"pixmap", &pixmap, true}, Case{"PDF writer", &pdf, false},
                          Case{"picture", &picture, false}}) {
        SCOPED_TRACE(c.device);
        QPainter painter(c.target);
        // Declared after the painter, so it is destroyed first and the current painter is never
        // one that has already gone. Each pass therefore starts with no scope open.
        GraphicsContext::Scope scope(&painter);
        EXPECT_EQ(GraphicsContext::current(), &painter);
        EXPECT_EQ(GraphicsContext::isDrawingToScreen(), c.screen);
    }
}

TEST(GraphicsContext, AWidgetPaintsToTheScreen)
{
    // A widget may be painted only from its paint event, so the probe asks the question there and
    // stores the answer. The optional stays empty if no paint event came, which separates "not
    // painted" from "not the screen".
    struct Probe : QWidget {
        std::optional<bool> screen;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            GraphicsContext::Scope scope(&painter);
            screen = GraphicsContext::isDrawingToScreen();
        }
    } probe;
    probe.resize(10, 10);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    // repaint() paints before it returns, so the answer can be read on the next line without
    // running the event loop.
    probe.repaint();
    ASSERT_TRUE(probe.screen.has_value());
    EXPECT_TRUE(*probe.screen);
}

TEST(GraphicsContext, AnImageMarkedAsPrintOutputIsNotTheScreenAndScopesNest)
{
    QImage page(4, 4, QImage::Format_ARGB32_Premultiplied);
    QImage swatch(2, 2, QImage::Format_ARGB32_Premultiplied);
    QPainter pagePainter(&page);
    QPainter swatchPainter(&swatch);
    {
        // The stated destination overrides what the device would suggest: the same kind of image
        // counts as the screen when none is given, as the inner scope shows.
        GraphicsContext::Scope printing(&pagePainter, GraphicsContext::Destination::print);
        EXPECT_FALSE(GraphicsContext::isDrawingToScreen());
        {
            GraphicsContext::Scope inner(&swatchPainter);
            EXPECT_TRUE(GraphicsContext::isDrawingToScreen());
            EXPECT_EQ(GraphicsContext::current(), &swatchPainter);
        }
        EXPECT_FALSE(GraphicsContext::isDrawingToScreen());
        EXPECT_EQ(GraphicsContext::current(), &pagePainter);
    }
    EXPECT_TRUE(GraphicsContext::isDrawingToScreen());
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(GraphicsContext, APrintJobBelongsToTheScopeItWasGivenIn)
{
    // A US Letter page in points with margins of 36 on each side, which leaves 612 - 72 = 540 by
    // 792 - 72 = 720 to draw in.
    const GraphicsContext::PrintJob job{QSizeF(612, 792), QMarginsF(36, 36, 36, 36), QRectF(0, 0, 540, 720), QPointF(36, 36)};
    // Without a scope there is nothing to hold the job, so the call has no effect and nothing
    // leaks into the scope opened later.
    GraphicsContext::setPrintJob(job);
    EXPECT_EQ(GraphicsContext::printJob(), std::nullopt);

    QImage page(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    {
        GraphicsContext::Scope printing(&painter, GraphicsContext::Destination::print);
        EXPECT_EQ(GraphicsContext::printJob(), std::nullopt);
        GraphicsContext::setPrintJob(job);
        EXPECT_EQ(GraphicsContext::printJob(), job);
        {
            // Even with the same painter, a nested scope starts without a print job. The outer job
            // is hidden rather than lost, and is back once this scope ends.
            GraphicsContext::Scope inner(&painter);
            EXPECT_EQ(GraphicsContext::printJob(), std::nullopt);
        }
        EXPECT_EQ(GraphicsContext::printJob(), job);
    }
    EXPECT_EQ(GraphicsContext::printJob(), std::nullopt);
}

TEST(GraphicsContext, DevicePointsAreDeviceIndependentPixelsOrSeventySecondsOfAnInch)
{
    EXPECT_EQ(GraphicsContext::deviceUnitsPerPoint(), 1.0);
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        GraphicsContext::Scope scope(&painter);
        EXPECT_EQ(GraphicsContext::deviceUnitsPerPoint(), 1.0);
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    pdf.setResolution(300);
    QPainter painter(&pdf);
    GraphicsContext::Scope scope(&painter);
    EXPECT_DOUBLE_EQ(GraphicsContext::deviceUnitsPerPoint(), 300.0 / 72.0);
}

TEST(GraphicsContext, PatternsTileFromThePhaseAtOnePixelPerDevicePointWhateverTheScale)
{
    const Color pattern = tdrtest::quadrantPattern();
    for (const double scale : {1.0, 2.0, 0.5, 3.0}) {
        SCOPED_TRACE(scale);
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        GraphicsContext::Scope scope(&painter);
        // Neither the translation nor the scale may move the tiles. If the phase were taken in the
        // painter's own coordinates, scale 2 would put the corner at 7 + 26 = 33, 3 + 8 = 11
        // instead of 13, 4.
        painter.translate(7, 3);
        painter.scale(scale, scale);
        GraphicsContext::setPatternPhase(QPointF(13, 4));
        // Saved and restored with the painter's state.
        painter.save();
        GraphicsContext::setPatternPhase(QPointF(1, 1));
        painter.restore();
        // The oversized rectangle covers the whole image at each scale tried: at 0.5 it still
        // reaches from x = -43 to x = 157.
        painter.fillRect(QRectF(-100, -100, 400, 400), GraphicsContext::brush(pattern));
        // Painting has to be finished before the image's pixels are read.
        painter.end();
        tdrtest::expectTileCornerAt(image, QPointF(13, 4), 5, 0);
    }
}

TEST(GraphicsContext, APDFPageTilesPatternsInPoints)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&bytes);
        // 144 units per inch is two units per point, so the 80-point page is 160 units wide and
        // the painter needs a scale of 2 to work in points.
        pdf.setResolution(144);
        pdf.setPageSize(QPageSize(QSizeF(80, 80), QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        QPainter painter(&pdf);
        GraphicsContext::Scope scope(&painter);
        painter.scale(2, 2); // points to the writer's units
        // An extra scale that the pattern must ignore. Taken in the painter's coordinates, the
        // phase of 14, 8 would land at 21, 12 points.
        painter.scale(1.5, 1.5);
        GraphicsContext::setPatternPhase(QPointF(14, 8));
        painter.fillRect(QRectF(-50, -50, 200, 200), GraphicsContext::brush(tdrtest::quadrantPattern(10)));
    }
    // Read only after the block above has closed, because the writer completes the document when
    // painting ends. The page comes back at one pixel per point, hence 80 by 80.
    const QImage page = rasterizeFirstPDFPage(bytes.data());
    ASSERT_EQ(page.size(), QSize(80, 80));
    // The page's renderer smooths the picture: the middle of each quadrant is the quadrant's colour.
    tdrtest::expectTileCornerAt(page, QPointF(14, 8), 10, 4, 16);
}

TEST(GraphicsContext, APlainColourBrushIsSolid)
{
    EXPECT_EQ(GraphicsContext::brush(Color::rgb(1, 0, 0)).color(), QColor(Qt::red));
    EXPECT_EQ(GraphicsContext::brush(Color::rgb(1, 0, 0)).style(), Qt::SolidPattern);
    // A pattern without a picture paints as its colour does.
    EXPECT_EQ(GraphicsContext::brush(Color::pattern(nullptr)).style(), Qt::SolidPattern);
}

} // namespace
