// Boards dense with lines: where a point is one device pixel the lines go straight into the
// pixels, which must be the pixels Qt's span blender gives them; and a window's paint of them ends
// once the program is ending, while every other drawing is drawn whole.
#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Platform/ReadingStop.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <optional>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Method = View::NoteConnectionDrawingMethod;

const QSize picture(420, 300);

// `count` notes 40 by 16 on a grid a little askew (parts of points), every two joined; some with
// heads, faded or labelled as the test asks.
std::shared_ptr<StubBoard> denseBoard(View& canvas, int count)
{
    auto board = std::make_shared<StubBoard>(count);
    std::vector<QRectF> rects;
    for (int k = 0; k < count; ++k) {
        rects.emplace_back(10.3 + (k % 6) * 66.7 + (k % 3) * 1.37, 12.6 + (k / 6) * 47.1 + (k % 5) * 0.83, 40, 16);
        for (int other = 0; other < k; ++other)
            board->connect(k, other);
    }
    showBoard(canvas, board, rects, QSizeF(picture));
    return board;
}

// The lines drawn into a picture at `scale` and `offset`, under a clip that leaves out only the
// picture's last pixel when `blended` (a clip of more than one rectangle, under which Qt hands
// every line to its span blender).
QImage drawnLines(View& canvas, double scale, QPointF offset, bool blended, QImage::Format format)
{
    QImage image(picture, format);
    image.fill(QColor(250, 248, 240));
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setBrush(Qt::black);
        if (blended)
            painter.setClipRegion(QRegion(image.rect()) - QRegion(picture.width() - 1, picture.height() - 1, 1, 1));
        painter.translate(offset);
        painter.scale(scale, scale);
        const GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::screen);
        canvas.drawConnectionsBetweenNotes(canvas.allNoteIndexes(), QRectF(QPointF(), QSizeF(picture)), QPointF(),
                                           Method::betweenAll, false);
    }
    image.setPixel(picture.width() - 1, picture.height() - 1, 0xff000000);
    return image;
}

} // namespace

TEST(ThoughtGroupViewDenseConnections, LinesDrawnStraightIntoThePixelsAreTheSpanBlendersPixels)
{
    View canvas;
    const std::shared_ptr<StubBoard> board = denseBoard(canvas, 36);
    const auto plain = [&] {
        board->arrows.clear();
        board->faded.clear();
        board->labels.clear();
        canvas.setUsesDashesForLinesWithoutArrows(false);
    };
    const struct {
        const char* name;
        std::function<void()> set;
    } looks[] = {
        {"plain", plain},
        {"dashed",
         [&] {
             plain();
             canvas.setUsesDashesForLinesWithoutArrows(true);
         }},
        {"heads, faded notes and labels",
         [&] {
             plain();
             for (int k = 0; k + 1 < 36; k += 2) {
                 board->arrows[{k, k + 1}] = k % 4 ? ArrowStyle::open : ArrowStyle::closed;
                 board->labels[{k + 1, k}] = QStringLiteral("label %1").arg(k);
             }
             for (int k = 0; k < 36; k += 3)
                 board->faded.insert(k);
         }},
    };
    const struct {
        double scale;
        QPointF offset;
    } placings[] = {{1.0, QPointF()}, {1.0, QPointF(0.5, 0.25)}, {1.0, QPointF(-7, 3)},
                    {0.5, QPointF()}, {0.8, QPointF(0.5, 0.5)},  {2.0, QPointF()}};
    for (const auto& look : looks) {
        look.set();
        for (const auto& placing : placings) {
            for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
                SCOPED_TRACE(testing::Message()
                             << look.name << ", scale " << placing.scale << " at " << placing.offset.x() << ","
                             << placing.offset.y() << ", format " << int(format));
                const QImage direct = drawnLines(canvas, placing.scale, placing.offset, false, format);
                const QImage blended = drawnLines(canvas, placing.scale, placing.offset, true, format);
                EXPECT_TRUE(direct == blended);
            }
        }
    }
}

// Once the program is ending (SIGTERM), a paint for the window stops among the lines; a print, an
// image or a thumbnail is drawn whole.
TEST(ThoughtGroupViewDenseConnections, AWindowsPaintEndsAmongTheLinesOnceTheProgramIsEnding)
{
    View canvas;
    denseBoard(canvas, 40); // 780 lines
    const auto linesDrawn = [&](GraphicsContext::Destination destination, bool image) {
        canvas.renderer().setIsDrawingToImage(image);
        const size_t lines = strokedLines(recordDrawing(
                                              [&] {
                                                  canvas.drawConnectionsBetweenNotes(
                                                      canvas.allNoteIndexes(), QRectF(QPointF(), QSizeF(picture)),
                                                      QPointF(), Method::betweenAll, false);
                                              },
                                              destination))
                                 .size();
        canvas.renderer().setIsDrawingToImage(false);
        return lines;
    };
    ASSERT_EQ(linesDrawn(GraphicsContext::Destination::screen, false), 780u);
    requestReadingStop();
    const size_t toTheWindow = linesDrawn(GraphicsContext::Destination::screen, false);
    const size_t printed = linesDrawn(GraphicsContext::Destination::print, false);
    const size_t toAnImage = linesDrawn(GraphicsContext::Destination::screen, true);
    withdrawReadingStopForTesting();
    EXPECT_LT(toTheWindow, 256u);
    EXPECT_EQ(printed, 780u);
    EXPECT_EQ(toAnImage, 780u);
}
