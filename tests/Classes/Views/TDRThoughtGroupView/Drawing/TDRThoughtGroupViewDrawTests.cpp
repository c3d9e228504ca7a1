/*
 * Checks what a canvas paints for a board, in which order, and what it leaves out in a print, an
 * image, a drag image or a thumbnail. A test fills a stub board, lays it out on the canvas, draws,
 * and looks at the result in one of two ways. Recorded painter calls show order, pens and clips: a
 * call's place in the list is its place in time, and fillsIn and shadowsOf return such places.
 * Real pixels show colours, tiling and transparency. Notes are told apart by fill colour, so those
 * a test compares need different fills.
 */
#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/ColorUtilities.h"
#include "Platform/Image.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Destination = GraphicsContext::Destination;
using Output = View::DrawingOptions::Output;

std::vector<PaintCall> drawPass(View& canvas, const QRectF& rect, Destination destination = Destination::screen)
{
    // Nothing reaches a picture here: the drawing runs against a recorder, and the destination
    // decides whether the canvas believes it draws for the screen or for print.
    return recordDrawing([&] { canvas.draw(rect); }, destination);
}

// Draws real pixels through drawBoard, where the kind of output is passed as an option instead of
// being read from the recorder's destination. A null `rect`, the default, stands for the whole
// picture.
QImage render(View& canvas, QSize size, Output output = Output::screen, QRectF rect = QRectF())
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency also lets a test read
    // alpha 0 as "nothing was painted here".
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.drawBoard(painter, rect.isNull() ? QRectF(QPointF(0, 0), QSizeF(size)) : rect, View::DrawingOptions{output});
    return image;
}

// The calls filling with a brush of exactly this colour.
std::vector<size_t> fillsIn(const std::vector<PaintCall>& calls, const QColor& color)
{
    // Calls that also stroke are left out, and so is text, so that neither passes for a note's
    // body. The places found ascend, which lets callers use front() and back() as the first and
    // last fill.
    std::vector<size_t> found;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].isFill() && !calls[i].isStroke() && calls[i].brush.color() == color
            && calls[i].kind != PaintCall::Kind::text)
            found.push_back(i);
    }
    return found;
}

// Shadow pictures drawn under the note laid out in `rect`: pictures around it, at most the
// blur's reach larger.
std::vector<size_t> shadowsOf(const std::vector<PaintCall>& calls, const QRectF& rect)
{
    // The width limit keeps a larger neighbour's shadow out. For a note 100 wide, a picture must
    // be narrower than 160, so the shadow of a shape 400 wide that surrounds the note is not
    // counted although it contains the note's rect.
    std::vector<size_t> found;
    for (size_t i = 0; i < calls.size(); ++i) {
        const QRectF picture = calls[i].path.boundingRect();
        if (calls[i].kind == PaintCall::Kind::image && picture.contains(rect) && picture.width() < rect.width() + 60)
            found.push_back(i);
    }
    return found;
}

// QColor::rgb() gives the colour with full alpha, so this holds for opaque pixels only; a
// transparent or half-transparent pixel fails whatever its colour.
bool isPixel(const QImage& image, int x, int y, const QColor& color) { return image.pixel(x, y) == color.rgb(); }

TEST(ThoughtGroupViewDraw, AnEmptyBoardShowsTheHelpTextCentredOnScreenAndNothingInPrint)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(0);
    showBoard(canvas, board, {}, QSizeF(600, 400));
    const QImage image = render(canvas, QSize(600, 400));
    EXPECT_TRUE(isPixel(image, 0, 0, ostrel().toQColor()));
    // The text's ink is centred in the view.
    int left = 600, right = -1, top = 400, bottom = -1;
    // Finds the box around all dark pixels. A grey value under 160 counts as ink, which works
    // because the background is lighter than that.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // With no ink at all, right is still -1 and left still 600. Stopping here keeps the distances
    // below from being computed from those starting values.
    ASSERT_GE(right, left);
    // Compares the empty columns on both sides: ink from column 150 to 449 would leave 150 on the
    // left and 599 - 449 = 150 on the right. The tolerance allows for the uneven shapes of the
    // letters.
    EXPECT_NEAR(left, 599 - right, 3);
    EXPECT_NEAR(top, 399 - bottom, 4);
    EXPECT_GT(bottom - top, 20); // two lines
    EXPECT_GT(right - left, 200);

    // Printed, an empty board is no drawing at all: not even the background.
    EXPECT_TRUE(drawPass(canvas, QRectF(0, 0, 600, 400), Destination::print).empty());
    // The recorded pass above goes through draw and this one through drawBoard with its output
    // option, so both ways of asking for a print are covered.
    const QImage printed = render(canvas, QSize(600, 400), Output::print);
    EXPECT_EQ(printed.pixelColor(300, 200).alpha(), 0);
    EXPECT_EQ(printed.pixelColor(0, 0).alpha(), 0);
}

