// Arranging 1,000 selected notes through the coordinator on a real, laid-out canvas over the
// generated 10,000-note board (BoardGenerator.h): aligning them left, distributing them
// horizontally and stacking them under the first selected note. Each iteration times the command
// from call to return (its undo registration and its reload included), then undoes it untimed,
// so every iteration starts from the same board.
#include "BenchMain.h"
#include "BoardGenerator.h"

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

struct CoordinatedBoard {
    CoordinatedBoard()
    {
        const tdrbench::GeneratedBoard generated = tdrbench::generateBoard();
        shapes = generated.shapes;
        manager->setDataStore(generated.store);
        generated.store->setDataManager(manager); // so the store finds stacks on the canvas
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager); // wires the canvas and reloads it
        coordinator->setDefaultFont(tdrbench::BoardGeneratorOptions().font);
        undo->setGroupsByEvent(false); // one step per command, without an event loop
        coordinator->setUndoManager(undo);
        canvas->reloadData();
        // 1,000 text notes spread over the board, every 9th; the first selected is the lowest.
        IndexSet selection;
        for (qint64 k = 0; k < 1000; ++k)
            selection.insert(shapes + k * 9);
        canvas->selectNoteIndexes(selection);
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>();
    std::shared_ptr<TDRCoordinator> coordinator;
    int shapes = 0;
};

void timeCommand(benchmark::State& state, const std::function<void(TDRCoordinator&)>& command)
{
    CoordinatedBoard board;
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
// Few iterations: undoing the column (untimed) replays one width step per note, each with its own
// full reload, seconds in all.
BENCHMARK(BM_StackThousandSelectedNotes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

TANDREL_BENCHMARK_MAIN()
