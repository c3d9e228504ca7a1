// The colour behind each note, faded fills, and the readable colours of text, lines and labels.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/Archivable.h"
#include "Platform/GraphicsContext.h"
#include "Platform/UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::FakeNote;

namespace tdr {
// Makes failed comparisons readable, as "(colour, colour beneath, blend)". It has to stand in
// namespace `tdr`, where the type lives, because googletest finds `PrintTo` by argument-dependent
// lookup.
void PrintTo(const TDRCanvasNoteDrawing::NoteBackgroundColourInfo& info, std::ostream* out)
{
    *out << "(";
    PrintTo(info.color(), out);
    *out << ", ";
    PrintTo(info.shapeColor(), out);
    *out << ", " << (info.needsBackgroundBlend() ? "blend" : "no blend") << ")";
}
} // namespace tdr

namespace {

using View = TDRThoughtGroupView;
using Info = TDRCanvasNoteDrawing::NoteBackgroundColourInfo;
using Kind = FakeNote::Kind;

// The colours come in clearly dark and clearly pale ones, so that the contrast tests have one
// right answer: white text on the dark shape, black on the pale board.
const Color paleBoard = Color::rgb(1.0, 1.0, 0.9);
const Color darkShape = Color::rgb(0.1, 0.1, 0.3);
const Color paleShape = Color::rgb(0.8, 0.9, 1.0);
const Color fill = Color::rgb(0.9, 0.3, 0.2);
const Color black = Color::blackColor();
const Color white = Color::whiteColor();

// A pattern colour from a tile of one flat colour, so the picture's average is that same colour.
Color picture(const QColor& color)
{
    QImage tile(4, 4, QImage::Format_ARGB32_Premultiplied);
    tile.fill(color);
    return Color::pattern(std::make_shared<const Image>(tile));
}

// A PDF page to draw into: the canvas prints while the scope lasts.
struct Printing {
    // Members are built in the order they are declared, so the comma expression opens the buffer
    // before the painter begins on the PDF. They are destroyed in reverse: the scope goes first,
    // then the painter finishes, while the writer and its buffer still exist.
    Printing() : pdf(&bytes), painter((bytes.open(QIODevice::WriteOnly), &pdf)), scope(&painter) {}
    QBuffer bytes;
    QPdfWriter pdf;
    QPainter painter;
    GraphicsContext::Scope scope;
};

// The user's default text colour preference, set for one test.
struct PreferredTextColor {
    // The preference holds an archived colour, not the colour itself, which is why it is archived
    // on the way in.
    explicit PreferredTextColor(const Color& color)
    {
        setValueForTDRKey(TDRPref::defaults(), QVariant(*archived(color)), TDRPref::DefaultKey::defaultTextColor);
    }
    // Clears the key in the shared defaults even when an assertion leaves the test early;
    // otherwise the colour would leak into the tests that follow.
    ~PreferredTextColor() { setValueForTDRKey(TDRPref::defaults(), std::nullopt, TDRPref::DefaultKey::defaultTextColor); }
};

// Each test gets a new canvas on the pale board. `board` installs the notes, and `info` then asks
// for the colour behind one of them, with the board's shapes passed along as the drawing order.
class ThoughtGroupViewNoteColours : public testing::Test {
protected:
    void SetUp() override { canvas.setBackgroundColor(paleBoard); }

    // The canvas keeps reading from the returned source, so a test can change `source->notes`
    // afterwards and ask again.
    std::shared_ptr<tdrtest::FakeBoardSource> board(std::vector<FakeNote> notes)
    {
        return tdrtest::install(canvas, std::move(notes));
    }
    // Every shape of the board, bottom first.
    std::vector<qint64> shapeOrder(const tdrtest::FakeBoardSource& source)
    {
        // Index order stands for drawing order: a board of text, shape, shape gives {1, 2}, with 2
        // on top.
        std::vector<qint64> order;
        for (size_t index = 0; index < source.notes.size(); ++index) {
            if (source.notes[index].kind == Kind::shape)
                order.push_back(qint64(index));
        }
        return order;
    }
    // The order is collected anew on each call, so it follows a change in a note's kind.
    Info info(qint64 index, const tdrtest::FakeBoardSource& source) { return canvas.noteDrawing().backgroundColorInfo(index, shapeOrder(source)); }

