/*
 * Checks how the canvas draws the connections between notes, by recording paint calls instead of
 * comparing pixels. A stub board supplies connections, arrows, labels, shapes and fading;
 * showBoard gives it to the canvas together with the note rectangles, and the drawing helper
 * returns the recorded calls. These are then sorted into lines, filled heads and texts, whose
 * paths, pens, clips and transforms are compared with positions worked out from the rectangles.
 * The board also notes what it was asked, which shows when work was skipped. A few tests call the
 * renderer's static geometry functions directly.
 */
#include "Classes/Views/TDRThoughtGroupView/DrawingTestSupport.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Extensions/Archivable.h"
#include "Extensions/GeometryUtilities.h"
#include "Platform/UserDefaults.h"

#include <QLineF>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Method = View::NoteConnectionDrawingMethod;

// Wide enough to meet every connection drawn with it, though not every note: note 5 of the row
// starts at x 1020, yet its line from note 2 starts at x 470 and so crosses the area.
const QRectF everywhere(0, 0, 1000, 800);

// Notes 0 to 5 in a row, 100 by 40, 200 apart.
std::vector<QRectF> rowOfNotes(int count = 6)
{
    // Note i starts at x 20 + 200 * i, so note 2 covers 420 to 520 with its centre at (470, 120),
    // and neighbours are 100 apart.
    std::vector<QRectF> rects;
    for (int i = 0; i < count; ++i)
        rects.emplace_back(20.0 + 200.0 * i, 100.0, 100.0, 40.0);
    return rects;
}

// Returns what one drawing painted. The board's request lists fill up during the call, so tests
// read them afterwards.
std::vector<PaintCall> drawConnections(View& canvas, const IndexSet& indexes, QRectF clip = everywhere,
                                       QPointF offset = QPointF(), Method method = Method::betweenAll,
                                       bool mask = false)
{
    return recordDrawing([&] { canvas.drawConnectionsBetweenNotes(indexes, clip, offset, method, mask); });
}

// Keeps closed heads only: lines are stroked, and so are the open heads of faded pairs.
std::vector<PaintCall> filledPaths(const std::vector<PaintCall>& calls)
{
    std::vector<PaintCall> fills;
    for (const PaintCall& call : calls) {
        if (call.kind == PaintCall::Kind::path && call.isFill() && !call.isStroke())
            fills.push_back(call);
    }
    return fills;
}

// One label can give several text calls when it is set on more than one line, so the number of
// calls is not the number of labels.
std::vector<PaintCall> texts(const std::vector<PaintCall>& calls)
{
    std::vector<PaintCall> found;
    for (const PaintCall& call : calls) {
        if (call.kind == PaintCall::Kind::text)
            found.push_back(call);
    }
    return found;
}

TEST(ThoughtGroupViewConnections, EachPairIsDrawnOnceFromTheNoteMetFirst)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(6);
    board->connect(2, 5);
    board->labels[{2, 5}] = QStringLiteral("why");
    showBoard(canvas, board, rowOfNotes());
    const std::vector<PaintCall> lines = strokedLines(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_EQ(lines.size(), 1u);
    // Without heads the line runs from centre to centre; its first point tells which note it was
    // drawn from.
    EXPECT_EQ(pathPoint(lines[0].path, 0), canvas.allNoteRects()[2].center());
    EXPECT_EQ(pathPoint(lines[0].path, 1), canvas.allNoteRects()[5].center());
    ASSERT_EQ(board->labelRequests.size(), 1u);
    EXPECT_EQ(board->labelRequests[0], std::make_pair(qint64(2), qint64(5)));

    // Only note 5 lists note 2: the line runs from 5.
    board->connections.clear();
    // Written straight into the map, so that just one of the two notes names the other.
    board->connections[5].insert(2);
    // The requests pile up from drawing to drawing; emptied here so that the count of one below
    // belongs to the second drawing.
    board->labelRequests.clear();
    const std::vector<PaintCall> reversed = strokedLines(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_EQ(reversed.size(), 1u);
    EXPECT_EQ(pathPoint(reversed[0].path, 0), canvas.allNoteRects()[5].center());
    ASSERT_EQ(board->labelRequests.size(), 1u);
    EXPECT_EQ(board->labelRequests[0], std::make_pair(qint64(5), qint64(2)));
}

TEST(ThoughtGroupViewConnections, ConnectionsLeavingTheSetOrTheBoardAreNotDrawn)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(6);
    board->connect(0, 1);
    board->connect(1, 2);
    // The board has notes 0 to 5, so 9 and -1 must be passed over without being used to look up a
    // rectangle.
    board->connections[3].insert(9); // beyond the notes
    board->connections[3].insert(-1);
    showBoard(canvas, board, rowOfNotes());
    // Only 0-1 has both ends in the set: 1-2 loses note 2, and note 3's partners do not exist.
    // With the set {2} the partner, note 1, is missing, so nothing is left.
    EXPECT_EQ(strokedLines(drawConnections(canvas, IndexSet{0, 1, 3})).size(), 1u);
    EXPECT_EQ(strokedLines(drawConnections(canvas, IndexSet{2})).size(), 0u);

    // Without a data source nothing is asked or drawn.
    View bare;
    bare.setBoardFrame(everywhere);
    EXPECT_TRUE(drawConnections(bare, IndexSet{0, 1}).empty());
}

