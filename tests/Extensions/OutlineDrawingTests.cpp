// Draws every note outline and arrow style into one picture (left in the build folder to look
// at) and probes pixels where a mirrored arc or an inward tooth would show.
#include "Extensions/ArrowHeads.h"
#include "Extensions/BezierPathShapes.h"
#include "Platform/BezierPath.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

constexpr double pictureScale = 3;
const QColor fillColor(255, 240, 160);
const QColor strokeColor(90, 70, 20);
const QColor lineColor(150, 150, 150);
const QColor headColor(20, 40, 200);

// Outlines of 160 x 80 at these origins.
const QRectF roundedBox(20, 20, 160, 80);
const QRectF squareBox(220, 20, 160, 80);
const QRectF jaggedBox(20, 140, 160, 80);
const QRectF cloudBox(220, 140, 160, 80);
// Arrow lines, one per style, from x 20 to x 380.
constexpr double arrowStartX = 20, arrowEndX = 380, firstArrowY = 260, arrowSpacing = 25;
constexpr double arrowLineWidth = 4, arrowLength = 8;

double arrowY(ArrowStyle style) { return firstArrowY + arrowSpacing * double(style); }

class OutlinePicture : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        picture = new QImage(QSize(400, 370) * pictureScale, QImage::Format_ARGB32_Premultiplied);
        picture->fill(Qt::white);
        QPainter painter(picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pictureScale, pictureScale);

        auto outline = [&](const BezierPath& path) {
            path.fill(painter, fillColor);
            path.stroke(painter, strokeColor);
        };
        outline(pathWithRoundedRect(roundedBox, 10));
        outline(BezierPath::withRect(squareBox));
        outline(pathWithZigZagRect(jaggedBox, 12, 4));
        outline(pathWithCloudRect(cloudBox, 10));

        for (ArrowStyle style : {ArrowStyle::none, ArrowStyle::closed, ArrowStyle::open, ArrowStyle::notched}) {
            const QPointF start(arrowStartX, arrowY(style)), end(arrowEndX, arrowY(style));
            BezierPath line;
            line.moveTo(start);
            line.lineTo(end);
            line.setLineWidth(2);
            line.stroke(painter, lineColor);
            const ArrowHeads heads = arrowHeadsForLine(start, end, style, style, arrowLineWidth, arrowLength);
            for (const auto& head : {heads.head, heads.tail}) {
                if (!head)
                    continue;
                if (style == ArrowStyle::open) {
                    BezierPath stroked = *head;
                    stroked.setLineWidth(1.5);
                    stroked.stroke(painter, headColor);
                } else {
                    head->fill(painter, headColor);
                }
            }
        }
        painter.end();
        picture->save(QDir(tdrtest::testOutputDir()).filePath(QStringLiteral("note-outlines.png")));
    }

    static void TearDownTestSuite()
    {
        delete picture;
        picture = nullptr;
    }

    static QColor at(double x, double y) { return picture->pixelColor(int(x * pictureScale), int(y * pictureScale)); }
    static bool painted(double x, double y) { return at(x, y) != QColor(Qt::white); }
    static bool inHeadColor(double x, double y)
    {
        const QColor c = at(x, y);
        return c.blue() > 150 && c.red() < 100;
    }

    static QImage* picture;
};

QImage* OutlinePicture::picture = nullptr;

} // namespace

TEST_F(OutlinePicture, RoundedCornersAreCutAndSquareOnesKept)
{
    const QRectF& r = roundedBox;
    for (QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPointF inward((corner.x() == r.left() ? 1 : -1), (corner.y() == r.top() ? 1 : -1));
        EXPECT_FALSE(painted(corner.x() + inward.x(), corner.y() + inward.y()));
        EXPECT_EQ(at(corner.x() + 5 * inward.x(), r.center().y()), fillColor);
    }
    EXPECT_EQ(at(r.center().x(), r.top() + 3), fillColor);
    EXPECT_FALSE(painted(r.center().x(), r.top() - 2));

    const QRectF& s = squareBox;
    EXPECT_TRUE(painted(s.left() + 1, s.top() + 1));
    EXPECT_TRUE(painted(s.right() - 1, s.bottom() - 1));
    EXPECT_FALSE(painted(s.left() - 2, s.top() - 2));
}

