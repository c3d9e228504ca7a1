// Background shapes and what lies on them: stuck items, a set widened by them, the shape
// enclosing a note, the shapes behind a note, the shapes meeting a rectangle or standing at a
// point, the frame for a new shape, and the canvas's cache of shape indexes.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"

#include "Platform/NSRange.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Counts the shape questions, so a test can tell the cache from a fresh look.
class CountingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    bool isBackgroundShapeAtIndex(View& view, qint64 index) override
    {
        ++shapeQuestions;
        return ScriptedBoardSource::isBackgroundShapeAtIndex(view, index);
    }
    int shapeQuestions = 0;
};

// Items of exact rectangles: shapes where `shapes` says so, pictures where `pictures` does, text
// notes elsewhere; the rectangles pinned in the layout cache as a layout would leave them.
struct Items {
    Items(const std::vector<QRectF>& rects, const IndexSet& shapes, const IndexSet& pictures = IndexSet())
        : source(std::make_shared<CountingSource>(storeWithShapes(rects))), rects(rects)
    {
        source->answerAsItems(qint64(rects.size()), shapes, pictures);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        canvas.setAllNoteRects(rects);
    }
    void sticky(qint64 index) { source->answers[index].isSticky = true; }
    // The shapes' drawing order, whatever set is asked about.
    void drawShapesInOrder(std::vector<qint64> order)
    {
        source->drawingOrder = [order](const IndexSet& indexes) -> std::optional<std::vector<qint64>> {
            if (indexes.count() == qint64(order.size()))
                return order;
            return std::nullopt;
        };
    }

    std::shared_ptr<CountingSource> source;
    std::vector<QRectF> rects;
    View canvas;
};

} // namespace

TEST(ThoughtGroupViewBackgroundShapes, WhatLiesOnAShape)
{
    // 0: the sticky shape (100, 100)-(300, 300). Around it:
    const std::vector<QRectF> rects{
        QRectF(100, 100, 200, 200),
        QRectF(300, 150, 50, 20),    // 1: a note touching its right edge
        QRectF(300, 300, 20, 20),    // 2: a note touching its corner
        QRectF(299.5, 150, 100, 20), // 3: a note overlapping half a point, mostly outside
        QRectF(150, 150, 50, 20),    // 4: a note inside
        QRectF(120, 120, 50, 50),    // 5: a shape inside
        QRectF(250, 250, 50.5, 20),  // 6: a shape sticking out by half a point
        QRectF(100, 100, 200, 200),  // 7: a shape of the same frame
        QRectF(110, 280, 30, 30),    // 8: a picture overlapping its bottom edge
    };
    Items items(rects, IndexSet{0, 5, 6, 7}, IndexSet{8});
    items.sticky(0);
    View& canvas = items.canvas;

    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), (IndexSet{3, 4, 5, 7, 8}))
        << "touching is not stuck, any overlap is; inner shapes drawn after it";
    // Drawn before the outer shape, the inner shapes stay behind.
    items.drawShapesInOrder({5, 7, 0, 6});
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), (IndexSet{3, 4, 8}));
    // Now 0 lies wholly inside 7 and is drawn after it.
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(7, true), (IndexSet{0, 3, 4, 8}));
}

TEST(ThoughtGroupViewBackgroundShapes, NoneIsNotTheEmptySet)
{
    // 0: a shape with nothing on it; 1: a text note far away.
    Items items({QRectF(0, 0, 100, 100), QRectF(500, 500, 50, 20)}, IndexSet{0});
    View& canvas = items.canvas;

    struct Case {
        const char* what;
        qint64 index;
        bool sticky;
        std::optional<IndexSet> withoutFlag;
        std::optional<IndexSet> withFlag;
    };
    const Case cases[] = {
        {"a shape that is not sticky", 0, false, std::nullopt, IndexSet()},
        {"a sticky shape with nothing on it", 0, true, IndexSet(), IndexSet()},
        {"a text note", 1, true, std::nullopt, std::nullopt},
        {"an index the layout does not hold", 2, true, std::nullopt, std::nullopt},
        {"a negative index", -1, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items.source->answers[c.index].isSticky = c.sticky;
        if (c.index == 2)
            items.source->answers[2].isShape = true; // the data source knows a shape the layout does not
        EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(c.index), c.withoutFlag);
        EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(c.index, true), c.withFlag);
        // The application's form turns none into the empty set.
        EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShapeAtIndex(c.index, false), c.withoutFlag.value_or(IndexSet()));
    }
    // Without a data source every note counts as text.
    View bare;
    bare.setAllNoteRects({QRectF(0, 0, 100, 100)});
    EXPECT_FALSE(bare.indexesOfItemsStuckToBackgroundShape(0, true));
}

