// Note outlines grown for thick borders, their paths, and the halo colours.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/BezierPathShapes.h"
#include "Platform/GraphicsContext.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeNote;

namespace {

using View = TDRThoughtGroupView;
using Border = TDRCanvasNoteDrawing::BorderInfo;

// Shared by every test here: left 100, top 50, right 300, bottom 130. Expected rectangles are
// derived from it, so a change here moves both input and expectation.
const QRectF noteRect(100, 50, 200, 80);

// Moves each edge outward by the given amount, so width and height gain twice that: noteRect grown
// by 3 is (97, 47, 206, 86).
QRectF grown(const QRectF& rect, double by) { return rect.adjusted(-by, -by, by, by); }

TEST(ThoughtGroupViewNoteOutlines, ThickRoundedAndSquareBordersGrowOutward)
{
    View canvas;
    // Thickness, growth on every side, radius.
    const struct {
        qint64 thickness;
        // Growth is the thickness less one, and never below 0, so thicknesses 0 and 1 both leave
        // the rectangle alone.
        double growth;
        // The radius starts from the 11 passed in and does not rise in step with the growth:
        // growths 2 and 3 both give 13.
        double radius;
    } rows[] = {{0, 0, 11}, {1, 0, 11}, {2, 1, 12}, {3, 2, 13}, {4, 3, 13}, {5, 4, 14}};
    for (const NoteBorderStyle style : {NoteBorderStyle::rounded, NoteBorderStyle::square}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "style " << rawValue(style) << ", thickness " << row.thickness);
            EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, style, row.thickness, 11.0),
                      (Border{grown(noteRect, row.growth), row.radius}));
        }
    }
}

TEST(ThoughtGroupViewNoteOutlines, ASelectedNoteOnTheScreenKeepsItsRectangleAndPrintsGrown)
{
    View canvas;
    // This canvas has no data source and is never shown, so no layout drops the selection of an
    // index that names no note.
    canvas.setSelectedNoteIndexes(IndexSet{0});
    const Border kept{noteRect, 11};
    // Thickness 4 grows by 3 with radius 13, the same pair as in the table of the previous test.
    const Border grownBy3{grown(noteRect, 3), 13};

    // No drawing counts as the screen; so does an image.
    EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, NoteBorderStyle::rounded, 4, 11), kept);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        // Makes the image's painter current until the block closes; the block has to end before
        // the PDF painter takes its turn below.
        GraphicsContext::Scope screen(&painter);
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, NoteBorderStyle::rounded, 4, 11), kept);
        // Another note is not selected.
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(1, noteRect, NoteBorderStyle::rounded, 4, 11), (Border{grown(noteRect, 3), 13}));
        // Each renderer flag is set alone and cleared again before the next check, so a grown
        // result can only come from that one flag.
        canvas.renderer().setIsDrawingDragImage(true);
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, NoteBorderStyle::rounded, 4, 11), grownBy3);
        canvas.renderer().setIsDrawingDragImage(false);
        canvas.renderer().setIsDrawingToImage(true);
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, NoteBorderStyle::rounded, 4, 11), grownBy3);
        canvas.renderer().setIsDrawingToImage(false);
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&bytes);
    QPainter painter(&pdf);
    // No destination is passed, just as for the image, so the grown result has to come from the
    // painter's device being a PDF writer.
    GraphicsContext::Scope printing(&painter);
    EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, NoteBorderStyle::rounded, 4, 11), grownBy3);
}

TEST(ThoughtGroupViewNoteOutlines, JaggedAndCloudAreNarrowedBeforeTheyGrow)
{
    View canvas;
    // Only the left and right edges move in, giving (105, 50, 190, 80); top and bottom stay.
    const QRectF narrowed = noteRect.adjusted(5, 0, -5, 0);
    for (const NoteBorderStyle style : {NoteBorderStyle::jagged, NoteBorderStyle::cloud}) {
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, style, 0, 11), (Border{narrowed, 11}));
        // Thickness 3 grows the narrowed rectangle by 2 on all sides, to (103, 48, 194, 84). The
        // sides thus end 3 inside the note while top and bottom end 2 outside it.
        EXPECT_EQ(canvas.noteDrawing().rectWithBorderInfo(0, noteRect, style, 3, 11), (Border{grown(narrowed, 2), 13}));
    }
}