TEST(ThoughtGroupViewDraw, PrintingShowsTheBackgroundOnlyWhenAskedTo)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    board->fills[0] = Color::rgb(1, 0, 0);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40)}, QSizeF(300, 200));
    canvas.setPrintsBackground(false);
    QImage printed = render(canvas, QSize(300, 200), Output::print);
    // The point (250, 150) lies clear of the note, which spans 20 to 120 across and 20 to 60 down,
    // so it shows the background alone. The point (70, 40) is the note's middle, which proves that
    // the print was not simply empty.
    EXPECT_EQ(printed.pixelColor(250, 150).alpha(), 0);
    EXPECT_TRUE(isPixel(printed, 70, 40, QColor(255, 0, 0)));
    canvas.setPrintsBackground(true);
    printed = render(canvas, QSize(300, 200), Output::print);
    EXPECT_TRUE(isPixel(printed, 250, 150, ostrel().toQColor()));
}

TEST(ThoughtGroupViewDraw, APictureBackgroundIsTiledOverWhite)
{
    // Opaque red on the top half of the tile, half-transparent blue below: the white beneath shows
    // through the blue.
    QImage tile(4, 4, QImage::Format_ARGB32);
    tile.fill(QColor(0, 0, 255, 128));
    for (int x = 0; x < 4; ++x) {
        tile.setPixelColor(x, 0, Qt::red);
        tile.setPixelColor(x, 1, Qt::red);
    }
    View canvas;
    auto board = std::make_shared<StubBoard>(0);
    showBoard(canvas, board, {}, QSizeF(40, 40));
    canvas.setBackgroundColor(Color::pattern(std::make_shared<const Image>(tile)));
    const QImage image = render(canvas, QSize(40, 40));
    // The tiling starts at the view's corner, so a pixel's place in the tile is its coordinates
    // modulo 4: (8, 0) falls on (0, 0) and (9, 5) on (1, 1), both red, while (8, 2) falls on (0,
    // 2), in the blue half.
    EXPECT_TRUE(isPixel(image, 8, 0, QColor(255, 0, 0)));
    EXPECT_TRUE(isPixel(image, 9, 5, QColor(255, 0, 0)));
    const QColor mixed = image.pixelColor(8, 2);
    // Blue at alpha 128 over white leaves 255 × (1 - 128 / 255) = 127 of the red, while blue stays
    // at 255. Full alpha shows that the white was laid under the tile; without it the pixel would
    // stay half transparent.
    EXPECT_EQ(mixed.alpha(), 255);
    EXPECT_NEAR(mixed.blue(), 255, 1);
    EXPECT_NEAR(mixed.red(), 127, 2);
}

