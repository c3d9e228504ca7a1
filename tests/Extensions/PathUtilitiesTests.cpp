/*
 * Checks the helpers that build triangles and chevrons, set dashes, inset paths, clip to the
 * outside of a path and fill with gradients. Shapes are compared point by point through pointsOf
 * and isClosed. Clips and gradients act on the current graphics context, so those tests draw
 * through paint, which makes a painter current over a white image, and then probe single pixels.
 * White therefore means that nothing was drawn there, unless the test itself paints white.
 */
#include "Extensions/PathUtilities.h"

#include "Platform/BezierPath.h"
#include "Platform/Color.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace tdr;
using Type = BezierPath::ElementType;
using Cap = BezierPath::LineCapStyle;
using Join = BezierPath::LineJoinStyle;

namespace {

// Takes the first point of each element and skips closing elements, which is enough for paths made
// of moves and straight lines.
std::vector<QPointF> pointsOf(const BezierPath& path)
{
    std::vector<QPointF> result;
    for (const auto& element : path.elements()) {
        if (element.type != Type::closePath)
            result.push_back(element.points[0]);
    }
    return result;
}

bool isClosed(const BezierPath& path)
{
    // The emptiness check comes first because back() on an empty list is undefined.
    return !path.isEmpty() && path.elements().back().type == Type::closePath;
}

// Paints into a white image with the image's painter as the current graphics context.
QImage paint(const std::function<void(QPainter&)>& work, QSize size = {100, 100})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    GraphicsContext::Scope scope(&painter);
    work(painter);
    // Painting has to end before the image leaves the function, or it would be handed over with a
    // painter still active on it.
    painter.end();
    return image;
}

} // namespace

