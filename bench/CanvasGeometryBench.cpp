// Laying out and asking about a board of 10,000 notes (BoardGenerator.h) on the canvas:
// - a full reload on a new canvas, the notes' display strings not built yet (a board just opened),
//   and the same measuring on the calling thread alone (no free threads in the pool);
// - the same with the display strings built (only the canvas is new);
// - a full reload when no text changed (every height known to the canvas);
// - the note under a point (a point-sized rectangle query, as hit testing asks it);
// - one note laid out again at a new width (an interactive resize step).
#include "BenchMain.h"
#include "LaidOutBoard.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QThreadPool>

#include <memory>

using namespace tdr;

namespace {

using tdrbench::LaidOutBoard;
using tdrbench::sharedBoard;
using tdrbench::sharedBoardSource;

void forgetDisplayStrings()
{
    for (const std::shared_ptr<TDRNote>& note : sharedBoard().store->notes())
        note->setFontSize(note->fontSize()); // drops the note's display string
}

void addBoardCounters(benchmark::State& state)
{
    state.counters["notes"] = double(sharedBoard().store->notes().size());
    state.counters["texts"] = sharedBoard().textNotes;
    state.counters["shapes"] = sharedBoard().shapes;
    state.counters["connections"] = sharedBoard().connections;
    state.counters["stacks"] = sharedBoard().stacks;
}

void fullReloadOnANewCanvas(benchmark::State& state, bool displayStringsBuilt)
{
    const auto source = sharedBoardSource();
    for (auto _ : state) {
        state.PauseTiming();
        if (!displayStringsBuilt)
            forgetDisplayStrings();
        auto canvas = std::make_unique<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
        canvas->setDelegate(source); // reloads without a data source: no notes yet
        state.ResumeTiming();
        canvas->setDataSource(source); // sets it and reloads
        state.PauseTiming();
        benchmark::DoNotOptimize(canvas->allNoteRects().size());
        canvas.reset();
        state.ResumeTiming();
    }
    addBoardCounters(state);
}

void BM_FullReloadCold(benchmark::State& state)
{
    fullReloadOnANewCanvas(state, false);
}
BENCHMARK(BM_FullReloadCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullReloadColdOnOneThread(benchmark::State& state)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(0);
    fullReloadOnANewCanvas(state, false);
    pool->setMaxThreadCount(threads);
}
BENCHMARK(BM_FullReloadColdOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullReloadColdCanvas(benchmark::State& state)
{
    fullReloadOnANewCanvas(state, true);
}
BENCHMARK(BM_FullReloadColdCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullReloadNoTextChanged(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const std::uint64_t measured = laidOut.canvas.heightMemo()->measuredCount();
    for (auto _ : state)
        laidOut.canvas.reloadData();
    if (laidOut.canvas.heightMemo()->measuredCount() != measured)
        state.SkipWithError("texts were measured again");
    addBoardCounters(state);
}
BENCHMARK(BM_FullReloadNoTextChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoteUnderAPoint(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const QRectF frame = laidOut.canvas.boardFrame();
    tdrbench::detail::Random random{7};
    std::vector<QPointF> points;
    for (int i = 0; i < 4096; ++i)
        points.push_back(QPointF(random.next(int(frame.width())), random.next(int(frame.height()))));
    size_t next = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const IndexSet found =
            laidOut.canvas.indexesOfItems(QRectF(points[next++ % points.size()], QSizeF(0, 0)), TDRThoughtGroupView::NoteType::all);
        hits += found.isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
    state.counters["hit share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_NoteUnderAPoint)->Unit(benchmark::kMicrosecond);

void BM_ReLayOneNoteAtANewWidth(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const qint64 index = sharedBoard().shapes + 500;
    const QPointF position = laidOut.canvas.rectOfNote(index).topLeft();
    // A new width every step, as a resize drag gives: the text is measured each time.
    std::int64_t step = 0;
    for (auto _ : state)
        laidOut.canvas.reloadNote(index, position, 150.0 + double(step++ % 150000) * 0.001);
}
BENCHMARK(BM_ReLayOneNoteAtANewWidth)->Unit(benchmark::kMicrosecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
