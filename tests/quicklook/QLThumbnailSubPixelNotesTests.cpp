// A thumbnail of a board whose notes are far smaller than a pixel in it: the notes show where they
// stand, in the tone a larger picture of them has, and notes of a pixel or more draw as ever.
#include "QLThoughtGroupViewController.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Color.h"
#include "Platform/GraphicsContext.h"
#include "Platform/IndexSet.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QtMath>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace tdr;

namespace {

// `across` × `down` square dark notes 40 points wide, 220 × 200 points apart: each covers about a
// fiftieth of its cell, so a picture of the board is tinted a little wherever they stand.
QByteArray gridOfDarkNotes(int across, int down)
{
    QByteArray xml = "<?xml version=\"1.0\"?><TandrelDocument Version=\"1.2\"><Notes>";
    for (int i = 0; i < across * down; ++i) {
        const QByteArray at = QByteArray::number((i % across) * 220) + ',' + QByteArray::number((i / across) * 200);
        xml += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"" + at + "\" Width=\"40\"><String>ab</String>"
               "<Appearance><Border Weight=\"0\" Style=\"Square\">0 0 0</Border><Fill>0.1 0.1 0.4</Fill></Appearance>"
               "</Note>";
    }
    return xml + "</Notes></TandrelDocument>";
}

// The boards' thumbnails are read for a bound of 16 pixels: a note there is about a thousandth of
// a pixel, far too little for one note to change a pixel by itself.
const QSizeF smallBound(16, 16);

struct DrawnBoard {
    QImage picture;
    QRectF notes; // where the union of the notes lies in the picture, in pixels
};

// The thumbnail drawn at `pixelsPerPoint` into a picture `margin` pixels larger on every side than
// the thumbnail, all of it first filled with the board's background; `output` is what the canvas
// draws for (the controller's drawing, with the output named).
DrawnBoard pictureOfBoard(const QLThoughtGroupViewController& controller, double pixelsPerPoint, int margin = 2,
                          CanvasDrawingOptions::Output output = CanvasDrawingOptions::Output::thumbnail)
{
    TDRThoughtGroupView& canvas = controller.thoughtGroupView();
    const QSizeF size = controller.thumbnailSize();
    const QRectF notes = canvas.rectForNotes(canvas.allNoteIndexes());
    QImage picture(qCeil(size.width() * pixelsPerPoint) + 2 * margin,
                   qCeil(size.height() * pixelsPerPoint) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    picture.fill(canvas.backgroundColor().toQColor());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(margin, margin);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    const QPointF origin((size.width() - notes.width()) / 2, (size.height() - notes.height()) / 2);
    if (output == CanvasDrawingOptions::Output::thumbnail) {
        const_cast<QLThoughtGroupViewController&>(controller).drawDocumentThumbnailInContext(painter);
    } else {
        painter.fillRect(QRectF(QPointF(), size), GraphicsContext::brush(canvas.backgroundColor()));
        painter.translate(origin - notes.topLeft());
        canvas.drawBoard(painter, notes, TDRThoughtGroupView::DrawingOptions{output});
    }
    painter.end();
    QRectF laidOut;
    for (const QRectF& rect : canvas.allNoteRects())
        laidOut = laidOut.united(rect);
    const QRectF shown(QPointF(margin, margin) + (origin + laidOut.topLeft() - notes.topLeft()) * pixelsPerPoint,
                       laidOut.size() * pixelsPerPoint);
    return DrawnBoard{picture, shown};
}

double thumbnailScale(const QLThoughtGroupViewController& controller, QSizeF bound)
{
    return QLThoughtGroupViewController::scaleToFit(controller.thumbnailSize(), bound);
}

// The mean of each channel over the pixels wholly inside `area`.
std::array<double, 3> meanColourInside(const QImage& picture, const QRectF& area)
{
    std::array<double, 3> sums{0, 0, 0};
    int count = 0;
    for (int y = qCeil(area.top()); y + 1 <= area.bottom(); ++y) {
        for (int x = qCeil(area.left()); x + 1 <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            sums[0] += pixel.red();
            sums[1] += pixel.green();
            sums[2] += pixel.blue();
            ++count;
        }
    }
    for (double& sum : sums)
        sum /= std::max(count, 1);
    return sums;
}

} // namespace

TEST(QLThumbnailSubPixelNotes, ManyTinyNotesShowWhereTheyStand)
{
    const auto controller = QLThoughtGroupViewController::initWithData(gridOfDarkNotes(50, 50), smallBound);
    const double scale = thumbnailScale(*controller, smallBound);
    // Each note covers about a thousandth of a pixel.
    const QRectF note = controller->thoughtGroupView().allNoteRects().at(0);
    ASSERT_LT(note.width() * note.height() * scale * scale, 0.002);

    const DrawnBoard drawn = pictureOfBoard(*controller, scale);
    const QRgb background = drawn.picture.pixel(0, 0);
    QSet<QRgb> colours;
    int inside = 0;
    for (int y = 0; y < drawn.picture.height(); ++y) {
        for (int x = 0; x < drawn.picture.width(); ++x) {
            const QRgb pixel = drawn.picture.pixel(x, y);
            colours.insert(pixel);
            const QRectF square(x, y, 1, 1);
            if (drawn.notes.contains(square)) {
                ++inside;
                EXPECT_NE(pixel, background) << "inside the notes at " << x << ',' << y;
            } else if (!drawn.notes.intersects(square)) {
                EXPECT_EQ(pixel, background) << "away from the notes at " << x << ',' << y;
            }
        }
    }
    EXPECT_GE(inside, 60);
    EXPECT_GT(colours.size(), 1);
}

// Shrunk to the same pixels, a picture in which every note is more than a pixel tall shows the
// notes' region in about the tone the small one does: neither lost nor made darker than it is.
TEST(QLThumbnailSubPixelNotes, TinyNotesKeepTheToneOfALargerPicture)
{
    const auto controller = QLThoughtGroupViewController::initWithData(gridOfDarkNotes(50, 50), smallBound);
    const double scale = thumbnailScale(*controller, smallBound);
    const QRectF note = controller->thoughtGroupView().allNoteRects().at(0);
    const double enlarged = 2.0 / (note.height() * scale);

    const DrawnBoard small = pictureOfBoard(*controller, scale, 0);
    const DrawnBoard large = pictureOfBoard(*controller, scale * enlarged, 0);
    ASSERT_GE(note.height() * scale * enlarged, 1.0);
    const QImage shrunk =
        large.picture.scaled(small.picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const std::array<double, 3> shown = meanColourInside(small.picture, small.notes);
    const std::array<double, 3> reference = meanColourInside(shrunk, small.notes);
    const QColor background = controller->thoughtGroupView().backgroundColor().toQColor();
    // The notes darken their region by several levels; the small picture keeps that within one.
    EXPECT_GT(background.red() - reference[0], 4.0);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(shown[size_t(channel)], reference[size_t(channel)], 1.0) << "channel " << channel;
}

// Notes of a pixel or more are drawn by the painter exactly as an image of the board draws them,
// even where outlines are drawn as rectangles.
TEST(QLThumbnailSubPixelNotes, NotesOfAPixelOrMoreDrawAsBefore)
{
    const auto controller = QLThoughtGroupViewController::initWithData(gridOfDarkNotes(50, 50), smallBound);
    const QRectF note = controller->thoughtGroupView().allNoteRects().at(0);
    ASSERT_TRUE(controller->thoughtGroupView().textDetailScale());
    struct Case {
        const char* name;
        double notePixelsAcross; // the note's width in the picture
    };
    for (const Case& row : {Case{"a pixel across, less high", 1.05}, Case{"a few pixels", 3.0}}) {
        const double scale = row.notePixelsAcross / note.width();
        const DrawnBoard thumbnail = pictureOfBoard(*controller, scale);
        const DrawnBoard image = pictureOfBoard(*controller, scale, 2, CanvasDrawingOptions::Output::image);
        EXPECT_TRUE(thumbnail.picture == image.picture) << row.name;
    }
}
