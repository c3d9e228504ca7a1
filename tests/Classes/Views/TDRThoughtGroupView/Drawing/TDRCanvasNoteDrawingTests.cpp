// One note drawn into an image and probed: borders, fills, pictures, fading, help texts, the
// pointer's boundary, the drop tint, and text drawn by the note-text system.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"
#include "Extensions/BezierPathShapes.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Platform/GraphicsContext.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using tdrtest::FakeNote;

namespace {

using View = TDRThoughtGroupView;
using Kind = FakeNote::Kind;
using Destination = GraphicsContext::Destination;

const QColor unpainted(255, 0, 255);
const Color red = Color::rgb(1, 0, 0);
const Color paleFill = Color::rgb(0.8, 0.9, 1.0);

QFont pinnedFont(double size) { return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size); }

struct DrawOptions {
    double zoom = 1.0;
    Destination destination = Destination::screen;
    bool checkMouseOver = false;
    std::optional<std::vector<qint64>> shapes = std::nullopt;
    QSize size = QSize(400, 300);
};

// The note drawn alone on an image that starts out magenta, so what the note leaves alone shows.
QImage draw(View& canvas, qint64 index, const DrawOptions& options = {})
{
    QImage image(options.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(unpainted);
    QPainter painter(&image);
    GraphicsContext::Scope scope(&painter, options.destination);
    painter.scale(options.zoom, options.zoom);
    canvas.noteDrawing().drawNote(index, canvas.allNoteRects()[size_t(index)], options.checkMouseOver, options.shapes);
    return image;
}

QRgb pixel(const QImage& image, double x, double y) { return image.pixel(int(std::floor(x)), int(std::floor(y))); }

// The rows of column `x` from `top` down, as the letters of their colours: b border (red),
// f the note's body, u unpainted.
std::string column(const QImage& image, int x, int top, int count, const QColor& body)
{
    std::string letters;
    for (int y = top; y < top + count; ++y) {
        const QColor c = image.pixelColor(x, y);
        letters += c == QColor(Qt::red) ? 'b' : c == body ? 'f' : c == unpainted ? 'u' : '?';
    }
    return letters;
}

class DrawNote : public testing::Test {
protected:
    void SetUp() override
    {
        canvas.setBackgroundColor(Color::whiteColor());
        TextAttributes attributes;
        attributes.font = pinnedFont(12);
        canvas.setDefaultNoteAttributes(attributes);
    }

    std::shared_ptr<tdrtest::FakeBoardSource> board(std::vector<FakeNote> notes)
    {
        source = tdrtest::install(canvas, std::move(notes));
        return source;
    }

    View canvas;
    std::shared_ptr<tdrtest::FakeBoardSource> source;
};

TEST_F(DrawNote, AThickRoundedBorderIsARingOutsideTheNoteThinWhenSelectedOnTheScreen)
{
    board({FakeNote{.rect = {100, 100, 200, 80}, .borderColor = red, .thickness = 3},
           FakeNote{.rect = {100, 100, 200, 80}, .borderColor = red, .thickness = 9},
           FakeNote{.rect = {100, 100, 200, 80}, .borderColor = red, .thickness = 1}});
    const QColor white(Qt::white);
    // Down the middle of the top edge, from 6 above it.
    EXPECT_EQ(column(draw(canvas, 0), 200, 94, 10, white), "uuuubbbfff");
    EXPECT_EQ(column(draw(canvas, 1), 200, 94, 10, white), "uubbbbbfff");
    EXPECT_EQ(column(draw(canvas, 2), 200, 94, 10, white), "uuuuuubfff");
    canvas.setSelectedNoteIndexes(IndexSet{0, 1});
    EXPECT_EQ(column(draw(canvas, 0), 200, 94, 10, white), "uuuuuubfff");
    // Printed, or rendered as an image, a selected note is grown again.
    EXPECT_EQ(column(draw(canvas, 0, {.destination = Destination::print}), 200, 94, 10, white), "uuuubbbfff");
    canvas.renderer().setIsDrawingToImage(true);
    EXPECT_EQ(column(draw(canvas, 1), 200, 94, 10, white), "uubbbbbfff");
}

TEST_F(DrawNote, AJaggedBorderIsStrokedTwiceItsThicknessAcrossTheOutline)
{
    board({FakeNote{.rect = {20, 20, 200, 60}, .fill = paleFill, .borderColor = red, .thickness = 2,
                    .style = NoteBorderStyle::jagged}});
    // A slope of a tooth in the middle of the top side, and its outward normal.
    const BezierPath outline = pathWithZigZagRect(QRectF(15, 20, 210, 60), 12, 4);
    QPointF from;
    QPointF to;
    for (int index = 1; index < outline.elementCount(); ++index) {
        const QPointF a = outline.elementAt(index - 1).endPoint();
        const QPointF b = outline.elementAt(index).endPoint();
        if (a.x() > 100 && a.y() == 20 && b.y() < 20 && b.x() > a.x()) {
            from = a;
            to = b;
            break;
        }
    }
    ASSERT_FALSE(from.isNull());
    const QPointF middle = (from + to) / 2;
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF outward(along.y(), -along.x());
    ASSERT_LT(outward.y(), 0);

    const QRgb fill = paleFill.toQColor().rgb();
    const double zoom = 4;
    const auto at = [&](const QImage& image, double distance) {
        const QPointF point = (middle + distance * outward) * zoom;
        return pixel(image, point.x(), point.y());
    };
    QImage image = draw(canvas, 0, {.zoom = zoom, .size = QSize(1000, 450)});
    EXPECT_EQ(at(image, 1.5), qRgb(255, 0, 0));
    EXPECT_EQ(at(image, 2.5), unpainted.rgb());
    EXPECT_EQ(at(image, -1.5), fill);

    canvas.setSelectedNoteIndexes(IndexSet{0});
    image = draw(canvas, 0, {.zoom = zoom, .size = QSize(1000, 450)});
    EXPECT_EQ(at(image, 0.5), qRgb(255, 0, 0));
    EXPECT_EQ(at(image, 1.5), unpainted.rgb());
    EXPECT_EQ(at(image, -0.5), fill);
}

TEST_F(DrawNote, ACloudWithoutABorderIsFilledWithWhatLiesBehindIt)
{
    board({FakeNote{.rect = {50, 50, 100, 40}, .style = NoteBorderStyle::cloud}});
    const QImage image = draw(canvas, 0);
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::white));
    // Widened by 5 on each side: the cloud reaches past the note.
    EXPECT_EQ(image.pixelColor(47, 70), QColor(Qt::white));
}

