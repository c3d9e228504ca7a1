// The pointer over the canvas: the hover note, the cursor, the tracking areas and the tool-tip
// pieces. Moves are handed to mouseMoved as the canvas's mouse handling hands them on.
#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasHover.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Kind = FakeNote::Kind;
using Pointer = TDRCanvasHover;
using Option = Pointer::TrackingAreaOption;

// Counts its paints instead of painting (painting would check the hover note against the real
// pointer).
class PaintCountingCanvas : public View {
public:
    using View::View;
    // Reset by the fixture's paintsSinceLast, together with the region below.
    int paints = 0;
    // The union of the regions painted since the last reset, for tests that ask where a repaint
    // took place and not just how many there were.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        painted += event->region();
    }
};

// The point is in canvas coordinates. Calling mouseMoved directly skips Qt's event delivery, so
// this works on a canvas that was never shown, too.
void moveTo(View& canvas, QPointF point)
{
    QMouseEvent move(QEvent::MouseMove, point, canvas.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    canvas.mouseMoved(&move);
}

class Hover : public testing::Test {
protected:
    void SetUp() override
    {
        canvas.show();
        canvas.activateWindow();
        // Hover changes are refused in an inactive window, so tests of this fixture can't start
        // before the activation has arrived.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    }

    void board(std::vector<FakeNote> notes)
    {
        // The source is kept so that a test can move its notes later and lay them out again. The
        // paints caused by installing the board are then thrown away, so counts start at zero.
        source = install(canvas, std::move(notes));
        paintsSinceLast();
    }

    // Paints delivered since the last call.
    int paintsSinceLast()
    {
        // Delivers the pending updates first. Qt merges updates that are waiting for the same
        // widget, so several requests made before this call can arrive as one paint.
        QCoreApplication::processEvents();
        const int paints = canvas.paints;
        canvas.paints = 0;
        // The region is lost here as well. A test that wants to look at it has to process the
        // events itself instead of calling this.
        canvas.painted = QRegion();
        return paints;
    }

    PaintCountingCanvas canvas{QRectF(0, 0, 600, 400)};
    std::shared_ptr<FakeBoardSource> source;
};

TEST_F(Hover, ThePaddingBandAndTheWiderBandOfJaggedAndCloudBorders)
{
    board({FakeNote{.rect = QRectF(100, 50, 200, 50)},
           FakeNote{.rect = QRectF(100, 150, 200, 50), .style = NoteBorderStyle::jagged},
           FakeNote{.rect = QRectF(100, 250, 200, 50), .style = NoteBorderStyle::cloud}});
    struct Case {
        QPointF point;
        qint64 hover;
    };
    // The band is 8 wide at the sides and 4 at the top for the plain note, so its area starts at x
    // 92 and y 46. Jagged and cloud borders widen the sides to 18: the area then runs from 82 to
    // 318. Points on the left and top edges count as inside, and half a unit further out is a
    // miss.
    const Case cases[] = {
        {QPointF(92, 70), 0},   {QPointF(91.5, 70), -1}, {QPointF(150, 46), 0},  {QPointF(150, 45.5), -1},
        {QPointF(82, 170), 1},  {QPointF(81.5, 170), -1}, {QPointF(317.5, 170), 1}, {QPointF(82, 270), 2},
        {QPointF(81.5, 270), -1},
    };
    for (const Case& c : cases) {
        moveTo(canvas, c.point);
        EXPECT_EQ(canvas.mouseOverIndex(), c.hover) << testing::PrintToString(c.point);
    }
}

TEST_F(Hover, OneRepaintPerChangeOfHoverNoteAndNoneOtherwise)
{
    // 1 overlaps 0 on its right half and is drawn later.
    board({FakeNote{.rect = QRectF(100, 100, 200, 50)}, FakeNote{.rect = QRectF(200, 120, 200, 50)}});
    moveTo(canvas, QPointF(120, 110));
    EXPECT_EQ(canvas.mouseOverIndex(), 0);
    EXPECT_EQ(paintsSinceLast(), 1);
    moveTo(canvas, QPointF(130, 112));
    EXPECT_EQ(paintsSinceLast(), 0) << "still over the same note";

    // With their bands, note 0 covers x 92 to 308 and y 96 to 154, note 1 x 192 to 408 and y 116
    // to 174. The point (250, 130) is in both.
    moveTo(canvas, QPointF(250, 130));
    EXPECT_EQ(canvas.mouseOverIndex(), 1) << "the topmost of the overlapping notes";
    // Two notes change their look, the one left and the one entered, but both updates arrive in a
    // single paint.
    EXPECT_EQ(paintsSinceLast(), 1);

    moveTo(canvas, QPointF(500, 300));
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    EXPECT_EQ(paintsSinceLast(), 1);
    moveTo(canvas, QPointF(520, 320));
    moveTo(canvas, QPointF(10, 10));
    EXPECT_EQ(paintsSinceLast(), 0) << "the empty board stays the empty board";
}

TEST_F(Hover, NoChangeWithoutBoundariesOnAPreviewOrInAnInactiveWindow)
{
    board({FakeNote{.rect = QRectF(100, 100, 200, 50)}});
    canvas.setIsEditable(true);

    canvas.setShowsNoteBoundariesOnMouseOver(false);
    // Sets a known start, so that the -1 expected after the move can't be a leftover of an earlier
    // hover note.
    canvas.setMouseOverIndex(-1);
    canvas.setCursor(Qt::WaitCursor);
    // x 95 is in the note's left band, 92 to 100. The point would hover the note and is a resize
    // zone as well, so one move tests both.
    moveTo(canvas, QPointF(95, 120));
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    EXPECT_EQ(canvas.cursor().shape(), Qt::SizeHorCursor) << "the cursor follows all the same";
    canvas.setShowsNoteBoundariesOnMouseOver(true);

    canvas.setIsStaticPreview(true);
    canvas.setMouseOverIndex(-1);
    moveTo(canvas, QPointF(150, 120));
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    canvas.setIsStaticPreview(false);

    // Never shown, so it has no active window. The move would otherwise hover its note.
    PaintCountingCanvas hidden(QRectF(0, 0, 600, 400));
    install(hidden, {FakeNote{.rect = QRectF(100, 100, 200, 50)}});
    hidden.setMouseOverIndex(-1);
    moveTo(hidden, QPointF(150, 120));
    EXPECT_EQ(hidden.mouseOverIndex(), -1) << "a canvas in no active window";
    // Covers the fixture's canvas since the board was installed: neither the refused hovers nor
    // the setters in between may cost a repaint. The hidden canvas keeps its own count.
    EXPECT_EQ(paintsSinceLast(), 0);
}

TEST(ThoughtGroupViewHover, MouseAreasOfIndexesWithoutAFrameAreEmpty)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50), .style = NoteBorderStyle::cloud}});
    // The cloud border adds 18 at each side and 4 above and below: x 100 - 18 = 82, width 200 + 36
    // = 236, y 100 - 4 = 96, height 50 + 8 = 58.
    EXPECT_EQ(canvas.hover().mouseTrackingAreaForNote(0), QRectF(82, 96, 236, 58));
    // The index before the first note and the one after the last both give an empty rectangle, so
    // callers may pass the -1 that stands for no hover note.
    EXPECT_EQ(canvas.hover().mouseTrackingAreaForNote(-1), QRectF());
    EXPECT_EQ(canvas.hover().mouseTrackingAreaForNote(1), QRectF());
    moveTo(canvas, QPointF(50, 50)); // no crash without a window
}