TEST(ThoughtGroupViewBackgroundShapes, WideningIsOneLevelDeep)
{
    // 0: a sticky shape A; 1: a sticky shape B inside it, drawn after; 2: a note on B (and so on
    // A); 3: a sticky shape far away, which the data source groups with 2; 4: a note on 3.
    Items items({QRectF(0, 0, 400, 400), QRectF(50, 50, 200, 200), QRectF(100, 100, 50, 20),
                 QRectF(1000, 1000, 100, 100), QRectF(1010, 1010, 50, 20)},
                IndexSet{0, 1, 3});
    for (qint64 shape : {0, 1, 3})
        items.sticky(shape);
    View& canvas = items.canvas;

    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{0}), (IndexSet{0, 1, 2}));
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{2}), IndexSet{2}) << "notes carry nothing";

    // The data source adds whole stacks: here 3 comes with 2, but 3's own items are not added.
    items.source->adjustGroup = [](const IndexSet& indexes) {
        IndexSet widened = indexes;
        if (indexes.contains(2))
            widened.insert(3);
        return widened;
    };
    EXPECT_EQ(canvas.indexesOfItemsStuckToBackgroundShape(0), (IndexSet{1, 2, 3}));
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{0}), (IndexSet{0, 1, 2, 3}));
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{0, 3}), (IndexSet{0, 1, 2, 3, 4}));
    items.source->adjustGroup = nullptr;

    // A shape that is not sticky carries its items only when every shape is treated as sticky.
    items.source->answers[0].isSticky = false;
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{0}), IndexSet{0});
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(IndexSet{0}, true), (IndexSet{0, 1, 2}));

    // Whatever the set names is kept; only the board's indexes are walked.
    const IndexSet everything = IndexSet::fromRange(0, NSNotFound - 1);
    EXPECT_EQ(canvas.indexesIncludingItemsStuckToShapes(everything), everything);
}

TEST(ThoughtGroupViewBackgroundShapes, TheEnclosingShapeIsTheFrontMostThatQualifies)
{
    const std::vector<QRectF> rects{
        QRectF(0, 0, 400, 400),     // 0: shape
        QRectF(100, 100, 400, 400), // 1: shape overlapping 0, drawn after it
        QRectF(150, 150, 50, 20),   // 2: a note across both
        QRectF(10, 10, 20, 20),     // 3: a note on 0 alone
        QRectF(300, 300, 50, 50),   // 4: a shape inside both
        QRectF(350, 350, 200, 20),  // 5: a shape overlapping both, inside neither
        QRectF(500, 200, 20, 20),   // 6: a note touching 1's right edge
    };
    Items items(rects, IndexSet{0, 1, 4, 5});
    View& canvas = items.canvas;

    struct Case {
        qint64 note;
        qint64 enclosing;
    };
    for (const Case c : {Case{2, 1}, Case{3, 0}, Case{4, 1}, Case{5, -1}, Case{6, -1}, Case{0, -1}, Case{7, -1},
                         Case{-1, -1}}) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(canvas.indexOfBackgroundShapeEnclosingNote(c.note), c.enclosing);
    }

    // The drawing order decides, not the index.
    items.drawShapesInOrder({4, 5, 1, 0});
    EXPECT_EQ(canvas.indexOfBackgroundShapeEnclosingNote(2), 0);
    EXPECT_EQ(canvas.indexOfBackgroundShapeEnclosingNote(4), 0);

    // A board without shapes.
    Items notes({QRectF(0, 0, 100, 100), QRectF(10, 10, 20, 20)}, IndexSet{});
    EXPECT_EQ(notes.canvas.indexOfBackgroundShapeEnclosingNote(1), -1);
}

