// Copying notes of the generated 10,000-note board (BoardGenerator.h) to the clipboard through the
// coordinator, with a real canvas: 1,000 selected text notes spread over the board (the transport
// item as JSON and as its older keyed archive, the text, RTF, RTFD and HTML), and every note of the
// board. Each iteration replaces what the one before put on the clipboard.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/Pasteboard.h"

using namespace tdr;

namespace {

void BM_CopyThousandNotes(benchmark::State& state)
{
    tdrbench::CoordinatedBoard board;
    const IndexSet selection = board.selectThousandNotes();
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(selection, QSizeF()))
            state.SkipWithError("nothing was written");
    }
}
BENCHMARK(BM_CopyThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWholeBoard(benchmark::State& state)
{
    tdrbench::CoordinatedBoard board;
    const IndexSet all = IndexSet::fromRange(0, board.noteCount() - 1);
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(all, QSizeF()))
            state.SkipWithError("nothing was written");
    }
    // The size of the older archive, the larger of our two forms.
    state.counters["bytes"] =
        double(Pasteboard::general().data(PasteboardType::TDRInternalV1()).value_or(QByteArray()).size());
}
BENCHMARK(BM_CopyWholeBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
