// Arranging 1,000 selected notes through the coordinator on a real, laid-out canvas over the
// generated 10,000-note board (BoardGenerator.h): aligning them left, distributing them
// horizontally and stacking them under the first selected note. Each iteration times the command
// from call to return (its undo registration and its reload included), then undoes it untimed,
// so every iteration starts from the same board.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"

#include <chrono>
#include <functional>
#include <memory>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

void timeCommand(benchmark::State& state, const std::function<void(TDRCoordinator&)>& command)
{
    CoordinatedBoard board;
    board.selectThousandNotes();
    const QPointF firstBefore = board.manager->dataStore()->noteAt(board.shapes + 9)->position();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        command(*board.coordinator);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (!board.undo->canUndo()) {
            state.SkipWithError("the command left no step");
            break;
        }
        board.undo->undo();
    }
    if (board.undo->canUndo())
        state.SkipWithError("the command was not one step");
    if (board.manager->dataStore()->noteAt(board.shapes + 9)->position() != firstBefore)
        state.SkipWithError("undo did not put the notes back");
    state.counters["selected"] = double(board.canvas->selectedNoteIndexes().count());
}

void BM_AlignThousandSelectedNotesLeft(benchmark::State& state)
{
    const CommandSender left{.kind = CommandSender::Kind::menuItem, .tag = 0};
    timeCommand(state, [&left](TDRCoordinator& coordinator) { coordinator.alignSelectedNotes(&left); });
}
BENCHMARK(BM_AlignThousandSelectedNotesLeft)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DistributeThousandSelectedNotesHorizontally(benchmark::State& state)
{
    const CommandSender horizontally{.kind = CommandSender::Kind::menuItem, .tag = 0};
    timeCommand(state,
                [&horizontally](TDRCoordinator& coordinator) { coordinator.distributeSelectedNotes(&horizontally); });
}
BENCHMARK(BM_DistributeThousandSelectedNotesHorizontally)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StackThousandSelectedNotes(benchmark::State& state)
{
    timeCommand(state, [](TDRCoordinator& coordinator) { coordinator.stackSelectedNotes(); });
}
BENCHMARK(BM_StackThousandSelectedNotes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

TANDREL_BENCHMARK_MAIN()
