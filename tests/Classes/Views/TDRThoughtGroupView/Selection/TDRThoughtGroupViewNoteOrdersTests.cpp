// Orders of notes: along a direction and the furthest note, by nearness, and by clusters.
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteOrders.h"
#include "Platform/NSRange.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Direction = View::TextDirection;
using Order = std::vector<qint64>;
using Answers = ScriptedBoardSource::Answers;

// Includes none, so the loops check plain index order next to the four directions that read the
// frames.
constexpr Direction allDirections[] = {Direction::none, Direction::left, Direction::right, Direction::top,
                                       Direction::bottom};

// A source that can regroup the cluster order as the coordinator regroups stacks.
class RegroupingSource : public ScriptedBoardSource {
public:
    using ScriptedBoardSource::ScriptedBoardSource;
    // While this is empty, the request goes on to the base class's answer.
    std::function<Order(const Order&)> regroup;
    // Every order the canvas asks about, oldest first, noted before it is answered; back() is
    // therefore the cluster order as it stood before any regrouping.
    std::vector<Order> regroupRequests;

    Order shouldUseTopToBottomNoteIndexOrder(View& view, const Order& indexes) override
    {
        regroupRequests.push_back(indexes);
        return regroup ? regroup(indexes) : ScriptedBoardSource::shouldUseTopToBottomNoteIndexOrder(view, indexes);
    }
};

// A board of text notes with exactly these frames, pinned as a layout would leave them.
struct Board {
    // Every item is answered as neither shape nor image, which makes it a text note; the store
    // behind the source would otherwise hold shapes.
    explicit Board(const std::vector<QRectF>& rects, bool rightToLeft = false)
        : source(std::make_shared<RegroupingSource>(storeWithShapes(rects))), rects(rects)
    {
        for (qint64 i = 0; i < qint64(rects.size()); ++i)
            source->answers[i] = Answers{.isShape = false, .isImage = false};
        canvas.setDataSource(source);
        canvas.setDelegate(source);
        // Both settings lay the board out again, so the frames come last.
        canvas.setUsesRightToLeftTextDirection(rightToLeft);
        canvas.setAllNoteRects(rects);
    }
    // Joins the notes both ways, as the data source answers connections.
    void connect(qint64 a, qint64 b)
    {
        // Run once for each end, because the data source answers for one note at a time and a
        // one-way link would look different from the other side.
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            // The scripted answer is an optional inside an optional: the outer one says whether an
            // answer was scripted, the inner one whether there is a set. Both empty cases become
            // an empty set here, so repeated calls add to a note's links instead of replacing
            // them.
            IndexSet joined = source->answers[from].connections.value_or(std::nullopt).value_or(IndexSet());
            joined.insert(to);
            source->answers[from].connections = std::optional<IndexSet>(joined);
        }
    }

    std::shared_ptr<RegroupingSource> source;
    std::vector<QRectF> rects;
    View canvas;
};

// The end of the range is included, so upTo(3) is {0, 1, 2}. The count must be at least 1, or the
// range would end before it starts.
IndexSet upTo(qint64 count)
{
    return IndexSet::fromRange(0, count - 1);
}

// Far too many indexes to walk one by one; a query given this set finishes only if it limits
// itself to the notes on the board.
const IndexSet everyIndex = IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1);

} // namespace

TEST(ThoughtGroupViewNoteOrders, TiesKeepIndexOrderInEveryDirection)
{
    for (bool rightToLeft : {false, true}) {
        // Three equal frames tie on every edge, so only the index can decide, and the furthest
        // note must be the last of them, 2.
        Board board({QRectF(5, 5, 10, 10), QRectF(5, 5, 10, 10), QRectF(5, 5, 10, 10)}, rightToLeft);
        for (Direction direction : allDirections) {
            EXPECT_EQ(board.canvas.indexArray(upTo(3), direction), (Order{0, 1, 2}))
                << toInt(direction) << (rightToLeft ? ", right to left" : "");
            EXPECT_EQ(board.canvas.noteOrders().furthestNoteIndex(direction, upTo(3)), 2) << toInt(direction);
        }
    }
    // none is index order whatever the frames say.
    Board board({QRectF(300, 300, 10, 10), QRectF(0, 0, 10, 10), QRectF(100, 0, 10, 10)});
    // Sorted by position, note 0 at (300, 300) would come last; with none it stays first.
    EXPECT_EQ(board.canvas.indexArray(upTo(3), Direction::none), (Order{0, 1, 2}));
    EXPECT_EQ(board.canvas.noteOrders().furthestNoteIndex(Direction::none, IndexSet{0, 2}), 2) << "the highest index";
}