// Turns the stacking order into comparisons of places in the recorded list. Note 1 lies on top of
// the shape and is the edited one; notes 2 and 3 stand to the right of the shape, so that one line
// leaves the shape and the other has nothing to do with it.
TEST(ThoughtGroupViewDraw, ShapesThenLinesThenNotesWithTheEditedNoteLast)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->shapes = {0};
    board->shadowed = {0, 1, 2, 3};
    const QColor shapeFill(0, 200, 0), noteFill(200, 0, 0), editedFill(0, 0, 200);
    board->fills[0] = Color::fromQColor(shapeFill);
    board->fills[1] = Color::fromQColor(editedFill);
    board->fills[2] = Color::fromQColor(noteFill);
    board->fills[3] = Color::fromQColor(noteFill);
    board->connect(0, 2);
    board->connect(2, 3);
    showBoard(canvas, board,
              {QRectF(20, 20, 400, 300), QRectF(60, 60, 100, 40), QRectF(500, 100, 100, 40), QRectF(700, 100, 100, 40)});
    canvas.setEditedNoteIndex(1);
    const std::vector<PaintCall> calls = drawPass(canvas, QRectF(0, 0, 1000, 800));

    const std::vector<size_t> shapeShadow = shadowsOf(calls, canvas.allNoteRects()[0]);
    const std::vector<size_t> shape = fillsIn(calls, shapeFill);
    const std::vector<size_t> edited = fillsIn(calls, editedFill);
    const std::vector<size_t> notes = fillsIn(calls, noteFill);
    ASSERT_EQ(shapeShadow.size(), 1u);
    ASSERT_FALSE(shape.empty());
    ASSERT_FALSE(edited.empty());
    ASSERT_GE(notes.size(), 2u);
    std::vector<size_t> lines;
    // Places are needed here, not the calls themselves, so the lines are searched for by hand. A
    // straight line is a stroked path of two elements, a move and a line; outlines of notes have
    // more.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == PaintCall::Kind::path && calls[i].isStroke() && calls[i].path.elementCount() == 2)
            lines.push_back(i);
    }
    ASSERT_EQ(lines.size(), 2u);
    std::vector<size_t> noteShadows;
    // The edited note is included: its shadow belongs to the same pass as the other notes'
    // shadows, although its body is painted later than theirs.
    for (int note : {1, 2, 3}) {
        const std::vector<size_t> found = shadowsOf(calls, canvas.allNoteRects()[size_t(note)]);
        ASSERT_EQ(found.size(), 1u) << note;
        noteShadows.push_back(found[0]);
    }
    const size_t lastNoteShadow = *std::max_element(noteShadows.begin(), noteShadows.end());
    const size_t firstNoteShadow = *std::min_element(noteShadows.begin(), noteShadows.end());

    EXPECT_LT(shapeShadow[0], shape.front());
    EXPECT_LT(shape.back(), lines.front());
    EXPECT_LT(lines.back(), firstNoteShadow);
    // The last shadow comes before the first note's body, so no note's shadow can darken another
    // note.
    EXPECT_LT(lastNoteShadow, std::min(notes.front(), edited.front()));
    // The edited note comes last although it is first in the store's order.
    EXPECT_GT(edited.front(), notes.back());
    // The line from the shape is masked by it; the one between notes is not.
    EXPECT_TRUE(calls[lines[0]].clipped);
    // Relies on the lines being drawn in the order of their first note: lines[0] is the one from 0
    // to 2, lines[1] the one from 2 to 3.
    EXPECT_FALSE(calls[lines[1]].clipped);
}

TEST(ThoughtGroupViewDraw, WithoutShapesConnectionsComeFirstAndAreNotMasked)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->shadowed = {0, 1};
    board->fills[0] = Color::rgb(1, 0, 0);
    board->fills[1] = Color::rgb(1, 0, 0);
    board->connect(0, 1);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40), QRectF(300, 20, 100, 40)});
    const std::vector<PaintCall> calls = drawPass(canvas, QRectF(0, 0, 1000, 800));
    const std::vector<PaintCall> lines = strokedLines(calls);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].clipped);
    size_t line = 0;
    // Has no end check of its own and counts on the stroked line asserted above being in the list.
    while (!(calls[line].isStroke() && calls[line].path.elementCount() == 2))
        ++line;
    EXPECT_LT(line, shadowsOf(calls, canvas.allNoteRects()[0]).front());
    EXPECT_LT(line, fillsIn(calls, QColor(255, 0, 0)).front());
}

TEST(ThoughtGroupViewDraw, NotesNearTheAreaAreDrawnOthersNot)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->fills[0] = Color::rgb(1, 0, 0);
    board->fills[1] = Color::rgb(0, 1, 0);
    // The area drawn is (0, 0, 100, 100): note 0 lies 19 points to its right, note 1 21 below.
    showBoard(canvas, board, {QRectF(119, 0, 50, 30), QRectF(0, 121, 50, 30)});
    // The two notes bracket the margin around the drawn area: 119 is 19 past the edge at 100 and
    // still drawn, 121 is 21 past it and left out. A margin changed by more than a point in either
    // direction makes one of the expectations fail.
    const std::vector<PaintCall> calls = drawPass(canvas, QRectF(0, 0, 100, 100));
    EXPECT_FALSE(fillsIn(calls, QColor(255, 0, 0)).empty());
    EXPECT_TRUE(fillsIn(calls, QColor(0, 255, 0)).empty());

    // The test counts the bounds with their border: a thick cloud border reaches further.
    board->borders[1] = NoteBorderStyle::cloud;
    // Note 1 itself stays 21 points away; its border now brings its bounds within the margin, so
    // the same area has to draw it.
    board->thicknesses[1] = 5;
    EXPECT_FALSE(fillsIn(drawPass(canvas, QRectF(0, 0, 100, 100)), QColor(0, 255, 0)).empty());
}