TEST_F(DrawNote, PicturesMissingOrPresentAndFaded)
{
    QImage solid(10, 10, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::red);
    board({FakeNote{.kind = Kind::image, .rect = {50, 50, 100, 60}, .borderColor = Color::rgb(0, 0, 1), .thickness = 1},
           FakeNote{.kind = Kind::image, .rect = {50, 50, 100, 60}, .borderColor = Color::rgb(0, 0, 1), .thickness = 1,
                    .picture = Image(solid)},
           FakeNote{.kind = Kind::image, .rect = {50, 50, 100, 60}, .faded = true, .picture = Image(solid)}});
    // Missing: a black rectangle, no frame.
    QImage image = draw(canvas, 0);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(100, 80), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(49, 50), unpainted);
    // Present: the whole picture in the rectangle, framed in the border colour.
    image = draw(canvas, 1);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(100, 51), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(148, 108), QColor(Qt::red));

    // Faded at 0.8 over the white it is filled with: the picture at 0.2; selected on the screen 0.6.
    image = draw(canvas, 2);
    EXPECT_NEAR(image.pixelColor(100, 80).green(), 204, 1);
    EXPECT_EQ(image.pixelColor(100, 80).red(), 255);
    canvas.setSelectedNoteIndexes(IndexSet{2});
    EXPECT_NEAR(draw(canvas, 2).pixelColor(100, 80).green(), 102, 1);
    // Printing ignores fading.
    EXPECT_EQ(draw(canvas, 2, {.destination = Destination::print}).pixelColor(100, 80), QColor(Qt::red));
    canvas.setPrintIgnoresFading(false);
    EXPECT_NEAR(draw(canvas, 2, {.destination = Destination::print}).pixelColor(100, 80).green(), 204, 1);
}

