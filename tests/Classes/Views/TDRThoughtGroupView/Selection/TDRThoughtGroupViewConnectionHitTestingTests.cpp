#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Hit = View::ConnectionHit;

const Hit noHit;

Hit lineHit(qint64 a, qint64 b, qint64 nearest) { return Hit{IndexSet{a, b}, nearest}; }
Hit labelHit(qint64 a, qint64 b) { return Hit{IndexSet{a, b}, -1}; }

// Two notes 100 × 40 on one row, 200 apart: their line runs along y = 120 from x 50 to 350, and
// their rectangles' union spans x 0 to 400 and y 100 to 140.
std::shared_ptr<StubBoard> showTwoNotesInARow(View& canvas)
{
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40)});
    return board;
}

// The area the label text was clipped to when the board's connections were drawn, in board
// points: where the label shows.
QPainterPath drawnLabelArea(View& canvas)
{
    const std::vector<PaintCall> calls = recordDrawing([&] {
        canvas.drawConnectionsBetweenNotes(canvas.allNoteIndexes(), QRectF(-1000, -1000, 4000, 4000), QPointF(),
                                           View::NoteConnectionDrawingMethod::betweenAll, false);
    });
    for (const PaintCall& call : calls) {
        if (call.kind == PaintCall::Kind::text && call.clipped)
            return call.clip;
    }
    return QPainterPath();
}

} // namespace

TEST(ThoughtGroupViewConnectionHitTesting, NothingIsHitWithoutADataSourceOrConnections)
{
    View bare;
    bare.setAllNoteRects({QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40)});
    EXPECT_EQ(bare.indexesOfNotesForConnectingLineClicked(QPointF(200, 120)), noHit);
    EXPECT_EQ(bare.indexesOfNotesForLabel(QPointF(200, 115)), noHit);

    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40)});
    EXPECT_EQ(canvas.indexesOfNotes(QPointF(200, 120), View::ConnectionElement::line), noHit);
    EXPECT_EQ(canvas.indexesOfNotes(QPointF(200, 115), View::ConnectionElement::label), noHit);
}

TEST(ThoughtGroupViewConnectionHitTesting, LinesAreHitWithinTheirToleranceInsideTheUnion)
{
    View canvas;
    showTwoNotesInARow(canvas);
    struct Case {
        QPointF point;
        bool hits;
    };
    const Case horizontal[] = {
        {QPointF(200, 120), true},   {QPointF(200, 124), true},   {QPointF(200, 116), true},
        {QPointF(200, 125), true},   {QPointF(200, 115), true},   {QPointF(200, 125.5), false},
        {QPointF(200, 114.5), false}, {QPointF(60, 121), true},   // over a note, still the union
        {QPointF(399.9, 120), true}, {QPointF(400, 120), false}, // the union's far edge
        {QPointF(450, 120), false},  {QPointF(-2, 120), false},  // on the line, outside the union
    };
    for (const Case& c : horizontal) {
        const Hit hit = canvas.indexesOfNotesForConnectingLineClicked(c.point);
        EXPECT_EQ(hit.connectedNoteIndexes.has_value(), c.hits) << testing::PrintToString(c.point);
    }

    // A vertical line along x = 50 from y 20 to 320: 5 to either side.
    View vertical;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    showBoard(vertical, board, {QRectF(0, 0, 100, 40), QRectF(0, 300, 100, 40)});
    const Case sideways[] = {
        {QPointF(55, 150), true},    {QPointF(45, 150), true},    {QPointF(55.5, 150), false},
        {QPointF(44.5, 150), false}, {QPointF(50, 339.9), true},  {QPointF(50, 340), false},
    };
    for (const Case& c : sideways) {
        const Hit hit = vertical.indexesOfNotesForConnectingLineClicked(c.point);
        EXPECT_EQ(hit.connectedNoteIndexes.has_value(), c.hits) << testing::PrintToString(c.point);
    }
}

TEST(ThoughtGroupViewConnectionHitTesting, ASteepLineIsHitWithinTwoPointsOfItsSegment)
{
    // From (50, 20) to (150, 320): slope 3, so 2 points square to the line are over 6 points
    // vertically, past the whole-line test; only the segment test reaches there.
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    showBoard(canvas, board, {QRectF(0, 0, 100, 40), QRectF(100, 300, 100, 40)});
    const QPointF middle(100, 170);
    const QPointF across = QPointF(3, -1) / std::sqrt(10.0);
    for (const double side : {1.0, -1.0}) {
        EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(middle + side * 1.95 * across).connectedNoteIndexes,
                  (IndexSet{0, 1}))
            << side;
        EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(middle + side * 2.05 * across), noHit) << side;
    }
}