TEST(ThoughtGroupViewDraw, PageGuidesFollowThePaperOnScreenOnly)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40)}, QSizeF(1000, 1200));
    canvas.setDrawsPageGuides(true);
    // Must be mixed exactly as the canvas mixes its guide colour, because the guides are
    // recognised by comparing colours for equality.
    const QColor guide = contrastingLabelColor(canvas.backgroundColor()).blended(0.8, canvas.backgroundColor())->toQColor();
    // A guide is a filled rectangle one point thick, not a stroked line. The thickness test
    // separates it from other rectangles, such as larger fills.
    const auto guides = [&](Destination destination) {
        std::vector<QRectF> found;
        for (const PaintCall& call : drawPass(canvas, QRectF(0, 0, 1000, 1200), destination)) {
            const QRectF rect = call.path.boundingRect();
            if (call.kind == PaintCall::Kind::rects && call.brush.color() == guide
                && (rect.width() == 1.0 || rect.height() == 1.0))
                found.push_back(rect);
        }
        return found;
    };
    // Guides stand at the multiples of the paper's sides that fall inside the view: a width of 300
    // gives 300, 600 and 900 in a view 1000 wide, a height of 500 gives 500 and 1000 in one 1200
    // high. The lists are compared in order, upright guides first.
    EXPECT_EQ(guides(Destination::screen),
              (std::vector<QRectF>{QRectF(300, 0, 1, 1200), QRectF(600, 0, 1, 1200), QRectF(900, 0, 1, 1200),
                                   QRectF(0, 500, 1000, 1), QRectF(0, 1000, 1000, 1)}));
    EXPECT_TRUE(guides(Destination::print).empty());

    canvas.setPaperSize(QSizeF(500, 1200));
    // The second multiple of 500 is 1000 and the first of 1200 is 1200. Both fall on the view's
    // edge, where no guide is drawn, so a single one remains.
    EXPECT_EQ(guides(Destination::screen), (std::vector<QRectF>{QRectF(500, 0, 1, 1200)}));

    // A paper side under one point gives no guides that way instead of endless ones.
    canvas.setPaperSize(QSizeF(0.5, 300));
    EXPECT_EQ(guides(Destination::screen), (std::vector<QRectF>{QRectF(0, 300, 1000, 1), QRectF(0, 600, 1000, 1),
                                                                 QRectF(0, 900, 1000, 1)}));
    // Negative and zero sides count as under one point too, so neither direction has guides.
    canvas.setPaperSize(QSizeF(-3, 0));
    EXPECT_TRUE(guides(Destination::screen).empty());
}

TEST(ThoughtGroupViewDraw, TheMarqueeIsADashedOutlineOnScreenOnly)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40)});
    canvas.setMarqueeSelectionBounds(QRectF(10, 10, 300, 200));
    const QColor marquee = QColor::fromRgbF(0.6f, 0.6f, 0.73f);
    const auto marquees = [&](Destination destination) {
        std::vector<PaintCall> found;
        for (const PaintCall& call : drawPass(canvas, QRectF(0, 0, 1000, 800), destination)) {
            if (call.isStroke() && call.pen.color() == marquee)
                found.push_back(call);
        }
        return found;
    };
    const std::vector<PaintCall> onScreen = marquees(Destination::screen);
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_FALSE(onScreen[0].isFill());
    // Qt measures dash patterns in pen widths. At the width of 1 checked below, this means 3
    // points drawn and 2 left open.
    EXPECT_EQ(onScreen[0].pen.dashPattern(), (QList<qreal>{3, 2}));
    EXPECT_DOUBLE_EQ(onScreen[0].pen.widthF(), 1.0);
    EXPECT_EQ(onScreen[0].path.boundingRect(), QRectF(10, 10, 300, 200));
    EXPECT_TRUE(marquees(Destination::print).empty());
    // Drawing to an image still has the screen as its destination, so the destination alone cannot
    // tell the two apart; the renderer's flag has to suppress the marquee.
    canvas.renderer().setIsDrawingToImage(true);
    EXPECT_TRUE(marquees(Destination::screen).empty());
}

