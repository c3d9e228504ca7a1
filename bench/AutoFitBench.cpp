// Auto-fit on the 10,000-note board (BoardGenerator.h):
// - the auto-fit record of every note, as the save snapshot asks it (a fitted width per text
//   note, the rectangle around its items per shape);
// - the bulk fit of every note through a source that ignores the requests, so only the canvas's
//   own work is timed: measuring, anchoring and its two reloads.
#include "BenchMain.h"
#include "LaidOutBoard.h"

#include <memory>

using namespace tdr;

namespace {

using tdrbench::LaidOutBoard;

void BM_AutoFitRecordsOfTheWholeBoard(benchmark::State& state)
{
    LaidOutBoard laidOut;
    const qint64 count = laidOut.canvas.numberOfNotes();
    qint64 fitted = 0;
    for (auto _ : state) {
        fitted = 0;
        for (qint64 index = 0; index < count; ++index)
            fitted += laidOut.canvas.isAutoFittedItemAtIndex(index) ? 1 : 0;
    }
    state.counters["notes"] = double(count);
    state.counters["fitted"] = double(fitted);
}
BENCHMARK(BM_AutoFitRecordsOfTheWholeBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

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
