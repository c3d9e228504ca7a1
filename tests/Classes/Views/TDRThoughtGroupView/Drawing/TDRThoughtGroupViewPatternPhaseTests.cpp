// A pattern background's tiles start at the board's origin on the screen, in exported images and
// on printed pages, and keep their own size at every zoom and print scale.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Platform/GraphicsContext.h"
#include "support/PatternProbes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeNote;

namespace {

using View = TDRThoughtGroupView;

// Sets the canvas's phase in the painter's current drawing, fills everything with its pattern
// background and checks that a tile corner lies where the painter puts the board's origin.
void fillAndProbe(View& canvas, QPainter& painter, QImage& image)
{
    const QPointF boardOrigin = painter.combinedTransform().map(QPointF(0, 0));
    const QPointF phase = canvas.renderer().patternPhaseForCurrentContext();
    EXPECT_EQ(phase, boardOrigin);
    GraphicsContext::setPatternPhase(phase);
    painter.fillRect(painter.combinedTransform().inverted().mapRect(QRectF(image.rect())),
                     GraphicsContext::brush(canvas.backgroundColor()));
    painter.end();
    tdrtest::expectTileCornerAt(image, boardOrigin, 5, 0);
}

QImage blankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(ThoughtGroupViewPatternPhase, OnTheScreenTheTilesLieStillOnTheBoardAsItScrollsAndZooms)
{
    View canvas;
    canvas.setBackgroundColor(tdrtest::quadrantPattern());
    // Scroll offsets (the board origin's place in the window) and zooms.
    const struct {
        QPointF origin;
        double zoom;
    } views[] = {{{0, 0}, 1.0}, {{-33, -17}, 1.0}, {{-33, -17}, 2.0}, {{-121, -64}, 0.5}, {{6, 13}, 3.0}};
    for (const auto& view : views) {
        SCOPED_TRACE(testing::Message() << view.origin.x() << ", " << view.origin.y() << " at " << view.zoom);
        QImage image = blankImage(QSize(80, 80));
        QPainter painter(&image);
        GraphicsContext::Scope screen(&painter, GraphicsContext::Destination::screen);
        painter.translate(view.origin);
        painter.scale(view.zoom, view.zoom);
        fillAndProbe(canvas, painter, image);
    }
    // Without a drawing the canvas's origin is where its window has it.
    EXPECT_EQ(canvas.renderer().patternPhaseForCurrentContext(), QPointF(0, 0));
}

// A board whose printing rectangle is (40, 20, 270, 200): one note at (40, 25), 270 × 188.
std::shared_ptr<tdrtest::FakeBoardSource> boardOfOneNote(View& canvas)
{
    canvas.setBackgroundColor(tdrtest::quadrantPattern());
    auto source = tdrtest::install(canvas, {FakeNote{.rect = {40, 25, 270, 188}}});
    return source;
}

TEST(ThoughtGroupViewPatternPhase, AnExportedImageHasATileCornerOnTheBoardOrigin)
{
    View canvas;
    auto source = boardOfOneNote(canvas);
    canvas.renderer().setIsDrawingToImage(true);
    const QRectF printed = canvas.printingRect();
    ASSERT_EQ(printed, QRectF(40, 20, 270, 200));
    QImage image = blankImage((printed.size() + QSizeF(20, 20)).toSize());
    QPainter painter(&image);
    GraphicsContext::Scope scope(&painter);
    painter.translate(QPointF(10, 10) - printed.topLeft());
    fillAndProbe(canvas, painter, image);

    // A shadow anywhere grows the printed rectangle, and the phase with it.
    source->notes[0].shadow = true;
    EXPECT_EQ(canvas.printingRect(), QRectF(20, 0, 310, 240));
    EXPECT_EQ(canvas.renderer().patternPhaseForCurrentContext(), QPointF(-10, 10));
}

TEST(ThoughtGroupViewPatternPhase, APageFittedToTheBoardHasATileCornerOnTheBoardOrigin)
{
    View canvas;
    auto source = boardOfOneNote(canvas);
    // Letter with half-inch margins: the 270 × 200 board is fitted by scaling the canvas by 2,
    // and centred.
    const double scale = 2.0;
    canvas.setIsForPrinting(true);
    canvas.setScaleFactor(scale, false);
    tdrtest::layOut(canvas, *source);
    const QSizeF paper(612, 792);
    const QMarginsF margins(36, 36, 36, 36);
    const QPointF location(36, 36 + (720 - 400) / 2.0);
    QImage page = blankImage(paper.toSize());
    QPainter painter(&page);
    GraphicsContext::Scope printing(&painter, GraphicsContext::Destination::print);
    // Without a print job the tiles start at the paper's corner.
    EXPECT_EQ(canvas.renderer().patternPhaseForCurrentContext(), QPointF(0, 0));
    GraphicsContext::setPrintJob(GraphicsContext::PrintJob{paper, margins, canvas.printingRect(), location});
    painter.translate(location);
    painter.scale(scale, scale);
    painter.translate(-canvas.printingRect().topLeft());
    fillAndProbe(canvas, painter, page);
}

TEST(ThoughtGroupViewPatternPhase, EachPageOfSeveralHasATileCornerOnTheBoardOrigin)
{
    View canvas;
    boardOfOneNote(canvas);
    canvas.setPrintAutoFitsToOnePage(false);
    const QSizeF paper(300, 200);
    const QMarginsF margins(23, 31, 23, 31);
    // The second page of the first row.
    const QRectF pageRect(40 + 254, 20, 254, 138);
    QImage page = blankImage(paper.toSize());
    QPainter painter(&page);
    GraphicsContext::Scope printing(&painter, GraphicsContext::Destination::print);
    EXPECT_EQ(canvas.renderer().patternPhaseForCurrentContext(), QPointF(0, 0));
    GraphicsContext::setPrintJob(GraphicsContext::PrintJob{paper, margins, pageRect, QPointF(23, 31)});
    painter.translate(23, 31);
    painter.translate(-pageRect.topLeft());
    fillAndProbe(canvas, painter, page);
}

} // namespace