    View canvas;
};

TEST_F(ThoughtGroupViewNoteColours, AnUnfadedFillIsItsOwnAndNamesTheCanvasBeneathEvenOverAShape)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = darkShape},
                         FakeNote{.rect = {50, 50, 100, 40}, .fill = fill}, FakeNote{.rect = {50, 150, 100, 40}},
                         FakeNote{.rect = {600, 50, 100, 40}}});
    // `Info` holds the colour the note shows, the colour beneath it, and whether blending is left
    // to the drawing. Note 1 lies on the dark shape but has an unfaded fill, and so names the
    // board; note 2 has no fill and gets the shape's colour in both places.
    EXPECT_EQ(info(1, *source), Info(fill, paleBoard, false));
    EXPECT_EQ(info(2, *source), Info(darkShape, darkShape, false));
    EXPECT_EQ(info(3, *source), Info(paleBoard, paleBoard, false));
    // The shape itself lies on the board.
    EXPECT_EQ(info(0, *source), Info(darkShape, paleBoard, false));
    // Without a shape order no shape counts.
    EXPECT_EQ(canvas.noteDrawing().backgroundColorInfo(2, std::nullopt), Info(paleBoard, paleBoard, false));
}

TEST_F(ThoughtGroupViewNoteColours, FadedFillsAreBlendedTowardWhatLiesBeneath)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = darkShape},
                         FakeNote{.rect = {600, 50, 100, 40}, .fill = fill, .faded = true},
                         FakeNote{.rect = {50, 50, 100, 40}, .fill = fill, .faded = true}});
    // A faded fill, unlike an unfaded one, does name the shape it lies on, as note 2 shows on the
    // next line: the blend needs the real colour beneath.
    EXPECT_EQ(info(1, *source), Info(*fill.blended(0.8, paleBoard), paleBoard, false));
    EXPECT_EQ(info(2, *source), Info(*fill.blended(0.8, darkShape), darkShape, false));

    // Selected, or over a selected shape, on the screen: at most 0.4.
    canvas.setSelectedNoteIndexes(IndexSet{1});
    EXPECT_EQ(info(1, *source).color(), *fill.blended(0.4, paleBoard));
    // Now only the shape is selected. Note 2 is not, but it lies on the shape and is held to 0.4
    // with it.
    canvas.setSelectedNoteIndexes(IndexSet{0});
    EXPECT_EQ(info(2, *source).color(), *fill.blended(0.4, darkShape));
    // Not when rendering an image.
    canvas.renderer().setIsDrawingToImage(true);
    // The shape is still selected here, so the return to 0.8 is due to the image flag alone.
    EXPECT_EQ(info(2, *source).color(), *fill.blended(0.8, darkShape));
    canvas.renderer().setIsDrawingToImage(false);

    // Printing ignores fading here: the fill as it is, on white paper.
    Printing printing;
    // Note 1 is still faded. `printing` lasts to the end of the test, so a check on screen colours
    // has to go above it.
    EXPECT_EQ(info(1, *source), Info(fill, white, false));
}

TEST_F(ThoughtGroupViewNoteColours, AFadedShapeFadesTheNotesOnIt)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = paleShape, .faded = true},
                         FakeNote{.rect = {50, 50, 100, 40}, .fill = fill}});
    // The shape shows faded itself, and the note is blended toward that.
    const Color fadedShape = *paleShape.blended(0.8, paleBoard);
    // The note itself is not faded, only the shape. Two blends follow one another: the shape's
    // fill toward the board, then the note's fill toward that result, not toward the shape's plain
    // colour.
    EXPECT_EQ(info(0, *source), Info(fadedShape, paleBoard, false));
    EXPECT_EQ(info(1, *source), Info(*fill.blended(0.8, fadedShape), fadedShape, false));
}

TEST_F(ThoughtGroupViewNoteColours, APictureBackgroundLeavesFadedFillsToBeBlendedWhenDrawn)
{
    const Color background = picture(Qt::darkGreen);
    canvas.setBackgroundColor(background);
    auto source = board({FakeNote{.rect = {50, 50, 100, 40}, .fill = fill, .faded = true}});
    // A picture is no single colour to mix with, so the fill comes back unblended with the flag
    // set, and the colour beneath is the picture itself.
    EXPECT_EQ(info(0, *source), Info(fill, background, true));
    // A drag image over the picture shows no fading.
    canvas.renderer().setIsDrawingDragImage(true);
    EXPECT_EQ(info(0, *source), Info(fill, background, false));
}