TEST(ThoughtGroupViewNoteOrders, TheFurthestNoteIsTheLastOfTheDirectionOrder)
{
    // Frames on a coarse grid, so that edges tie often in every key.
    std::vector<QRectF> frames;
    // A fixed seed repeats the same run of numbers each time, so a failure can be reproduced.
    quint32 seed = 7;
    // Unsigned arithmetic wraps by definition, so the multiplication may overflow. The high bits
    // are used because the low bits of such a generator repeat after a short cycle.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(range));
    };
    // Origins fall on only 4 × 4 = 16 points, so at least some of the 40 notes must share one, and
    // sizes take just three values each way.
    for (int i = 0; i < 40; ++i)
        frames.push_back(QRectF(10.0 * next(4), 10.0 * next(4), 10.0 + 10.0 * next(3), 10.0 + 10.0 * next(3)));
    // A set with gaps, so that a position in the order cannot pass for a note index.
    const IndexSet some{1, 2, 3, 5, 8, 13, 21, 34};
    for (bool rightToLeft : {false, true}) {
        Board board(frames, rightToLeft);
        for (Direction direction : allDirections) {
            for (const IndexSet& set : {upTo(40), some}) {
                const Order order = board.canvas.indexArray(set, direction);
                // Must stop the test on failure, since back() on an empty order is undefined.
                ASSERT_EQ(order.size(), size_t(set.count()));
                // The two queries must agree on ties as well as on plain order: the furthest note
                // is the one the full order puts last.
                EXPECT_EQ(board.canvas.noteOrders().furthestNoteIndex(direction, set), order.back())
                    << toInt(direction) << (rightToLeft ? ", right to left" : "");
            }
        }
    }
}

TEST(ThoughtGroupViewNoteOrders, TheFourNamedFurthestNotes)
{
    struct Case {
        const char* what;
        std::vector<QRectF> frames;
        bool rightToLeft;
        // A pointer to the member function lets one loop run all four queries.
        qint64 (View::*query)(const IndexSet&) const;
        qint64 expected;
    };
    // Bottom edges lie at 90, 220 and 10, top edges at 10, 200 and 0; notes 0 and 1 share the left
    // edge 50.
    const std::vector<QRectF> sameLeft{QRectF(50, 10, 40, 80), QRectF(50, 200, 60, 20), QRectF(80, 0, 10, 10)};
    // Both bottoms are at 100 (10 + 90 and 80 + 20), so left edge and bottom tie and the index
    // decides.
    const std::vector<QRectF> sameLeftAndBottom{QRectF(50, 10, 40, 90), QRectF(50, 80, 60, 20)};
    // The left edges are 0 and 100 but the right edges 300 and 150, so the two keys rank the notes
    // in opposite ways and show which one was used.
    const std::vector<QRectF> wideAndNarrow{QRectF(0, 0, 300, 20), QRectF(100, 50, 50, 20)};
    // Same top edge: 0 spans 0-200, 1 spans 100-250.
    const std::vector<QRectF> sameTop{QRectF(0, 40, 200, 20), QRectF(100, 40, 150, 90)};
    // In sameTop the bottoms are 60 and 130, yet bottom-most gives 0 from right to left: bottom
    // edges have no say, the tied tops leave it to the right edges, and 200 is less than 250.
    for (const Case& c : {
             Case{"left-most: the lower bottom among equal left edges", sameLeft, false, &View::leftMostNoteIndex, 1},
             Case{"left-most: the higher index when bottoms tie", sameLeftAndBottom, false, &View::leftMostNoteIndex, 1},
             Case{"right-most compares left edges", wideAndNarrow, false, &View::rightMostNoteIndex, 1},
             Case{"right-most compares right edges right to left", wideAndNarrow, true, &View::rightMostNoteIndex, 0},
             Case{"left-most right to left: the smallest right edge", wideAndNarrow, true, &View::leftMostNoteIndex, 1},
             Case{"bottom-most compares top edges", sameLeft, false, &View::bottomMostNoteIndex, 1},
             Case{"bottom-most: further right by the left edge", sameTop, false, &View::bottomMostNoteIndex, 1},
             Case{"bottom-most right to left: the smaller right edge", sameTop, true, &View::bottomMostNoteIndex, 0},
             Case{"top-most: the right edge further left", sameTop, false, &View::topMostNoteIndex, 0},
             Case{"top-most right to left: the larger left edge", sameTop, true, &View::topMostNoteIndex, 1},
             Case{"top-most", sameLeft, false, &View::topMostNoteIndex, 2},
         }) {
        Board board(c.frames, c.rightToLeft);
        EXPECT_EQ((board.canvas.*c.query)(upTo(qint64(c.frames.size()))), c.expected) << c.what;
        // An empty set has no furthest note in either reading direction, and the answer is
        // NSNotFound, not index 0.
        EXPECT_EQ((board.canvas.*c.query)(IndexSet()), NSNotFound) << c.what;
    }
}