TEST(ThoughtGroupViewConnections, ConnectionsOutsideTheAreaAreDroppedBeforeColoursAndLabels)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(6);
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("far");
    showBoard(canvas, board, rowOfNotes());
    // Notes 0 and 1 span x 20 to 320; an area to the right of them meets neither.
    EXPECT_TRUE(drawConnections(canvas, canvas.allNoteIndexes(), QRectF(600, 0, 200, 200)).empty());
    // Empty request records show that the area is tested before the board is asked for labels or
    // arrows, so connections out of sight cost no such calls.
    EXPECT_TRUE(board->labelRequests.empty());
    EXPECT_EQ(board->arrowRequests, 0);
    // An area between them meets their union: drawn.
    EXPECT_EQ(strokedLines(drawConnections(canvas, canvas.allNoteIndexes(), QRectF(150, 110, 20, 20))).size(), 1u);
}

TEST(ThoughtGroupViewConnections, ALineIsDrawnWhereItsInkCanReachTheAreaNotWhereOnlyItsNotesBoundsMeetIt)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    board->arrows[{0, 1}] = ArrowStyle::closed;
    // A slanted line from (50, 20) to (750, 720), its head at note 1's top left corner.
    showBoard(canvas, board, {QRectF(0, 0, 100, 40), QRectF(700, 700, 100, 40)});
    // A point of the head's ink three points or more off the line.
    const std::vector<PaintCall> everything = drawConnections(canvas, canvas.allNoteIndexes());
    ASSERT_EQ(strokedLines(everything).size(), 1u);
    ASSERT_EQ(filledPaths(everything).size(), 1u);
    const QPainterPath line = strokedLines(everything)[0].path;
    const QPainterPath head = filledPaths(everything)[0].path;
    const QLineF segment(pathPoint(line, 0), pathPoint(line, 1));
    // Searches the head's bounds in steps of a quarter point, since the head's shape is known only
    // from the recorded path. If no such point exists, the assertion below stops the test.
    std::optional<QPointF> besideHead;
    const QRectF headBounds = head.boundingRect();
    for (double y = headBounds.top(); y < headBounds.bottom() && !besideHead; y += 0.25) {
        for (double x = headBounds.left(); x < headBounds.right() && !besideHead; x += 0.25) {
            if (head.contains(QPointF(x, y)) && distance(QPointF(x, y), segment) > 3.0)
                besideHead = QPointF(x, y);
        }
    }
    ASSERT_TRUE(besideHead);
    struct Case {
        const char* where;
        QRectF area;
        bool drawn;
    };
    // The line follows y = x - 30. At x 600 it is at y 570, far below the first area, and at x 60
    // it is at y 30, far above the second; at x 390 it is at y 360, inside the third. The last
    // area reaches about 0.14 from its centre, so all of it stays more than 2.8 off the line and
    // only the head can meet it.
    const Case cases[] = {
        {"within both notes' bounds, far above the line", QRectF(600, 40, 60, 60), false},
        {"within both notes' bounds, far below the line", QRectF(60, 600, 60, 60), false},
        {"across the middle, far from both notes", QRectF(390, 350, 20, 20), true},
        {"on the head, off the line", QRectF(*besideHead - QPointF(0.1, 0.1), QSizeF(0.2, 0.2)), true},
    };
    for (const Case& c : cases) {
        const std::vector<PaintCall> calls = drawConnections(canvas, canvas.allNoteIndexes(), c.area);
        EXPECT_EQ(strokedLines(calls).size(), c.drawn ? 1u : 0u) << c.where;
        EXPECT_EQ(filledPaths(calls).size(), c.drawn ? 1u : 0u) << c.where << ": the head goes with its line";
    }
}