TEST(ThoughtGroupViewDraw, ADisabledCanvasIsVeiledLast)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40)});
    canvas.setUsesDisabledAppearance(true);
    // The area asked for runs from 50 to 2050, past the view's right edge at 1000. The veil has to
    // be cut to the view, which leaves 1000 - 50 = 950.
    const std::vector<PaintCall> calls = drawPass(canvas, QRectF(50, 50, 2000, 100));
    ASSERT_FALSE(calls.empty());
    const PaintCall& veil = calls.back();
    EXPECT_EQ(veil.path.boundingRect(), QRectF(50, 50, 950, 100)); // within the view
    QColor expected = ostrel().toQColor();
    expected.setAlphaF(0.5);
    EXPECT_EQ(veil.brush.color(), expected);
}

// The expected numbers follow one rule: the offset is 3.5 plus half the border's thickness, the
// blur 8 plus the whole thickness, both times the zoom. A border of 3 at zoom 1 thus gives 3.5 +
// 1.5 = 5 and 8 + 3 = 11.
TEST(ThoughtGroupViewDraw, ShadowsGrowWithTheZoomAndTheBorder)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->borders[1] = NoteBorderStyle::jagged;
    board->thicknesses[1] = 3;
    showBoard(canvas, board, {QRectF(20, 20, 100, 40), QRectF(200, 20, 100, 40)});
    TDRCanvasRenderer::ShadowAttributes rounded = canvas.renderer().calculateShadowAttributes(NoteBorderStyle::rounded, 0);
    EXPECT_EQ(rounded.offset, QSizeF(0, -3.5));
    EXPECT_EQ(rounded.blurRadius, 8.0);
    const TDRCanvasRenderer::ShadowAttributes jagged = canvas.renderer().calculateShadowAttributes(NoteBorderStyle::jagged, 1);
    EXPECT_EQ(jagged.offset, QSizeF(0, -5.0));
    EXPECT_EQ(jagged.blurRadius, 11.0);
    const InScrollView zoomable(canvas);
    canvas.setScaleFactor(2.0);
    rounded = canvas.renderer().calculateShadowAttributes(NoteBorderStyle::rounded, 0);
    EXPECT_EQ(rounded.offset, QSizeF(0, -7.0));
    EXPECT_EQ(rounded.blurRadius, 16.0);

    // A stored border thicker than 5 is drawn at 5, and so is the shadow cast from it.
    board->thicknesses[1] = 50;
    const TDRCanvasRenderer::ShadowAttributes thick = canvas.renderer().calculateShadowAttributes(NoteBorderStyle::jagged, 1);
    // With the thickness held at 5 and the zoom at 2, the offset is (3.5 + 2.5) × 2 = 12 and the
    // blur (8 + 5) × 2 = 26. The stored 50 would have given 57 and 116.
    EXPECT_EQ(thick.offset, QSizeF(0, -12.0));
    EXPECT_EQ(thick.blurRadius, 26.0);
}

TEST(ThoughtGroupViewDraw, AFadedNotesShadowIsFainter)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->shadowed = {0, 1};
    showBoard(canvas, board, {QRectF(20, 20, 100, 40), QRectF(200, 20, 100, 40)});
    drawPass(canvas, QRectF(0, 0, 1000, 800));
    // The renderer keeps the shadow it last set up, so reading it after a pass tells about the
    // last note whose shadow was drawn, here note 1. That is why note 0's shadow is checked
    // through its recorded opacity further down.
    EXPECT_NEAR(canvas.renderer().noteShadow().color.alpha(), 1.0 / 3.0, 1e-12);
    board->faded = {1};
    const std::vector<PaintCall> calls = drawPass(canvas, QRectF(0, 0, 1000, 800));
    EXPECT_NEAR(canvas.renderer().noteShadow().color.alpha(), 0.1, 1e-12);
    const std::vector<size_t> shadow = shadowsOf(calls, canvas.allNoteRects()[1]);
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_NEAR(calls[shadow[0]].opacity, 0.1, 1e-6);
    // Note 0 is not faded and keeps its full shadow in the same pass: the fainter alpha must not
    // carry over from one note to another.
    EXPECT_NEAR(calls[shadowsOf(calls, canvas.allNoteRects()[0]).front()].opacity, 1.0 / 3.0, 1e-6);
}