TEST(ThoughtGroupViewNoteOrders, NotesWithoutAFrameAndIndexesNamingNothing)
{
    // Three notes, of which the layout has seen two (the board changed since).
    Board board({QRectF(100, 100, 50, 20), QRectF(200, 100, 50, 20), QRectF(300, 300, 50, 20)});
    // The source still counts three notes while the layout holds two frames, so note 2 exists
    // without a frame.
    board.canvas.setAllNoteRects({QRectF(100, 100, 50, 20), QRectF(200, 100, 50, 20)});
    View& canvas = board.canvas;

    EXPECT_EQ(canvas.indexArray(IndexSet{0, 1, 2, 9}, Direction::bottom), (Order{2, 0, 1}))
        << "note 2 counts as the zero rectangle at the origin; 9 names nothing";
    // The zero rectangle has its top at 0, above the other two at 100.
    EXPECT_EQ(canvas.topMostNoteIndex(IndexSet{0, 1, 2}), 2);
    // From note 0 at (100, 100), note 1 is 100 points away and note 2, taken at the origin, about
    // 141.
    EXPECT_EQ(canvas.noteIndexes(IndexSet{0, 1, 2, 9}, 0), (Order{1, 2}));
    // Neither index names a note, so this ends like an empty set.
    EXPECT_EQ(canvas.noteOrders().furthestNoteIndex(Direction::right, IndexSet{9, 12}), NSNotFound);

    // A set naming every index costs only the board.
    EXPECT_EQ(canvas.indexArray(everyIndex, Direction::right), (Order{2, 0, 1}));
    EXPECT_EQ(canvas.rightMostNoteIndex(everyIndex), 1);
    // Note 1 itself is left out; note 0 is 100 points from it and the origin about 224.
    EXPECT_EQ(canvas.noteIndexes(everyIndex, 1), (Order{0, 2}));
    // No connections are scripted, so each note stands alone and the clusters follow the reading
    // order.
    EXPECT_EQ(canvas.indexArrayOfNotesOrdered(everyIndex), (Order{2, 0, 1}));

    // Without a data source only the laid-out frames name notes.
    View bare;
    bare.setAllNoteRects({QRectF(10, 10, 5, 5)});
    // The single frame makes 0 the only note, and 3 is dropped.
    EXPECT_EQ(bare.indexArray(IndexSet{0, 3}, Direction::left), Order{0});
    EXPECT_EQ(bare.bottomMostNoteIndex(everyIndex), 0);
}

TEST(ThoughtGroupViewNoteOrders, NearnessToANote)
{
    // 1 and 3 lie 50 points from 2's corner, 0 lies 100 points off; 4 lies on it.
    Board board({QRectF(100, 200, 10, 10), QRectF(100, 150, 10, 10), QRectF(100, 100, 10, 10),
                 QRectF(150, 100, 10, 10), QRectF(100, 100, 30, 30)});
    View& canvas = board.canvas;
    // Distances are 50, 50 and 100; notes 1 and 3 tie, and the lower index goes first.
    EXPECT_EQ(canvas.noteIndexes(upTo(4), 2), (Order{1, 3, 0})) << "never the note itself; ties in index order";
    EXPECT_EQ(canvas.noteIndexes(IndexSet{0, 1, 4}, 2), (Order{4, 1, 0})) << "the note need not be in the set";
    // From the origin, note 3 at (150, 100) is about 180 points away and note 0 at (100, 200)
    // about 224.
    EXPECT_EQ(canvas.noteIndexes(IndexSet{0, 3}, 7), (Order{3, 0})) << "an index without a frame stands at the origin";
    EXPECT_TRUE(canvas.noteIndexes(IndexSet{2}, 2).empty());
    EXPECT_TRUE(canvas.noteIndexes(IndexSet(), 2).empty());
}

TEST(ThoughtGroupViewNoteOrders, ConnectedNotesComeFromTheDataSource)
{
    Board board({QRectF(0, 0, 10, 10), QRectF(50, 0, 10, 10)});
    board.connect(0, 1);
    EXPECT_EQ(board.canvas.noteOrders().indexesOfNotesConnectedToNote(0), std::optional<IndexSet>(IndexSet{1}));
    // emplace fills the outer optional with an empty inner one, a scripted answer of no set.
    // Assigning nullopt would clear the outer one and leave the answer unscripted.
    board.source->answers[1].connections.emplace(std::nullopt);
    EXPECT_EQ(board.canvas.noteOrders().indexesOfNotesConnectedToNote(1), std::nullopt);
    View bare;
    // Without a data source the answer is no set at all, which is not the same as an empty set.
    EXPECT_EQ(bare.noteOrders().indexesOfNotesConnectedToNote(0), std::nullopt);
}