TEST(ThoughtGroupViewConnections, ALabelIsLaidOutAndDrawnOnlyWhereItsTurnedBoxCanShow)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("along the top");
    board->connect(2, 3);
    board->labels[{2, 3}] = QStringLiteral("a label on a slanted line");
    showBoard(canvas, board,
              {QRectF(0, 100, 100, 40), QRectF(600, 100, 100, 40), QRectF(0, 300, 100, 40), QRectF(400, 700, 100, 40)});
    // Asks the renderer for the same geometry that drawing uses, so the areas below follow the
    // real text size whatever font is in use. The label is dereferenced unchecked: call it only
    // for pairs that have one.
    const auto geometryOf = [&](qint64 a, qint64 b) {
        const AttributedString label = *board->attributedLabelForConnectionFromNoteIndex(canvas, a, b);
        return canvas.renderer().connectionLabelGeometry(canvas.boundsForNote(a), canvas.boundsForNote(b), label);
    };
    const TDRCanvasRenderer::ConnectionLabelGeometry flat = geometryOf(0, 1);
    const TDRCanvasRenderer::ConnectionLabelGeometry slanted = geometryOf(2, 3);
    ASSERT_GT(slanted.angle, 30.0);
    // A point inside the slanted label's turned box, three quarters along it, that its upright box
    // leaves well outside.
    const QPointF inBox(slanted.box.left() + 0.9 * slanted.box.width(), slanted.box.center().y());
    const QPointF inTurnedBox = TDRCanvasRenderer::connectionLabelTransform(slanted.middle, slanted.angle).map(inBox);
    // Guards the test itself: were the point also in the upright box, or within 4 points of it,
    // the cases could not tell the turned box from the upright one.
    ASSERT_FALSE(slanted.box.adjusted(-4, -4, 4, 4).contains(inTurnedBox));

    struct Case {
        const char* where;
        QRectF area;
        QPointF offset;
        std::vector<QString> labels;
    };
    // The flat label stands on its line, so its area starts 6 points above the middle and ends 2
    // above. The slanted line passes (80, 350), inside the last area, but its label sits further
    // along. The case with an offset keeps the same area and still expects the label, so the area
    // is given in the board's coordinates and not in those of the moved drawing.
    const Case cases[] = {
        {"on the flat line, at its first note", QRectF(120, 110, 20, 20), QPointF(), {}},
        {"on the flat label", QRectF(flat.middle - QPointF(2, 6), QSizeF(4, 4)), QPointF(), {"along the top"}},
        {"on the slanted label's turned box only", QRectF(inTurnedBox - QPointF(1, 1), QSizeF(2, 2)), QPointF(),
         {"a label on a slanted line"}},
        {"the same in a drawing moved by an offset", QRectF(inTurnedBox - QPointF(1, 1), QSizeF(2, 2)),
         QPointF(300, 40), {"a label on a slanted line"}},
        {"on the slanted line near its first note", QRectF(80, 340, 20, 20), QPointF(), {}},
    };
    for (const Case& c : cases) {
        std::vector<QString> drawn;
        // Each label is expected as a single text call, so the comparison also fails if one is
        // broken into lines or drawn twice.
        for (const PaintCall& call : texts(drawConnections(canvas, canvas.allNoteIndexes(), c.area, c.offset)))
            drawn.push_back(call.text);
        EXPECT_EQ(drawn, c.labels) << c.where;
    }
}

