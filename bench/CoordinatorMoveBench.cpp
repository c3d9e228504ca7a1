// Moving notes through the coordinator on a real canvas over the generated 10,000-note board
// (BoardGenerator.h): 100 selected notes moved as one step and the step undone, each with the
// board reload and the redraw the edit asks for. The board is back where it started after every
// iteration, so each one does the same work. A full reload alone is measured for comparison.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/UndoManager.h"

#include <memory>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

// 100 text notes spread over the board, every 97th, selected on the canvas.
IndexSet spreadSelection(const CoordinatedBoard& board)
{
    IndexSet selection;
    for (qint64 k = 0; k < 100; ++k)
        selection.insert(board.shapes + k * 97);
    board.canvas->selectNoteIndexes(selection);
    return selection;
}

void BM_MoveHundredSelectedNotesAndUndo(benchmark::State& state)
{
    CoordinatedBoard board;
    const IndexSet selection = spreadSelection(board);
    std::vector<QPointF> moved;
    for (qint64 index : selection)
        moved.push_back(board.manager->dataStore()->noteAt(index)->position() + QPointF(15, 10));
    const std::uint64_t measured = board.canvas->heightMemo()->measuredCount();

    for (auto _ : state) {
        board.coordinator->setPositions(moved, selection, true);
        board.undo->undo();
    }
    if (board.undo->canUndo() || !board.undo->canRedo())
        state.SkipWithError("the move was not one undone step");
    if (board.canvas->heightMemo()->measuredCount() != measured)
        state.SkipWithError("texts were measured again");
    state.counters["notes"] = double(board.manager->dataStore()->notes().size());
}
BENCHMARK(BM_MoveHundredSelectedNotesAndUndo)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full reload with the coordinator answering, for comparison: a move and its undo make two.
void BM_ReloadThroughTheCoordinator(benchmark::State& state)
{
    CoordinatedBoard board;
    for (auto _ : state)
        board.canvas->reloadData();
}
BENCHMARK(BM_ReloadThroughTheCoordinator)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