TEST_F(ThoughtGroupViewNoteColours, ShapesTakeTheShapeThatHoldsThemWhole)
{
    // 0 holds 1 whole; 2 only overlaps 0; 3 is drawn after 1 and lies inside it but comes later.
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 500, 500}, .fill = darkShape},
                         FakeNote{.kind = Kind::shape, .rect = {50, 50, 200, 200}},
                         FakeNote{.kind = Kind::shape, .rect = {400, 400, 300, 300}, .fill = paleShape},
                         FakeNote{.kind = Kind::shape, .rect = {60, 60, 50, 50}},
                         FakeNote{.rect = {450, 450, 100, 40}}, FakeNote{.rect = {70, 70, 20, 20}}});
    // Shape 1 spans 50 to 250, inside 0's 0 to 500, and having no fill it takes 0's colour. Shape
    // 2 spans 400 to 700 and sticks out of 0, so overlapping is not enough and it names the board.
    EXPECT_EQ(info(1, *source), Info(darkShape, darkShape, false));
    EXPECT_EQ(info(2, *source), Info(paleShape, paleBoard, false));
    // 3 takes the topmost shape below it holding it: 1, which shows 0's colour.
    EXPECT_EQ(info(3, *source), Info(darkShape, darkShape, false));
    // A note partly over a shape takes the topmost one its rectangle meets.
    EXPECT_EQ(info(4, *source), Info(paleShape, paleShape, false));
    // Follows a chain: the note lies on 3, which has no fill and lies in 1, which has none either
    // and lies in 0, whose dark colour is passed all the way up.
    EXPECT_EQ(info(5, *source), Info(darkShape, darkShape, false));

    // A shape never takes one drawn after it: with 1 on top of 3 in the order, 3 takes 0.
    source->notes[3].fill = paleShape;
    // The question is about shape 1. In this order 3 lies below it with a pale fill, but 3 spans
    // only 60 to 110 and cannot hold 1's 50 to 250, so the dark shape 0 is still the answer.
    EXPECT_EQ(canvas.noteDrawing().backgroundColorInfo(1, std::vector<qint64>{0, 3, 1}), Info(darkShape, darkShape, false));
}

TEST_F(ThoughtGroupViewNoteColours, AnOrderThatNamesAShapeTwiceStillEnds)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 100, 100}, .fill = darkShape},
                         FakeNote{.kind = Kind::shape, .rect = {0, 0, 100, 100}, .fill = paleShape},
                         FakeNote{.rect = {10, 10, 20, 20}}});
    // Both shapes have the same rectangle, so each holds the other whole. With repeated names, a
    // search going from a shape to the one beneath it could go round between them; the last place
    // of each has to count.
    const Info answer = canvas.noteDrawing().backgroundColorInfo(2, std::vector<qint64>{0, 1, 0, 1});
    EXPECT_EQ(answer.color(), paleShape);
    // A shape named twice lies where it is drawn last: on top of the other.
    EXPECT_EQ(canvas.noteDrawing().backgroundColorInfo(2, std::vector<qint64>{1, 0, 1}).color(), paleShape);
    // Here 0 is named last and so lies on top, which turns the answer dark.
    EXPECT_EQ(canvas.noteDrawing().backgroundColorInfo(2, std::vector<qint64>{0, 1, 0}).color(), darkShape);
    // Indexes without a rectangle are passed over.
    EXPECT_EQ(canvas.noteDrawing().backgroundColorInfo(2, std::vector<qint64>{0, 7, -1}), Info(darkShape, darkShape, false));
}

