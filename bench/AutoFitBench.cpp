// Auto-fit on the 10,000-note board (BoardGenerator.h):
// - the auto-fit record of every note, as the save snapshot asks it (a fitted width per text
//   note, the rectangle around its items per shape): on a canvas that has only laid the board
//   out (the first save), and again after a reload with the texts unchanged (every later save);
//   the measured counter is the texts measured per record;
// - the bulk fit of every note through a source that ignores the requests, so only the canvas's
//   own work is timed: measuring, anchoring and its two reloads.
#include "BenchMain.h"
#include "LaidOutBoard.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <cstdint>
#include <memory>

using namespace tdr;

namespace {

using tdrbench::LaidOutBoard;

// Every note asked once, as the snapshot asks; how many are fitted.
qint64 autoFitRecord(const TDRThoughtGroupView& canvas)
{
    qint64 fitted = 0;
    for (qint64 index = 0, count = canvas.numberOfNotes(); index < count; ++index)
        fitted += canvas.isAutoFittedItemAtIndex(index) ? 1 : 0;
    return fitted;
}

std::uint64_t measuredSoFar(const TDRThoughtGroupView& canvas)
{
    return canvas.heightMemo() ? canvas.heightMemo()->measuredCount() : 0;
}

// The first save: a canvas that has laid the board out and been asked nothing else.
void BM_AutoFitRecordsFirstSave(benchmark::State& state)
{
    qint64 fitted = 0;
    std::uint64_t measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto laidOut = std::make_unique<LaidOutBoard>();
        const std::uint64_t before = measuredSoFar(laidOut->canvas);
        state.ResumeTiming();
        fitted = autoFitRecord(laidOut->canvas);
        state.PauseTiming();
        measured += measuredSoFar(laidOut->canvas) - before;
        laidOut.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(tdrbench::sharedBoard().store->notes().size());
    state.counters["fitted"] = double(fitted);
    state.counters["measured"] = double(measured) / double(state.iterations());
}
BENCHMARK(BM_AutoFitRecordsFirstSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every later save: the record was taken once, and the board reloaded since (as after an edit)
// with its texts unchanged.
void BM_AutoFitRecordsNextSave(benchmark::State& state)
{
    LaidOutBoard laidOut;
    qint64 fitted = autoFitRecord(laidOut.canvas);
    std::uint64_t measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        laidOut.canvas.reloadData();
        const std::uint64_t before = measuredSoFar(laidOut.canvas);
        state.ResumeTiming();
        fitted = autoFitRecord(laidOut.canvas);
        state.PauseTiming();
        measured += measuredSoFar(laidOut.canvas) - before;
        state.ResumeTiming();
    }
    state.counters["notes"] = double(laidOut.canvas.numberOfNotes());
    state.counters["fitted"] = double(fitted);
    state.counters["measured"] = double(measured) / double(state.iterations());
}
BENCHMARK(BM_AutoFitRecordsNextSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BulkFitOfTheWholeBoard(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const IndexSet all = laidOut.canvas.allNoteIndexes();
    for (auto _ : state)
        laidOut.canvas.autoFitNotesAtIndexes(all, 0.0);
    state.counters["notes"] = double(all.count());
}
BENCHMARK(BM_BulkFitOfTheWholeBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
