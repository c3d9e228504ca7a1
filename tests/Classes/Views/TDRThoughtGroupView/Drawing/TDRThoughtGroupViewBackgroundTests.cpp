/*
 * Sets background colours on a canvas view and reads back what the view and its renderer derive
 * from them. A pattern colour goes in through setBackgroundColor; out come a pattern flag, an
 * average colour and two faded copies, which a later background or fade factor must replace or
 * clear. Further tests paint into a PDF and two images to see when the background gives way to
 * white, and count the runs of a colour callback. The helpers build a small two-coloured picture
 * and reach the bitmap inside an optional pattern colour.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/ColorPalette.h"
#include "Extensions/ImageUtilities.h"
#include "Platform/GraphicsContext.h"
#include "Platform/Image.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

using View = TDRThoughtGroupView;

// A pattern of an opaque picture: red on the top half, blue below.
Color picturePattern()
{
    // The halves differ so that a copy turned upside down would show: row 0 must stay red and row
    // 3 blue.
    QImage bitmap(4, 4, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::blue);
    for (int x = 0; x < 4; ++x) {
        bitmap.setPixelColor(x, 0, Qt::red);
        bitmap.setPixelColor(x, 1, Qt::red);
    }
    return Color::pattern(std::make_shared<const Image>(bitmap));
}

// A missing colour, a plain colour or a pattern without a picture gives an empty image of size 0
// by 0, so a size check fails cleanly where a dereference would crash.
const QImage& patternBitmap(const std::optional<Color>& color)
{
    // Static, because the function returns a reference that must outlive the call.
    static const QImage none;
    if (!color || !color->isPattern() || !color->patternImage())
        return none;
    return color->patternImage()->bitmap();
}

TEST(ThoughtGroupViewBackground, APatternKeepsItsAverageAndTwoFadedCopies)
{
    View canvas;
    const Color pattern = picturePattern();
    canvas.setBackgroundColor(pattern);
    EXPECT_TRUE(canvas.renderer().hasPatternImageBackground());
    EXPECT_EQ(canvas.backgroundColor(), pattern);
    EXPECT_EQ(canvas.renderer().backgroundColorPatternImageAverageColor(), averageColor(*pattern.patternImage()));

    // Drawn at 0.8 and at 0.4: two pictures, upright, of the background's size.
    const QImage& faded = patternBitmap(canvas.renderer().fadedPatternColor());
    const QImage& selected = patternBitmap(canvas.selectedFadedPatternColor());
    // The sizes are asserted before any pixel is read, since an empty image has no pixel at (1,
    // 0).
    ASSERT_EQ(faded.size(), QSize(4, 4));
    ASSERT_EQ(selected.size(), QSize(4, 4));
    EXPECT_NE(canvas.renderer().fadedPatternColor(), canvas.selectedFadedPatternColor());
    EXPECT_NEAR(faded.pixelColor(1, 0).alphaF(), 0.8, 0.01);
    EXPECT_NEAR(selected.pixelColor(1, 0).alphaF(), 0.4, 0.01);
    // pixelColor gives the colour without its alpha multiplied in, so red still reads 255 at alpha
    // 0.8.
    EXPECT_EQ(faded.pixelColor(1, 0).toRgb().red(), 255);
    EXPECT_EQ(faded.pixelColor(1, 3).toRgb().blue(), 255);

    // At 0.4 or less the selected variant is the same colour.
    canvas.setFadeFactor(0.3);
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), canvas.selectedFadedPatternColor());
    // The bitmap is fetched again, as the reference above came from the colour held before the
    // change. The tolerance covers 8-bit alpha: 0.3 of 255 is 76.5, stored as 76 or 77, or about
    // 0.298 or 0.302.
    EXPECT_NEAR(patternBitmap(canvas.renderer().fadedPatternColor()).pixelColor(0, 0).alphaF(), 0.3, 0.01);
}

TEST(ThoughtGroupViewBackground, APlainColourClearsThePatternState)
{
    View canvas;
    canvas.setBackgroundColor(picturePattern());
    canvas.setBackgroundColor(Color::rgb(0.2, 0.4, 0.6));
    EXPECT_FALSE(canvas.renderer().hasPatternImageBackground());
    EXPECT_EQ(canvas.renderer().backgroundColorPatternImageAverageColor(), std::nullopt);
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), std::nullopt);
    EXPECT_EQ(canvas.selectedFadedPatternColor(), std::nullopt);

    // A new fade factor remakes the copies of a pattern; with a plain background it must not bring
    // any back.
    canvas.setFadeFactor(0.5);
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), std::nullopt);
    EXPECT_EQ(canvas.selectedFadedPatternColor(), std::nullopt);
}

TEST(ThoughtGroupViewBackground, APictureWithoutAnAverageLeavesNoneOfThePreviousPictures)
{
    View canvas;
    canvas.setBackgroundColor(picturePattern());
    // Proves that the first picture did leave an average, so the empty results below mean it was
    // cleared and not that it was never set.
    ASSERT_TRUE(canvas.renderer().backgroundColorPatternImageAverageColor().has_value());

    // Bytes that do not decode: a picture with no bitmap, no average and nothing to fade.
    const Image undecodable = Image::fromData(QByteArray("not a picture"));
    ASSERT_FALSE(averageColor(undecodable).has_value());
    canvas.setBackgroundColor(Color::pattern(std::make_shared<const Image>(undecodable)));
    // The flag follows the kind of colour, not whether its picture can be read.
    EXPECT_TRUE(canvas.renderer().hasPatternImageBackground());
    EXPECT_EQ(canvas.renderer().backgroundColorPatternImageAverageColor(), std::nullopt);
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), std::nullopt);
    EXPECT_EQ(canvas.selectedFadedPatternColor(), std::nullopt);
}

TEST(ThoughtGroupViewBackground, AFadedPictureTooLargeToMakeIsNone)
{
    // Ten pixels standing for ten thousand points: its faded copies would pass the allocation limit.
    QImage bitmap(10, 10, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::green);
    // Ten pixels divided by 0.001 is 10,000 points a side. A copy with one pixel to a point and
    // four bytes to a pixel would need 400 million bytes.
    bitmap.setDevicePixelRatio(0.001);
    View canvas;
    canvas.setBackgroundColor(Color::pattern(std::make_shared<const Image>(bitmap)));
    EXPECT_TRUE(canvas.renderer().hasPatternImageBackground());
    // The average does not depend on the faded copies: it is there even when they cannot be made.
    EXPECT_TRUE(canvas.renderer().backgroundColorPatternImageAverageColor().has_value());
    EXPECT_EQ(canvas.renderer().fadedPatternColor(), std::nullopt);
    EXPECT_EQ(canvas.selectedFadedPatternColor(), std::nullopt);
}

TEST(ThoughtGroupViewBackground, PrintingWithoutTheBackgroundShowsWhitePaper)
{
    View canvas;
    canvas.setBackgroundColor(picturePattern());
    const Color pattern = canvas.backgroundColor();

    // No drawing at all: not printing.
    EXPECT_FALSE(canvas.isPrinting());
    EXPECT_EQ(canvas.canvasColor(), pattern);
    EXPECT_TRUE(canvas.isPatternBackgroundVisible());

    // The buffer is declared before the writer, so it is destroyed after it and stays open for as
    // long as the writer may write.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    QImage printedPage(8, 8, QImage::Format_ARGB32_Premultiplied);
    QImage screenImage(8, 8, QImage::Format_ARGB32_Premultiplied);
    struct Case {
        const char* output;
        QPaintDevice* device;
        GraphicsContext::Destination destination;
        bool printing;
    };
    // With byDevice the paint device decides: the PDF counts as printing and the image does not.
    // The print destination makes an image count as a printed page.
    for (const Case& c : {Case{"PDF", &pdf, GraphicsContext::Destination::byDevice, true},
                          Case{"page image", &printedPage, GraphicsContext::Destination::print, true},
                          Case{"screen image", &screenImage, GraphicsContext::Destination::byDevice, false}}) {
        SCOPED_TRACE(c.output);
        QPainter painter(c.device);
        // Declared after the painter, so the scope ends first, while its painter still exists.
        // Both end with each round, which frees the device for the next painter.
        GraphicsContext::Scope scope(&painter, c.destination);
        EXPECT_EQ(canvas.isPrinting(), c.printing);
        canvas.setPrintsBackground(false);
        EXPECT_EQ(canvas.canvasColor(), c.printing ? Color::whiteColor() : pattern);
        EXPECT_EQ(canvas.isPatternBackgroundVisible(), !c.printing);
        // Each round leaves the setting at true, so the next case and the plain background below
        // start from the same state.
        canvas.setPrintsBackground(true);
        EXPECT_EQ(canvas.canvasColor(), pattern);
        EXPECT_TRUE(canvas.isPatternBackgroundVisible());
    }

    // A plain background never shows a picture, printed or not.
    canvas.setBackgroundColor(ostrel());
    QPainter painter(&printedPage);
    GraphicsContext::Scope scope(&painter, GraphicsContext::Destination::print);
    EXPECT_FALSE(canvas.isPatternBackgroundVisible());
    EXPECT_EQ(canvas.canvasColor(), ostrel());
}

TEST(ThoughtGroupViewBackground, TheAppearanceProviderRunsTwiceAndItsSecondAnswerCounts)
{
    View canvas;
    int runs = 0;
    // The callback answers black on its first run and white on its second, so the result shows
    // which run was used. Callbacks passed here must bear being run twice.
    const Color answer = canvas.performAsCurrentDrawingAppearance([&] {
        ++runs;
        return runs == 1 ? Color::blackColor() : Color::whiteColor();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(answer, Color::whiteColor());

    // The result has the callback's own type, so an empty optional comes through as empty.
    const std::optional<Color> none = canvas.performAsCurrentDrawingAppearance([] { return std::optional<Color>(); });
    EXPECT_EQ(none, std::nullopt);
}

} // namespace