TEST(ThoughtGroupViewDraw, DragImagesAndThumbnailsHaveNoShadows)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    board->shadowed = {0};
    showBoard(canvas, board, {QRectF(20, 20, 100, 40)});
    // Shows first that the note does cast a shadow, without which the two empty results below
    // would prove nothing.
    EXPECT_EQ(shadowsOf(drawPass(canvas, QRectF(0, 0, 1000, 800)), canvas.allNoteRects()[0]).size(), 1u);
    canvas.renderer().setIsDrawingDragImage(true);
    EXPECT_TRUE(shadowsOf(drawPass(canvas, QRectF(0, 0, 1000, 800)), canvas.allNoteRects()[0]).empty());
    // The flag is taken back before the next one is set, so that the thumbnail flag is tested on
    // its own.
    canvas.renderer().setIsDrawingDragImage(false);
    canvas.renderer().setIsDrawingThumbnailImage(true);
    EXPECT_TRUE(shadowsOf(drawPass(canvas, QRectF(0, 0, 1000, 800)), canvas.allNoteRects()[0]).empty());
}

TEST(ThoughtGroupViewDraw, TheNotesPassStopsAtANoteThatDoesNotExist)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->fills[0] = Color::rgb(1, 0, 0);
    board->fills[1] = Color::rgb(0, 1, 0);
    showBoard(canvas, board, {QRectF(20, 20, 100, 40), QRectF(200, 20, 100, 40)});
    std::vector<PaintCall> calls;
    const QStringList lines = captureLogLines([&] {
        // The missing index stands between two notes that exist. Note 0 before it is painted and
        // note 1 after it is not, which distinguishes stopping at the bad index from skipping it.
        calls = recordDrawing([&] { canvas.renderer().drawNotes({0, 7, 1}, QRectF(0, 0, 1000, 800), 20.0, false, {}); });
    });
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: Asked for note 7, but it does not exist.")});
    EXPECT_FALSE(fillsIn(calls, QColor(255, 0, 0)).empty());
    EXPECT_TRUE(fillsIn(calls, QColor(0, 255, 0)).empty());

    // The shadow pass passes over such an index silently.
    board->shadowed = {0, 1, 7};
    // Here the missing index comes first, so finding note 0's shadow proves that the pass went on.
    // The index is also marked as shadowed, so that it is not passed over merely for having no
    // shadow.
    const QStringList shadowLines = captureLogLines([&] {
        calls = recordDrawing([&] { canvas.renderer().drawShadowsForNotes({7, 0}, QRectF(0, 0, 1000, 800), 20.0); });
    });
    EXPECT_TRUE(shadowLines.isEmpty());
    EXPECT_EQ(shadowsOf(calls, canvas.allNoteRects()[0]).size(), 1u);
}

TEST(ThoughtGroupViewDraw, SelectionAndEditingOutlinesOnScreenOnly)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->borders[1] = NoteBorderStyle::square;
    showBoard(canvas, board, {QRectF(20, 20, 100, 40), QRectF(200, 20, 100, 40), QRectF(400, 20, 100, 40)});
    canvas.setSelectedNoteIndexes(IndexSet{0, 1, 2});
    canvas.setEditedNoteIndex(2);
    // The outlines are looked up as filled shapes by their exact bounds. Grown by 3 on every side,
    // a note at (20, 20) of 100 by 40 gives (17, 17) and 106 by 46; grown by 4 it gives (16, 16)
    // and 108 by 48.
    const auto outlineAround = [&](const std::vector<PaintCall>& calls, const QRectF& rect) {
        std::vector<PaintCall> found;
        for (const PaintCall& call : calls) {
            if (call.isFill() && !call.isStroke() && call.path.boundingRect() == rect)
                found.push_back(call);
        }
        return found;
    };
    const std::vector<PaintCall> onScreen = drawPass(canvas, QRectF(0, 0, 1000, 800));
    // Rounded: a rounded rectangle 3 points out; square: a rectangle 3 points out.
    EXPECT_EQ(outlineAround(onScreen, QRectF(17, 17, 106, 46)).size(), 1u);
    EXPECT_EQ(outlineAround(onScreen, QRectF(197, 17, 106, 46)).size(), 1u);
    // The edited note: the editing colour 4 out, white 2 out, and no selection outline.
    EXPECT_TRUE(outlineAround(onScreen, QRectF(397, 17, 106, 46)).empty());
    EXPECT_EQ(outlineAround(onScreen, QRectF(396, 16, 108, 48)).size(), 1u);
    const std::vector<PaintCall> white = outlineAround(onScreen, QRectF(398, 18, 104, 44));
    ASSERT_EQ(white.size(), 1u);
    EXPECT_EQ(white[0].brush.color(), QColor(Qt::white));

    // Both lists are recorded before the loop starts. The image flag is set and taken back inside
    // the second recording, so the print pass before it runs without the flag.
    for (const std::vector<PaintCall>& calls :
         {drawPass(canvas, QRectF(0, 0, 1000, 800), Destination::print),
          recordDrawing([&] {
              canvas.renderer().setIsDrawingToImage(true);
              canvas.draw(QRectF(0, 0, 1000, 800));
              canvas.renderer().setIsDrawingToImage(false);
          })}) {
        EXPECT_TRUE(outlineAround(calls, QRectF(17, 17, 106, 46)).empty());
        EXPECT_TRUE(outlineAround(calls, QRectF(396, 16, 108, 48)).empty());
    }
}

