/*
 * Checks that a canvas may skip lines of text hidden under a later note's fill without changing a
 * single pixel. Most tests draw the same board twice, first inside a `KeepingEveryLine` scope for
 * the expected image and then normally, and compare the two. Equal images alone would also pass if
 * nothing were ever skipped, so the tests read the running count from `linesLeftOut()` just before
 * the normal drawing and look at whether it grew. The last two tests work on
 * `TDRCanvasCoveredText` directly: fills are added and filed, a note is started, and only then is
 * a rectangle asked about.
 */
#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasCoveredText.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Platform/TextAttributes.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Output = View::DrawingOptions::Output;

// Several lines of italic text, whose glyphs reach past their boxes, with an underlined, a
// highlighted and a struck-through run.
// `above`, when given, is a first line of its own.
AttributedString longText(int note, const QString& above = QString())
{
    // The pinned family and the size in pixels keep the line breaks the same from run to run, and
    // with them which lines a cover hides.
    QFont font(QString::fromLatin1(pinnedFontFamily));
    font.setPixelSize(15);
    font.setItalic(true);
    AttributedString text((above.isEmpty() ? QString() : above + u'\n')
                              + QStringLiteral("Note %1 fjord waltz quickly jinxed by vexing ghosts; fifty "
                                               "jugglers keep their balance at the edge of the board.")
                                    .arg(note),
                          TextAttributes{.font = font});

    // The ranges count from the start of the whole text. With `above` set to "fff" the line and
    // its break take four characters, so all three runs fall four characters earlier in the
    // sentence.
    text.addAttributes(TextAttributes{.underlineStyle = 1}, NSRange{8, 12});
    text.addAttributes(TextAttributes{.backgroundColor = Color::rgb(0.6, 1.0, 0.6)}, NSRange{40, 10});
    text.addAttributes(TextAttributes{.strikethroughStyle = 1}, NSRange{70, 8});
    return text;
}

// A board of notes with that text, laid out in `rects` (drawn in index order).
std::shared_ptr<StubBoard> boardOf(View& canvas, const std::vector<QRectF>& rects, const QString& above = QString())
{
    // One note for each rectangle, so index `i` in `rects`, in the store and in the board's
    // `fills` and `borders` is the same note.
    auto board = std::make_shared<StubBoard>(int(rects.size()));
    for (size_t index = 0; index < rects.size(); ++index)
        board->store()->notes()[index]->setStringAndAttributesInfo(longText(int(index), above));
    canvas.setIsRichText(true);
    showBoard(canvas, board, rects, QSizeF(600, 400));
    return board;
}