TEST(ThoughtGroupViewConnections, AShapesFadingIsAskedAgainAtEveryDrawing)
{
    // The delegate's answers change between drawings without any notice: each drawing asks again.
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->shapes = {0};
    board->connect(1, 2);
    showBoard(canvas, board, {QRectF(0, 0, 600, 300), QRectF(20, 100, 100, 40), QRectF(300, 100, 100, 40)});
    // Returns -1 unless exactly one line was drawn, a value that none of the checks below accepts.
    const auto lineAlpha = [&] {
        const std::vector<PaintCall> lines = strokedLines(drawConnections(canvas, IndexSet{1, 2}));
        return lines.size() == 1 ? lines[0].pen.color().alphaF() : -1.0;
    };
    EXPECT_NEAR(lineAlpha(), 1.0, 0.01);
    // The board is changed behind the canvas's back, with no call to tell it, so a remembered
    // answer would fail the next check.
    board->faded = {0};
    EXPECT_NEAR(lineAlpha(), 0.2, 0.01) << "the shape faded";
    board->faded.clear();
    EXPECT_NEAR(lineAlpha(), 1.0, 0.01) << "the shape shown again";
}

TEST(ThoughtGroupViewConnections, ShapesHoldingANoteAndTheDrawingMethodDecide)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->shapes = {0, 3};
    board->connect(0, 1); // note 1 inside shape 0
    board->connect(0, 2); // note 2 outside
    board->connect(0, 3); // two shapes
    // Note 1 covers (50, 50) to (150, 90), wholly inside shape 0, which removes 0-1 under every
    // method tried. That leaves 0-2, a shape with a note, and 0-3, two shapes: betweenAll draws
    // both, betweenShapesOnly just 0-3, and the last method just 0-2.
    showBoard(canvas, board,
              {QRectF(0, 0, 300, 300), QRectF(50, 50, 100, 40), QRectF(400, 100, 100, 40), QRectF(600, 400, 200, 200)});
    struct Case {
        Method method;
        size_t lines;
    };
    for (const Case& c : {Case{Method::betweenAll, 2}, Case{Method::betweenShapesOnly, 1},
                           Case{Method::betweenNotesAndNotesAndShapes, 1}})
        EXPECT_EQ(strokedLines(drawConnections(canvas, canvas.allNoteIndexes(), everywhere, QPointF(), c.method)).size(),
                  c.lines)
            << int(c.method);
}

TEST(ThoughtGroupViewConnections, ShapesMaskTheirLinesButNotTheHeads)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->shapes = {0, 2};
    // The jagged border matters for the point (601, 1) below. Against a corner rounded by 11, with
    // its centre at (611, 11), the point would be 14.1 away and stay visible; the plain rectangle
    // covers it.
    board->borders[2] = NoteBorderStyle::jagged;
    board->connect(0, 1);
    board->connect(0, 2);
    // An arrow's key names the note it comes from and then the note its head lies at, so this head
    // is at shape 0 although the connection was made as 0 to 1.
    board->arrows[{1, 0}] = ArrowStyle::closed;
    board->arrows[{0, 2}] = ArrowStyle::closed;
    board->labels[{0, 2}] = QStringLiteral("between shapes");
    showBoard(canvas, board, {QRectF(0, 0, 300, 200), QRectF(400, 50, 100, 40), QRectF(600, 0, 300, 200)});
    const std::vector<PaintCall> calls =
        drawConnections(canvas, canvas.allNoteIndexes(), everywhere, QPointF(), Method::betweenAll, true);
    const std::vector<PaintCall> lines = strokedLines(calls);
    // Asserted before lines[1] is read; that entry is taken to be the line from shape 0 to shape
    // 2.
    ASSERT_EQ(lines.size(), 2u);
    for (const PaintCall& line : lines) {
        ASSERT_TRUE(line.clipped);
        // Inside the rounded shape 0 (but outside its rounded corner) nothing shows.
        EXPECT_FALSE(line.clipAllows(QPointF(150, 100)));
        // The corner's circle has its centre at (11, 11). This point is 9.5 away on each axis,
        // about 13.4 in all and so more than 11, which puts it outside the rounded shape.
        EXPECT_TRUE(line.clipAllows(QPointF(1.5, 1.5))); // the corner cut by the radius of 11
        EXPECT_TRUE(line.clipAllows(QPointF(350, 100)));
    }
    // The jagged shape 2 masks with its plain rectangle: its corner is masked too.
    EXPECT_FALSE(lines[1].clipAllows(QPointF(601, 1)));
    // The label is clipped with its line; the heads are not clipped at all.
    const std::vector<PaintCall> labelTexts = texts(calls);
    ASSERT_FALSE(labelTexts.empty());
    EXPECT_TRUE(labelTexts[0].clipped);
    const std::vector<PaintCall> heads = filledPaths(calls);
    ASSERT_EQ(heads.size(), 2u);
    // A head lies just outside its note, so the mask has nothing to hide there.
    for (const PaintCall& head : heads)
        EXPECT_FALSE(head.clipped);

    // Without masking nothing is clipped.
    for (const PaintCall& line : strokedLines(drawConnections(canvas, canvas.allNoteIndexes())))
        EXPECT_FALSE(line.clipped);
}

