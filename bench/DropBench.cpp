// Dropping notes on the generated 10,000-note board (BoardGenerator.h) through the coordinator's
// drop handler, with a real canvas: 100 selected notes dragged and dropped at a new place on the
// same board (positions, stuck items, stacks, connections kept, the undo step and the reload),
// that drop undone, and 1,000 notes dropped from another board as an import (read from the drag,
// fresh ids, links and labels carried, one undo group, the reload). Every iteration puts the
// board back, so each does the same work.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QMimeData>
#include <QObject>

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
        coordinator = TDRCoordinator::create(manager);
        coordinator->setDefaultFont(tdrbench::BoardGeneratorOptions().font);
        undo->setGroupsByEvent(false);
        coordinator->setUndoManager(undo);
        canvas->reloadData();
    }

    // The drag of `indexes` pressed on the first, as the canvas writes it.
    std::unique_ptr<QMimeData> drag(const IndexSet& indexes)
    {
        auto data = std::make_unique<QMimeData>();
        coordinator->writeNotesWithIndexes(*canvas, indexes, *indexes.first(), *data, QPointF());
        return data;
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>();
    std::shared_ptr<TDRCoordinator> coordinator;
    int shapes = 0;
};

IndexSet spread(const CoordinatedBoard& board, qint64 count, qint64 step)
{
    IndexSet notes;
    for (qint64 k = 0; k < count; ++k)
        notes.insert(board.shapes + k * step);
    return notes;
}

// A hundred notes spread over the board, dragged a little way on their own board.
struct HundredNotesDraggedWithinTheBoard {
    HundredNotesDraggedWithinTheBoard()
    {
        board.canvas->selectNoteIndexes(selection);
        info.mimeData = data.get();
        info.source = board.canvas.get();
    }
    // The drop in its event's undo group, as the window has it.
    bool drop()
    {
        board.coordinator->setDraggedNoteIndexes(selection);
        board.undo->beginUndoGrouping();
        const bool accepted = board.coordinator->acceptDrop(*board.canvas, info, at, QSizeF(20, 20), -1, pressed);
        board.undo->endUndoGrouping();
        return accepted;
    }

    CoordinatedBoard board;
    const IndexSet selection = spread(board, 100, 97);
    const std::unique_ptr<QMimeData> data = board.drag(selection);
    const qint64 pressed = *selection.first();
    const QPointF at = board.manager->dataStore()->noteAt(pressed)->position() + QPointF(35, 30);
    TDRDropInfo info;
};

void BM_DropHundredNotesWithinTheBoard(benchmark::State& state)
{
    HundredNotesDraggedWithinTheBoard drag;
    for (auto _ : state) {
        if (!drag.drop())
            state.SkipWithError("the drop was refused");
        state.PauseTiming();
        drag.board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropHundredNotesWithinTheBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoHundredNotesDroppedWithinTheBoard(benchmark::State& state)
{
    HundredNotesDraggedWithinTheBoard drag;
    for (auto _ : state) {
        state.PauseTiming();
        drag.drop();
        state.ResumeTiming();
        drag.board.undo->undo();
    }
    if (drag.board.undo->canUndo())
        state.SkipWithError("the drop was more than one step");
}
BENCHMARK(BM_UndoHundredNotesDroppedWithinTheBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DropThousandNotesFromAnotherBoard(benchmark::State& state)
{
    CoordinatedBoard source;
    const std::unique_ptr<QMimeData> data = source.drag(spread(source, 1000, 9));
    CoordinatedBoard board;
    QObject elsewhere; // another board's canvas would do the same; its offset is not needed
    TDRDropInfo info;
    info.mimeData = data.get();
    info.source = &elsewhere;
    for (auto _ : state) {
        if (!board.coordinator->acceptDrop(*board.canvas, info, QPointF(400, 300), QSizeF(20, 20), -1, -1))
            state.SkipWithError("the drop was refused");
        state.PauseTiming();
        board.undo->undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropThousandNotesFromAnotherBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