TEST(ThoughtGroupViewDraw, DrawingOrdersAreAscendingByKind)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(6);
    board->shapes = {1, 4};
    board->images = {2};
    showBoard(canvas, board, std::vector<QRectF>(6, QRectF(0, 0, 10, 10)));
    // An image, index 2, is ordered among the notes and not among the shapes. The two orders
    // together hold each of the six indexes once.
    const View::DrawingOrder shapes = canvas.backgroundShapeIndexesInDrawingOrderInfo();
    EXPECT_EQ(shapes.indexesInDrawingOrder, (std::vector<qint64>{1, 4}));
    EXPECT_EQ(shapes.foundIndexes, (IndexSet{1, 4}));
    const View::DrawingOrder notes = canvas.noteIndexesInDrawingOrder();
    EXPECT_EQ(notes.indexesInDrawingOrder, (std::vector<qint64>{0, 2, 3, 5}));
    EXPECT_EQ(notes.foundIndexes, (IndexSet{0, 2, 3, 5}));
    // A given set narrows the order but does not change what counts as a note: 4 is asked for and
    // dropped because it is a shape. An empty set gives an empty order, not the order of all
    // notes.
    EXPECT_EQ(canvas.noteIndexesInDrawingOrder(IndexSet{3, 4, 5}).indexesInDrawingOrder, (std::vector<qint64>{3, 5}));
    EXPECT_TRUE(canvas.noteIndexesInDrawingOrder(IndexSet()).indexesInDrawingOrder.empty());
}

// A picture of the board area `area`, drawn as a repaint of `drawn` draws it.
QImage pictureOfArea(View& canvas, const QRect& area, const QRectF& drawn)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Moves the area's corner to pixel (0, 0). The picture has the area's size whatever `drawn`
    // is, so two pictures of one area can be compared pixel by pixel even when one was painted
    // from a far larger repaint.
    painter.translate(-QPointF(area.topLeft()));
    canvas.drawBoard(painter, drawn);
    return image;
}