TEST(ThoughtGroupViewBackgroundShapes, TheShapesBehindANote)
{
    const std::vector<QRectF> rects{
        QRectF(0, 0, 400, 400),     // 0: shape
        QRectF(100, 100, 400, 400), // 1: shape
        QRectF(150, 150, 50, 20),   // 2: a note on both
        QRectF(10, 400, 20, 20),    // 3: a note touching 0's bottom edge
        QRectF(50, 50, 0, 0),       // 4: a note of no size inside 0
        QRectF(20, 20, 10, 10),     // 5: a picture on 0
    };
    Items items(rects, IndexSet{0, 1}, IndexSet{5});
    View& canvas = items.canvas;

    struct Case {
        qint64 index;
        IndexSet behind;
    };
    for (const Case& c : {Case{2, IndexSet{0, 1}}, Case{3, IndexSet()}, Case{4, IndexSet{0}}, Case{5, IndexSet{0}},
                          Case{0, IndexSet()}, Case{6, IndexSet()}, Case{-1, IndexSet()}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(canvas.indexesOfBackgroundShapesBehindNote(c.index), c.behind);
    }
    // The drawing order does not matter.
    items.drawShapesInOrder({1, 0});
    EXPECT_EQ(canvas.indexesOfBackgroundShapesBehindNote(2), (IndexSet{0, 1}));

    // The walk stops at the first faded shape, in ascending index order.
    items.source->store()->noteAt(0)->setIsFaded(true);
    const std::vector<View::BackgroundShapeInfo> info = canvas.backgroundShapeInfo({2, 0, 3});
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], (View::BackgroundShapeInfo{IndexSet{0}, true}));
    EXPECT_EQ(info[1], View::BackgroundShapeInfo());
    EXPECT_EQ(info[2], View::BackgroundShapeInfo());
}

TEST(ThoughtGroupViewBackgroundShapes, TheShapeCacheLastsUntilAReloadOrADrawing)
{
    Items items({QRectF(0, 0, 400, 400), QRectF(10, 10, 50, 20), QRectF(100, 100, 50, 20)}, IndexSet{0});
    View& canvas = items.canvas;
    CountingSource& source = *items.source;

    source.shapeQuestions = 0;
    EXPECT_EQ(canvas.indexesOfBackgroundShapesBehindNote(1), IndexSet{0});
    EXPECT_EQ(source.shapeQuestions, 3) << "every laid-out index, once";
    EXPECT_EQ(canvas.indexesOfBackgroundShapesBehindNote(2), IndexSet{0});
    EXPECT_EQ(source.shapeQuestions, 3) << "from the cache";

    // A reload finds the shapes afresh as it lays each note out: asking after it asks nothing.
    source.answers[0].isShape = false;
    canvas.reloadData();
    source.shapeQuestions = 0;
    EXPECT_TRUE(canvas.indexesOfBackgroundShapesBehindNote(1).isEmpty());
    EXPECT_EQ(source.shapeQuestions, 0);
    source.answers[0].isShape = true;

    // So does a new layout; a drawing keeps them.
    canvas.setAllNoteRects(items.rects);
    source.shapeQuestions = 0;
    canvas.indexesOfBackgroundShapesBehindNote(1);
    EXPECT_EQ(source.shapeQuestions, 3);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        canvas.drawBoard(painter, QRectF(0, 0, 100, 100));
    }
    source.shapeQuestions = 0;
    canvas.indexesOfBackgroundShapesBehindNote(1);
    EXPECT_EQ(source.shapeQuestions, 0);
}

