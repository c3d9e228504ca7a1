// The layer that gathers notes smaller than a pixel: each note adds its colour by the share of the
// pixel it covers, however small, a note's fills lie over one another, and the layer is laid over
// the picture once, inside the clip the painter had when it was made.
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasSubPixelLayer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tdr;

namespace {

QImage whitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    return picture;
}

// Each channel within one level of the expected colour.
void expectColourNear(const QImage& picture, int x, int y, const QColor& expected, const char* what)
{
    const QColor shown = picture.pixelColor(x, y);
    EXPECT_NEAR(shown.red(), expected.red(), 1) << what;
    EXPECT_NEAR(shown.green(), expected.green(), 1) << what;
    EXPECT_NEAR(shown.blue(), expected.blue(), 1) << what;
}

// `white` blended toward `colour` by `share`.
QColor blendedFromWhite(const QColor& colour, double share)
{
    const auto channel = [share](int value) { return int(std::lround(255 + (value - 255) * share)); };
    return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

} // namespace

// Notes a fifty-thousandth of a pixel in size, side by side: together they colour their share of
// the pixel, which each alone is far too small to change.
TEST(CanvasSubPixelLayer, TinyNotesSideBySideColourTheShareTheyCover)
{
    const QColor navy(20, 20, 100);
    const struct {
        const char* name;
        int columns; // of the 50 columns of notes across the pixel
        double share;
    } cases[] = {{"the whole pixel", 50, 1.0}, {"half of it", 25, 0.5}, {"a tenth", 5, 0.1}};
    for (const auto& row : cases) {
        QImage picture = whitePicture(2, 1);
        QPainter painter(&picture);
        painter.scale(0.001, 0.001); // a 20-point note is 0.02 pixels wide
        const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
        ASSERT_TRUE(layer);
        for (int down = 0; down < 50; ++down) {
            for (int across = 0; across < row.columns; ++across) {
                const QRectF note(across * 20.0, down * 20.0, 20.0, 20.0);
                ASSERT_TRUE(layer->isBelowAPixel(painter, note));
                layer->fill(painter, note, navy);
                layer->endNote(painter);
            }
        }
        layer->flush(painter);
        painter.end();
        expectColourNear(picture, 0, 0, blendedFromWhite(navy, row.share), row.name);
        // The pixel beside them is untouched.
        EXPECT_EQ(picture.pixelColor(1, 0), QColor(Qt::white)) << row.name;
    }
}

// Within a note each fill lies over the earlier ones, as the painter would lay them; a picture
// brush counts as its picture's average, and the painter's opacity holds.
TEST(CanvasSubPixelLayer, ANotesFillsLieOverOneAnother)
{
    QImage stripes(2, 1, QImage::Format_ARGB32);
    stripes.setPixelColor(0, 0, Qt::black);
    stripes.setPixelColor(1, 0, Qt::white);
    const struct {
        const char* name;
        std::function<void(TDRCanvasSubPixelLayer&, QPainter&)> fills;
        QColor expected; // over the note's pixel, which the note covers whole
    } cases[] = {
        {"red, then half-clear blue over its left half",
         [](TDRCanvasSubPixelLayer& layer, QPainter& painter) {
             layer.fill(painter, QRectF(0, 0, 1000, 1000), QColor(255, 0, 0));
             layer.fill(painter, QRectF(0, 0, 500, 1000), QColor(0, 0, 255, 128));
         },
         QColor(191, 0, 64)},
        {"blue, then red over all of it",
         [](TDRCanvasSubPixelLayer& layer, QPainter& painter) {
             layer.fill(painter, QRectF(0, 0, 1000, 1000), QColor(0, 0, 255));
             layer.fill(painter, QRectF(0, 0, 1000, 1000), QColor(255, 0, 0));
         },
         QColor(255, 0, 0)},
        {"a picture of black and white",
         [&stripes](TDRCanvasSubPixelLayer& layer, QPainter& painter) {
             layer.fill(painter, QRectF(0, 0, 1000, 1000), QBrush(stripes));
         },
         QColor(128, 128, 128)},
        {"black at a quarter opacity",
         [](TDRCanvasSubPixelLayer& layer, QPainter& painter) {
             painter.setOpacity(0.25);
             layer.fill(painter, QRectF(0, 0, 1000, 1000), QColor(0, 0, 0));
             painter.setOpacity(1.0);
         },
         QColor(191, 191, 191)},
    };
    for (const auto& row : cases) {
        QImage picture = whitePicture(1, 1);
        QPainter painter(&picture);
        painter.scale(0.001, 0.001);
        const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
        ASSERT_TRUE(layer);
        row.fills(*layer, painter);
        layer->flush(painter);
        painter.end();
        expectColourNear(picture, 0, 0, row.expected, row.name);
    }
}