// The darkest grey of the text drawn in the rectangle.
int darkest(const QImage& image, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    }
    return darkest;
}

TEST_F(DrawNote, FadedTextLiesThatFarTowardTheBackground)
{
    for (const bool richText : {false, true}) {
        SCOPED_TRACE(richText ? "rich text" : "plain text");
        canvas.setIsRichText(richText);
        canvas.setSelectedNoteIndexes(IndexSet());
        canvas.setPrintIgnoresFading(true);
        AttributedString text(QStringLiteral("IIII"), TextAttributes{.font = pinnedFont(40), .foregroundColor = Color::blackColor()});
        board({FakeNote{.rect = {20, 20, 200, 60}, .textColor = Color::blackColor(), .faded = true, .text = QStringLiteral("IIII"),
                        .attributedText = text, .fontSize = 40}});
        const QRect area(28, 24, 184, 52);
        EXPECT_NEAR(darkest(draw(canvas, 0), area), 204, 2);
        canvas.setSelectedNoteIndexes(IndexSet{0});
        EXPECT_NEAR(darkest(draw(canvas, 0), area), 102, 2);
        EXPECT_NEAR(darkest(draw(canvas, 0, {.destination = Destination::print}), area), 0, 2);
        source->notes[0].faded = false;
        canvas.setSelectedNoteIndexes(IndexSet());
        EXPECT_NEAR(darkest(draw(canvas, 0), area), 0, 2);
    }
}

TEST_F(DrawNote, ThePointersBoundaryAndTheDropTint)
{
    canvas.resize(400, 300);
    canvas.move(0, 0);
    board({FakeNote{.rect = {100, 100, 100, 40}}});
    canvas.setMouseOverIndex(0);
    // The pointer outside the note's tracking area: no boundary, and the note is no longer under it.
    QCursor::setPos(canvas.mapToGlobal(QPoint(10, 10)));
    QImage image = draw(canvas, 0, {.checkMouseOver = true});
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    EXPECT_EQ(image.pixelColor(150, 101), QColor(Qt::white));

    canvas.setMouseOverIndex(0);
    QCursor::setPos(canvas.mapToGlobal(QPoint(150, 120)));
    if (canvas.mapFromGlobal(QCursor::pos()) != QPoint(150, 120))
        GTEST_SKIP() << "the platform does not move the pointer";
    image = draw(canvas, 0, {.checkMouseOver = true});
    EXPECT_EQ(canvas.mouseOverIndex(), 0);
    // A dashed line, 3 on and 2 off, along the top inset by 1.
    int black = 0;
    int white = 0;
    for (int x = 120; x < 180; ++x)
        (image.pixelColor(x, 101) == QColor(Qt::black) ? black : white) += 1;
    EXPECT_NEAR(black, 36, 2);
    EXPECT_NEAR(white, 24, 2);
    // Not without checking, nor on a print.
    canvas.setMouseOverIndex(0);
    EXPECT_EQ(draw(canvas, 0).pixelColor(121, 101), draw(canvas, 0).pixelColor(150, 120));

    canvas.setDropOnIndex(0);
    image = draw(canvas, 0, {.checkMouseOver = true});
    EXPECT_NEAR(image.pixelColor(150, 130).red(), 217, 1);
    EXPECT_EQ(draw(canvas, 0, {.destination = Destination::print, .checkMouseOver = true}).pixelColor(150, 130),
              QColor(Qt::white));
}