TEST(ThoughtGroupViewDraw, AnAreaDrawnAloneShowsWhatTheWholeBoardShowsThere)
{
    // A shape with a note on it; lines across the board, down its side and on a slant, with heads
    // and labels (the slanted one turned), one from the shape (cut out of it).
    View canvas;
    auto board = std::make_shared<StubBoard>(5);
    board->shapes = {0};
    board->fills[0] = Color::rgb(0.8, 0.9, 1.0);
    board->fills[2] = Color::rgb(1.0, 0.95, 0.6);
    board->connect(1, 2);
    board->arrows[{1, 2}] = ArrowStyle::closed;
    board->labels[{1, 2}] = QStringLiteral("across the board");
    board->connect(1, 3);
    board->labels[{1, 3}] = QStringLiteral("down the side");
    board->connect(3, 4);
    board->arrows[{3, 4}] = ArrowStyle::open;
    // Heads are kept by ordered pair, so {3, 4} and {4, 3} are two heads of different styles on
    // the one line between these notes.
    board->arrows[{4, 3}] = ArrowStyle::notched;
    board->labels[{3, 4}] = QStringLiteral("a long label on a slanted line");
    board->connect(0, 4);
    board->labels[{0, 4}] = QStringLiteral("from the shape");
    showBoard(canvas, board,
              {QRectF(20, 20, 400, 300), QRectF(60, 60, 100, 40), QRectF(600, 80, 100, 40), QRectF(100, 500, 120, 40),
               QRectF(700, 650, 100, 40)});
    // Tiles over the whole board, and small areas at the corners of each label's turned box and at
    // each line's ends, where what is left out for lying outside the area comes closest to it.
    std::vector<QRect> areas;
    // Eight columns of 125 and eight rows of 100 cover the 1000 by 800 board without gaps, and
    // their edges cut through notes, lines and labels.
    for (int y = 0; y < 800; y += 100)
        for (int x = 0; x < 1000; x += 125)
            areas.emplace_back(x, y, 125, 100);
    for (const auto& [pair, text] : board->labels) {
        const auto [a, b] = pair;
        const QRectF boundsA = canvas.boundsForNote(a);
        const QRectF boundsB = canvas.boundsForNote(b);
        const TDRCanvasRenderer::ConnectionLabelGeometry geometry = canvas.renderer().connectionLabelGeometry(
            boundsA, boundsB, *board->attributedLabelForConnectionFromNoteIndex(canvas, a, b));
        // The box is given unturned, so its corners have to go through the label's own transform
        // to land where they appear on the board.
        const QTransform turn = TDRCanvasRenderer::connectionLabelTransform(geometry.middle, geometry.angle);
        const QRectF box = geometry.box;
        for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const QPoint at = turn.map(corner).toPoint();
            // Three squares of 3 pixels step along the diagonal through the corner. For a corner
            // at (100, 100) they cover 96 to 98, 99 to 101 and 101 to 103, that is before, on and
            // past it.
            for (int d : {-4, -1, 1})
                areas.emplace_back(at + QPoint(d, d), QSize(3, 3));
        }
        const auto [start, end] = canvas.connectingPoints(boundsA, boundsB);
        for (const QPointF point : {start, end, geometry.start, geometry.end})
            for (int d : {-9, -3, 2})
                areas.emplace_back(point.toPoint() + QPoint(d, -d), QSize(4, 4));
    }
    // The area's pixels are those the whole board drawn into the same picture leaves there.
    for (const QRect& area : areas) {
        // The comparison is exact, antialiased edges included. Leaving out something that touches
        // the area by a fraction of a pixel, or placing it differently, is enough to fail.
        EXPECT_TRUE(pictureOfArea(canvas, area, QRectF(area)) == pictureOfArea(canvas, area, QRectF(0, 0, 1000, 800)))
            << "area " << area.x() << ", " << area.y() << ", " << area.width() << " × " << area.height();
    }
}

TEST(ThoughtGroupViewDraw, ThePaintEventDrawsAtTheZoom)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(1);
    board->fills[0] = Color::rgb(1, 0, 0);
    canvas.setDataSource(board);
    canvas.setDelegate(board);
    const InScrollView zoomable(canvas);
    canvas.setScaleFactor(2.0); // lays the board out again
    // Read only after the zoom is set, since the new layout may move the note. The rect is in
    // board points, so it has to be doubled to find the note in the widget's pixels.
    const QRectF note = canvas.allNoteRects().at(0);
    ASSERT_GT(note.width(), 40.0);
    ASSERT_EQ(canvas.size(), (canvas.boardFrame().size() * 2.0).toSize());
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // QWidget::render runs the widget's own paint event into the picture, so the scaling done
    // there is tested without a window being shown.
    canvas.render(&image);
    const auto pixelAt = [&](QPointF point) { return QPoint(int(point.x()), int(point.y())); };
    const QPoint inside = pixelAt(note.center() * 2.0);
    EXPECT_TRUE(isPixel(image, inside.x(), inside.y(), QColor(255, 0, 0)));
    // Beyond the note at zoom 1, inside it at zoom 2.
    const QPoint doubled = pixelAt(QPointF(note.right() + 10.0, note.center().y() * 2.0));
    EXPECT_TRUE(isPixel(image, doubled.x(), doubled.y(), QColor(255, 0, 0)));
    const QPoint beyond = pixelAt(QPointF(note.right() + 10.0, note.center().y()) * 2.0);
    EXPECT_TRUE(isPixel(image, beyond.x(), beyond.y(), ostrel().toQColor()));
}

} // namespace