TEST(ThoughtGroupViewConnections, DashesOnlyWithoutHeads)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->connect(0, 1);
    board->connect(2, 3);
    board->arrows[{2, 3}] = ArrowStyle::closed;
    showBoard(canvas, board, rowOfNotes(4));
    std::vector<PaintCall> lines = strokedLines(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_EQ(lines.size(), 2u);
    // Qt counts dashes in pen widths; with the width of 1 checked below, these are 3 points drawn
    // and 2 left open.
    EXPECT_EQ(lines[0].pen.dashPattern(), (QList<qreal>{3, 2}));
    EXPECT_EQ(lines[1].pen.style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), 1.0);

    // The setting is turned off on the same canvas and must count at the next drawing, with the
    // board left as it was.
    canvas.setUsesDashesForLinesWithoutArrows(false);
    lines = strokedLines(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.style(), Qt::SolidLine);
}

TEST(ThoughtGroupViewConnections, AHeadsTipLiesTwoPointsAndTheLineEndThreePointsOutsideTheNote)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    board->arrows[{0, 1}] = ArrowStyle::closed;
    // Both centres are at y 120, so the line is level and every distance is measured along x from
    // b's left edge at 300: the tip at 298 and the line's end at 297, one point behind the tip.
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40)});
    const std::vector<PaintCall> calls = drawConnections(canvas, canvas.allNoteIndexes());
    const std::vector<PaintCall> lines = strokedLines(calls);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(pathPoint(lines[0].path, 0), QPointF(50, 120)); // a's centre: no head there
    EXPECT_EQ(pathPoint(lines[0].path, 1), QPointF(297, 120));
    EXPECT_EQ(lines[0].pen.style(), Qt::SolidLine);
    const std::vector<PaintCall> heads = filledPaths(calls);
    ASSERT_EQ(heads.size(), 1u);
    // The tip is the rightmost point of the head, at b's left edge less 2.
    EXPECT_NEAR(heads[0].path.boundingRect().right(), 298.0, 1e-9);
    EXPECT_NEAR(heads[0].path.boundingRect().center().y(), 120.0, 1e-9);
    // Lines and heads share the colour.
    EXPECT_EQ(heads[0].brush.color(), lines[0].pen.color());
}

