// Boards dense with connections: n notes 30 points apart, 100 to a row, every note connected to
// every other (n (n - 1) / 2 lines, all crossing the viewport), read from their file as a
// document is and shown through a coordinator, as in the program:
// - painting a 1600 × 1000 viewport at zoom 1 that holds the whole board (every line drawn);
// - the same with every line an arrow, and with every note faded (lines of another pen);
// - reading the board's file into a data store (the connection count included, and the refusal
//   of a board past the bound);
// - the connection count (ConnectionCount.h) of the generated board (BoardGenerator.h) of 10,000
//   and 100,000 notes, as the reader counts it before filling the store; TANDREL_BENCH_MILLION=1
//   adds the board of 1,000,000 notes (minutes to generate, gigabytes of memory).
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ConnectionCount.h"
#include "Platform/UndoManager.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

using namespace tdr;

namespace {

// The file of n notes each naming every note, itself included, as one range.
QByteArray denseBoardFile(int notes)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TandrelDocument Version=\"1.2\"><Notes>\n";
    const QByteArray all = "1-" + QByteArray::number(notes);
    for (int k = 0; k < notes; ++k)
        xml += "<Note ID=\"" + QByteArray::number(k + 1) + "\" FontSize=\"12.0\" Position=\""
            + QByteArray::number(k % 100 * 30) + ".0," + QByteArray::number(k / 100 * 30)
            + ".0\" Width=\"20.0\"><Appearance/><String>a</String><ConnectedNoteIDs>" + all
            + "</ConnectedNoteIDs></Note>\n";
    return xml + "</Notes></TandrelDocument>\n";
}

struct DenseBoard {
    explicit DenseBoard(int notes)
    {
        manager->update(denseBoardFile(notes));
        manager->setThoughtGroupView(canvas);
        coordinator = TDRCoordinator::create(manager);
        undo->setGroupsByEvent(false);
        coordinator->setUndoManager(undo);
        canvas->reloadData();
    }
    std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    std::shared_ptr<TDRThoughtGroupView> canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1600, 1000));
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>();
    std::shared_ptr<TDRCoordinator> coordinator;
};

DenseBoard& denseBoard(int notes) { return tdrbench::keptOfSize<DenseBoard>(notes); }

void setEveryNote(DenseBoard& board, bool arrows, bool faded)
{
    for (const std::shared_ptr<TDRNote>& note : board.manager->dataStore()->notes()) {
        note->setPointsToNoteIDs(arrows ? note->connectedNoteIDs() : IndexSet());
        note->setIsFaded(faded);
    }
}

void paintWhole(benchmark::State& state, bool arrows, bool faded)
{
    const int notes = int(state.range(0));
    DenseBoard& board = denseBoard(notes);
    setEveryNote(board, arrows, faded);
    const QRectF area(0, 0, 1600, 1000);
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter painter(&image);
        board.canvas->drawBoard(painter, area);
    };
    paint();
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(image.constBits());
    }
    setEveryNote(board, false, false);
    state.counters["lines"] = double(qint64(notes) * (notes - 1) / 2);
}

void BM_PaintDenseConnections(benchmark::State& state) { paintWhole(state, false, false); }
BENCHMARK(BM_PaintDenseConnections)->Arg(200)->Arg(500)->Arg(1414)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintDenseArrows(benchmark::State& state) { paintWhole(state, true, false); }
BENCHMARK(BM_PaintDenseArrows)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintDenseFadedConnections(benchmark::State& state) { paintWhole(state, false, true); }
BENCHMARK(BM_PaintDenseFadedConnections)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDenseBoard(benchmark::State& state)
{
    const QByteArray file = denseBoardFile(int(state.range(0)));
    for (auto _ : state) {
        const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        manager->update(file);
        benchmark::DoNotOptimize(manager->dataStore()->notes().size());
    }
}
BENCHMARK(BM_ReadDenseBoard)->Arg(1414)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountBoardConnections(benchmark::State& state)
{
    const tdrbench::GeneratedBoard board = tdrbench::generateBoard(
        tdrbench::BoardGeneratorOptions{.noteCount = int(state.range(0))});
    const DataStore::NoteList& notes = board.store->notes();
    bool past = false;
    for (auto _ : state) {
        std::vector<ConnectionEnds> ends;
        ends.reserve(notes.size());
        for (const std::shared_ptr<TDRNote>& note : notes)
            ends.push_back({note->uniqueID(), &note->connectedNoteIDs()});
        past = connectionsExceed(ends, maximumBoardConnections);
        benchmark::DoNotOptimize(past);
    }
    if (past)
        state.SkipWithError("the generated board counts as past the bound");
    state.counters["notes"] = double(notes.size());
    state.counters["connections"] = board.connections;
}

void countSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10000)->Arg(100000);
    if (qEnvironmentVariableIntValue("TANDREL_BENCH_MILLION") == 1)
        benchmark->Arg(1000000);
}
BENCHMARK(BM_CountBoardConnections)->Apply(countSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
