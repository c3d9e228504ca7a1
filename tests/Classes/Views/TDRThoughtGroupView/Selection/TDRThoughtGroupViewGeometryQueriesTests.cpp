/*
 * Checks the geometry a canvas answers from its cached note rectangles: padded text and mouse
 * areas, items meeting a rectangle, frames around notes, drawing orders, what a shape carries
 * along and the shape that would enclose some notes. The Items fixture builds a scripted source
 * from given rectangles, installs it as both data source and delegate, then writes the rectangles
 * into the canvas's cache. Tests change the shared source's answers between queries, and the next
 * query reflects them with no reload. The expected numbers rest on the pinned rectangles, so a
 * step that may disturb the cache is followed by another pin.
 */
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/ScrollViewTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Answers = ScriptedBoardSource::Answers;

// A canvas over items of exact rectangles: shapes where `shapes` says so, text notes (claiming
// to be neither shape nor picture) elsewhere. The rectangles are pinned in the layout cache as a
// layout would leave them, whatever the texts measure.
struct Items {
    Items(const std::vector<QRectF>& rects, const IndexSet& shapes)
        : source(std::make_shared<ScriptedBoardSource>(storeWithShapes(rects))), rects(rects)
    {
        source->answerAsItems(qint64(rects.size()), shapes);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        // Pinning comes last, so the given rectangles replace whatever installing the source and
        // delegate left in the cache.
        pin();
    }
    // Reads the member copy, not the constructor's argument, so a test can pin the same rectangles
    // again later.
    void pin() { canvas.setAllNoteRects(rects); }

    std::shared_ptr<ScriptedBoardSource> source;
    std::vector<QRectF> rects;
    // Declared after the source, so it is destroyed first, while the fixture still holds the
    // source.
    View canvas;
};

} // namespace

TEST(ThoughtGroupViewGeometryQueries, TextRectanglesAndTrackingAreas)
{
    Items items({QRectF(10, 10, 100.3, 50), QRectF(200, 10, 80, 40)}, IndexSet{});
    // The padding is 8 at each side and 4 above and below: the height is 50 - 8 = 42, and only the
    // width needed rounding.
    EXPECT_EQ(items.canvas.textRect(QRectF(10, 10, 100.3, 50)), QRectF(18, 14, 85, 42)) << "84.3 wide, rounded up";
    EXPECT_EQ(items.canvas.textRect(QRectF(0, 0, 116, 30)), QRectF(8, 4, 100, 22));

    // The mouse area grows by the padding that the text rectangle loses: 200 - 8, 10 - 4, 80 + 16,
    // 40 + 8.
    EXPECT_EQ(items.canvas.trackingAreaForNote(1), QRectF(192, 6, 96, 48));
    items.source->answers[1].borderType = NoteBorderStyle::jagged;
    EXPECT_EQ(items.canvas.trackingAreaForNote(1), QRectF(182, 6, 116, 48)) << "10 more at each side";
    items.source->answers[1].borderType = NoteBorderStyle::cloud;
    EXPECT_EQ(items.canvas.trackingAreaForNote(1), QRectF(182, 6, 116, 48));
    // Only indexes 0 and 1 have rectangles; one past the end and a negative index both give the
    // null rectangle.
    EXPECT_EQ(items.canvas.trackingAreaForNote(2), QRectF());
    EXPECT_EQ(items.canvas.trackingAreaForNote(-1), QRectF());
}

TEST(ThoughtGroupViewGeometryQueries, ItemsMeetingARectangleOrAPoint)
{
    // 0: a shape; 1: a note on it; 2: a note touching 1's right edge; 3: a picture far off.
    Items items({QRectF(0, 0, 300, 300), QRectF(50, 50, 100, 40), QRectF(150, 50, 50, 40), QRectF(2000, 2000, 60, 60)},
                IndexSet{0});
    items.source->answers[3] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(60, 60)};
    using T = View::NoteType;
    View& canvas = items.canvas;

    EXPECT_EQ(canvas.indexesOfItems(QRectF(60, 60, 0, 0), T::all), (IndexSet{0, 1})) << "a point: the hit test";
    // x 150 is the right edge of note 1 and the left edge of note 2. Edges count as met here, so
    // both are found.
    EXPECT_EQ(canvas.indexesOfItems(QRectF(150, 70, 0, 0), T::all), (IndexSet{0, 1, 2})) << "on the shared edge";
    EXPECT_EQ(canvas.indexesOfItems(QRectF(60, 60, 0, 0), T::text), IndexSet{1});
    EXPECT_EQ(canvas.indexesOfItems(QRectF(2030, 2030, 1, 1), T::all), IndexSet{3});
    EXPECT_TRUE(canvas.indexesOfItems(QRectF(2030, 2030, 1, 1), T::text | T::backgroundShape).isEmpty());
    EXPECT_TRUE(canvas.indexesOfItems(QRectF(1000, 1000, 10, 10), T::all).isEmpty());
    EXPECT_EQ(canvas.indexesOfItems(QRectF(-1e9, -1e9, 2e9, 2e9), T::all), (IndexSet{0, 1, 2, 3}));

    // A marquee inside the shape takes what it meets but not the shape; crossing its edge takes it.
    EXPECT_EQ(canvas.indexesOfItems(QRectF(40, 40, 50, 50), T::all, true), IndexSet{1});
    // Without the flag the shape is taken too, although the marquee lies wholly inside it.
    EXPECT_EQ(canvas.indexesOfItems(QRectF(40, 40, 50, 50), T::all, false), (IndexSet{0, 1}));
    EXPECT_EQ(canvas.indexesOfItems(QRectF(250, 250, 100, 100), T::all, true), IndexSet{0});
}