// ---- Cursor ----------------------------------------------------------------------------------------

class Cursor : public testing::Test {
protected:
    // Shapes have every zone. A shape at (100, 100, 100, 100) has the mouse area
    // (92, 96, 116, 108), corners 16 × 16 and side strips from y 112 to 188.
    void board(std::vector<FakeNote> notes) { source = install(canvas, std::move(notes)); }

    Qt::CursorShape shapeAt(QPointF point)
    {
        // The wait cursor serves as a marker, as none of the zones uses it. If it comes back, the
        // move left the cursor alone.
        canvas.setCursor(Qt::WaitCursor);
        moveTo(canvas, point);
        return canvas.cursor().shape();
    }

    // The cursor now set is made from the picture of `expected`.
    static bool isCursor(const QCursor& cursor, const std::optional<QCursor>& expected)
    {
        // Both diagonal cursors have the same shape, BitmapCursor, so just their pictures can tell
        // them apart. A missing expected cursor never matches.
        return expected && cursor.shape() == Qt::BitmapCursor
            && cursor.pixmap().toImage() == expected->pixmap().toImage();
    }

    View canvas;
    std::shared_ptr<FakeBoardSource> source;
};

TEST_F(Cursor, EachZoneShowsItsCursor)
{
    board({FakeNote{.kind = Kind::shape, .rect = QRectF(100, 100, 100, 100)},
           FakeNote{.kind = Kind::image, .rect = QRectF(400, 100, 100, 100)},
           FakeNote{.rect = QRectF(100, 400, 100, 40)}});
    const auto tlbr = canvas.resizeTopLeftBottomRightCursor();
    const auto trbl = canvas.resizeTopRightBottomLeftCursor();
    ASSERT_TRUE(tlbr && trbl);
    EXPECT_NE(tlbr->pixmap().toImage(), trbl->pixmap().toImage());
    EXPECT_EQ(tlbr->hotSpot(), QPoint(8, 8)) << "the hot spot at the picture's centre";

    // The shape's mouse area runs from x 92 to 208 and from y 96 to 204. With strips 16 wide, x 95
    // is in the left one and x 205 in the right one, while y 150 keeps clear of the corners.
    EXPECT_EQ(shapeAt(QPointF(95, 150)), Qt::SizeHorCursor);
    EXPECT_EQ(shapeAt(QPointF(205, 150)), Qt::SizeHorCursor);
    EXPECT_EQ(shapeAt(QPointF(150, 99)), Qt::SizeVerCursor);
    EXPECT_EQ(shapeAt(QPointF(150, 201)), Qt::SizeVerCursor);
    // Diagonally opposite corners share a picture: top left with bottom right, top right with
    // bottom left.
    for (const auto& [point, expected] : {std::pair{QPointF(95, 99), tlbr}, std::pair{QPointF(205, 200), tlbr},
                                          std::pair{QPointF(205, 99), trbl}, std::pair{QPointF(95, 200), trbl}}) {
        // Called for its effect on the canvas's cursor. The shape it returns would be the same for
        // either picture.
        shapeAt(point);
        EXPECT_TRUE(isCursor(canvas.cursor(), expected)) << testing::PrintToString(point);
    }
    EXPECT_EQ(shapeAt(QPointF(150, 150)), Qt::ArrowCursor) << "a shape's body";
    EXPECT_EQ(shapeAt(QPointF(450, 99)), Qt::SizeVerCursor) << "an image note's top";
    EXPECT_EQ(shapeAt(QPointF(150, 397)), Qt::ArrowCursor) << "a text note has no top handle";
    EXPECT_EQ(shapeAt(QPointF(95, 397)), Qt::SizeHorCursor) << "a text note's corner resizes sideways";
    EXPECT_EQ(shapeAt(QPointF(700, 700)), Qt::ArrowCursor);
}

