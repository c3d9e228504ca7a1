#include "Classes/Views/TDRThoughtGroupView/FakeBoardSource.h"

#include "Extensions/RectRelations.h"
#include "Platform/IndexSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Kind = FakeNote::Kind;
using Resize = View::ResizeType;

// A board whose data source may answer a drawing order for the notes it is asked about.
class OrderedBoardSource : public FakeBoardSource {
public:
    using FakeBoardSource::FakeBoardSource;
    std::function<std::optional<std::vector<qint64>>(const IndexSet&)> drawingOrder;
    std::optional<std::vector<qint64>> noteIndexesInDrawingOrderFor(View& view, const IndexSet& indexes) override
    {
        return drawingOrder ? drawingOrder(indexes) : FakeBoardSource::noteIndexesInDrawingOrderFor(view, indexes);
    }
};

std::shared_ptr<OrderedBoardSource> installOrdered(View& canvas, std::vector<FakeNote> notes)
{
    auto source = std::make_shared<OrderedBoardSource>(std::move(notes));
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    layOut(canvas, *source);
    return source;
}

} // namespace

TEST(ThoughtGroupViewHitTesting, APointLiesInARectangleByItsNearEdges)
{
    const QRectF rect(10, 20, 30, 40);
    EXPECT_TRUE(rectContainsPoint(rect, QPointF(10, 20)));
    EXPECT_TRUE(rectContainsPoint(rect, QPointF(39.999, 59.999)));
    EXPECT_FALSE(rectContainsPoint(rect, QPointF(40, 30))) << "the right edge is outside";
    EXPECT_FALSE(rectContainsPoint(rect, QPointF(20, 60))) << "the bottom edge is outside";
    EXPECT_FALSE(rectContainsPoint(QRectF(10, 20, 0, 40), QPointF(10, 30))) << "an empty rectangle holds nothing";
    EXPECT_FALSE(rectContainsPoint(QRectF(), QPointF()));
    EXPECT_TRUE(rectContainsPoint(QRectF(40, 20, -30, 40), QPointF(10, 20))) << "standardised first";
    EXPECT_FALSE(rectContainsPoint(rect, QPointF(std::numeric_limits<double>::quiet_NaN(), 30)));
}

TEST(ThoughtGroupViewHitTesting, MouseAreasGrowByThePaddingAndTheBorderAllowance)
{
    View canvas;
    auto source = install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)},
                                   FakeNote{.rect = QRectF(100, 300, 200, 50), .style = NoteBorderStyle::jagged},
                                   FakeNote{.rect = QRectF(100, 500, 200, 50), .style = NoteBorderStyle::cloud}});
    EXPECT_EQ(canvas.trackingAreaForNote(0), QRectF(92, 96, 216, 58));
    EXPECT_EQ(canvas.trackingAreaForNote(1), QRectF(82, 296, 236, 58));
    EXPECT_EQ(canvas.trackingAreaForNote(2), QRectF(82, 496, 236, 58));
    EXPECT_EQ(canvas.trackingAreaForNote(3), QRectF()) << "no laid-out rectangle";
    EXPECT_FALSE(rectContainsPoint(canvas.trackingAreaForNote(3), QPointF(0, 0))) << "the zero area holds no point";

    // The handles follow the area out.
    EXPECT_EQ(canvas.resizingHandleRectForNote(Resize::left, 1), QRectF(82, 296, 16, 58));
    EXPECT_EQ(canvas.resizingTypeForNote(1, QPointF(85, 320)), Resize::left);
    EXPECT_EQ(canvas.indexOfNote(QPointF(85, 320), true), 1);

    // Without a delegate no border style is known: the padding alone.
    canvas.setDelegate(nullptr);
    EXPECT_EQ(canvas.trackingAreaForNote(1), QRectF(92, 296, 216, 58));
    EXPECT_EQ(canvas.resizingHandleRectForNote(Resize::left, 1), QRectF(92, 296, 16, 58));
    EXPECT_EQ(canvas.resizingTypeForNote(1, QPointF(85, 320)), Resize::none);
    EXPECT_EQ(canvas.indexOfNote(QPointF(85, 320), true), -1);
}

TEST(ThoughtGroupViewHitTesting, ThePaddingBandCountsOnlyForTheMouseArea)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)}});
    struct Case {
        QPointF point;
        qint64 inFrame;
        qint64 inMouseArea;
    };
    const Case cases[] = {
        {QPointF(150, 120), 0, 0},
        {QPointF(100, 100), 0, 0},   // the frame's top-left corner
        {QPointF(300, 120), -1, 0},  // its right edge: outside the frame, inside the band
        {QPointF(150, 150), -1, 0},  // its bottom edge
        {QPointF(95, 97), -1, 0},    // in the band, up and left
        {QPointF(92, 96), -1, 0},    // the area's corner
        {QPointF(308, 120), -1, -1}, // the area's right edge
        {QPointF(150, 154), -1, -1}, // its bottom edge
        {QPointF(91.9, 120), -1, -1},
        {QPointF(500, 500), -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canvas.indexOfNote(c.point, false), c.inFrame) << testing::PrintToString(c.point);
        EXPECT_EQ(canvas.indexOfNote(c.point), c.inFrame) << testing::PrintToString(c.point);
        EXPECT_EQ(canvas.indexOfNoteAtPoint(c.point), c.inFrame) << testing::PrintToString(c.point);
        EXPECT_EQ(canvas.indexOfNote(c.point, true), c.inMouseArea) << testing::PrintToString(c.point);
    }

    // Without a data source there are no notes to find.
    View bare;
    bare.setAllNoteRects({QRectF(100, 100, 200, 50)});
    EXPECT_EQ(bare.indexOfNote(QPointF(150, 120)), -1);
}