TEST(ThoughtGroupViewGeometryQueries, TheFrameAroundNotes)
{
    Items items({QRectF(10, 3, 100, 40), QRectF(300, 200, 50, 50)}, IndexSet{});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.rectForNotes(IndexSet{}), QRectF());
    EXPECT_EQ(canvas.rectForNotes(IndexSet{1}), QRectF(300, 195, 50, 62)) << "5 above, 7 below";
    EXPECT_EQ(canvas.rectForNotes(IndexSet{0}), QRectF(10, 0, 100, 50)) << "the top stops at 0, the bottom stays";
    // The frames are united: x runs from 10 to 350, y from the clamped 0 to 250 + 7 = 257.
    EXPECT_EQ(canvas.rectForNotes(IndexSet{0, 1}), QRectF(10, 0, 340, 257));
    EXPECT_EQ(canvas.rectForNotes(IndexSet{1, 5}), QRectF(300, 195, 50, 62)) << "5 has no rectangle";
    // The set has far too many members to walk one by one, so the query has to stop at the
    // rectangles it holds.
    EXPECT_EQ(canvas.rectForNotes(IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1)),
              QRectF(10, 0, 340, 257));

    items.source->answers[1].borderType = NoteBorderStyle::jagged;
    // Against the note's own rectangle this is 9 further out at the left, right and top, and 11 at
    // the bottom: 250 + 11 = 261.
    EXPECT_EQ(canvas.rectForNotes(IndexSet{1}), QRectF(291, 191, 68, 70)) << "drawn bounds";
    // Put back so that the scaled case below starts from the plain frame (300, 195, 50, 62).
    items.source->answers[1].borderType = NoteBorderStyle::rounded;

    const InScrollView zoomable(canvas);
    canvas.setScaleFactor(2.0);
    // Pinned again so the expected numbers hold whatever the change of scale did to the cached
    // rectangles.
    items.pin();
    EXPECT_EQ(canvas.rectForNotes(IndexSet{1}), QRectF(299, 194, 52, 64)) << "scaled: 1 more on every side";
    // The top is clamped to 0 first and then moved out by 1, which is why it ends at -1.
    EXPECT_EQ(canvas.rectForNotes(IndexSet{0}), QRectF(9, -1, 102, 52)) << "also after the clamp";

    View empty;
    EXPECT_EQ(empty.rectForNotes(IndexSet{0}), QRectF());
}

TEST(ThoughtGroupViewGeometryQueries, DrawingOrders)
{
    // A text note (0), a shape (1) and a picture (2).
    Items items({QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10), QRectF(40, 0, 10, 10)}, IndexSet{1});
    items.source->answers[2] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(10, 10)};
    using T = View::NoteType;
    View& canvas = items.canvas;

    View::DrawingOrder shapes = canvas.indexesInDrawingOrder(std::nullopt, T::backgroundShape);
    EXPECT_EQ(shapes.indexesInDrawingOrder, (std::vector<qint64>{1}));
    EXPECT_EQ(shapes.foundIndexes, IndexSet{1});
    View::DrawingOrder notes = canvas.indexesInDrawingOrder(std::nullopt, T::text | T::image);
    EXPECT_EQ(notes.indexesInDrawingOrder, (std::vector<qint64>{0, 2}));
    EXPECT_EQ(notes.foundIndexes, (IndexSet{0, 2}));
    EXPECT_EQ(canvas.indexesInDrawingOrder(IndexSet{2, 7}, T::all).indexesInDrawingOrder, (std::vector<qint64>{2}))
        << "an index past the notes takes no part";
    // An empty set asks about no notes, unlike std::nullopt, which asks about the whole board.
    EXPECT_TRUE(canvas.indexesInDrawingOrder(IndexSet{}, T::all).indexesInDrawingOrder.empty());

    // The data source's order, when it gives one of the right length.
    items.source->drawingOrder = [](const IndexSet& indexes) -> std::optional<std::vector<qint64>> {
        const std::vector<IndexSet::Index> members = indexes.toVector();
        return std::vector<qint64>(members.rbegin(), members.rend());
    };
    View::DrawingOrder all = canvas.indexesInDrawingOrder(std::nullopt, T::all);
    EXPECT_EQ(all.indexesInDrawingOrder, (std::vector<qint64>{2, 1, 0}));
    EXPECT_TRUE(all.foundIndexes.isEmpty()) << "the whole board's order comes with no found set";
    EXPECT_EQ(canvas.indexesInDrawingOrder(std::nullopt, T::backgroundShape).indexesInDrawingOrder,
              (std::vector<qint64>{1}));
    // One entry cannot order the two notes asked about, so the result falls back to ascending
    // indexes.
    items.source->drawingOrder = [](const IndexSet&) -> std::optional<std::vector<qint64>> {
        return std::vector<qint64>{5};
    };
    EXPECT_EQ(canvas.indexesInDrawingOrder(std::nullopt, T::text | T::image).indexesInDrawingOrder,
              (std::vector<qint64>{0, 2}))
        << "an answer of the wrong length is passed over";

    View alone;
    EXPECT_TRUE(alone.indexesInDrawingOrder(std::nullopt, T::all).indexesInDrawingOrder.empty());
}