TEST_F(OutlinePicture, JaggedTeethPointOutwardsOnEverySide)
{
    // 160 x 80 with zig 12: corner inset a = sqrt(72), steps 11.92 across and 12.61 down.
    const QRectF& r = jaggedBox;
    const double a = std::sqrt(72.0), sx = 11.92, sy = 12.61;
    struct Probe { QPointF tip; QPointF valley; };
    const Probe probes[] = {
        {{r.left() + a + sx / 2, r.top() - 2}, {r.left() + a + sx, r.top() - 2}},
        {{r.right() + 2, r.top() + a + sy / 2}, {r.right() + 2, r.top() + a + sy}},
        {{r.right() - a - sx / 2, r.bottom() + 2}, {r.right() - a - sx, r.bottom() + 2}},
        {{r.left() - 2, r.bottom() - a - sy / 2}, {r.left() - 2, r.bottom() - a - sy}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.tip.x() << ", " << p.tip.y());
        EXPECT_TRUE(painted(p.tip.x(), p.tip.y()));
        EXPECT_FALSE(painted(p.valley.x(), p.valley.y()));
    }
    // Corner teeth reach beyond the corners.
    EXPECT_TRUE(painted(r.left() - 0.6, r.top() - 0.6));
    EXPECT_TRUE(painted(r.right() + 0.6, r.bottom() + 0.6));
    EXPECT_EQ(at(r.center().x(), r.center().y()), fillColor);
}

TEST_F(OutlinePicture, CloudBubblesBulgeOutwardsOnEverySide)
{
    // 160 x 80 with bubble width 10: corner inset a = sqrt(50), bubbles 9.72 across and 9.41 down.
    const QRectF& r = cloudBox;
    const double a = std::sqrt(50.0), sx = 9.72, sy = 9.41;
    struct Probe { QPointF crest; QPointF cusp; };
    const Probe probes[] = {
        {{r.left() + a + sx / 2, r.top() - 3.5}, {r.left() + a + sx, r.top() - 3.5}},
        {{r.right() + 3.5, r.top() + a + sy / 2}, {r.right() + 3.5, r.top() + a + sy}},
        {{r.right() - a - sx / 2, r.bottom() + 3.5}, {r.right() - a - sx, r.bottom() + 3.5}},
        {{r.left() - 3.5, r.bottom() - a - sy / 2}, {r.left() - 3.5, r.bottom() - a - sy}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.crest.x() << ", " << p.crest.y());
        EXPECT_TRUE(painted(p.crest.x(), p.crest.y()));
        EXPECT_FALSE(painted(p.cusp.x(), p.cusp.y()));
    }
    // Where two bubbles meet, the stroke turns back on itself: no spike may reach inwards.
    EXPECT_EQ(at(r.left() + a + sx, r.top() + 1.5), fillColor);
    EXPECT_EQ(at(r.right() - 1.5, r.top() + a + sy), fillColor);
    // Corner bubbles are centred on the 45-degree chord and crest at the rectangle's corners,
    // so just inside each corner is filled; a mirrored corner arc would leave it empty.
    for (QPointF inside : {QPointF(r.left() + 1.5, r.top() + 1.5), QPointF(r.right() - 1.5, r.top() + 1.5),
                           QPointF(r.right() - 1.5, r.bottom() - 1.5), QPointF(r.left() + 1.5, r.bottom() - 1.5)})
        EXPECT_EQ(at(inside.x(), inside.y()), fillColor) << inside.x() << ", " << inside.y();
    EXPECT_FALSE(painted(r.left() - 2.5, r.top() - 2.5));
}

TEST_F(OutlinePicture, ArrowHeadsOfEveryStyle)
{
    // Heads 12 long (arrow length 8 plus line width 4), bases 8 wide; the notch sits 6 from the tip.
    const double x = arrowStartX;
    auto y = [](ArrowStyle style) { return arrowY(style); };

    EXPECT_FALSE(inHeadColor(x + 3, y(ArrowStyle::none)));
    EXPECT_FALSE(inHeadColor(arrowEndX - 3, y(ArrowStyle::none)));

    EXPECT_TRUE(inHeadColor(x + 7, y(ArrowStyle::closed) + 1.5));
    EXPECT_TRUE(inHeadColor(x + 10, y(ArrowStyle::closed) - 2));
    EXPECT_TRUE(inHeadColor(arrowEndX - 10, y(ArrowStyle::closed) + 2));
    EXPECT_FALSE(inHeadColor(x + 13, y(ArrowStyle::closed) + 2)); // beyond the base

    EXPECT_TRUE(inHeadColor(x + 6, y(ArrowStyle::open) + 2));    // on the upper stroke
    EXPECT_FALSE(inHeadColor(x + 10, y(ArrowStyle::open) + 2));  // inside: not filled
    EXPECT_TRUE(inHeadColor(arrowEndX - 6, y(ArrowStyle::open) - 2));

    EXPECT_TRUE(inHeadColor(x + 7, y(ArrowStyle::notched) + 1.5));
    EXPECT_FALSE(inHeadColor(x + 10, y(ArrowStyle::notched) + 2)); // the notch
    EXPECT_TRUE(inHeadColor(arrowEndX - 7, y(ArrowStyle::notched) - 1.5));
    EXPECT_FALSE(inHeadColor(arrowEndX - 10, y(ArrowStyle::notched) - 2));
}