TEST(ThoughtGroupViewConnections, BothNotesFadedMakeAFaintLineWithOpenHeads)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->connect(0, 1);
    board->connect(2, 3);
    board->arrows[{0, 1}] = ArrowStyle::notched;
    board->arrows[{2, 3}] = ArrowStyle::notched;
    // Both ends of 0-1 are faded but only one end of 2-3, so the second line keeps its full alpha:
    // one faded note is not enough.
    board->faded = {0, 1, 2};
    showBoard(canvas, board, rowOfNotes(4));
    const std::vector<PaintCall> calls = drawConnections(canvas, canvas.allNoteIndexes());
    const std::vector<PaintCall> lines = strokedLines(calls);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].pen.color().alphaF(), 0.2, 0.01);
    EXPECT_NEAR(lines[1].pen.color().alphaF(), 1.0, 0.01);
    // The faded pair's head is stroked (open), the other filled.
    std::vector<PaintCall> openHeads;
    for (const PaintCall& call : calls) {
        // Lines are stroked too; a straight line has two path elements, so more than two marks a
        // head.
        if (call.kind == PaintCall::Kind::path && call.isStroke() && call.path.elementCount() > 2)
            openHeads.push_back(call);
    }
    ASSERT_EQ(openHeads.size(), 1u);
    EXPECT_NEAR(openHeads[0].pen.color().alphaF(), 0.2, 0.01);
    EXPECT_LT(openHeads[0].path.boundingRect().right(), 300.0);
    EXPECT_EQ(filledPaths(calls).size(), 1u);
}

TEST(ThoughtGroupViewConnections, AFadedShapeFadesTheNotesOnIt)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->shapes = {0};
    board->faded = {0};
    board->connect(1, 2);
    showBoard(canvas, board, {QRectF(0, 0, 600, 300), QRectF(20, 100, 100, 40), QRectF(300, 100, 100, 40)});
    // The shape is left out of the drawn set and notes 1 and 2 are not faded themselves. The
    // fading must therefore be found from the shape that lies under them, drawn or not.
    const std::vector<PaintCall> lines = strokedLines(drawConnections(canvas, IndexSet{1, 2}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].pen.color().alphaF(), 0.2, 0.01);
}

TEST(ThoughtGroupViewConnections, ArrowLengthsFollowTheDistanceBetweenTheHeads)
{
    struct Case {
        double distance;
        double length;
    };
    // The values fit half the distance less 6, with halves going up, held between 1 and 8: 17
    // gives 2.5 and so 3, 19 gives 3.5 and so 4, 28 gives 8. Distances of 14 and less end at 1,
    // and 500 at 8.
    for (const Case& c : {Case{0, 1}, Case{10, 1}, Case{14, 1}, Case{17, 3}, Case{19, 4}, Case{20, 4}, Case{28, 8},
                          Case{500, 8}})
        EXPECT_EQ(TDRCanvasRenderer::connectionArrowLength(c.distance), c.length) << c.distance;
}

TEST(ThoughtGroupViewConnections, LabelsNeverReadUpsideDown)
{
    // Angles between 90 and 270 are turned half round; a line falling to the left comes out
    // at -30, the same turn as 330.
    struct Case {
        QPointF p1, p2;
        double angle;
    };
    const double rise = std::tan(30.0 * M_PI / 180.0) * 100.0;
    // Angles grow clockwise because y points down. The line from (100, -rise) to the origin has
    // 150 degrees, less 180 is -30; the last case has 225 and becomes 45. Exactly 90 and 270 are
    // left as they are, so upright lines keep their own direction.
    for (const Case& c : {Case{{200, 0}, {0, 0}, 0}, Case{{0, 0}, {200, 0}, 0}, Case{{0, 0}, {100, -rise}, 330},
                          Case{{100, -rise}, {0, 0}, -30}, Case{{0, 0}, {0, 100}, 90}, Case{{0, 100}, {0, 0}, 270},
                          Case{{0, 0}, {100, 100}, 45}, Case{{100, 100}, {0, 0}, 45}})
        EXPECT_NEAR(TDRCanvasRenderer::connectionLabelAngle(c.p1, c.p2), c.angle, 1e-9) << c.angle;
}