TEST(ThoughtGroupViewNoteOutlines, TheOutlineRectangleFollowsKindStyleAndClampedThickness)
{
    View canvas;
    // Without a delegate a note keeps its rectangle and the base radius.
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(0, noteRect, NoteBorderStyle::rounded), (Border{noteRect, 11}));

    // Positions in this list are the indexes passed below. Thickness is read from these notes,
    // while the style is handed over again as an argument.
    auto source = tdrtest::install(
        canvas, {FakeNote{.rect = noteRect, .thickness = 4, .style = NoteBorderStyle::jagged},
                 FakeNote{.kind = FakeNote::Kind::shape, .rect = noteRect, .thickness = 2, .style = NoteBorderStyle::cloud},
                 FakeNote{.kind = FakeNote::Kind::image, .rect = noteRect, .thickness = 4, .style = NoteBorderStyle::jagged},
                 FakeNote{.rect = noteRect, .thickness = 9}, FakeNote{.rect = noteRect, .thickness = -3}});
    // The opposite of the narrowing above: (95, 50, 210, 80), 5 wider at each side.
    const QRectF widened = noteRect.adjusted(-5, 0, 5, 0);
    // Thickness 4 adds no growth and leaves the radius at 11; for jagged and cloud outlines only
    // the widening applies.
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(0, noteRect, NoteBorderStyle::jagged), (Border{widened, 11}));
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(1, noteRect, NoteBorderStyle::cloud), (Border{widened, 11}));
    // An image keeps its plain rectangle although its thickness is 4 and its style jagged: kind is
    // decided before either of them counts.
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(2, noteRect, NoteBorderStyle::jagged), (Border{noteRect, 11}));
    // A thickness beyond 5 is drawn as 5, so its shadow's outline is that of 5; below 0 as 0.
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(3, noteRect, NoteBorderStyle::rounded), (Border{grown(noteRect, 4), 14}));
    EXPECT_EQ(canvas.noteDrawing().updateNoteRectAndBorderRadius(4, noteRect, NoteBorderStyle::square), (Border{noteRect, 11}));
}

TEST(ThoughtGroupViewNoteOutlines, PathsByStyle)
{
    // The radius 7 matters only to the rounded paths; square, jagged and cloud are expected to
    // ignore it.
    EXPECT_EQ(TDRCanvasNoteDrawing::notePath(noteRect, 7, NoteBorderStyle::square), BezierPath::withRect(noteRect));
    EXPECT_EQ(TDRCanvasNoteDrawing::notePath(noteRect, 7, NoteBorderStyle::jagged), pathWithZigZagRect(noteRect, 12, 4));
    EXPECT_EQ(TDRCanvasNoteDrawing::notePath(noteRect, 7, NoteBorderStyle::cloud), pathWithCloudRect(noteRect, 10));
    // Rounded is also the fallback, which the cast from 9 checks along with the two named rounded
    // styles.
    for (const auto style : {NoteBorderStyle::rounded, NoteBorderStyle::unnamedRounded, NoteBorderStyle(9)})
        EXPECT_EQ(TDRCanvasNoteDrawing::notePath(noteRect, 7, style), pathWithRoundedRect(noteRect, 7));
}