TEST(ThoughtGroupViewConnectionHitTesting, TheNearestNoteIsTheOneWhoseBorderCrossingIsNearer)
{
    View canvas;
    auto board = showTwoNotesInARow(canvas);
    // The line leaves note 0 at x 100 and reaches note 1 at x 300.
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(150, 120)), lineHit(0, 1, 0));
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(250, 121)), lineHit(0, 1, 1));
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 123)), lineHit(0, 1, 1))
        << "a tie goes to the note met second";

    // Only note 1 lists the connection: it is met first, so a tie goes to note 0.
    board->connections.clear();
    board->connections[1].insert(0);
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 123)), lineHit(0, 1, 0));
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(150, 120)), lineHit(0, 1, 0));
}

TEST(ThoughtGroupViewConnectionHitTesting, TheConnectionMetFirstWins)
{
    // Lines from note 0 at y 120 to note 1 (y 120) and to note 2 (rising to y 130): both pass
    // within reach of (200, 123).
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->connect(0, 2);
    board->connect(0, 1);
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40), QRectF(300, 110, 100, 40)});
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 123)).connectedNoteIndexes, (IndexSet{0, 1}))
        << "the lower connected note first";
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 126)).connectedNoteIndexes, (IndexSet{0, 2}))
        << "beyond the first line's reach";

    // Lines 1–2 at y 130 and 0–3 at y 120: the lower note, 0, is walked first.
    View other;
    auto crossing = std::make_shared<StubBoard>(4);
    crossing->connect(1, 2);
    crossing->connect(0, 3);
    showBoard(other, crossing,
              {QRectF(0, 100, 100, 40), QRectF(0, 110, 100, 40), QRectF(300, 110, 100, 40), QRectF(300, 100, 100, 40)});
    EXPECT_EQ(other.indexesOfNotesForConnectingLineClicked(QPointF(200, 125)).connectedNoteIndexes, (IndexSet{0, 3}));
    EXPECT_EQ(other.indexesOfNotesForConnectingLineClicked(QPointF(200, 129)).connectedNoteIndexes, (IndexSet{1, 2}));
}

TEST(ThoughtGroupViewConnectionHitTesting, EachPairIsTestedOnceFromTheNoteMetFirst)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(6);
    board->connect(2, 5);
    board->labels[{2, 5}] = QStringLiteral("why");
    board->labels[{5, 2}] = QStringLiteral("why not");
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("far");
    std::vector<QRectF> rects;
    for (int i = 0; i < 6; ++i)
        rects.emplace_back(20.0 + 200.0 * i, 100.0, 100.0, 40.0);
    showBoard(canvas, board, rects);

    // Inside the union of notes 2 and 5 only, below the line: no label there.
    const QPointF point(430, 135);
    EXPECT_EQ(canvas.indexesOfNotesForLabel(point), noHit);
    EXPECT_EQ(board->labelRequests, (std::vector<std::pair<qint64, qint64>>{{2, 5}}));

    // Only note 5 lists note 2: the label asked for is the one from 5.
    board->connections.clear();
    board->connections[5].insert(2);
    board->labelRequests.clear();
    EXPECT_EQ(canvas.indexesOfNotesForLabel(point), noHit);
    EXPECT_EQ(board->labelRequests, (std::vector<std::pair<qint64, qint64>>{{5, 2}}));
}

