// The whole board as a picture, and the text list.
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewImageExport.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Exports a board as a picture and as a plain text list, and checks the results byte by byte or
// pixel by pixel. Each test installs fake notes on a fresh canvas and calls the export functions
// on it. Picture exports switch the renderer into a drawing-to-image state, so the tests also
// check that it is off again afterwards, whether a picture came out or not.
const Color board = Color::rgb(0.2, 0.4, 0.6);
const Color fill = Color::rgb(1.0, 0.9, 0.1);

FakeNote filled(QRectF rect)
{
    return FakeNote{.rect = rect, .fill = fill};
}

TEST(ThoughtGroupViewImageExport, TheImageIsTheBoardWithATenPointMargin)
{
    View canvas;
    canvas.setBackgroundColor(board);
    // One note on screen, one far away.
    install(canvas, {filled(QRectF(100, 300, 200, 50)), filled(QRectF(5000, 4000, 100, 40))});
    const QRectF rect = canvas.printingRect();
    const std::optional<QImage> image = imageMap(canvas);
    ASSERT_TRUE(image);
    // The margin is 10 on each side, hence 20 on each dimension, and fractions round up. A
    // rectangle of 5000 × 3740 gives 5020 × 3760.
    EXPECT_EQ(image->size(), QSize(int(std::ceil(rect.width() + 20)), int(std::ceil(rect.height() + 20))));
    EXPECT_FALSE(canvas.renderer().isDrawingToImage());
    // The margins are the board's colour; each note's fill lies where the board puts it, less the
    // rectangle's corner, plus the margin.
    EXPECT_EQ(image->pixel(2, 2), board.toQColor().rgb());
    // Three pixels in from the far edges still lies within the margin.
    EXPECT_EQ(image->pixel(image->width() - 3, image->height() - 3), board.toQColor().rgb());
    // The centres of the two notes: 100 + 200 / 2 and 300 + 50 / 2 give (200, 325).
    for (const QPointF notePoint : {QPointF(200, 325), QPointF(5050, 4020)}) {
        // With the rectangle's corner at (100, 300), the point (200, 325) lands on pixel (110,
        // 35).
        const QPoint at = (notePoint - rect.topLeft() + QPointF(10, 10)).toPoint();
        EXPECT_EQ(image->pixel(at), fill.toQColor().rgb()) << at.x() << "," << at.y();
    }
    // Encoded: PNG decodes to the same picture; TIFF too; JPEG 2000 (5) is not written.
    const std::optional<QByteArray> png = representationUsingImageType(canvas, 4);
    ASSERT_TRUE(png);
    const QImage decoded = QImage::fromData(*png, "PNG");
    EXPECT_EQ(decoded.size(), image->size());
    EXPECT_EQ(decoded.pixel(2, 2), board.toQColor().rgb());
    ASSERT_TRUE(tiffRepresentation(canvas));
    // A TIFF file begins with II or MM depending on its byte order, and either will do.
    EXPECT_TRUE(tiffRepresentation(canvas)->startsWith("II*") || tiffRepresentation(canvas)->startsWith("MM"));
    EXPECT_FALSE(representationUsingImageType(canvas, 5));
    EXPECT_FALSE(canvas.renderer().isDrawingToImage());
}

TEST(ThoughtGroupViewImageExport, EmptyAndOversizedBoardsGiveNone)
{
    View canvas;
    install(canvas, {});
    EXPECT_FALSE(imageMap(canvas));
    EXPECT_FALSE(representation(canvas, NSBitmapImageFileType::png));
    EXPECT_FALSE(canvas.renderer().isDrawingToImage());
    View wide;
    // With margins this is only about 2.4 million pixels, fewer than the board exported above, so
    // it is the width that must be refused.
    install(wide, {filled(QRectF(0, 0, 40000, 40))});
    EXPECT_FALSE(imageMap(wide));
    View large;
    // Here the sides are modest but the area isn't: about 11040 × 11040, or 122 million pixels.
    install(large, {filled(QRectF(0, 0, 20, 20)), filled(QRectF(11000, 11000, 20, 20))});
    EXPECT_FALSE(imageMap(large)) << "over " << maximumBoardImagePixels << " pixels";
    EXPECT_FALSE(large.renderer().isDrawingToImage());
}

TEST(ThoughtGroupViewTextList, TextsOnLinesOfTheirOwn)
{
    View canvas;
    canvas.setIsRichText(false);
    auto source = install(canvas, {FakeNote{.rect = QRectF(20, 20, 80, 20), .text = "A"},
                                   FakeNote{.rect = QRectF(150, 20, 80, 20), .text = ""},
                                   FakeNote{.kind = FakeNote::Kind::shape, .rect = QRectF(0, 100, 80, 20)},
                                   FakeNote{.rect = QRectF(300, 20, 80, 20), .text = "B\nCaf\u00e9"}});
    // The empty note keeps a blank line, while the shape adds none. The line break inside the last
    // note stays, and é becomes two UTF-8 bytes.
    EXPECT_EQ(textListData(canvas, IndexSet{0, 1, 2, 3}), QByteArray("A\n\nB\nCaf\xc3\xa9"));
    EXPECT_EQ(textListDataFromNotesAtIndexes(canvas, IndexSet{3}), QByteArray("B\nCaf\xc3\xa9"));
    EXPECT_EQ(textListData(canvas, IndexSet{2}), QByteArray()) << "shapes only: empty, not none";
    // No indexes at all gives no data, unlike the shape-only set above.
    EXPECT_FALSE(textListData(canvas, IndexSet()));
}

} // namespace