// Notes that overlap cover more than their pixel: they share it instead of making it darker than
// any of them.
TEST(CanvasSubPixelLayer, OverlappingNotesShareThePixel)
{
    QImage picture = whitePicture(1, 1);
    QPainter painter(&picture);
    const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
    ASSERT_TRUE(layer);
    layer->fill(painter, QRectF(0, 0, 1, 1), QColor(255, 0, 0));
    layer->endNote(painter);
    layer->fill(painter, QRectF(0, 0, 1, 1), QColor(0, 0, 255));
    layer->endNote(painter);
    layer->flush(painter);
    painter.end();
    expectColourNear(picture, 0, 0, QColor(128, 0, 128), "red and blue");
}

// The layer is laid once, through the clip the painter had when it was made, whatever clip the
// painter has when it is flushed; it is empty after.
TEST(CanvasSubPixelLayer, FlushLaysTheLayerOnceInsideTheClipItWasMadeIn)
{
    QImage picture = whitePicture(4, 1);
    QPainter painter(&picture);
    painter.setClipRect(QRect(0, 0, 2, 1));
    const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
    ASSERT_TRUE(layer);
    layer->fill(painter, QRectF(0, 0, 4, 1), QColor(0, 0, 0, 128));
    painter.setClipRect(QRect(1, 0, 3, 1)); // a note's own clip, still set
    layer->flush(painter);
    EXPECT_TRUE(layer->isEmpty());
    layer->flush(painter);
    painter.end();
    expectColourNear(picture, 0, 0, QColor(127, 127, 127), "inside");
    expectColourNear(picture, 1, 0, QColor(127, 127, 127), "inside, under the later clip");
    EXPECT_EQ(picture.pixelColor(2, 0), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(3, 0), QColor(Qt::white));
}

// Only a painter that maps board points to pixels by a plain scale and translation gathers; a
// rectangle is below a pixel when both its sides are.
TEST(CanvasSubPixelLayer, OnlyAPlainScaleGathers)
{
    QImage picture = whitePicture(10, 10);
    QPainter painter(&picture);
    painter.translate(3, 4);
    painter.scale(0.01, 0.01);
    const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->isBelowAPixel(painter, QRectF(0, 0, 99, 99)));
    EXPECT_FALSE(layer->isBelowAPixel(painter, QRectF(0, 0, 100, 20)));
    EXPECT_FALSE(layer->isBelowAPixel(painter, QRectF(0, 0, 20, 100)));

    painter.rotate(30);
    EXPECT_FALSE(TDRCanvasSubPixelLayer::forPainter(painter));
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    EXPECT_FALSE(TDRCanvasSubPixelLayer::forPainter(painter));
    painter.end();

    QImage sharp = whitePicture(10, 10);
    sharp.setDevicePixelRatio(2.0);
    QPainter sharpPainter(&sharp);
    EXPECT_FALSE(TDRCanvasSubPixelLayer::forPainter(sharpPainter));
}

// A layer that meets more of the picture than it may hold lays what it has and goes on: every
// note is laid once, also in the parts of the picture it laid before.
TEST(CanvasSubPixelLayer, PastWhatItHoldsEveryNoteIsLaidOnce)
{
    // Two rounds of a note in each of 33 × 32 tiles of 32 pixels, more tiles than the layer holds:
    // one at each tile's corner pixel, then one beside it.
    QImage picture = whitePicture(33 * 32, 32 * 32);
    QPainter painter(&picture);
    painter.scale(0.5, 0.5);
    const auto layer = TDRCanvasSubPixelLayer::forPainter(painter);
    ASSERT_TRUE(layer);
    for (int round = 0; round < 2; ++round) {
        for (int down = 0; down < 32; ++down) {
            for (int across = 0; across < 33; ++across) {
                const QRectF pixel(across * 64.0 + round * 2.0, down * 64.0, 2.0, 2.0);
                layer->fill(painter, pixel, QColor(0, 0, 0, 128));
                layer->endNote(painter);
            }
        }
    }
    layer->flush(painter);
    painter.end();
    // Each note covers its pixel whole, in half-clear black, laid once (twice would be darker).
    for (int down = 0; down < 32; ++down) {
        for (int across = 0; across < 33; ++across) {
            for (int round = 0; round < 2; ++round)
                ASSERT_NEAR(picture.pixelColor(across * 32 + round, down * 32).red(), 127, 1)
                    << across << ',' << down << " round " << round;
            ASSERT_EQ(picture.pixelColor(across * 32 + 2, down * 32), QColor(Qt::white)) << across << ',' << down;
        }
    }
}
