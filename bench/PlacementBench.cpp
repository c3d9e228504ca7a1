// Where new notes go, and what lies on background shapes, on a real canvas laid out by the
// coordinator: a new note's free place on the generated 10,000-note board (BoardGenerator.h) and
// below a column of 2,000 notes (one step per note), the shapes behind every note of the board,
// and the shape enclosing one note.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <memory>

using namespace tdr;

namespace {

struct CoordinatedBoard {
    explicit CoordinatedBoard(std::shared_ptr<DataStore> store)
    {
        manager->setDataStore(std::move(store));
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager); // wires the canvas and reloads it
        coordinator->setDefaultFont(tdrbench::BoardGeneratorOptions().font);
        canvas->reloadData();
    }

    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1200, 800));
    std::shared_ptr<TDRCoordinator> coordinator;
};

CoordinatedBoard& generatedBoard()
{
    static CoordinatedBoard& board =
        tdrbench::keptUntilExit(std::make_unique<CoordinatedBoard>(tdrbench::generateBoard().store));
    return board;
}

// `count` one-line notes, 200 wide, 30 points apart from (100, 100) down: every candidate placed
// below one of them meets the next.
std::shared_ptr<DataStore> column(int count)
{
    auto store = std::make_shared<DataStore>();
    DataStore::Notes notes;
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("Line %1").arg(i)));
        note->setUniqueID(i + 1);
        note->setPosition(QPointF(100, 100 + 30.0 * i));
        note->setWidth(200);
        notes.push_back(std::move(note));
    }
    store->setNotes(std::move(notes));
    return store;
}

void BM_NewNoteOnTheGeneratedBoard(benchmark::State& state)
{
    CoordinatedBoard& board = generatedBoard();
    const QSizeF size(board.canvas->defaultNoteWidth(), board.canvas->defaultNewNoteHeight());
    QPointF place;
    for (auto _ : state)
        place = board.coordinator->positionForNewNote(size, QRectF(0, 0, 1200, 800));
    state.counters["y"] = place.y();
}
BENCHMARK(BM_NewNoteOnTheGeneratedBoard)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NewNoteBelowALongColumn(benchmark::State& state)
{
    CoordinatedBoard board(column(2000));
    const QSizeF size(board.canvas->defaultNoteWidth(), board.canvas->defaultNewNoteHeight());
    QPointF place;
    for (auto _ : state)
        place = board.coordinator->positionForNewNote(size, QRectF(0, 0, 600, 300));
    if (!(place.y() > board.canvas->rectOfNoteAtIndex(1999).bottom()))
        state.SkipWithError("the column was not passed");
    state.counters["steps"] = 2000;
}
BENCHMARK(BM_NewNoteBelowALongColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapesBehindEveryNote(benchmark::State& state)
{
    CoordinatedBoard& board = generatedBoard();
    const qint64 count = board.canvas->numberOfNotes();
    qint64 found = 0;
    for (auto _ : state) {
        found = 0;
        for (qint64 index = 0; index < count; ++index)
            found += board.canvas->indexesOfBackgroundShapesBehindNote(index).count();
    }
    state.counters["notes"] = double(count);
    state.counters["onShapes"] = double(found);
}
BENCHMARK(BM_ShapesBehindEveryNote)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapeEnclosingOneNote(benchmark::State& state)
{
    CoordinatedBoard& board = generatedBoard();
    const qint64 last = board.canvas->numberOfNotes() - 1;
    qint64 shape = -1;
    for (auto _ : state)
        shape = board.canvas->indexOfBackgroundShapeEnclosingNote(last);
    state.counters["shape"] = double(shape);
}
BENCHMARK(BM_ShapeEnclosingOneNote)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN();
