// Which items meet or lie inside a rectangle, and the order every item is drawn in.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using T = View::NoteType;
using Answers = ScriptedBoardSource::Answers;
using Order = std::vector<qint64>;

enum class Kind { text, shape, image };

// A board of items of these kinds with exactly these frames, pinned as a layout would leave them.
struct Items {
    explicit Items(const std::vector<std::pair<Kind, QRectF>>& items)
        : source(std::make_shared<ScriptedBoardSource>(storeWithShapes(frames(items))))
    {
        for (qint64 i = 0; i < qint64(items.size()); ++i) {
            if (items[size_t(i)].first == Kind::text)
                source->answers[i] = Answers{.isShape = false, .isImage = false};
            else if (items[size_t(i)].first == Kind::image)
                source->answers[i] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(10, 10)};
        }
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.setAllNoteRects(frames(items));
    }
    static std::vector<QRectF> frames(const std::vector<std::pair<Kind, QRectF>>& items)
    {
        std::vector<QRectF> rects;
        for (const auto& item : items)
            rects.push_back(item.second);
        return rects;
    }

    std::shared_ptr<ScriptedBoardSource> source;
    View canvas;
};

const IndexSet everyIndex = IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1);

} // namespace

TEST(ThoughtGroupViewItemQueries, OnlyTextNotesCountAsNotesMeetingARectangle)
{
    // 0: a shape, 1: a picture, 2: a text note; 0 and 1 overlap, 2 lies apart.
    Items items({{Kind::shape, QRectF(0, 0, 200, 200)},
                 {Kind::image, QRectF(50, 50, 40, 40)},
                 {Kind::text, QRectF(400, 0, 100, 30)}});
    View& canvas = items.canvas;
    EXPECT_TRUE(canvas.indexesOfNotes(QRectF(60, 60, 10, 10)).isEmpty()) << "a picture and a shape only";
    EXPECT_EQ(canvas.indexesOfItems(QRectF(60, 60, 10, 10), T::all), (IndexSet{0, 1}));
    EXPECT_EQ(canvas.indexesOfNotes(QRectF(150, 10, 250, 10)), IndexSet{2}) << "touching its left edge";
    EXPECT_EQ(canvas.indexesOfNotes(QRectF(-1e9, -1e9, 2e9, 2e9)), IndexSet{2});
    // A marquee inside the shape does not take the shape even with every kind asked for.
    EXPECT_EQ(canvas.indexesOfItems(QRectF(40, 40, 60, 60), T::all, true), IndexSet{1});
    EXPECT_EQ(canvas.indexesOfItems(QRectF(150, 150, 100, 100), T::all, true), IndexSet{0}) << "crossing its border";
    EXPECT_TRUE(canvas.indexesOfItems(QRectF(40, 40, 60, 60), T::backgroundShape, true).isEmpty());
}

TEST(ThoughtGroupViewItemQueries, ItemsWhollyInsideARectangle)
{
    Items items({{Kind::shape, QRectF(10, 10, 100, 100)},
                 {Kind::text, QRectF(20, 20, 50, 20)},
                 {Kind::image, QRectF(90, 90, 40, 40)},
                 {Kind::text, QRectF(300, 300, 50, 20)}});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.indexesOfNotesInsideRect(QRectF(0, 0, 200, 200)), (IndexSet{0, 1, 2})) << "of any kind";
    EXPECT_EQ(canvas.indexesOfNotesInsideRect(QRectF(10, 10, 100, 100)), (IndexSet{0, 1}))
        << "the shape's own frame holds it; the picture sticks out";
    EXPECT_EQ(canvas.indexesOfNotesInsideRect(QRectF(300, 300, 50, 20)), IndexSet{3}) << "a frame equal to the rectangle";
    EXPECT_TRUE(canvas.indexesOfNotesInsideRect(QRectF(301, 300, 50, 20)).isEmpty());
    EXPECT_TRUE(canvas.indexesOfNotesInsideRect(QRectF(20, 20, 0, 0)).isEmpty()) << "a point holds nothing";
    EXPECT_TRUE(canvas.indexesOfNotesInsideRect(QRectF(1000, 1000, 10, 10)).isEmpty());

    View empty;
    EXPECT_TRUE(empty.indexesOfNotesInsideRect(QRectF(0, 0, 1e6, 1e6)).isEmpty());
}

TEST(ThoughtGroupViewItemQueries, EveryItemInDrawingOrderShapesFirst)
{
    // A text note (0), a shape (1) and a picture (2).
    Items items({{Kind::text, QRectF(0, 0, 10, 10)}, {Kind::shape, QRectF(20, 0, 10, 10)},
                 {Kind::image, QRectF(40, 0, 10, 10)}});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.allItemIndexesInDrawingOrder(), (Order{1, 0, 2}));

    // The data source's order of the notes it is given.
    items.source->drawingOrder = [](const IndexSet& indexes) -> std::optional<Order> {
        if (indexes == IndexSet{0, 2})
            return Order{2, 0};
        return std::nullopt;
    };
    EXPECT_EQ(canvas.allItemIndexesInDrawingOrder(), (Order{1, 2, 0}));
    // Of the wrong length for the notes, and for the whole board: ascending order.
    items.source->drawingOrder = [](const IndexSet&) -> std::optional<Order> { return Order{2, 0, 1, 1}; };
    EXPECT_EQ(canvas.allItemIndexesInDrawingOrder(), (Order{1, 0, 2}));

    View alone;
    EXPECT_TRUE(alone.allItemIndexesInDrawingOrder().empty());
    alone.setAllNoteRects({QRectF(0, 0, 10, 10)});
    EXPECT_TRUE(alone.allItemIndexesInDrawingOrder().empty()) << "without a data source, nothing";
    const View::DrawingOrder none = alone.indexesInDrawingOrder(IndexSet{0}, T::all);
    EXPECT_TRUE(none.indexesInDrawingOrder.empty());
    EXPECT_TRUE(none.foundIndexes.isEmpty());
}

TEST(ThoughtGroupViewItemQueries, DrawingOrdersOverIndexesPastTheLayout)
{
    Items items({{Kind::text, QRectF(0, 0, 10, 10)}, {Kind::shape, QRectF(20, 0, 10, 10)},
                 {Kind::text, QRectF(40, 0, 10, 10)}});
    View& canvas = items.canvas;
    const View::DrawingOrder all = canvas.indexesInDrawingOrder(everyIndex, T::all);
    EXPECT_EQ(all.indexesInDrawingOrder, (Order{0, 1, 2})) << "a set naming every index costs the board";
    EXPECT_EQ(all.foundIndexes, (IndexSet{0, 1, 2}));

    // The board grew since the last layout: the new note has no frame to draw yet.
    canvas.setAllNoteRects({QRectF(0, 0, 10, 10), QRectF(20, 0, 10, 10)});
    EXPECT_EQ(canvas.allItemIndexesInDrawingOrder(), (Order{1, 0}));
    EXPECT_TRUE(canvas.indexesOfNotes(QRectF(40, 0, 10, 10)).isEmpty());
    EXPECT_TRUE(canvas.indexesOfNotesInsideRect(QRectF(-1, -1, 100, 100)).contains(1));
    EXPECT_FALSE(canvas.indexesOfNotesInsideRect(QRectF(-1, -1, 100, 100)).contains(2));
}