TEST(ThoughtGroupViewConnectionHitTesting, LabelsAreHitWhereTheyAreDrawn)
{
    struct Case {
        const char* name;
        QRectF from;
        QRectF to;
        bool toEdges = false;
        qint64 thickness = 0;
    };
    const Case cases[] = {
        {"left to right", QRectF(0, 100, 100, 100), QRectF(400, 100, 100, 100)},
        {"right to left, folded upright", QRectF(400, 100, 100, 100), QRectF(0, 100, 100, 100)},
        {"falling to the right", QRectF(0, 0, 100, 100), QRectF(300, 200, 100, 100)},
        {"rising to the left, folded", QRectF(300, 200, 100, 100), QRectF(0, 0, 100, 100)},
        {"down", QRectF(0, 0, 100, 100), QRectF(0, 300, 100, 100)},
        {"up", QRectF(0, 300, 100, 100), QRectF(0, 0, 100, 100)},
        {"to the edges, thick borders", QRectF(0, 0, 100, 100), QRectF(300, 200, 100, 100), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View canvas;
        auto board = std::make_shared<StubBoard>(2);
        board->connections[0].insert(1);
        board->labels[{0, 1}] = QStringLiteral("a label");
        board->thicknesses = {{0, c.thickness}, {1, c.thickness}};
        showBoard(canvas, board, {c.from, c.to});
        canvas.setConnectionsPointToEdges(c.toEdges);
        canvas.setAllNoteRects({c.from, c.to});

        const QPainterPath drawn = drawnLabelArea(canvas);
        ASSERT_FALSE(drawn.isEmpty());
        const QRectF around = drawn.boundingRect().adjusted(-6, -6, 6, 6);
        int inside = 0;
        int outside = 0;
        for (double y = around.top() + 0.13; y < around.bottom(); y += 0.7) {
            for (double x = around.left() + 0.11; x < around.right(); x += 0.7) {
                const QPointF point(x, y);
                // Points on the drawn edge could go either way.
                const bool shows = drawn.contains(point);
                bool nearEdge = false;
                for (const QPointF nudge : {QPointF(0.02, 0), QPointF(-0.02, 0), QPointF(0, 0.02), QPointF(0, -0.02)})
                    nearEdge = nearEdge || drawn.contains(point + nudge) != shows;
                if (nearEdge)
                    continue;
                const Hit hit = canvas.indexesOfNotesForLabel(point);
                EXPECT_EQ(hit, shows ? labelHit(0, 1) : noHit) << testing::PrintToString(point);
                (shows ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 50);
        EXPECT_GT(outside, 50);
    }
}

TEST(ThoughtGroupViewConnectionHitTesting, ALabelIsHitOnlyWithinTheVisibleLineLessTen)
{
    // The line shows from x 100 to 140: the label is cut to 30 points, centred on x 120, standing
    // on y 320.
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("a label far too long for the gap between its notes");
    showBoard(canvas, board, {QRectF(0, 300, 100, 40), QRectF(140, 300, 100, 40)});
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(120, 314)), labelHit(0, 1));
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(105, 314)), labelHit(0, 1));
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(134.9, 314)), labelHit(0, 1));
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(104.9, 314)), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(135, 314)), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(120, 320)), noHit) << "the label stands on the line";

    // Notes 4 apart leave a label of -6 points: taken as the 6 points around the middle (x 102).
    View close;
    auto tight = std::make_shared<StubBoard>(2);
    tight->connect(0, 1);
    tight->labels[{0, 1}] = QStringLiteral("squeezed");
    showBoard(close, tight, {QRectF(0, 300, 100, 40), QRectF(104, 300, 100, 40)});
    EXPECT_EQ(close.indexesOfNotesForLabel(QPointF(99, 315)), labelHit(0, 1));
    EXPECT_EQ(close.indexesOfNotesForLabel(QPointF(104.9, 315)), labelHit(0, 1));
    EXPECT_EQ(close.indexesOfNotesForLabel(QPointF(98.9, 315)), noHit);
    EXPECT_EQ(close.indexesOfNotesForLabel(QPointF(105, 315)), noHit);
}

TEST(ThoughtGroupViewConnectionHitTesting, LinesAndLabelsDoNotStandInForEachOther)
{
    View canvas;
    auto board = showTwoNotesInARow(canvas);
    board->labels[{0, 1}] = QStringLiteral("why");
    // The label stands on the middle of the line, (200, 120), about 12 points tall.
    const QPointF onLabelTop(200, 110);
    const QPointF onLineBelowLabel(200, 121);
    const QPointF onLineAside(120, 120);
    EXPECT_EQ(canvas.indexesOfNotesForLabel(onLabelTop), labelHit(0, 1));
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(onLabelTop), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(onLineBelowLabel).connectedNoteIndexes, (IndexSet{0, 1}));
    EXPECT_EQ(canvas.indexesOfNotesForLabel(onLineBelowLabel), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForLabel(onLineAside), noHit);

    // A connection without a label, or with an empty one, has nothing to hit.
    board->labels[{0, 1}] = QString();
    EXPECT_EQ(canvas.indexesOfNotesForLabel(onLabelTop), noHit);
    board->labels.clear();
    EXPECT_EQ(canvas.indexesOfNotesForLabel(onLabelTop), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(onLineBelowLabel).connectedNoteIndexes, (IndexSet{0, 1}));
}

TEST(ThoughtGroupViewConnectionHitTesting, ConnectionsToIndexesWithoutARectangleAreSkipped)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->connect(0, 1);
    board->connections[0].insert(9); // past the notes
    board->connections[0].insert(2); // a note the layout does not hold yet
    board->labels[{0, 2}] = QStringLiteral("unseen");
    board->labels[{0, 9}] = QStringLiteral("unseen");
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40)});
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 120)).connectedNoteIndexes, (IndexSet{0, 1}));
    EXPECT_EQ(canvas.indexesOfNotesForLabel(QPointF(200, 115)), noHit);
    EXPECT_EQ(board->labelRequests, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));

    // With only note 0 laid out, no pair is left.
    canvas.setAllNoteRects({QRectF(0, 100, 100, 40)});
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(200, 120)), noHit);
    EXPECT_EQ(canvas.indexesOfNotesForConnectingLineClicked(QPointF(50, 120)), noHit);
}