TEST_F(Cursor, OverlappingZonesOfSeveralNotes)
{
    // Fills the places 0 and 2, so that the two shapes under test become notes 1 and 3 with
    // another note between them, far from the tested points.
    const FakeNote far{.rect = QRectF(600, 600, 50, 20)};
    struct Case {
        const char* what;
        QRectF note3;
        QPointF point;
        std::optional<Qt::CursorShape> shape; // none: the top-right/bottom-left picture
    };
    // Note 1's top-left corner covers x 92 to 108 and y 96 to 112, its left side the same x from y
    // 112 to 188. In the first case note 3's left side covers x 100 to 116 and y 72 to 148, in the
    // second its bottom-right corner x 92 to 108 and y 148 to 164, and in the third its top-right
    // corner lies exactly on note 1's corner.
    const Case cases[] = {
        // Note 1's corner is chosen first, then note 3's side replaces it and stops the search.
        {"a later side beats an earlier corner", QRectF(108, 60, 100, 100), QPointF(104, 105), Qt::SizeHorCursor},
        // Note 1's side stops the search before note 3's corner is tried.
        {"an earlier side beats a later corner", QRectF(0, 110, 100, 50), QPointF(100, 155), Qt::SizeHorCursor},
        // Note 1's top-left corner under note 3's top-right one: the later corner shows.
        {"the later of two corners", QRectF(0, 100, 100, 100), QPointF(100, 100), std::nullopt},
    };
    for (const Case& c : cases) {
        board({far, FakeNote{.kind = Kind::shape, .rect = QRectF(100, 100, 100, 100)}, far,
               FakeNote{.kind = Kind::shape, .rect = c.note3}});
        // Moves the pointer before the branch, because the picture comparison below reads the
        // cursor this call leaves on the canvas.
        const Qt::CursorShape shape = shapeAt(c.point);
        if (c.shape)
            EXPECT_EQ(shape, *c.shape) << c.what;
        else
            EXPECT_TRUE(isCursor(canvas.cursor(), canvas.resizeTopRightBottomLeftCursor())) << c.what;
    }
}