TEST(ThoughtGroupViewBackgroundShapes, TheShapesDrawingOrderIsAskedOnceAndKeptWithTheCache)
{
    // Three shapes, the first two overlapping, and a note far from them.
    Items items({QRectF(0, 0, 100, 100), QRectF(50, 0, 100, 100), QRectF(400, 0, 100, 100), QRectF(700, 300, 50, 20)},
                IndexSet{0, 1, 2});
    View& canvas = items.canvas;
    canvas.setBoardFrame(QRectF(0, 0, 1000, 800));
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    items.source->answers[0].fillColor = Color::fromQColor(red);
    items.source->answers[1].fillColor = Color::fromQColor(green);
    items.source->answers[2].fillColor = Color::fromQColor(blue);
    std::vector<qint64> order{1, 0, 2};
    int orderQuestions = 0;
    items.source->drawingOrder = [&](const IndexSet& indexes) -> std::optional<std::vector<qint64>> {
        if (indexes != IndexSet{0, 1, 2})
            return std::nullopt;
        ++orderQuestions;
        return order;
    };
    // The shape fills drawn over the area of the first two, in drawing order.
    const auto fillsDrawn = [&] {
        std::vector<QColor> fills;
        for (const PaintCall& call : recordDrawing([&] { canvas.draw(QRectF(0, 0, 160, 100)); })) {
            const QColor colour = call.brush.color();
            if (call.isFill() && !call.isStroke() && (colour == red || colour == green || colour == blue)
                && (fills.empty() || fills.back() != colour))
                fills.push_back(colour);
        }
        return fills;
    };

    EXPECT_EQ(fillsDrawn(), (std::vector<QColor>{green, red})) << "the data source's order, near the area only";
    EXPECT_EQ(orderQuestions, 1);
    EXPECT_EQ(fillsDrawn(), (std::vector<QColor>{green, red}));
    EXPECT_EQ(orderQuestions, 1) << "kept between drawings";

    // A new layout drops it with the shape cache, and so does a reload that finds the shapes on
    // its way: the next drawing asks again.
    order = {0, 1, 2};
    canvas.setAllNoteRects(items.rects);
    EXPECT_EQ(fillsDrawn(), (std::vector<QColor>{red, green}));
    EXPECT_EQ(orderQuestions, 2);
    order = {1, 0, 2};
    canvas.reloadData();
    EXPECT_EQ(fillsDrawn(), (std::vector<QColor>{green, red}));
    EXPECT_EQ(orderQuestions, 3);
}

TEST(ThoughtGroupViewBackgroundShapes, ShapesMeetingARectangleOrStandingAtAPoint)
{
    // 0, 2: shapes; 1: a note.
    Items items({QRectF(0, 0, 100, 100), QRectF(50, 50, 20, 20), QRectF(100, 100, 50, 50)}, IndexSet{0, 2});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QRectF(40, 40, 40, 40)), IndexSet{0}) << "notes are not shapes";
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QRectF(100, 100, 0, 0)), (IndexSet{0, 2})) << "edges count";
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QRectF(10, 10, 5, 5)), IndexSet{0}) << "a shape holding it counts";
    EXPECT_TRUE(canvas.indexesOfBackgroundShapes(QRectF(500, 500, 5, 5)).isEmpty());

    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QPointF(100, 100)), IndexSet{2});
    EXPECT_TRUE(canvas.indexesOfBackgroundShapes(QPointF(100, 100.5)).isEmpty());
    items.source->store()->noteAt(0)->setPosition(QPointF(100, 100)); // reported, not laid out again
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QPointF(100, 100)), (IndexSet{0, 2})) << "the stored position";
    canvas.setAllNoteRects({items.rects[0]});
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QPointF(100, 100)), IndexSet{0}) << "laid-out shapes only";
}

TEST(ThoughtGroupViewBackgroundShapes, TheFrameForANewShapeNeverShrinks)
{
    // Notes reaching left of or above the board's edge get no margin there, and no negative one.
    Items items({QRectF(-20, -5, 10, 10), QRectF(30, 40, 10, 10)}, IndexSet{});
    EXPECT_EQ(items.canvas.backgroundShapeRectEnclosingNotes(IndexSet{0}), QRectF(-20, -5, 10, 10));
    EXPECT_EQ(items.canvas.backgroundShapeRectEnclosingNotes(IndexSet{0, 1}), QRectF(-20, -5, 60, 55));
    EXPECT_EQ(items.canvas.backgroundShapeRectEnclosingNotes(IndexSet::fromRange(0, NSNotFound - 1)),
              QRectF(-20, -5, 60, 55))
        << "only laid-out notes, at the cost of the board";
}