TEST(ThoughtGroupViewNoteOrders, ClustersKeepConnectedNotesTogether)
{
    // A = 0 at (0, 0), B = 1 at (300, 0), C = 2 at (0, 200), D = 3 at (300, 200).
    const std::vector<QRectF> square{QRectF(0, 0, 100, 30), QRectF(300, 0, 100, 30), QRectF(0, 200, 100, 30),
                                     QRectF(300, 200, 100, 30)};
    {
        Board board(square);
        board.connect(0, 3);
        board.connect(1, 2);
        EXPECT_EQ(board.canvas.indexArray(upTo(4), Direction::bottom), (Order{0, 1, 2, 3}));
        // Note 0 comes first in reading order and pulls its partner 3 forward, ahead of 1; then 1
        // brings 2 with it.
        EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(upTo(4)), (Order{0, 3, 1, 2}));
        EXPECT_EQ(board.source->regroupRequests.back(), (Order{0, 3, 1, 2})) << "the data source is asked last";
        // A connection leaving the set is passed over: the note stands alone.
        EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(IndexSet{0, 1, 2}), (Order{0, 1, 2}));
        // The partners of 0 and 2 are 3 and 1, both outside the set, so two single notes remain in
        // reading order.
        EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(IndexSet{0, 2}), (Order{0, 2}));
    }
    {
        // A chain A-B-C read C, A, B: C first, then its neighbour B, then B's neighbour A.
        Board board({QRectF(0, 100, 50, 20), QRectF(0, 200, 50, 20), QRectF(0, 0, 50, 20)});
        board.connect(0, 1);
        board.connect(1, 2);
        // By top edge the order would be 2, 0, 1. Note 1 overtakes 0 because it is joined to 2,
        // while 0 is reached only through 1.
        EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(upTo(3)), (Order{2, 1, 0}));
    }
    {
        // 0 has a near neighbour 1 and a far one 2; 1's own neighbour 3 follows 1 before 2 comes.
        // 4, joined to nothing, comes after the group that began before it in reading order.
        Board board({QRectF(0, 0, 50, 20), QRectF(0, 100, 50, 20), QRectF(0, 400, 50, 20), QRectF(0, 500, 50, 20),
                     QRectF(0, 50, 50, 20)});
        board.connect(0, 1);
        board.connect(0, 2);
        board.connect(1, 3);
        EXPECT_EQ(board.canvas.indexArray(upTo(5), Direction::bottom), (Order{0, 4, 1, 2, 3}));
        // Each neighbour's own links are followed before the next neighbour: 0 leads to 1, 1 to 3,
        // then back to 0 for 2. Note 4 reads second but waits until that whole group is done.
        EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(upTo(5)), (Order{0, 1, 3, 2, 4}));
    }
}

TEST(ThoughtGroupViewNoteOrders, TheDataSourceRegroupsTheClusterOrder)
{
    Board board({QRectF(0, 0, 50, 20), QRectF(0, 100, 50, 20), QRectF(0, 200, 50, 20)});
    // Joins the first and last notes, so the cluster order is 0, 2, 1 and differs from the reading
    // order.
    board.connect(0, 2);
    board.source->regroup = [](const Order& order) { return Order(order.rbegin(), order.rend()); };
    // The reverse of the cluster order 0, 2, 1, not of the reading order, which would give 2, 1,
    // 0.
    EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(upTo(3)), (Order{1, 2, 0}));
    board.source->regroup = [](const Order&) { return Order(); };
    // The cluster order stands when the source returns nothing, so no notes are lost.
    EXPECT_EQ(board.canvas.indexArrayOfNotesOrdered(upTo(3)), (Order{0, 2, 1})) << "an empty answer is no answer";
    EXPECT_TRUE(board.canvas.indexArrayOfNotesOrdered(IndexSet()).empty());

    // Without a data source there are no connections: the reading order.
    View bare;
    bare.setAllNoteRects({QRectF(0, 100, 10, 10), QRectF(0, 0, 10, 10)});
    // Note 1 has its top at 0 and note 0 at 100, so the higher one is read first.
    EXPECT_EQ(bare.indexArrayOfNotesOrdered(upTo(2)), (Order{1, 0}));
}
