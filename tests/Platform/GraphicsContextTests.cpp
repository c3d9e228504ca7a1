#include "Platform/GraphicsContext.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

using namespace tdr;

namespace {

TEST(GraphicsContext, NothingDrawingCountsAsTheScreen)
{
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
        GraphicsContext::Scope scope(&painter);
        EXPECT_EQ(GraphicsContext::current(), &painter);
        EXPECT_EQ(GraphicsContext::isDrawingToScreen(), c.screen);
    }
}

TEST(GraphicsContext, AWidgetPaintsToTheScreen)
{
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

} // namespace