TEST(ThoughtGroupViewConnections, ALabelSitsOnTheVisibleMiddleAndNarrowsToItsRoom)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    // Only note 1 lists note 0, which makes it the start of the line; the label is therefore filed
    // under (1, 0) and not (0, 1).
    board->connections[1].insert(0); // note 1 lies right of note 0: the line runs right to left
    board->labels[{1, 0}] = QStringLiteral("short");
    board->connect(2, 3);
    board->labels[{2, 3}] = QStringLiteral("a label far too long for the gap between its notes");
    showBoard(canvas, board,
              {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40), QRectF(0, 300, 100, 40), QRectF(140, 300, 100, 40)});
    const std::vector<PaintCall> labelTexts = texts(drawConnections(canvas, canvas.allNoteIndexes()));
    // At least two, because the long label may be broken into lines. The first call then belongs
    // to the first label and the last call to the second.
    ASSERT_GE(labelTexts.size(), 2u);

    // The visible part of the first line runs from x 300 to 100: middle 200, room 190. The text is
    // not turned (180 becomes 0) and stands on the line.
    const PaintCall& first = labelTexts.front();
    EXPECT_TRUE(first.transform.isAffine());
    EXPECT_NEAR(first.transform.m12(), 0.0, 1e-9);
    EXPECT_GT(first.transform.m11(), 0.0);
    // The clip set for the text serves as the label's box. The label is not turned, so its bounds
    // can be compared with board positions directly.
    const QRectF firstBox = first.clip.boundingRect();
    EXPECT_NEAR(firstBox.center().x(), 200.0, 0.01);
    EXPECT_NEAR(firstBox.bottom(), 120.0, 0.01);

    // The second's visible part is 40 long: the box is 30 wide, as tall as the text.
    const PaintCall& second = labelTexts.back();
    const QRectF secondBox = second.clip.boundingRect();
    // The room is the visible length less 10: 40 gives 30 here, as 200 gives 190 for the first
    // label.
    EXPECT_NEAR(secondBox.width(), 30.0, 0.01);
    EXPECT_NEAR(secondBox.center().x(), 120.0, 0.01);
    EXPECT_NEAR(secondBox.bottom(), 320.0, 0.01);
    EXPECT_GT(secondBox.height(), 5.0);
    // The limits on the height are loose because it depends on the font; they only rule out a flat
    // box and one grown to hold many lines.
    EXPECT_LT(secondBox.height(), 30.0);
}

TEST(ThoughtGroupViewConnections, ALabelThatAsksToBeCutStaysOneLineWithAnEllipsis)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->truncatesLabels = true;
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("a label far too long for the gap between its notes");
    // The gap runs from x 100 to 180, far too short for the whole text, so something has to be
    // cut.
    showBoard(canvas, board, {QRectF(0, 300, 100, 40), QRectF(180, 300, 100, 40)});
    const std::vector<PaintCall> labelTexts = texts(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_EQ(labelTexts.size(), 1u); // one line
    EXPECT_TRUE(labelTexts[0].text.endsWith(QChar(0x2026))) << labelTexts[0].text.toStdString();
    // Without its last character, the ellipsis, the text must be the beginning of the label: the
    // cut is made at the end and not in the middle.
    EXPECT_TRUE(QStringLiteral("a label far too long").startsWith(labelTexts[0].text.chopped(1)));
}

TEST(ThoughtGroupViewConnections, ARotatedLabelFollowsItsLine)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("down");
    showBoard(canvas, board, {QRectF(0, 0, 100, 40), QRectF(0, 400, 100, 40)});
    const std::vector<PaintCall> labelTexts = texts(drawConnections(canvas, canvas.allNoteIndexes()));
    ASSERT_FALSE(labelTexts.empty());
    // Running down: turned by 90 degrees, x along +y.
    EXPECT_NEAR(labelTexts[0].transform.m11(), 0.0, 1e-9);
    // For a turn by 90 degrees m11 is the cosine, 0, and m12 the sine, 1; a turn the other way
    // would give -1 here.
    EXPECT_NEAR(labelTexts[0].transform.m12(), 1.0, 1e-9);
}

TEST(ThoughtGroupViewConnections, EmptyLabelsAndTinyGapsShowNoText)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(4);
    board->connect(0, 1);
    // An entry with an empty text differs from no entry at all: the board has a label to give, but
    // nothing may be painted for it.
    board->labels[{0, 1}] = QString();
    board->connect(2, 3);
    board->labels[{2, 3}] = QStringLiteral("squeezed");
    showBoard(canvas, board,
              {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40), QRectF(0, 300, 100, 40), QRectF(108, 300, 100, 40)});
    const std::vector<PaintCall> calls = drawConnections(canvas, canvas.allNoteIndexes());
    // Notes 2 and 3 are 8 apart, from x 100 to 108; less the 10 kept free, no room is left for
    // text.
    EXPECT_TRUE(texts(calls).empty());
    // The missing labels do not take the lines with them.
    EXPECT_EQ(strokedLines(calls).size(), 2u);
}