TEST(ThoughtGroupViewHitTesting, NotesComeBeforeShapesAndLaterBeforeEarlier)
{
    View canvas;
    // 0: a shape; 1 and 2: overlapping notes on it; 3: a shape drawn after them all, over 2;
    // 4: a picture on shape 3.
    auto source = installOrdered(canvas, {FakeNote{.kind = Kind::shape, .rect = QRectF(0, 0, 400, 400)},
                                          FakeNote{.rect = QRectF(50, 50, 100, 40)},
                                          FakeNote{.rect = QRectF(100, 60, 100, 40)},
                                          FakeNote{.kind = Kind::shape, .rect = QRectF(90, 55, 300, 300)},
                                          FakeNote{.kind = Kind::image, .rect = QRectF(300, 300, 50, 50)}});
    EXPECT_EQ(canvas.indexOfNote(QPointF(10, 10)), 0);
    EXPECT_EQ(canvas.indexOfNote(QPointF(60, 60)), 1) << "the note over the shape below it";
    EXPECT_EQ(canvas.indexOfNote(QPointF(120, 70)), 2) << "the later of two notes, and not the later shape";
    EXPECT_EQ(canvas.indexOfNote(QPointF(95, 80)), 1) << "only note 1 and the shapes hold it";
    EXPECT_EQ(canvas.indexOfNote(QPointF(250, 250)), 3) << "the later of two shapes";
    EXPECT_EQ(canvas.indexOfNote(QPointF(320, 320)), 4);

    // The data source's drawing order decides among the items found.
    // (It gives no order of the whole board, which would stand for the notes' order as it is.)
    source->drawingOrder = [](const IndexSet& indexes) -> std::optional<std::vector<qint64>> {
        if (indexes == IndexSet::fromRange(0, 4))
            return std::nullopt;
        const auto members = indexes.toVector();
        std::vector<qint64> order(members.begin(), members.end());
        std::reverse(order.begin(), order.end());
        return order;
    };
    EXPECT_EQ(canvas.indexOfNote(QPointF(120, 70)), 1);
    EXPECT_EQ(canvas.indexOfNote(QPointF(250, 250)), 0);
    EXPECT_EQ(canvas.indexOfNote(QPointF(60, 60)), 1) << "notes still before shapes";
}

TEST(ThoughtGroupViewHitTesting, IndexesWithoutANoteOrARectangleAreNeverFound)
{
    View canvas;
    auto source = install(canvas, {FakeNote{.rect = QRectF(0, 0, 100, 40)}, FakeNote{.rect = QRectF(200, 0, 100, 40)}});
    // The cache names a third rectangle, over the first, that no note answers for.
    canvas.setAllNoteRects({QRectF(0, 0, 100, 40), QRectF(200, 0, 100, 40), QRectF(0, 0, 500, 500)});
    EXPECT_EQ(canvas.indexOfNote(QPointF(50, 20)), 0);
    EXPECT_EQ(canvas.indexOfNote(QPointF(400, 400)), -1);
    EXPECT_EQ(canvas.indexOfNote(QPointF(400, 400), true), -1);
    // A note without a laid-out rectangle has no handles.
    canvas.setAllNoteRects({QRectF(0, 0, 100, 40)});
    EXPECT_EQ(canvas.indexOfNote(QPointF(250, 20)), -1);
    for (const Resize type : allResizeTypes)
        EXPECT_EQ(canvas.resizingHandleRectForNote(type, 1), QRectF());
    EXPECT_EQ(canvas.resizingTypeForNote(1, QPointF(195, 20)), Resize::none);
    EXPECT_EQ(canvas.resizingTypeForNote(-1, QPointF(0, 0)), Resize::none);
}