// Draws the 600 × 400 point board into an image of its own; at zoom 0.75 that is 450 × 300 pixels.
QImage picture(View& canvas, double zoom, Output output = Output::screen)
{
    QImage image(QSize(600, 400) * zoom, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill, places that nothing paints could
    // differ between two pictures and fail the comparison by chance.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    canvas.drawBoard(painter, QRectF(0, 0, 600, 400), View::DrawingOptions{output});
    return image;
}

QImage pictureWithEveryLine(View& canvas, double zoom, Output output = Output::screen)
{
    // Has to live through the whole drawing: the returned image is made before this local is
    // destroyed, and the next `picture` is free to leave lines out again.
    const TDRCanvasCoveredText::KeepingEveryLine keeping;
    return picture(canvas, zoom, output);
}

// One way of laying an upper note over a lower one. An empty `fill` leaves the stub board's own
// answer in place instead of setting a colour.
struct Cover {
    const char* what;
    QPointF offset; // of the upper note from the lower one
    NoteBorderStyle style = NoteBorderStyle::rounded;
    qint64 thickness = 0;
    std::optional<Color> fill = Color::rgb(1.0, 0.95, 0.6);
    bool leavesLinesOut = true; // at zoom 1
};


TEST(CanvasCoveredText, ANoteOverAnotherLeavesThePictureAsItWasToThePixel)
{
    const std::vector<Cover> covers{
        {"a copy at the same place", QPointF(0, 0)},
        {"a copy at the same place with a border", QPointF(0, 0), NoteBorderStyle::rounded, 3},
        {"a square copy", QPointF(0, 0), NoteBorderStyle::square},
        {"a copy a little lower", QPointF(0, 9)},
        {"a copy a little to the right, over the lines' starts", QPointF(7, 0), NoteBorderStyle::rounded, 0,
         Color::rgb(1.0, 0.95, 0.6), false},
        {"a copy up and to the left", QPointF(-10, -10)},
        {"a copy off by less than a pixel", QPointF(0.4, 0.6)},
        {"a copy off to the side", QPointF(150, 20), NoteBorderStyle::rounded, 0, Color::rgb(1.0, 0.95, 0.6), false},
        {"a translucent copy", QPointF(0, 0), NoteBorderStyle::rounded, 0, Color::rgb(1.0, 0.95, 0.6, 0.5), false},
        {"a cloud", QPointF(0, 0), NoteBorderStyle::cloud, 0, Color::rgb(1.0, 0.95, 0.6), false},
        {"a jagged one with a border", QPointF(0, 0), NoteBorderStyle::jagged, 2, Color::rgb(1.0, 0.95, 0.6), false},
        {"one without a fill of its own", QPointF(0, 0), NoteBorderStyle::rounded, 0, std::nullopt},
    };
    for (const Cover& cover : covers) {
        for (const double zoom : {1.0, 2.0, 0.75}) {
            View canvas;
            // The lower note spans x 40 to 260. With the offset of 150 the upper one starts at x
            // 190, so it hides the ends of the lines but not their starts, and no line may go. The
            // third note, at index 2, is drawn after both.
            const QRectF lower(40, 30, 220, 150);
            const auto board = boardOf(canvas, {lower, lower.translated(cover.offset), QRectF(330, 40, 200, 120)});
            board->borders[1] = cover.style;
            board->thicknesses[1] = cover.thickness;
            if (cover.fill)
                board->fills[1] = *cover.fill;
            board->fills[0] = Color::rgb(0.8, 0.9, 1.0);
            const QImage expected = pictureWithEveryLine(canvas, zoom);
            // Read between the two drawings, so that a rise can only come from the normal one.
            const quint64 before = TDRCanvasCoveredText::linesLeftOut();
            EXPECT_TRUE(picture(canvas, zoom) == expected) << cover.what << " at zoom " << zoom;
            // The picture has to match at each zoom, but whether lines were skipped is only pinned
            // at zoom 1, where `leavesLinesOut` is stated.
            if (zoom == 1.0) {
                EXPECT_EQ(TDRCanvasCoveredText::linesLeftOut() > before, cover.leavesLinesOut) << cover.what;
            }
        }
    }
}

// Notes piled at one point: a few leave their covered lines out; a pile of more than a pass tests
// (each note against every later one) is drawn whole, as it was, and the picture is the same.
TEST(CanvasCoveredText, APileOfManyNotesAtOnePointIsDrawnWhole)
{
    // Testing each note against each later one takes 3 pairs for 3 notes, but 1100 × 1099 / 2 =
    // 604,450 for 1100. The test pins only that a limit lies somewhere between the two counts, not
    // where.
    for (const int count : {3, 1100}) {
        View canvas;
        const QRectF place(40, 30, 220, 150);
        const auto board = boardOf(canvas, std::vector<QRectF>(size_t(count), place));
        for (int index = 0; index < count; ++index)
            board->fills[index] = Color::rgb(1.0, 0.95, 0.6);
        const QImage expected = pictureWithEveryLine(canvas, 1.0);
        const quint64 before = TDRCanvasCoveredText::linesLeftOut();
        EXPECT_TRUE(picture(canvas, 1.0) == expected) << count << " notes";
        EXPECT_EQ(TDRCanvasCoveredText::linesLeftOut() > before, count < 1000) << count << " notes";
    }
}

TEST(CanvasCoveredText, ASlantedLineIsCoveredOnlyWhereTheFillReachesPastItsTails)
{
    // A first line of large slanted f's, whose tails reach right of the letters' advance; a note
    // over it whose fill ends just right of that advance, short of the tails, or beyond them.
    const QString line = QStringLiteral("fff");
    QFont big(QString::fromLatin1(pinnedFontFamily));
    big.setPixelSize(40);
    big.setItalic(true);
    const QFontMetricsF metrics(big);
    const double advance = metrics.horizontalAdvance(line);
    // Guards the case of reach 7. A covering fill must extend more than 3 device pixels past the
    // text, so at zoom 1 a fill ending 7 points right of the advance can vouch for less than 4 of
    // them, while the tails go beyond 6. With a font of shorter tails the test would prove
    // nothing.
    ASSERT_GT(metrics.boundingRect(line).right(), advance + 6.0);
    for (const double reach : {7.0, 30.0}) {
        View canvas;
        const QRectF lower(40, 60, 220, 150);
        const double textLeft = canvas.textRect(lower).left();
        // The width is the wanted right edge minus the left one, so the note ends exactly at
        // `textLeft + advance + reach`. It spans y 40 to 140 over a lower note spanning 60 to 210,
        // which puts the first line under it and leaves the bottom of the text free.
        const QRectF upper(lower.left() - 20, lower.top() - 20, textLeft + advance + reach - (lower.left() - 20), 100);
        const auto board = boardOf(canvas, {lower, upper}, line);
        // The same 40 that `metrics` was measured at; the two must change together, or `advance`
        // and the tails no longer describe the drawn line.
        board->store()->notes()[0]->setFontSize(40);
        board->fills[1] = Color::rgb(1.0, 0.95, 0.6);
        const QImage expected = pictureWithEveryLine(canvas, 1.0);
        const quint64 before = TDRCanvasCoveredText::linesLeftOut();
        EXPECT_TRUE(picture(canvas, 1.0) == expected) << "reach " << reach;
        // Far enough right, the fill covers the tails too.
        EXPECT_EQ(TDRCanvasCoveredText::linesLeftOut() > before, reach > 20.0) << "reach " << reach;
    }
}

TEST(CanvasCoveredText, SelectedFadedAndExportedNotesKeepTheirPicture)
{
    // The upper note selected (its halo drawn first), the lower one faded (its text clipped), and
    // the same board as an exported picture.
    for (const Output output : {Output::screen, Output::image}) {
        View canvas;
        const QRectF lower(40, 30, 220, 150);
        // Each note is shifted only a few points from the one below, so lines of the lower ones
        // are still hidden and the count has to rise for both outputs.
        const auto board = boardOf(canvas, {lower, lower.translated(0, 4), lower.translated(3, 8)});
        board->faded = {0};
        board->fills[1] = Color::rgb(0.9, 0.9, 0.9);
        board->fills[2] = Color::rgb(0.7, 0.9, 0.7);
        canvas.selectNoteIndexes(IndexSet{2}, false);
        const QImage expected = pictureWithEveryLine(canvas, 1.0, output);
        const quint64 before = TDRCanvasCoveredText::linesLeftOut();
        EXPECT_TRUE(picture(canvas, 1.0, output) == expected);
        EXPECT_GT(TDRCanvasCoveredText::linesLeftOut(), before);
    }
}

TEST(CanvasCoveredText, TheCanvasPaintsTheSamePictureAtItsZoom)
{
    // Through the paint event, zoomed and laid out by the canvas, with copies stacked a few points
    // apart.
    View canvas;
    const QRectF lower(40, 30, 220, 150);
    const auto board = boardOf(canvas, {lower, lower, lower, lower});
    for (size_t note = 0; note < 4; ++note) {
        // The rectangles passed to `boardOf` are all the same; the positions set here, 3 points
        // apart from y 30 to 39, are what the canvas uses when it lays the board out for the new
        // zoom.
        board->store()->notes()[note]->setPosition(QPointF(40, 30 + 3.0 * double(note)));
        board->store()->notes()[note]->setWidth(220);
        // Green falls from 0.95 to 0.65 in steps of 0.1, so a wrong note showing through changes
        // the pixels.
        board->fills[qint64(note)] = Color::rgb(1.0, 0.95 - 0.1 * double(note), 0.6);
    }
    const InScrollView zoomable(canvas, QSize(500, 400));
    canvas.setScaleFactor(1.5); // lays the board out again
    ASSERT_EQ(canvas.size(), (canvas.boardFrame().size() * 1.5).toSize());
    const auto rendered = [&] {
        QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        canvas.render(&image);
        return image;
    };
    rendered(); // settles what the first paint settles
    QImage expected;
    {
        // The braces end this before the second rendering, which must be free to skip lines.
        const TDRCanvasCoveredText::KeepingEveryLine keeping;
        expected = rendered();
    }
    const quint64 before = TDRCanvasCoveredText::linesLeftOut();
    EXPECT_TRUE(rendered() == expected);
    EXPECT_GT(TDRCanvasCoveredText::linesLeftOut(), before);
}

TEST(CanvasCoveredText, PrintsAndRecordingsKeepEveryLine)
{
    View canvas;
    const QRectF lower(40, 30, 220, 150);
    const auto board = boardOf(canvas, {lower, lower});
    board->fills[1] = Color::rgb(1.0, 0.95, 0.6);
    for (const GraphicsContext::Destination destination :
         {GraphicsContext::Destination::screen, GraphicsContext::Destination::print}) {
        const quint64 before = TDRCanvasCoveredText::linesLeftOut();
        // Here the drawing goes to a recorder instead of an image. The upper note lies exactly
        // over the lower one, which does cost lines in a picture, yet the count must stand still
        // and the text of both notes must be among the calls.
        const std::vector<PaintCall> calls = recordDrawing([&] { canvas.draw(QRectF(0, 0, 600, 400)); }, destination);
        EXPECT_EQ(TDRCanvasCoveredText::linesLeftOut(), before);
        const auto textOfNote = [&](const QString& start) {
            return std::count_if(calls.begin(), calls.end(), [&](const PaintCall& call) {
                return call.kind == PaintCall::Kind::text && call.text.startsWith(start);
            });
        };
        EXPECT_GT(textOfNote(QStringLiteral("Note 0")), 0);
        EXPECT_GT(textOfNote(QStringLiteral("Note 1")), 0);
    }
}

TEST(CanvasCoveredText, OnlyAFillOfALaterNoteCoversAndOnlyWhatLiesWellInsideIt)
{
    QImage image(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(2, 2);
    TDRCanvasCoveredText covered(painter);
    ASSERT_TRUE(covered.isUsable());
    // Fills carry the index of their note. They have to be added and filed before the first
    // `startNote`, since `covers` answers for the note started last.
    covered.addFill(0, QRectF(0, 0, 100, 100));
    covered.addFill(2, QRectF(10, 10, 50, 50));
    covered.fileFills();
    covered.startNote(1, QRectF(0, 0, 100, 100));
    // Two pixels of smoothed edge on either side: 2 device pixels are one point at zoom 2.
    EXPECT_TRUE(covered.covers(painter, QRectF(12, 12, 46, 46)));
    // In device pixels the fill spans 20 to 120. The text above spans 24 to 116, 4 pixels inside,
    // and is covered; this one starts at 23, only 3 inside, and is not. The next line does the
    // same at the right edge with 117.
    EXPECT_FALSE(covered.covers(painter, QRectF(11.5, 12, 46, 46)));
    EXPECT_FALSE(covered.covers(painter, QRectF(12, 12, 46.5, 46)));
    EXPECT_FALSE(covered.covers(painter, QRectF(70, 70, 5, 5))) << "only the earlier note's fill is there";
    covered.startNote(2, QRectF(0, 0, 100, 100));
    EXPECT_FALSE(covered.covers(painter, QRectF(20, 20, 5, 5))) << "a note's own fill is drawn before its text";
    covered.endNote();
    // Back to note 1, for which this small rectangle, at 40 to 50 pixels, lies deep inside the
    // later fill. The refusals below can then only come from the painter.
    covered.startNote(1, QRectF(0, 0, 100, 100));
    QImage other(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
    QPainter otherPainter(&other);
    otherPainter.scale(2, 2);
    EXPECT_FALSE(covered.covers(otherPainter, QRectF(20, 20, 5, 5))) << "another painter";
    painter.rotate(30);
    EXPECT_FALSE(covered.covers(painter, QRectF(20, 20, 5, 5))) << "a turned painter";
}

TEST(CanvasCoveredText, NothingIsCoveredOffARasterDeviceOrThroughATurnOrAFade)
{
    RecordingPaintDevice device;
    QPainter recording(&device);
    // Usability is asked of a new object each time, made after the painter's state was changed.
    EXPECT_FALSE(TDRCanvasCoveredText(recording).isUsable());
    QImage image(QSize(50, 50), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    EXPECT_TRUE(TDRCanvasCoveredText(painter).isUsable());
    painter.setOpacity(0.5);
    EXPECT_FALSE(TDRCanvasCoveredText(painter).isUsable());
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    EXPECT_FALSE(TDRCanvasCoveredText(painter).isUsable());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.rotate(10);
    EXPECT_FALSE(TDRCanvasCoveredText(painter).isUsable());
    // Opacity, composition mode and transform are all back to plain here, so the
    // `KeepingEveryLine` scope is the only reason left for the last refusal.
    painter.resetTransform();
    const TDRCanvasCoveredText::KeepingEveryLine keeping;
    EXPECT_FALSE(TDRCanvasCoveredText(painter).isUsable());
}

} // namespace