TEST_F(ThoughtGroupViewNoteColours, BackgroundShapeInfoListsShapesUpToTheFirstFadedOne)
{
    auto source = board({FakeNote{.rect = {50, 50, 100, 40}},
                         FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}},
                         FakeNote{.kind = Kind::shape, .rect = {40, 40, 20, 20}},
                         FakeNote{.kind = Kind::shape, .rect = {600, 600, 20, 20}}});
    using ShapeInfo = View::BackgroundShapeInfo;
    // One answer for each index asked about, in the same order. Note 0 meets shapes 1 and 2 but
    // not 3, which is far off at 600. The shapes asked about list nothing, and neither do 9 and
    // -1, which name no note: they give empty answers, not a failure.
    EXPECT_EQ(canvas.backgroundShapeInfo({0, 1, 3, 9, -1}),
              (std::vector<ShapeInfo>{{IndexSet{1, 2}, false}, {}, {}, {}, {}}));
    source->notes[1].faded = true;
    // The list ends with the faded shape, which is itself included: 2 drops out although it still
    // lies under the note, and the flag tells that the end was a faded shape.
    EXPECT_EQ(canvas.backgroundShapeInfo({0}), (std::vector<ShapeInfo>{{IndexSet{1}, true}}));

    // The shapes are found once inside a drawing; a note that stops being a shape is seen after
    // the layout its change brings.
    source->notes[3].rect = {50, 50, 10, 10};
    // Shape 3 now spans 50 to 60 and lies under note 0, so it joins the list below.
    tdrtest::layOut(canvas, *source);
    source->notes[1].faded = false;
    {
        // The first question inside the pass finds the shapes and later ones reuse them. That is
        // why 2 is still listed after it has become text.
        TDRCanvasRenderer::PassScope pass(canvas.renderer());
        EXPECT_EQ(canvas.backgroundShapeInfo({0}), (std::vector<ShapeInfo>{{IndexSet{1, 2, 3}, false}}));
        source->notes[2].kind = Kind::text;
        EXPECT_EQ(canvas.backgroundShapeInfo({0}), (std::vector<ShapeInfo>{{IndexSet{1, 2, 3}, false}}));
    }
    tdrtest::layOut(canvas, *source);
    EXPECT_EQ(canvas.backgroundShapeInfo({0}), (std::vector<ShapeInfo>{{IndexSet{1, 3}, false}}));
}

TEST_F(ThoughtGroupViewNoteColours, TheEditedNoteIsSurroundedByTheCanvas)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = darkShape},
                         FakeNote{.rect = {50, 50, 100, 40}}});
    const Info onShape = info(1, *source);
    // The second argument says whether the note has shapes beneath it. Only then is the shape
    // colour in `onShape` used; with false the canvas colour is the answer whatever `onShape`
    // holds.
    EXPECT_EQ(canvas.noteDrawing().adjustedBackgroundColorForNote(1, true, onShape), darkShape);
    canvas.setEditedNoteIndex(1);
    // Same arguments as before; being edited is enough to turn the answer from the shape's colour
    // to the board's.
    EXPECT_EQ(canvas.noteDrawing().adjustedBackgroundColorForNote(1, true, onShape), paleBoard);
    canvas.setEditedNoteIndex(-1);
    EXPECT_EQ(canvas.noteDrawing().adjustedBackgroundColorForNote(1, false, onShape), paleBoard);
    Printing printing;
    // Paper counts as white until the canvas is told to print its background; then the board's
    // colour is back, still within the same printing scope.
    EXPECT_EQ(canvas.noteDrawing().adjustedBackgroundColorForNote(1, false, onShape), white);
    canvas.setPrintsBackground(true);
    EXPECT_EQ(canvas.noteDrawing().adjustedBackgroundColorForNote(1, false, onShape), paleBoard);
}

TEST_F(ThoughtGroupViewNoteColours, TextTakesTheContrastOfWhatLiesBehindItUnlessItHasAColour)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = darkShape},
                         FakeNote{.rect = {50, 50, 100, 40}}, FakeNote{.rect = {50, 150, 100, 40}, .fill = paleShape},
                         FakeNote{.rect = {600, 50, 100, 40}},
                         FakeNote{.rect = {600, 150, 100, 40}, .textColor = Color::rgb(1, 1, 0.95)},
                         FakeNote{.rect = {600, 250, 100, 40}, .fill = darkShape},
                         FakeNote{.rect = {600, 350, 100, 40}, .fill = Color::rgb(0.95, 0.95, 0.9)}});
    // Asks in two steps: first whether shapes lie beneath the note, then for the text colour with
    // that answer and the colour info. Nothing is kept between calls, so the same lambda follows
    // the changes of background and the printing below.
    const auto text = [&](qint64 index) {
        const bool hasShapes = !canvas.backgroundShapeInfo({index})[0].indexesOfBackgroundShapes.isEmpty();
        return canvas.noteDrawing().adjustedForegroundColorForNote(index, hasShapes, info(index, *source));
    };
    // Note 1 shows the dark shape and gets white. Note 2 lies on the same shape, but its own pale
    // fill is what the text is read against, hence black.
    EXPECT_EQ(text(1), white);
    EXPECT_EQ(text(2), black);
    EXPECT_EQ(text(3), black);
    // Its own colour, however unreadable, is never adjusted.
    EXPECT_EQ(text(4), std::nullopt);

    canvas.setBackgroundColor(Color::rgb(0.1, 0.1, 0.1));
    // Only the board has changed, to a dark one, and note 3 without a fill follows it.
    EXPECT_EQ(text(3), white);
    Printing printing;
    // The board is still dark, but on paper note 3 has white behind it. Notes 5 and 6 bring their
    // own fills and are judged by those.
    EXPECT_EQ(text(3), black);
    EXPECT_EQ(text(5), white);
    EXPECT_EQ(text(6), black);
}