// Copies standing at one point are answered together: only the one drawn last can show its help
// text, whatever their indexes, and a note on them hides it on all of them.
TEST_F(DrawNote, OfShapeCopiesAtOnePointOnlyTheTopmostShowsItsHelpText)
{
    board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 120}},
           FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 120}},
           FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 120}},
           FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 120.5}},
           FakeNote{.kind = Kind::shape, .rect = {0, 300, 400, 120}},
           FakeNote{.kind = Kind::shape, .rect = {0, 300, 400, 120}},
           FakeNote{.rect = {10, 310, 50, 30}}});
    const auto showing = [&](const std::vector<qint64>& order) {
        std::vector<qint64> shown;
        for (qint64 index = 0; index < 6; ++index) {
            if (canvas.noteDrawing().shapeShouldDrawHelpText(index, order))
                shown.push_back(index);
        }
        return shown;
    };
    // 3 is a little taller: the copies lie inside it, so one drawn above it hides its text, while
    // it never hides theirs.
    EXPECT_EQ(showing({0, 1, 2, 3, 4, 5}), (std::vector<qint64>{2, 3}));
    EXPECT_EQ(showing({2, 0, 1, 3, 4, 5}), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(showing({3, 1, 2, 0, 4, 5}), (std::vector<qint64>{0}));
    EXPECT_EQ(showing({0, 1, 3, 2, 4, 5}), (std::vector<qint64>{2}));
    // A copy the order leaves out has nothing drawn above it.
    EXPECT_EQ(showing({0, 1, 3}), (std::vector<qint64>{1, 2, 3}));
}