TEST(ThoughtGroupViewConnections, TheDrawingOffsetMovesEverything)
{
    View canvas;
    auto board = std::make_shared<StubBoard>(3);
    board->shapes = {2};
    board->connect(0, 1);
    board->connect(1, 2);
    board->arrows[{0, 1}] = ArrowStyle::closed;
    board->labels[{0, 1}] = QStringLiteral("moved");
    showBoard(canvas, board, {QRectF(0, 100, 100, 40), QRectF(300, 100, 100, 40), QRectF(500, 0, 300, 300)});
    const auto draw = [&](QPointF offset) {
        return drawConnections(canvas, canvas.allNoteIndexes(), everywhere, offset, Method::betweenAll, true);
    };
    const std::vector<PaintCall> plain = draw(QPointF());
    const std::vector<PaintCall> moved = draw(QPointF(40, 10));
    // The calls are compared pair by pair, so both drawings must paint the same things in the same
    // order.
    ASSERT_EQ(plain.size(), moved.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(moved[i].kind, plain[i].kind);
        // Texts are compared by the clip around them, since their place is not held in a path. The
        // offset is subtracted: a drawing offset of (40, 10) moves everything 40 left and 10 up.
        if (plain[i].kind == PaintCall::Kind::text) {
            EXPECT_NEAR(moved[i].clip.boundingRect().left(), plain[i].clip.boundingRect().left() - 40, 1e-6);
            EXPECT_NEAR(moved[i].clip.boundingRect().top(), plain[i].clip.boundingRect().top() - 10, 1e-6);
            continue;
        }
        EXPECT_EQ(moved[i].path.boundingRect(), plain[i].path.boundingRect().translated(-40, -10)) << i;
        // Shape 2 starts at x 500, which becomes 460 in the moved drawing. There (560, 90) lies
        // inside the shape and is masked, while (450, 90) lies left of it and shows.
        if (plain[i].clipped) {
            // The shape's mask moves too.
            EXPECT_FALSE(moved[i].clipAllows(QPointF(600, 100) - QPointF(40, 10)));
            EXPECT_TRUE(moved[i].clipAllows(QPointF(490, 100) - QPointF(40, 10)));
        }
    }
}

TEST(ThoughtGroupViewConnections, ThePreferredTextColourColoursLinesAndLabels)
{
    UserDefaults& defaults = TDRPref::defaults();
    const std::optional<QByteArray> red = archived(Color::rgb(1, 0, 0));
    ASSERT_TRUE(red);
    // The preference holds the colour in archived form, as bytes. It is written before the
    // drawing, which has to pick it up.
    setValueForTDRKey(defaults, QVariant(*red), TDRPref::DefaultKey::defaultTextColor);
    View canvas;
    auto board = std::make_shared<StubBoard>(2);
    board->connect(0, 1);
    board->labels[{0, 1}] = QStringLiteral("red");
    showBoard(canvas, board, rowOfNotes(2));
    const std::vector<PaintCall> calls = drawConnections(canvas, canvas.allNoteIndexes());
    // The defaults are shared beyond this test. They are put back as soon as the calls are
    // recorded and before any assertion that could leave the test early, so red does not leak into
    // other tests. The checks below need only the recorded calls.
    setValueForTDRKey(defaults, std::nullopt, TDRPref::DefaultKey::defaultTextColor);

    const std::vector<PaintCall> lines = strokedLines(calls);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.color(), QColor(255, 0, 0));
    const std::vector<PaintCall> labelTexts = texts(calls);
    ASSERT_FALSE(labelTexts.empty());
    EXPECT_EQ(labelTexts[0].pen.color().red(), 255);
    // The label takes the line's colour at half its strength: the line is full red and the text
    // the same red at alpha 0.5.
    EXPECT_NEAR(labelTexts[0].pen.color().alphaF(), 0.5, 0.01);
}

} // namespace