TEST(PathUtilities, TrianglesFillTheRectangle)
{
    // The rectangle spans x 10 to 40 and y 20 to 60, so its middle is (25, 40). "Up" means towards
    // larger y: that tip is at (25, 60).
    const QRectF r(10, 20, 30, 40);
    struct Case { const char* name; BezierPath path; std::vector<QPointF> expected; };
    // Point order counts as well as position. A flipped triangle must match the opposite one point
    // for point, and passing false must match leaving the flag out.
    const Case cases[] = {
        {"left", pathWithLeftPointingTriangle(r), {{10, 40}, {40, 60}, {40, 20}}},
        {"right", pathWithRightPointingTriangle(r), {{10, 60}, {40, 40}, {10, 20}}},
        {"up", pathWithUpPointingTriangle(r), {{10, 20}, {25, 60}, {40, 20}}},
        {"down", pathWithDownPointingTriangle(r), {{10, 60}, {25, 20}, {40, 60}}},
        {"up flipped", pathWithUpPointingTriangle(r, true), {{10, 60}, {25, 20}, {40, 60}}},
        {"up unflipped", pathWithUpPointingTriangle(r, false), {{10, 20}, {25, 60}, {40, 20}}},
        {"down flipped", pathWithDownPointingTriangle(r, true), {{10, 20}, {25, 60}, {40, 20}}},
        {"down unflipped", pathWithDownPointingTriangle(r, false), {{10, 60}, {25, 20}, {40, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointsOf(c.path), c.expected);
        EXPECT_TRUE(isClosed(c.path));
        // One move, two lines and the closing element.
        EXPECT_EQ(c.path.elementCount(), 4);
    }
}

TEST(PathUtilities, ChevronsAreOpenStrokesWithRoundEnds)
{
    const QRectF r(0, 0, 10, 20);
    struct Case { const char* name; BezierPath path; std::vector<QPointF> expected; Cap cap; };
    // The expected cap is part of each case because it isn't the same for every shape: a down
    // chevron of width 1 has butt ends, while at 1.5 it is round, and an up chevron is round even
    // at width 1.
    const Case cases[] = {
        {"left", pathWithLeftPointingChevron(r, 2), {{10, 20}, {0, 10}, {10, 0}}, Cap::round},
        {"right", pathWithRightPointingChevron(r, 2), {{0, 20}, {10, 10}, {0, 0}}, Cap::round},
        {"up", pathWithUpPointingChevron(r, 2), {{0, 0}, {5, 20}, {10, 0}}, Cap::round},
        {"down", pathWithDownPointingChevron(r, 2), {{0, 20}, {5, 0}, {10, 20}}, Cap::round},
        {"down thin", pathWithDownPointingChevron(r, 1), {{0, 20}, {5, 0}, {10, 20}}, Cap::butt},
        {"down 1.5", pathWithDownPointingChevron(r, 1.5), {{0, 20}, {5, 0}, {10, 20}}, Cap::round},
        {"up thin", pathWithUpPointingChevron(r, 1), {{0, 0}, {5, 20}, {10, 0}}, Cap::round},
        {"up flipped", pathWithUpPointingChevron(r, true, 2), {{0, 20}, {5, 0}, {10, 20}}, Cap::round},
        {"down flipped", pathWithDownPointingChevron(r, true, 2), {{0, 0}, {5, 20}, {10, 0}}, Cap::round},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointsOf(c.path), c.expected);
        EXPECT_FALSE(isClosed(c.path));
        EXPECT_EQ(c.path.lineCapStyle(), c.cap);
        // The join goes with the cap: round with round, miter with butt.
        EXPECT_EQ(c.path.lineJoinStyle(), c.cap == Cap::round ? Join::round : Join::miter);
    }
    EXPECT_EQ(pathWithLeftPointingChevron(r, 2).lineWidth(), 2.0);
    EXPECT_EQ(pathWithDownPointingChevron(r, 1).lineWidth(), 1.0);
}

TEST(PathUtilities, StandardLineDash)
{
    BezierPath path;
    standardLineDash(path);
    EXPECT_EQ(path.lineDash(), (std::vector<double>{3, 2}));
    EXPECT_EQ(path.lineDashPhase(), 0.0);
    // The second argument divides the pattern: 3 / 2 = 1.5 and 2 / 2 = 1.
    standardLineDash(path, 2);
    EXPECT_EQ(path.lineDash(), (std::vector<double>{1.5, 1}));
}

TEST(PathUtilities, InsetScalesAboutTheCentreOfTheBounds)
{
    BezierPath path = BezierPath::withRect({0, 0, 100, 50});
    // The path is changed in place and returned by reference, so the result must be the same
    // object.
    EXPECT_EQ(&insetPath(path, 10), &path);
    EXPECT_EQ(path.bounds(), QRectF(10, 10, 80, 30));
    EXPECT_EQ(path.elementAt(0).points[0], QPointF(10, 10)); // (0, 0) scaled by (0.8, 0.6) about (50, 25)

    // A negative inset grows the path. Going from 80 x 30 back to 100 x 50 about the unchanged
    // centre (50, 25) undoes the step above.
    insetPath(path, -10);
    EXPECT_EQ(path.bounds(), QRectF(0, 0, 100, 50));

    const BezierPath before = path;
    insetPath(path, 0);
    EXPECT_EQ(path, before);
}

TEST(PathUtilities, InsetLeavesAFlatPathAlone)
{
    // A horizontal line has bounds of zero height, so no finite vertical scale could be worked out
    // from them. The path has to come back unchanged, and an empty one has to stay empty.
    BezierPath line;
    line.moveTo({0, 10});
    line.lineTo({100, 10});
    const BezierPath before = line;
    insetPath(line, 5);
    EXPECT_EQ(line, before);
    BezierPath empty;
    insetPath(empty, 5);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(PathUtilities, InverseClipKeepsDrawingOutsideThePath)
{
    const BezierPath hole = BezierPath::withRect({30, 30, 40, 40});
    const QImage image = paint([&](QPainter& painter) {
        addInverseClip(hole);
        painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
    });
    // The middle of the hole keeps the white background although the fill covers the whole image.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(90, 50), QColor(Qt::black));
    EXPECT_EQ(hole, BezierPath::withRect({30, 30, 40, 40}));
}

TEST(PathUtilities, InverseClipNarrowsAnExistingClipUnderATransform)
{
    const QImage image = paint([&](QPainter& painter) {
        // A point (x, y) now lands on device (10 + x / 2, y / 2). Pixels are read in device
        // coordinates, so the probes below use those.
        painter.translate(10, 0);
        painter.scale(0.5, 0.5);
        painter.setClipRect(QRectF(0, 0, 100, 100)); // device (10, 0) to (60, 50)
        addInverseClip(BezierPath::withRect({40, 40, 20, 20})); // device (30, 20) to (40, 30)
        // The fill reaches far beyond the clip on every side, so only the clips decide which
        // pixels turn black.
        painter.fillRect(QRectF(-100, -100, 400, 400), Qt::black);
    });
    EXPECT_EQ(image.pixelColor(35, 25), QColor(Qt::white)); // inside the hole
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(55, 45), QColor(Qt::black));
    // These two pixels would be black if the inverse clip replaced the earlier clip instead of
    // being intersected with it.
    EXPECT_EQ(image.pixelColor(70, 5), QColor(Qt::white)); // outside the former clip
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(PathUtilities, WithoutACurrentContextNothingHappens)
{
    // A context left current by other code would make the calls below draw, so the test stops here
    // if there is one.
    ASSERT_EQ(GraphicsContext::current(), nullptr);
    // A painter is open on the picture, but it is no one's current context: it stays untouched.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // QImage shares its pixels until one copy is written to, so this copy keeps the white state
    // for the comparison.
    const QImage untouched = image;
    {
        QPainter painter(&image);
        const BezierPath path = BezierPath::withRect({0, 0, 10, 10});
        addInverseClip(path);
        linearGradientFill(path, Color::rgb(1, 0, 0), Color::rgb(0, 0, 1));
        bilinearGradientFill(path, Color::rgb(1, 0, 0), Color::rgb(0, 0, 1));
        // Asked while the painter is still open, since its clip state ends with it.
        EXPECT_FALSE(painter.hasClipping());
    }
    EXPECT_EQ(image, untouched);
    EXPECT_EQ(GraphicsContext::current(), nullptr);
}

TEST(PathUtilities, LinearGradientsRunFromStartToEnd)
{
    const BezierPath box = BezierPath::withRect({0, 0, 100, 100});
    const Color red = Color::rgb(1, 0, 0), blue = Color::rgb(0, 0, 1);

    // 90 degrees runs towards +y: the starting colour along minY.
    const QImage vertical = paint([&](QPainter&) { linearGradientFill(box, red, blue); });
    EXPECT_GT(vertical.pixelColor(50, 1).red(), 240);
    EXPECT_GT(vertical.pixelColor(50, 98).blue(), 240);
    // Colour changes only along y, so two pixels in the same row must match exactly.
    EXPECT_EQ(vertical.pixelColor(1, 50), vertical.pixelColor(98, 50));

    const QImage horizontal = paint([&](QPainter&) { horizontalLinearGradientFill(box, red, blue); });
    EXPECT_GT(horizontal.pixelColor(1, 50).red(), 240);
    EXPECT_GT(horizontal.pixelColor(98, 50).blue(), 240);

    // At 45 degrees the far corners hold the pure colours.
    const QImage diagonal = paint([&](QPainter&) { linearGradientFill(box, red, blue, 45); });
    EXPECT_GT(diagonal.pixelColor(0, 0).red(), 245);
    EXPECT_GT(diagonal.pixelColor(99, 99).blue(), 245);
    // The other two corners lie halfway.
    for (QPoint corner : {QPoint(99, 0), QPoint(0, 99)}) {
        // The centre of pixel (99, 0) is (99.5, 0.5). Its coordinates add up to 100 of the 200 at
        // the far corner, so it is halfway and each channel is near 255 / 2.
        EXPECT_NEAR(diagonal.pixelColor(corner).red(), 128, 3);
        EXPECT_NEAR(diagonal.pixelColor(corner).blue(), 128, 3);
    }
}

TEST(PathUtilities, BilinearGradientHasTheInnerColourInTheMiddle)
{
    const BezierPath box = BezierPath::withRect({0, 0, 100, 100});
    const Color black = Color::gray(0), white = Color::gray(1);
    const QImage vertical = paint([&](QPainter& painter) {
        // Red has a middling lightness, neither below 10 nor above 245, so the checks can pass
        // only where the gradient has painted over it.
        painter.fillRect(QRect(0, 0, 100, 100), Qt::red);
        bilinearGradientFill(box, black, white);
    });
    EXPECT_LT(vertical.pixelColor(50, 0).lightness(), 10);
    EXPECT_GT(vertical.pixelColor(50, 50).lightness(), 245);
    EXPECT_LT(vertical.pixelColor(50, 99).lightness(), 10);

    const QImage horizontal = paint([&](QPainter&) { horizontalBilinearGradientFill(box, black, white); });
    EXPECT_LT(horizontal.pixelColor(0, 50).lightness(), 10);
    EXPECT_GT(horizontal.pixelColor(50, 50).lightness(), 245);
}

TEST(PathUtilities, GradientThatCannotBeMadeDrawsNothing)
{
    const BezierPath box = BezierPath::withRect({0, 0, 100, 100});
    // A pattern colour has no single colour to blend from. It is tried once as the first colour
    // and once as the second, and each fill must leave the image white.
    const Color pattern = Color::pattern(std::make_shared<Image>());
    const QImage image = paint([&](QPainter&) {
        linearGradientFill(box, pattern, Color::rgb(0, 0, 1));
        bilinearGradientFill(box, Color::rgb(0, 0, 1), pattern);
    });
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}

TEST(PathUtilities, GradientStaysInsideThePath)
{
    const BezierPath box = BezierPath::withRect({20, 20, 60, 60});
    const QImage image = paint([&](QPainter&) { linearGradientFill(box, Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)); });
    EXPECT_EQ(image.pixelColor(10, 50), QColor(Qt::white));
    // The middle is a mix of red and blue, so the test asks only that something was painted there.
    EXPECT_NE(image.pixelColor(50, 50), QColor(Qt::white));
}