TEST(ThoughtGroupViewHitTesting, HandleRectanglesByKindOfNote)
{
    View canvas;
    // Padding (8, 4): side strips 16 wide, top and bottom strips 8 tall.
    install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)},
                     FakeNote{.kind = Kind::image, .rect = QRectF(100, 300, 200, 50)},
                     FakeNote{.kind = Kind::shape, .rect = QRectF(100, 500, 200, 100)},
                     FakeNote{.kind = Kind::shape, .rect = QRectF(500, 100, 20, 100)},
                     FakeNote{.kind = Kind::shape, .rect = QRectF(500, 300, 300, 10)}});
    struct Case {
        qint64 index;
        Resize type;
        QRectF rect;
    };
    const Case cases[] = {
        // A text note (area 92, 96, 216 × 58): the two sides only.
        {0, Resize::left, QRectF(92, 96, 16, 58)},
        {0, Resize::right, QRectF(292, 96, 16, 58)},
        {0, Resize::top, QRectF()},
        {0, Resize::bottom, QRectF()},
        {0, Resize::topLeft, QRectF()},
        {0, Resize::none, QRectF()},
        // An image note (area 92, 296, 216 × 58): sides, top and bottom, all the area's length.
        {1, Resize::left, QRectF(92, 296, 16, 58)},
        {1, Resize::top, QRectF(92, 296, 216, 8)},
        {1, Resize::bottom, QRectF(92, 346, 216, 8)},
        {1, Resize::bottomRight, QRectF()},
        // A shape (area 92, 496, 216 × 108): corners 16 × 16, the strips between them.
        {2, Resize::left, QRectF(92, 512, 16, 76)},
        {2, Resize::right, QRectF(292, 512, 16, 76)},
        {2, Resize::top, QRectF(108, 496, 184, 8)},
        {2, Resize::bottom, QRectF(108, 596, 184, 8)},
        {2, Resize::topLeft, QRectF(92, 496, 16, 16)},
        {2, Resize::topRight, QRectF(292, 496, 16, 16)},
        {2, Resize::bottomLeft, QRectF(92, 588, 16, 16)},
        {2, Resize::bottomRight, QRectF(292, 588, 16, 16)},
        // 20 wide and 100 tall (area 492, 96, 36 × 108): corners 10 wide and 16 tall.
        {3, Resize::topLeft, QRectF(492, 96, 10, 16)},
        {3, Resize::bottomRight, QRectF(518, 188, 10, 16)},
        {3, Resize::left, QRectF(492, 112, 16, 76)},
        {3, Resize::top, QRectF(502, 96, 16, 8)},
        // 300 wide and 10 tall (area 492, 296, 316 × 18): corners 16 wide and 5 tall.
        {4, Resize::topRight, QRectF(792, 296, 16, 5)},
        {4, Resize::bottomLeft, QRectF(492, 309, 16, 5)},
        {4, Resize::left, QRectF(492, 301, 16, 8)},
        {4, Resize::top, QRectF(508, 296, 284, 8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.resizingHandleRectForNote(c.type, c.index), c.rect) << c.index << " " << int(c.type);
}

TEST(ThoughtGroupViewHitTesting, HandlesUnderAPointInTheirOrder)
{
    View canvas;
    install(canvas, {FakeNote{.rect = QRectF(100, 100, 200, 50)},
                     FakeNote{.kind = Kind::image, .rect = QRectF(100, 300, 200, 50)},
                     FakeNote{.kind = Kind::shape, .rect = QRectF(100, 500, 200, 100)},
                     FakeNote{.rect = QRectF(500, 100, 10, 50)},
                     FakeNote{.kind = Kind::image, .rect = QRectF(500, 300, 100, 2)},
                     FakeNote{.kind = Kind::shape, .rect = QRectF(500, 500, 20, 10)}});
    struct Case {
        qint64 index;
        QPointF point;
        Resize type;
    };
    const Case cases[] = {
        {0, QPointF(92, 96), Resize::left},       // the area's top-left corner: sideways
        {0, QPointF(200, 97), Resize::none},      // a text note's top edge has no handle
        {0, QPointF(307.9, 153.9), Resize::right},
        {0, QPointF(308, 120), Resize::none},     // the area's right edge is outside
        {0, QPointF(200, 120), Resize::none},
        {1, QPointF(200, 297), Resize::top},
        {1, QPointF(200, 353), Resize::bottom},
        {1, QPointF(93, 297), Resize::left},      // sides come first
        {2, QPointF(93, 497), Resize::topLeft},
        {2, QPointF(307, 603), Resize::bottomRight},
        {2, QPointF(300, 497), Resize::topRight},
        {2, QPointF(93, 512), Resize::left},      // where the corner zone ends, the side strip begins
        {2, QPointF(93, 511.9), Resize::topLeft},
        {2, QPointF(108, 497), Resize::top},      // where the top strip begins
        {2, QPointF(200, 550), Resize::none},
        // 26 points of area: the strips overlap, and the overlap is the left one's.
        {3, QPointF(505, 120), Resize::left},
        {3, QPointF(510, 120), Resize::right},
        // 10 points of area: the top and bottom strips overlap, the top wins.
        {4, QPointF(550, 301), Resize::top},
        {4, QPointF(550, 305), Resize::bottom},
        // A flat shape (corners 10 × 5): where a side strip and an end strip overlap, the side wins.
        {5, QPointF(505, 502), Resize::left},
        {5, QPointF(515, 507), Resize::right},
        {5, QPointF(493, 497), Resize::topLeft},
        {5, QPointF(527, 513), Resize::bottomRight},
        {5, QPointF(510, 497), Resize::top},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas.resizingTypeForNote(c.index, c.point), c.type)
            << c.index << " " << testing::PrintToString(c.point);
}