TEST_F(DrawNote, ShapesShowTheirHelpTextOnlyWhenEmptyOnTopAndOnTheScreen)
{
    board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 120}},
           FakeNote{.kind = Kind::shape, .rect = {500, 0, 150, 60}},
           FakeNote{.kind = Kind::shape, .rect = {700, 0, 60, 20}},
           FakeNote{.kind = Kind::shape, .rect = {0, 300, 400, 200}},
           FakeNote{.kind = Kind::shape, .rect = {10, 310, 100, 50}},
           FakeNote{.kind = Kind::shape, .rect = {0, 600, 400, 200}},
           FakeNote{.kind = Kind::shape, .rect = {350, 750, 100, 100}},
           FakeNote{.kind = Kind::shape, .rect = {0, 900, 400, 200}},
           FakeNote{.rect = {390, 1090, 50, 30}}});
    const std::vector<qint64> order{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(canvas.noteDrawing().shapeShouldDrawHelpText(0, order));
    EXPECT_FALSE(canvas.noteDrawing().shapeShouldDrawHelpText(0, std::nullopt));
    EXPECT_FALSE(canvas.noteDrawing().shapeShouldDrawHelpText(8, order)); // a note
    EXPECT_FALSE(canvas.noteDrawing().shapeShouldDrawHelpText(12, order)); // nothing laid out
    // A shape inside it drawn above it hides it; drawn below, not; a shape that only overlaps, not.
    EXPECT_FALSE(canvas.noteDrawing().shapeShouldDrawHelpText(3, order));
    EXPECT_TRUE(canvas.noteDrawing().shapeShouldDrawHelpText(3, std::vector<qint64>{4, 3}));
    EXPECT_TRUE(canvas.noteDrawing().shapeShouldDrawHelpText(4, order));
    EXPECT_TRUE(canvas.noteDrawing().shapeShouldDrawHelpText(5, order));
    // A note on it, even partly.
    EXPECT_FALSE(canvas.noteDrawing().shapeShouldDrawHelpText(7, order));

    // The text's ink: two lines in a large shape, one in a narrower one, none in a small one.
    const auto inkHeight = [&](qint64 index, const DrawOptions& options) {
        const QImage image = draw(canvas, index, options);
        // Inside the rounded corners.
        const QRect area = canvas.allNoteRects()[size_t(index)].toRect().adjusted(4, 4, -4, -4);
        int top = -1;
        int bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const DrawOptions shown{.shapes = order, .size = QSize(800, 200)};
    EXPECT_GT(inkHeight(0, shown), 16);
    EXPECT_GT(inkHeight(1, shown), 5);
    EXPECT_LT(inkHeight(1, shown), 16);
    EXPECT_EQ(inkHeight(2, shown), 0);
    EXPECT_EQ(inkHeight(0, {.shapes = std::nullopt, .size = QSize(800, 200)}), 0);
    EXPECT_EQ(inkHeight(0, {.destination = Destination::print, .shapes = order, .size = QSize(800, 200)}), 0);
    canvas.renderer().setIsDrawingToImage(true);
    EXPECT_EQ(inkHeight(0, shown), 0);
}

// The rows of the image that hold any ink darker than mid grey.
std::vector<int> inkRows(const QImage& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

QImage drawText(View& canvas, const AttributedString& text, const QRectF& rect, bool compatibility)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    GraphicsContext::Scope scope(&painter);
    canvas.noteDrawing().drawNoteUsingCustomLayoutManager(text, rect, compatibility);
    return image;
}

TEST_F(DrawNote, DrawnTextBreaksItsLinesWhereMeasuringDid)
{
    const AttributedString text(QStringLiteral("Lines break at word boundaries when the text is wider than its note."),
                                TextAttributes{.font = pinnedFont(14)});
    for (const bool compatibility : {false, true}) {
        SCOPED_TRACE(compatibility ? "whole points" : "exact");
        const double width = 150;
        const double height = heightForDrawing(text, width, false, compatibility);
        ASSERT_GT(height, 40); // several lines
        const QImage exact = drawText(canvas, text, QRectF(10, 10, width, height), compatibility);
        // A taller container shows no more: drawing needed no line beyond the measured ones.
        EXPECT_EQ(inkRows(drawText(canvas, text, QRectF(10, 10, width, height + 100), compatibility)), inkRows(exact));
        // A shorter one loses the last line: drawing used every measured one.
        EXPECT_LT(inkRows(drawText(canvas, text, QRectF(10, 10, width, height - 1), compatibility)).back(),
                  inkRows(exact).back() - 5);
    }
}

TEST_F(DrawNote, TheTextSystemChangesItsPolicyOnlyWhenAskedForTheOtherOne)
{
    const AttributedString text(QStringLiteral("Note"), TextAttributes{.font = pinnedFont(12)});
    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    EXPECT_EQ(manager.textContainer().lineFragmentPadding, 0.0);
    canvas.noteDrawing().drawNoteUsingCustomLayoutManager(text, QRectF(0, 0, 100, 20), false);
    const int settings = manager.lineHeightPolicySettings();
    EXPECT_FALSE(manager.didUseStringDrawingCompatibility());

    // Two canvases that differ, drawing in turn.
    View compatible;
    compatible.setUses10_2CompatibilityTypesetterBehavior(true);
    auto source = tdrtest::install(compatible, {FakeNote{.rect = {0, 0, 120, 40}, .text = QStringLiteral("Note")}});
    tdrtest::install(canvas, {FakeNote{.rect = {0, 0, 120, 40}, .text = QStringLiteral("Note")}});
    const struct {
        View* view;
        int settings;
        LineHeightPolicy policy;
    } turns[] = {{&compatible, 1, LineHeightPolicy::wholePoints}, {&compatible, 1, LineHeightPolicy::wholePoints},
                 {&canvas, 2, LineHeightPolicy::exact},           {&compatible, 3, LineHeightPolicy::wholePoints},
                 {&canvas, 4, LineHeightPolicy::exact},           {&canvas, 4, LineHeightPolicy::exact}};
    for (const auto& turn : turns) {
        draw(*turn.view, 0);
        EXPECT_EQ(manager.lineHeightPolicySettings(), settings + turn.settings);
        EXPECT_EQ(manager.lineHeightPolicy(), turn.policy);
    }
    // The storage keeps the last text; the container has the last rectangle's size.
    EXPECT_EQ(manager.textStorage().string(), QStringLiteral("Note"));
    EXPECT_EQ(manager.textContainer().width, 120 - 16);
    EXPECT_EQ(manager.textContainer().height, 40 - 8);
}

TEST_F(DrawNote, RichTextTakesTheReadableColourUnlessItHasItsOwn)
{
    canvas.setBackgroundColor(Color::rgb(0.1, 0.1, 0.1));
    board({FakeNote{.rect = {20, 20, 200, 60}, .text = QStringLiteral("Text")},
           FakeNote{.rect = {20, 20, 200, 60}, .textColor = red, .text = QStringLiteral("Text")},
           FakeNote{.rect = {20, 20, 200, 60}}});
    const auto info = [&](qint64 index) { return canvas.noteDrawing().backgroundColorInfo(index, std::nullopt); };
    const AttributedString adjusted = canvas.noteDrawing().attributedStringWithAdjustedForegroundColorForNote(0, false, info(0));
    EXPECT_EQ(adjusted.attributes(0).foregroundColor, Color::whiteColor());
    EXPECT_EQ(canvas.noteDrawing().attributedStringWithAdjustedForegroundColorForNote(1, false, info(1)).attributes(0).foregroundColor,
              std::nullopt);
    EXPECT_TRUE(canvas.noteDrawing().attributedStringWithAdjustedForegroundColorForNote(2, false, info(2)).isEmpty());
    // Drawn: light text on the dark board.
    const QImage image = draw(canvas, 0);
    int lightest = 0;
    for (int y = 24; y < 76; ++y) {
        for (int x = 28; x < 212; ++x)
            lightest = std::max(lightest, qGray(image.pixel(x, y)));
    }
    EXPECT_GT(lightest, 200);
    EXPECT_EQ(image.pixel(100, 78), Color::rgb(0.1, 0.1, 0.1).toQColor().rgb());
}

TEST_F(DrawNote, AFadedFillOverAVisiblePictureIsCoveredByThePictureFaded)
{
    QImage tile(4, 4, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::blue);
    canvas.setBackgroundColor(Color::pattern(std::make_shared<const Image>(tile)));
    board({FakeNote{.rect = {20, 20, 200, 60}, .fill = red, .faded = true}});
    // The picture at 0.8 over the fill; at 0.4 when selected on the screen.
    QRgb covered = draw(canvas, 0).pixel(120, 50);
    EXPECT_NEAR(qRed(covered), 51, 1);
    EXPECT_NEAR(qBlue(covered), 204, 1);
    canvas.setSelectedNoteIndexes(IndexSet{0});
    covered = draw(canvas, 0).pixel(120, 50);
    EXPECT_NEAR(qRed(covered), 153, 1);
    EXPECT_NEAR(qBlue(covered), 102, 1);
    // The rounded overlay reaches a little past the note: 0.15 above it (1.5 pixels at zoom 10).
    EXPECT_NE(draw(canvas, 0, {.zoom = 10}).pixel(300, 199), unpainted.rgb());
    EXPECT_EQ(draw(canvas, 0, {.zoom = 10}).pixel(300, 197), unpainted.rgb());
    // A drag image shows no fading over the picture.
    canvas.renderer().setIsDrawingDragImage(true);
    EXPECT_EQ(draw(canvas, 0).pixel(120, 50), qRgb(255, 0, 0));
}

TEST_F(DrawNote, NothingIsDrawnWithoutAContextAndNoDataSourceGivesABlackPicture)
{
    board({FakeNote{.kind = Kind::image, .rect = {10, 10, 50, 50}}});
    canvas.noteDrawing().drawNote(0, QRectF(10, 10, 50, 50));
    View bare;
    bare.setAllNoteRects({QRectF(10, 10, 50, 50)});
    // Without a data source every note is a text note with no text: only its body shows.
    const QImage image = draw(bare, 0);
    EXPECT_EQ(image.pixel(30, 30), bare.backgroundColor().toQColor().rgb());
}

} // namespace
