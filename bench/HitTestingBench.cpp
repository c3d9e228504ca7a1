// Hit testing on a board of 10,000 notes (BoardGenerator.h), laid out on a canvas:
// - the note under a point, by its frame and by its mouse area (random points on the board);
// - the resize handle of the note under a point;
// - the connection line and the connection label under a point: random points (most hit nothing,
//   so every note's connections are walked) and points on labels (the walk stops at the hit).
#include "BenchMain.h"
#include "LaidOutBoard.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/AttributedString.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QTransform>

#include <memory>

using namespace tdr;

namespace {

using tdrbench::sharedBoard;

// The laid-out board, with points to ask about.
struct LaidOutBoard : tdrbench::LaidOutBoard {

    // The generator starts from the same seed on every call, so runs are asked about the same
    // points, and a call for 256 points gets the first 256 of a call for 4096.
    std::vector<QPointF> randomPoints(int count) const
    {
        const QRectF frame = canvas.boardFrame();
        tdrbench::detail::Random random{7};
        std::vector<QPointF> points;
        for (int i = 0; i < count; ++i)
            points.push_back(QPointF(random.next(int(frame.width())), random.next(int(frame.height()))));
        return points;
    }

    // The middle of each label as drawn, for the labels of connections between laid-out notes.
    std::vector<QPointF> pointsOnLabels(int count)
    {
        std::vector<QPointF> points;
        const qint64 notes = canvas.numberOfNotes();
        // Looking at every seventh note spreads the points over more notes. Reaching 256 points
        // takes the walk at least to note 255 * 7 = 1785; if the notes run out first, fewer points
        // come back, possibly none.
        for (qint64 a = 0; a < notes && int(points.size()) < count; a += 7) {
            const std::optional<IndexSet> connections = source->connectionsForNoteAtIndex(canvas, a);
            if (!connections)
                continue;
            for (const qint64 b : connections->toVector()) {
                // The smaller index goes first, here and for the bounds below, so a pair has one
                // order from whichever end it is reached: a = 14 with b = 3 asks for (3, 14).
                const std::optional<AttributedString> label =
                    source->attributedLabelForConnectionFromNoteIndex(canvas, std::min(a, b), std::max(a, b));
                if (!label || label->length() == 0)
                    continue;
                const qint64 first = std::min(a, b);
                const qint64 second = std::max(a, b);
                const TDRCanvasRenderer::ConnectionLabelGeometry geometry = canvas.renderer().connectionLabelGeometry(
                    canvas.boundsForNote(first), canvas.boundsForNote(second), *label);
                // Written as a negated comparison so that a width that is not a number is skipped
                // along with zero and negative ones.
                if (!(geometry.box.width() > 0.0))
                    continue;
                // The box is laid out in the label's own coordinates, so its centre has to go
                // through the label's transform to become a point on the board.
                points.push_back(TDRCanvasRenderer::connectionLabelTransform(geometry.middle, geometry.angle)
                                     .map(geometry.box.center()));
                // At most one point per visited note: the further connections are tried only while
                // the earlier ones gave no usable label.
                break;
            }
        }
        return points;
    }
};

void BM_NoteUnderAPoint(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const bool mouseArea = state.range(0) != 0;
    const std::vector<QPointF> points = laidOut.randomPoints(4096);
    size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        // The points are reused in turn, so call 5000 takes points[904] of the 4096. A negative
        // index means that no note was hit.
        const qint64 found = laidOut.canvas.indexOfNote(points[next++ % points.size()], mouseArea);
        hits += found >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["hit share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_NoteUnderAPoint)->ArgName("mouseArea")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ResizeHandleUnderAPoint(benchmark::State& state)
{
    LaidOutBoard laidOut;
    std::vector<std::pair<qint64, QPointF>> presses;
    // Points off every note are dropped before timing, so each timed call asks about a note that
    // the point really hits, found by mouse area.
    for (const QPointF point : laidOut.randomPoints(4096)) {
        const qint64 index = laidOut.canvas.indexOfNote(point, true);
        if (index >= 0)
            presses.emplace_back(index, point);
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto& [index, point] = presses[next++ % presses.size()];
        benchmark::DoNotOptimize(laidOut.canvas.resizingTypeForNote(index, point));
    }
}
BENCHMARK(BM_ResizeHandleUnderAPoint)->Unit(benchmark::kMicrosecond);

// Shared body of the three connection benchmarks: the element picks what is tested, onLabels picks
// where. The canvas and points are prepared before the loop and stay out of the timing.
void connectionUnderAPoint(benchmark::State& state, TDRThoughtGroupView::ConnectionElement element, bool onLabels)
{
    LaidOutBoard laidOut;
    const std::vector<QPointF> points = onLabels ? laidOut.pointsOnLabels(256) : laidOut.randomPoints(256);
    // The label walk can come back empty, and the loop below takes a remainder by the number of
    // points, which must not be zero.
    if (points.empty()) {
        state.SkipWithError("no points");
        return;
    }
    size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const TDRThoughtGroupView::ConnectionHit hit =
            laidOut.canvas.indexesOfNotes(points[next++ % points.size()], element);
        hits += hit.connectedNoteIndexes ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    // Near 1 when the points lie on labels and low when most random points miss, which tells
    // whether the time is for early stops or full walks.
    state.counters["hit share"] = double(hits) / double(state.iterations());
    state.counters["connections"] = sharedBoard().connections;
}

void BM_ConnectionLineAtRandomPoints(benchmark::State& state)
{
    connectionUnderAPoint(state, TDRThoughtGroupView::ConnectionElement::line, false);
}
BENCHMARK(BM_ConnectionLineAtRandomPoints)->Unit(benchmark::kMicrosecond);

void BM_ConnectionLabelAtRandomPoints(benchmark::State& state)
{
    connectionUnderAPoint(state, TDRThoughtGroupView::ConnectionElement::label, false);
}
BENCHMARK(BM_ConnectionLabelAtRandomPoints)->Unit(benchmark::kMicrosecond);

void BM_ConnectionLabelOnLabels(benchmark::State& state)
{
    connectionUnderAPoint(state, TDRThoughtGroupView::ConnectionElement::label, true);
}
BENCHMARK(BM_ConnectionLabelOnLabels)->Unit(benchmark::kMicrosecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