TEST_F(Cursor, LeftAsItIsOnALockedBoardAPreviewAndWhileDragScrolling)
{
    board({FakeNote{.kind = Kind::shape, .rect = QRectF(100, 100, 100, 100)}});
    canvas.setIsEditable(false);
    EXPECT_EQ(shapeAt(QPointF(95, 150)), Qt::WaitCursor);
    EXPECT_EQ(shapeAt(QPointF(400, 400)), Qt::WaitCursor) << "not even the arrow";
    // Each condition is undone before the next is set, so every check has a single reason for the
    // cursor to stay.
    canvas.setIsEditable(true);

    canvas.setIsStaticPreview(true);
    EXPECT_EQ(shapeAt(QPointF(95, 150)), Qt::WaitCursor);
    canvas.setIsStaticPreview(false);

    canvas.setIsDragScrolling(true);
    EXPECT_EQ(shapeAt(QPointF(95, 150)), Qt::WaitCursor);
    canvas.setIsDragScrolling(false);
    // The same point changes the cursor once nothing holds it back, which shows that the checks
    // above did test a live zone.
    EXPECT_EQ(shapeAt(QPointF(95, 150)), Qt::SizeHorCursor);
}

TEST_F(Cursor, AMissingPictureIsLoggedAndItsCornersShowTheArrow)
{
    // Starts out holding a cursor, so the empty result below can only come from the call.
    std::optional<QCursor> made = QCursor();
    const QString log = captureStdout([&] { made = Pointer::resizeCursorFromImage(QStringLiteral("noSuchCursor")); });
    EXPECT_EQ(made, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("Could not initialise cursor image"))) << log.toStdString();

    board({FakeNote{.kind = Kind::shape, .rect = QRectF(100, 100, 100, 100)}});
    // An explicit empty value counts as a finished attempt. The getter must hand it back and not
    // load the picture again.
    canvas.setResizeTopLeftBottomRightCursor(std::nullopt);
    EXPECT_EQ(canvas.resizeTopLeftBottomRightCursor(), std::nullopt) << "the outcome is kept";
    // The missing cursor belongs to the top-left and bottom-right corners. They fall back to the
    // arrow, which replaces the wait cursor set by shapeAt.
    EXPECT_EQ(shapeAt(QPointF(95, 99)), Qt::ArrowCursor);
    EXPECT_EQ(shapeAt(QPointF(205, 200)), Qt::ArrowCursor);
    EXPECT_EQ(shapeAt(QPointF(205, 99)), Qt::BitmapCursor) << "the other picture is still there";
}

TEST_F(Cursor, AnEmptyBoardShowsTheArrow)
{
    board({});
    EXPECT_EQ(shapeAt(QPointF(10, 10)), Qt::ArrowCursor);
}

// ---- Tracking areas ---------------------------------------------------------------------------------

// The options a note's area carries, hovered or not.
Pointer::TrackingAreaOptions noteOptions(bool hovered)
{
    // Note areas report entering and leaving. Moves are left to the area that spans the whole
    // board, so mouseMoved is missing here.
    Pointer::TrackingAreaOptions options = Option::mouseEnteredAndExited | Option::activeInKeyWindow;
    if (hovered)
        options |= Option::assumeInside;
    return options;
}

// Rebuilds the areas the way a setter of the canvas does.
void rebuildAreas(View& canvas)
{
    // Writes back the value it has just read. The helper depends on the setter rebuilding the
    // areas even when nothing changes.
    canvas.setShowsNoteBoundariesOnMouseOver(canvas.showsNoteBoundariesOnMouseOver());
}

TEST(ThoughtGroupViewTrackingAreas, OneAreaOnAnEmptyBoard)
{
    View canvas(QRectF(0, 0, 300, 200));
    install(canvas, {});
    rebuildAreas(canvas);
    ASSERT_EQ(canvas.hover().trackingAreas().size(), 1u);
    // The area starts at (0, 0) and takes just its size from the board's frame, whatever the
    // frame's own origin is.
    EXPECT_EQ(canvas.hover().trackingAreas()[0].rect, QRectF(QPointF(0, 0), canvas.boardFrame().size()));
    EXPECT_EQ(canvas.hover().trackingAreas()[0].options, Option::mouseMoved | Option::activeInKeyWindow);
}