TEST_F(ThoughtGroupViewNoteColours, APictureWithoutAnAverageColour)
{
    // A pattern from an empty image: the canvas has a picture background, but there is no average
    // to take a contrast from. The two assertions below make sure of both, since the fallbacks are
    // only reached that way.
    const Color background = Color::pattern(std::make_shared<const Image>());
    canvas.setBackgroundColor(background);
    ASSERT_TRUE(canvas.renderer().hasPatternImageBackground());
    ASSERT_EQ(canvas.renderer().backgroundColorPatternImageAverageColor(), std::nullopt);
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}},
                         FakeNote{.rect = {50, 50, 100, 40}}, FakeNote{.rect = {600, 50, 100, 40}}});
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForNote(2, false, info(2, *source)), black);
    // The shape shows the picture: white text on it.
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForNote(1, true, info(1, *source)), white);
    // Only one end of this line lies on the shape. Without an average, lines and labels fall back
    // to white, while the text of a note lying straight on the picture falls back to black.
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 2), white);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLabel(), white.withAlpha(0.5));

    // With an average colour, its contrast.
    canvas.setBackgroundColor(picture(QColor(240, 240, 240)));
    // The light grey tile has an average of 240, so the normal contrast applies again and the
    // label turns from white to black.
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForNote(2, false, info(2, *source)), black);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLabel(), black.withAlpha(0.5));
}

TEST_F(ThoughtGroupViewNoteColours, LinesTakeTheShapeColourOnlyWhenBothEndsLieOnShapes)
{
    auto source = board({FakeNote{.kind = Kind::shape, .rect = {0, 0, 400, 400}, .fill = darkShape},
                         FakeNote{.rect = {50, 50, 100, 40}}, FakeNote{.rect = {50, 150, 100, 40}},
                         FakeNote{.rect = {600, 50, 100, 40}}, FakeNote{.rect = {50, 250, 100, 40}, .fill = fill},
                         FakeNote{.rect = {200, 250, 100, 40}, .fill = fill}});
    // Both ends lie on the dark shape, hence white. With one end on the board the line takes the
    // board's contrast, whichever end it is: 1 to 3 and 3 to 1 are both black.
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 2), white);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 3), black);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(3, 1), black);
    // Notes with fills of their own carry the canvas as what lies beneath them.
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(4, 5), black);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLabel(), black.withAlpha(0.5));
    {
        Printing printing;
        // The board is made dark while printing. The line from 1 to 3 stays black because it is
        // judged against the paper, not against this colour.
        canvas.setBackgroundColor(darkShape);
        EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 3), black);
        // The canvas is used further after this block, so the pale board has to be put back.
        canvas.setBackgroundColor(paleBoard);
    }

    // The preferred text colour wins for lines; labels apply it where they are drawn.
    const Color red = Color::rgb(1, 0, 0);
    // Stays set to the end of the test. The two lines below were white and black before; both are
    // red now, so the preference goes before any contrast.
    PreferredTextColor preferred(red);
    EXPECT_EQ(canvas.noteDrawing().preferredDefaultTextColor(), red);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 2), red);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLine(1, 3), red);
    EXPECT_EQ(canvas.noteDrawing().adjustedForegroundColorForLabel(), black.withAlpha(0.5));
}

TEST_F(ThoughtGroupViewNoteColours, APreferenceThatIsNoColourIsIgnored)
{
    // Bytes that are no archive must give no colour at all, just like a missing value, which the
    // second half checks.
    setValueForTDRKey(TDRPref::defaults(), QVariant(QByteArray("not an archive")), TDRPref::DefaultKey::defaultTextColor);
    EXPECT_EQ(canvas.noteDrawing().preferredDefaultTextColor(), std::nullopt);
    // Also clears the shared defaults for the tests that follow, as no `PreferredTextColor` does
    // it here.
    setValueForTDRKey(TDRPref::defaults(), std::nullopt, TDRPref::DefaultKey::defaultTextColor);
    EXPECT_EQ(canvas.noteDrawing().preferredDefaultTextColor(), std::nullopt);
}

} // namespace