TEST(ThoughtGroupViewGeometryQueries, ItemsStuckToAShape)
{
    // 0: the shape (0,0)-(300,300). 1: a note overlapping it partly. 2: a note touching its right
    // edge. 3: a shape wholly inside, drawn after. 4: a note far away, stacked under 1.
    // 5: a shape sticking out of 0.
    Items items({QRectF(0, 0, 300, 300), QRectF(280, 100, 100, 40), QRectF(300, 200, 50, 50), QRectF(20, 20, 100, 100),
                 QRectF(900, 900, 50, 50), QRectF(250, 250, 100, 20)},
                IndexSet{0, 3, 5});
    View& canvas = items.canvas;
    auto& source = *items.source;

    // The second argument waives the need to be sticky, but not the need to be a shape.
    EXPECT_FALSE(canvas.indexesOfItemsStuckToBackgroundShape(1, true)) << "not a shape";
    EXPECT_FALSE(canvas.indexesOfItemsStuckToBackgroundShape(0)) << "not sticky";
    // Note 1 overlaps by 20 (x 280 to 300), note 2 only starts at x 300, and shape 5 reaches x
    // 350, past the edge.
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0, true), (IndexSet{1, 3}))
        << "any overlap sticks; touching does not; a shape must lie inside and in front";
    source.answers[0].isSticky = true;
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), (IndexSet{1, 3}));

    // The data source adds the stacks of what it was given.
    source.adjustGroup = [](const IndexSet& indexes) {
        IndexSet widened = indexes;
        if (indexes.contains(1))
            widened.insert(4);
        return widened;
    };
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), (IndexSet{1, 3, 4}));
    source.adjustGroup = nullptr;

    // The same inner shape drawn before the outer one is not carried.
    source.drawingOrder = [](const IndexSet& indexes) -> std::optional<std::vector<qint64>> {
        // Answers only when asked about exactly the three shapes; other sets get no order from the
        // source.
        if (indexes == IndexSet{0, 3, 5})
            return std::vector<qint64>{3, 0, 5};
        return std::nullopt;
    };
    // Shape 3 now lies behind shape 0 and drops out; note 1 sticks by overlap alone.
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), IndexSet{1});
    source.drawingOrder = nullptr;

    // A sticky shape with nothing on it carries the empty set.
    source.answers[4] = Answers{.isShape = true, .isSticky = true};
    // An empty set is still a value; the index without a rectangle below gives no value at all.
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(4), IndexSet{});
    // A shape index the layout does not hold yet carries nothing.
    source.answers[8] = Answers{.isShape = true, .isSticky = true};
    EXPECT_FALSE(canvas.indexesOfItemsStuckToBackgroundShape(8));
}

TEST(ThoughtGroupViewGeometryQueries, AShapeAroundNotes)
{
    Items items({QRectF(40, 50, 60, 20), QRectF(90, 60, 50, 30), QRectF(4, 50, 100, 40), QRectF(0, 3, 20, 20)},
                IndexSet{});
    View& canvas = items.canvas;
    // The notes span (40, 50) to (140, 90), and the margin is 10 on every side.
    EXPECT_EQ(canvas.backgroundShapeRectEnclosingNotes(IndexSet{0, 1}), QRectF(QPointF(30, 40), QPointF(150, 100)));
    // Only 4 points are free at the left, so the right margin shrinks to 4 as well (104 + 4 =
    // 108), while top and bottom keep 10.
    EXPECT_EQ(canvas.backgroundShapeRectEnclosingNotes(IndexSet{2}), QRectF(QPointF(0, 40), QPointF(108, 100)));
    // The same rule on both axes: no room at the left gives no side margins, and 3 points above
    // give 3 below, 23 + 3 = 26.
    EXPECT_EQ(canvas.backgroundShapeRectEnclosingNotes(IndexSet{3}), QRectF(QPointF(0, 0), QPointF(20, 26)));
    EXPECT_EQ(canvas.backgroundShapeRectEnclosingNotes(IndexSet{0, 9}), QRectF(QPointF(30, 40), QPointF(110, 80)))
        << "9 has no rectangle";
    EXPECT_EQ(canvas.backgroundShapeRectEnclosingNotes(IndexSet{}), QRectF());
}