TEST(ThoughtGroupViewTrackingAreas, OneAreaPerNoteAndAssumeInsideOnlyOnTheHoveredNote)
{
    // A canvas in no shown window tests the window point (0, 0), which note 1 covers.
    View canvas(QRectF(0, 0, 600, 400));
    auto source = install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)},
                                   FakeNote{.rect = QRectF(0, 0, 50, 20)},
                                   FakeNote{.rect = QRectF(100, 300, 50, 20), .style = NoteBorderStyle::jagged}});
    rebuildAreas(canvas);
    EXPECT_EQ(canvas.mouseOverIndex(), 1);
    // Areas come in note order with the board's own area last. The side band is 8 or, for the
    // jagged note, 18: note 1 at (0, 0, 50, 20) gives (-8, -4, 66, 28), note 2 at (100, 300, 50,
    // 20) gives (82, 296, 86, 28).
    const std::vector<Pointer::TrackingArea> expected = {
        {QRectF(92, 96, 216, 58), noteOptions(false)},
        {QRectF(-8, -4, 66, 28), noteOptions(true)},
        {QRectF(82, 296, 86, 28), noteOptions(false)},
        {QRectF(QPointF(0, 0), canvas.boardFrame().size()), Option::mouseMoved | Option::activeInKeyWindow},
    };
    EXPECT_EQ(canvas.hover().trackingAreas(), expected);

    // A layout moves the note away from the still pointer: nothing is hovered any more.
    source->notes[1].rect = QRectF(400, 0, 50, 20);
    layOut(canvas, *source);
    rebuildAreas(canvas);
    EXPECT_EQ(canvas.mouseOverIndex(), -1);
    for (const Pointer::TrackingArea& area : canvas.hover().trackingAreas())
        EXPECT_FALSE(area.options & Option::assumeInside);
}

TEST(ThoughtGroupViewTrackingAreas, NoneWhileDragScrollingAndNoneOnAPreview)
{
    View canvas(QRectF(0, 0, 600, 400));
    install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)}});
    rebuildAreas(canvas);
    // One area for the note and one for the board.
    EXPECT_EQ(canvas.hover().trackingAreas().size(), 2u);
    canvas.setIsDragScrolling(true);
    rebuildAreas(canvas);
    EXPECT_TRUE(canvas.hover().trackingAreas().empty());
    // No rebuild is asked for after this call: ending the drag has to bring the areas back by
    // itself.
    canvas.endDragScroll();
    EXPECT_EQ(canvas.hover().trackingAreas().size(), 2u) << "back when drag scrolling ends";

    View preview(QRectF(0, 0, 600, 400));
    preview.setIsStaticPreview(true);
    // The note covers (0, 0), the point tested without a shown window, so it would be hovered if
    // the canvas were not a preview.
    install(preview, {FakeNote{.rect = QRectF(0, 0, 200, 50)}});
    rebuildAreas(preview);
    EXPECT_TRUE(preview.hover().trackingAreas().empty());
    EXPECT_EQ(preview.mouseOverIndex(), -1);
}

TEST_F(Hover, ALayoutUnderAStillPointerRedrawsTheOldAndTheNewHoverNote)
{
    board({FakeNote{.rect = QRectF(100, 100, 100, 40)}, FakeNote{.rect = QRectF(300, 100, 100, 40)}});
    QCursor::setPos(canvas.mapToGlobal(QPoint(150, 120)));
    // Some platforms ignore requests to move the pointer. The test needs it really there, since
    // the rebuild looks at the pointer's position and no move event is sent.
    if (canvas.mapFromGlobal(QCursor::pos()) != QPoint(150, 120))
        GTEST_SKIP() << "the platform does not move the pointer";
    rebuildAreas(canvas);
    EXPECT_EQ(canvas.mouseOverIndex(), 0);
    // Drops the paints of the first hover, so that the regions checked below stem from the layout
    // and the rebuild.
    paintsSinceLast();

    // Note 1 slides under the pointer, note 0 away from it.
    source->notes[0].rect = QRectF(100, 250, 100, 40);
    // With its band the note now covers x 112 to 228 and y 96 to 144, which takes in the pointer
    // at (150, 120).
    source->notes[1].rect = QRectF(120, 100, 100, 40);
    layOut(canvas, *source);
    rebuildAreas(canvas);
    EXPECT_EQ(canvas.mouseOverIndex(), 1);
    // Used in place of paintsSinceLast, which would clear the painted region before it can be
    // checked.
    QCoreApplication::processEvents();
    // This is note 0's area before the layout, 100 - 8 = 92 and 100 - 4 = 96. The note has moved
    // on, but its old place must be redrawn to remove the hover look.
    EXPECT_TRUE(canvas.painted.contains(QRect(92, 96, 116, 48))) << "the old hover note's area";
    EXPECT_TRUE(canvas.painted.contains(QRect(112, 96, 116, 48))) << "the new one's";
    EXPECT_EQ(canvas.hover().trackingAreas()[1].options, noteOptions(true));
}

