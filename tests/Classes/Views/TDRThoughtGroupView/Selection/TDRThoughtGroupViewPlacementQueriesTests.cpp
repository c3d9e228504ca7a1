// What placing new notes asks of the canvas: the text notes in the way, the lowest of a set and
// the shapes sitting exactly on a point.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Platform/NSRange.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// Items of exact rectangles: shapes where `shapes` says so, pictures where `pictures` does, text
// notes elsewhere; the rectangles pinned in the layout cache.
struct Items {
    Items(const std::vector<QRectF>& rects, const IndexSet& shapes, const IndexSet& pictures = IndexSet())
        : source(std::make_shared<ScriptedBoardSource>(storeWithShapes(rects)))
    {
        source->answerAsItems(qint64(rects.size()), shapes, pictures);
        canvas.setDataSource(source);
        canvas.setAllNoteRects(rects);
    }

    std::shared_ptr<ScriptedBoardSource> source;
    View canvas;
};

} // namespace

TEST(ThoughtGroupViewPlacementQueries, OnlyTextNotesAreInTheWay)
{
    // 0: a shape; 1: a picture; 2: a text note; 3: a text note touching 2's bottom edge.
    Items items({QRectF(0, 0, 300, 300), QRectF(20, 20, 50, 50), QRectF(100, 100, 80, 30), QRectF(100, 130, 80, 30)},
                IndexSet{0}, IndexSet{1});
    View& canvas = items.canvas;
    EXPECT_TRUE(canvas.indexesOfNotes(QRectF(10, 10, 70, 70)).isEmpty()) << "a shape and a picture only";
    EXPECT_EQ(canvas.indexesOfNotes(QRectF(90, 90, 20, 20)), IndexSet{2});
    EXPECT_EQ(canvas.indexesOfNotes(QRectF(150, 130, 10, 0)), (IndexSet{2, 3})) << "edges touching meet";
    EXPECT_TRUE(canvas.indexesOfNotes(QRectF(500, 500, 10, 10)).isEmpty());
}

TEST(ThoughtGroupViewPlacementQueries, TheLowestTopEdgeWinsAndTheLaterIndexAmongEquals)
{
    // 1 reaches lowest but 2 starts lowest; 3 starts as low as 2.
    Items items({QRectF(0, 0, 50, 50), QRectF(0, 10, 50, 500), QRectF(0, 40, 50, 10), QRectF(300, 40, 50, 10)},
                IndexSet{});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet{0, 1, 2}), 2) << "top edges, not bottom edges";
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet{0, 1, 2, 3}), 3);
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet{0, 1}), 1);
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet{}), NSNotFound);
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet{9}), NSNotFound) << "no laid-out rectangle";
    EXPECT_EQ(canvas.bottomMostNoteIndex(IndexSet::fromRange(0, NSNotFound - 1)), 3) << "costs only the board";
}

TEST(ThoughtGroupViewPlacementQueries, ShapesExactlyAtAPoint)
{
    // 0 and 2: shapes at (100, 100); 1: a text note there too; 3: a shape half a point off.
    Items items({QRectF(100, 100, 200, 100), QRectF(100, 100, 80, 30), QRectF(100, 100, 50, 50),
                 QRectF(100.5, 100, 50, 50)},
                IndexSet{0, 2, 3});
    View& canvas = items.canvas;
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QPointF(100, 100)), (IndexSet{0, 2}));
    EXPECT_EQ(canvas.indexesOfBackgroundShapes(QPointF(100.5, 100)), IndexSet{3});
    EXPECT_TRUE(canvas.indexesOfBackgroundShapes(QPointF(100.0000001, 100)).isEmpty()) << "exactly";
    EXPECT_TRUE(canvas.indexesOfBackgroundShapes(QPointF(0, 0)).isEmpty());
    EXPECT_TRUE(View().indexesOfBackgroundShapes(QPointF(0, 0)).isEmpty()) << "no data source";
}