// The halo colours need a window the canvas lies in.
class ThoughtGroupViewHaloColours : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        // The window is the canvas's Qt parent and deletes it, so the fixture holds a plain
        // pointer and must not delete it itself.
        canvas = new View(QRectF(0, 0, 300, 200), &window);
        canvas->setBackgroundColor(Color::rgb(1.0, 1.0, 0.6));
        canvas->setSelectedNoteIndexes(IndexSet{0});
    }

    // Showing the window lays the canvas out, which drops a selection naming no note (the canvas
    // has no data source), so the selection is made again once the window is active.
    bool activate(QWidget& widget)
    {
        widget.show();
        widget.activateWindow();
        // Gives false when the window does not become active in time. Callers assert on the
        // result, since the colours depend on which window is active.
        const bool active = QTest::qWaitForWindowActive(&widget);
        // The selection always goes to the fixture's canvas, even when another widget is the one
        // being activated.
        canvas->setSelectedNoteIndexes(IndexSet{0});
        return active;
    }

    QWidget window;
    View* canvas = nullptr;
};

TEST_F(ThoughtGroupViewHaloColours, NoneWithoutAWindowASelectionOrWhenPrintingOrRenderingAnImage)
{
    View loose;
    // Selected but in no window, so the missing window alone accounts for the missing colour.
    loose.setSelectedNoteIndexes(IndexSet{0});
    EXPECT_EQ(loose.noteDrawing().supplementaryOuterColorsForNotesInfo(false).selectionColor, std::nullopt);

    ASSERT_TRUE(activate(window));
    // Shows that a colour does exist in this setup; without it the checks for none below could
    // pass for the wrong reason.
    EXPECT_NE(canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false).selectionColor, std::nullopt);
    const auto none = [](const TDRCanvasNoteDrawing::SupplementaryOuterColors& colors) {
        return !colors.selectionColor && !colors.editingNoteOuterColor;
    };
    EXPECT_TRUE(none(canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(true)));
    canvas->renderer().setIsDrawingToImage(true);
    EXPECT_TRUE(none(canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false)));
    canvas->renderer().setIsDrawingToImage(false);
    // Even while a note is edited.
    canvas->setEditedNoteIndex(0);
    // The edited note stays set while the selection is emptied, so editing alone must not bring
    // either colour back.
    canvas->setSelectedNoteIndexes(IndexSet());
    EXPECT_TRUE(none(canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false)));
}

TEST_F(ThoughtGroupViewHaloColours, TheActiveWindowUsesTheHighlightAndTheOthersGreys)
{
    ASSERT_TRUE(activate(window));
    // Read from the palette's active group and converted to device RGB so that it can be compared
    // for equality with the returned colour.
    const Color highlight = Color::fromQColor(canvas->palette().color(QPalette::Active, QPalette::Highlight),
                                              Color::Space::deviceRGB);
    TDRCanvasNoteDrawing::SupplementaryOuterColors colors = canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false);
    EXPECT_EQ(colors.selectionColor, highlight);
    EXPECT_EQ(colors.editingNoteOuterColor, highlight.blended(0.4, Color::whiteColor()));

    QWidget other;
    other.resize(50, 50);
    ASSERT_TRUE(activate(other));
    // If the first window were still active, the greys below would be compared with highlight
    // colours.
    ASSERT_FALSE(window.isActiveWindow());
    colors = canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false);
    // The inactive selection colour is mixed with the canvas's own background, the pale yellow
    // given in SetUp.
    EXPECT_EQ(colors.selectionColor, Color::blackColor().blended(0.65, Color::rgb(1.0, 1.0, 0.6)));
    EXPECT_EQ(colors.editingNoteOuterColor, Color::gray(0.831));

    QImage tile(2, 2, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::darkGreen);
    canvas->setBackgroundColor(Color::pattern(std::make_shared<const Image>(tile)));
    colors = canvas->noteDrawing().supplementaryOuterColorsForNotesInfo(false);
    // A pattern offers no single colour to mix with, so a fixed grey is expected instead. The
    // editing colour stays at 0.831 for both backgrounds.
    EXPECT_EQ(colors.selectionColor, Color::gray(0.5));
    EXPECT_EQ(colors.editingNoteOuterColor, Color::gray(0.831));
}

} // namespace
