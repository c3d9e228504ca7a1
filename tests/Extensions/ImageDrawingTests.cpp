/*
 * Checks where an image lands on a picture, which way up, from which part and how opaque, by
 * reading back single pixels. draw takes no painter: it uses the current GraphicsContext, which a
 * Scope sets for a block, so a test that expects ink opens a painter, then a scope, and reads the
 * target after both have ended.
 */
#include "Extensions/ImageDrawing.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Two rows: red on top, blue below.
Image twoRows()
{
    QImage bitmap(2, 2, QImage::Format_ARGB32);
    bitmap.setPixelColor(0, 0, Qt::red);
    bitmap.setPixelColor(1, 0, Qt::red);
    bitmap.setPixelColor(0, 1, Qt::blue);
    bitmap.setPixelColor(1, 1, Qt::blue);
    return Image(bitmap);
}

QImage canvas()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill is needed before comparing.
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(ImageDrawing, RespectingTheFlippedContextDrawsUpright)
{
    QImage target = canvas();
    {
        QPainter painter(&target);
        GraphicsContext::Scope scope(&painter);
        draw(twoRows(), QPointF(3, 4), QPainter::CompositionMode_SourceOver, true);
    }
    EXPECT_EQ(target.pixelColor(3, 4), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(4, 5), QColor(Qt::blue));
    // The 2 by 2 picture covers x 3 to 4 and y 4 to 5; this pixel and the next one checked lie
    // just outside.
    EXPECT_EQ(target.pixelColor(2, 4), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(3, 6), QColor(Qt::white));
}

TEST(ImageDrawing, WithoutRespectItDrawsAtThePointAsAnUnflippedContextWould)
{
    QImage target = canvas();
    {
        QPainter painter(&target);
        GraphicsContext::Scope scope(&painter);
        draw(twoRows(), QPointF(3, 4), QPainter::CompositionMode_SourceOver, false);
    }
    // Same square, rows swapped: the picture is flipped in place, not moved.
    EXPECT_EQ(target.pixelColor(3, 4), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(4, 5), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(3, 6), QColor(Qt::white));
}

TEST(ImageDrawing, SourceRectangleCountsFromTheBottomAndFractionIsOpacity)
{
    QImage target = canvas();
    {
        QPainter painter(&target);
        GraphicsContext::Scope scope(&painter);
        // The bottom row, stretched over the picture's size.
        draw(twoRows(), QPointF(0, 0), QRectF(0, 0, 2, 1), QPainter::CompositionMode_SourceOver, 1.0, true);
        draw(twoRows(), QPointF(4, 4), QRectF(0, 0, 2, 2), QPainter::CompositionMode_SourceOver, 0.5, true);
    }
    // A source height of 1 from the bottom takes the blue row alone, which then fills both target
    // rows.
    EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::blue));
    const QColor half = target.pixelColor(4, 4);
    EXPECT_NEAR(half.red(), 255, 1);
    // Half of red's 0 and half of white's 255 give 127.5; the red channel is 255 in both and
    // stays.
    EXPECT_NEAR(half.green(), 128, 2);
}

TEST(ImageDrawing, NothingDrawsWithoutACurrentContext)
{
    // A context left over from elsewhere would make the drawing below succeed.
    ASSERT_EQ(GraphicsContext::current(), nullptr);
    // A painter is open on the picture, but it is no one's current context: it stays untouched.
    QImage target = canvas();
    {
        QPainter painter(&target);
        draw(twoRows(), QPointF(0, 0), QPainter::CompositionMode_SourceOver, true);
        draw(twoRows(), QPointF(0, 0), QRectF(0, 0, 2, 2), QPainter::CompositionMode_SourceOver, 1.0, true);
    }
    EXPECT_EQ(target, canvas());
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}