// ---- Tool tips -----------------------------------------------------------------------------------

class ToolTipSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;
    // Empty until a test sets it, which stands for a delegate without a tool tip to offer.
    std::optional<QString> tip;
    std::optional<QString> toolTipForNoteAtIndex(View&, qint64 index) override
    {
        // The index is added to the text, so a test can see which note the canvas asked about.
        return tip ? std::optional<QString>(*tip + QString::number(index)) : std::nullopt;
    }
};

TEST(ThoughtGroupViewToolTips, RectanglesOverTheVisibleNotesAndTheirTexts)
{
    View canvas(QRectF(0, 0, 2000, 1600));
    InScrollView inScrollView(canvas, QSize(200, 150));
    // Taken before the notes exist, because their positions are derived from it. The check after
    // the layout makes sure that it still holds.
    const QRectF visible = canvas.visibleRect();
    ASSERT_FALSE(visible.isEmpty());
    // One note in sight, one out of it, one across the right edge of the visible area.
    auto source = std::make_shared<ToolTipSource>(std::vector<FakeNote>{
        FakeNote{.rect = QRectF(10, 10, 100, 50)},
        FakeNote{.rect = QRectF(visible.right() + 100, visible.bottom() + 100, 50, 50)},
        FakeNote{.rect = QRectF(visible.right() - 50, 40, 100, 100)}});
    canvas.setDataSource(source);
    // One object plays both parts. The tip texts are asked of the delegate, which is why the test
    // can later remove that alone.
    canvas.setDelegate(source);
    layOut(canvas, *source);
    ASSERT_EQ(canvas.visibleRect(), visible);

    canvas.hover().resetToolTipRects();
    ASSERT_EQ(canvas.hover().toolTipRects().size(), 2u) << "the note out of sight has none";
    EXPECT_EQ(canvas.hover().toolTipRects()[0].rect, QRectF(10, 10, 100, 50));
    // The note is 100 wide and starts 50 before the visible area's right edge, so its rectangle is
    // cut to the 50 in sight.
    EXPECT_EQ(canvas.hover().toolTipRects()[1].rect, QRectF(visible.right() - 50, 40, 50, 100));
    const qint64 second = canvas.hover().toolTipRects()[1].tag;
    // The tag leads back to the note's index, 2, though its rectangle is second in the list.
    // Skipped notes make list positions and note indexes differ.
    EXPECT_EQ(canvas.toolTipInfo().value(QString::number(second)), 2);
    EXPECT_EQ(canvas.toolTipInfo().size(), 2);

    EXPECT_EQ(canvas.hover().stringForToolTip(second, QPointF()), QString()) << "the delegate answers none";
    source->tip = QStringLiteral("tip ");
    EXPECT_EQ(canvas.hover().stringForToolTip(second, QPointF()), QStringLiteral("tip 2"));
    EXPECT_EQ(canvas.hover().stringForToolTip(second + 100, QPointF()), QString()) << "an unknown tag";

    // A rebuild forgets the old tags.
    canvas.hover().resetToolTipRects();
    // The delegate still has a tip to give, so the empty text is due to the outdated tag.
    EXPECT_EQ(canvas.hover().stringForToolTip(second, QPointF()), QString());

    canvas.setIsStaticPreview(true);
    // Reads a tag from the rebuilt list, which leaves the preview setting as the one reason for
    // the empty text.
    EXPECT_EQ(canvas.hover().stringForToolTip(canvas.hover().toolTipRects()[1].tag, QPointF()), QString());
    canvas.setDelegate(nullptr);
    // Takes the preview setting back, so that the last check depends on the missing delegate
    // alone.
    canvas.setIsStaticPreview(false);
    EXPECT_EQ(canvas.hover().stringForToolTip(canvas.hover().toolTipRects()[1].tag, QPointF()), QString())
        << "no delegate";
}

} // namespace
