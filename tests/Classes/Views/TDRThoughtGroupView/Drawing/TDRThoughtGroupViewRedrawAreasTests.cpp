/*
 * Checks the geometry behind redrawing: where a connection between two rectangles starts and ends,
 * and how far an area must grow to take in connected notes or the notes a moved shape uncovers and
 * covers. The growing calls take the area by reference and only add to it, so the tests put it
 * back to a known value before a case that needs a fresh start.
 */
#include "Classes/Views/TDRThoughtGroupView/NoteGeometryTestSupport.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;
using Answers = ScriptedBoardSource::Answers;

} // namespace

// A sideways gap must exceed 20 to count, and it is looked at before the vertical one. Rectangles
// 200 apart sideways and 260 down are joined through their sides; with a sideways gap of just 20
// and the same drop, the ends keep their centre x of 50 and 170.
TEST(ThoughtGroupViewRedrawAreas, ConnectionsRunBetweenCentresOrTowardsFacingEdges)
{
    View canvas;
    // Ends move to 10 inside a facing side, or 20 inside a facing top or bottom: x 0 to 100 and
    // 200 to 300 give 90 and 210, y 200 to 300 and 0 to 100 give 220 and 80. An end never passes
    // its centre, so the note 12 wide stays at 6 instead of 12 - 10 = 2.
    const struct {
        const char* name;
        QRectF a, b;
        bool toEdges;
        QPointF start, end;
    } cases[] = {
        {"left of", {0, 0, 100, 40}, {200, 0, 100, 40}, true, {90, 20}, {210, 20}},
        {"switch off", {0, 0, 100, 40}, {200, 0, 100, 40}, false, {50, 20}, {250, 20}},
        {"right of", {200, 0, 100, 40}, {0, 0, 100, 40}, true, {210, 20}, {90, 20}},
        {"below", {0, 200, 100, 100}, {0, 0, 100, 100}, true, {50, 220}, {50, 80}},
        {"above", {0, 0, 100, 100}, {0, 200, 100, 100}, true, {50, 80}, {50, 220}},
        {"a gap of exactly 20 is not apart", {0, 0, 100, 40}, {120, 0, 100, 40}, true, {50, 20}, {170, 20}},
        {"a gap of 20 sideways, far below", {0, 0, 100, 40}, {120, 300, 100, 40}, true, {50, 40 - 20}, {170, 320}},
        {"a narrow note keeps its centre", {0, 0, 12, 40}, {300, 0, 100, 40}, true, {6, 20}, {310, 20}},
        {"apart on both axes: horizontal first", {0, 0, 100, 40}, {300, 300, 100, 40}, true, {90, 20}, {310, 320}},
        {"overlapping", {0, 0, 100, 40}, {50, 20, 100, 40}, true, {50, 20}, {100, 40}},
        {"empty rectangles", {10, 10, 0, 0}, {300, 10, 0, 0}, true, {10, 10}, {300, 10}},
    };
    for (const auto& c : cases) {
        canvas.setConnectionsPointToEdges(c.toEdges);
        const View::ConnectingPoints points = canvas.connectingPoints(c.a, c.b);
        EXPECT_EQ(points.startPoint, c.start) << c.name;
        EXPECT_EQ(points.endPoint, c.end) << c.name;
    }
}

TEST(ThoughtGroupViewRedrawAreas, ConnectedNotesJoinTheArea)
{
    auto store = storeWithShapes({QRectF(0, 0, 10, 10), QRectF(100, 100, 10, 10), QRectF(300, 50, 10, 10),
                                  QRectF(40, 400, 10, 10)});
    auto source = std::make_shared<ScriptedBoardSource>(store);
    View canvas;
    canvas.setDataSource(source);
    const QRectF start(20, 20, 5, 5);

    QRectF area = start;
    source->answers[0] = Answers{.connections = std::optional<IndexSet>()};
    canvas.layout().rectIncludingConnectedNotes(0, area);
    EXPECT_EQ(area, start) << "no connections";

    // Note 1 reaches right to 110 and note 3 down to 410. Note 0's own rectangle is not joined, or
    // the corner would move to (0, 0).
    source->answers[0] = Answers{.connections = IndexSet{1, 3, 9}};
    canvas.layout().rectIncludingConnectedNotes(0, area);
    EXPECT_EQ(area, QRectF(20, 20, 90, 390)) << "up to (110, 410); 9 has no rectangle";

    // A set naming every index there is costs no more than the notes.
    area = start;
    // This set names note 0 as well, which pulls the corner to (0, 0), and note 2 takes the right
    // edge to 310.
    source->answers[0] = Answers{.connections = IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1)};
    canvas.layout().rectIncludingConnectedNotes(0, area);
    EXPECT_EQ(area, QRectF(0, 0, 310, 410));

    View alone;
    area = start;
    alone.layout().rectIncludingConnectedNotes(0, area);
    EXPECT_EQ(area, start) << "no data source";
}

TEST(ThoughtGroupViewRedrawAreas, AMovedShapeRedrawsWhatLayOnItAndWhatItNowCovers)
{
    // Shape 0 moves from under notes 1 and 2 to an empty place; note 3 is elsewhere. Note 1
    // sticks out of the old place, and its border reaches further.
    auto store = storeWithShapes({QRectF(500, 500, 100, 100), QRectF(20, 50, 40, 20), QRectF(70, 60, 30, 30),
                                  QRectF(800, 20, 50, 50)});
    auto source = std::make_shared<ScriptedBoardSource>(store);
    // The store holds shapes, so these three are scripted as images; note 0 has no answer and
    // remains the shape.
    for (qint64 note : {1, 2, 3})
        source->answers[note] = Answers{.isShape = false, .isImage = true, .image = pictureOfSize(10, 10),
                                        .borderType = NoteBorderStyle::cloud, .borderThickness = 1};
    View canvas;
    canvas.setDataSource(source);
    canvas.setDelegate(source);
    canvas.setAllNoteRects({QRectF(500, 500, 100, 100), QRectF(20, 50, 40, 20), QRectF(70, 60, 30, 30),
                            QRectF(800, 20, 50, 50)});
    // The canvas already has shape 0 at its new place, so the old one must be passed in
    // separately.
    const QRectF oldRect(40, 40, 100, 100);
    const QRectF newRect = canvas.allNoteRects()[0];

    // Both places together span 40 to 600 on each axis, and the margin makes that 20 to 620.
    QRectF area = newRect.united(oldRect).adjusted(-20, -20, 20, 20);
    const QRectF before = area;
    canvas.layout().rectIncludingIntersectingNotes(0, oldRect, area);
    // The items met: 1 and 2 (under the old place) and the shape itself (its new place), their
    // drawn bounds with the margins of rectForNotes.
    EXPECT_EQ(area, canvas.rectForNotes(IndexSet{0, 1, 2}).united(before));
    // Guards the check above: if the borders stayed inside the margin, an area that never grew
    // could pass as well.
    EXPECT_LT(canvas.rectForNotes(IndexSet{1, 2}).left(), before.left()) << "the cloud borders reach past the margin";
    EXPECT_LT(area.left(), before.left());

    // A text or image note moving over others redraws only its own area.
    area = before;
    canvas.layout().rectIncludingIntersectingNotes(1, oldRect, area);
    EXPECT_EQ(area, before);
    // An index without a rectangle changes nothing.
    canvas.layout().rectIncludingIntersectingNotes(9, oldRect, area);
    EXPECT_EQ(area, before);
}
