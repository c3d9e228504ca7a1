// Listing every stack of a large board (what each save records), and the repair after loading.
#include "BenchCanvas.h"
#include "BenchMain.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Platform/IndexSet.h"
#include "Protocols/TDRThoughtGroupViewProvider.h"

#include <random>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;

class BoardManager : public TDRThoughtGroupViewProvider {
public:
    TDRThoughtGroupViewInterface& thoughtGroupView() const override { return canvas; }
    mutable BenchCanvas canvas;
};

// Half the notes in stacks of 2 to 12 (6-point gaps) spread over 40 columns, the other half
// scattered, many of them on the same columns; notes in random drawing order, one in twenty a
// background shape.
struct Board {
    Board() : manager(std::make_shared<BoardManager>()), store(manager)
    {
        std::mt19937 random(20240611);
        auto pick = [&](int count) { return int(random() % unsigned(count)); };
        std::vector<QRectF> frames;
        std::vector<double> columnBottoms(40, 0.0);
        while (frames.size() < noteCount / 2) {
            const int column = pick(40);
            double top = columnBottoms[size_t(column)] + 50.0;
            for (int member = 2 + pick(11); member > 0 && frames.size() < noteCount / 2; --member) {
                const double height = 20.0 + 2 * pick(20);
                frames.emplace_back(column * 250.0, top, 200.0, height);
                top += height + 6.0;
            }
            columnBottoms[size_t(column)] = top;
        }
        while (frames.size() < noteCount)
            frames.emplace_back(250.0 * pick(60), 0.5 * pick(400000), 200.0, 20.0 + pick(60));
        std::shuffle(frames.begin(), frames.end(), random);

        DataStore::Notes notes;
        for (qint64 index = 0; index < noteCount; ++index) {
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(index * 2 + 1);
            if (pick(20) == 0)
                note->setItemType(TDRNote::NoteType::shape);
            notes.push_back(std::move(note));
            manager->canvas.frames.insert(index, frames[size_t(index)]);
        }
        manager->canvas.autoFitted = IndexSet::fromRange(0, noteCount - 1);
        store.setNotes(std::move(notes));
    }

    std::shared_ptr<BoardManager> manager;
    DataStore store;
};

} // namespace

static void BM_AllStackIDs(benchmark::State& state)
{
    const Board board;
    size_t stacks = 0;
    for (auto _ : state) {
        stacks = board.store.allStackIDs().size();
        benchmark::DoNotOptimize(stacks);
    }
    state.counters["stacks"] = double(stacks);
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_AllStackIDs)->Unit(benchmark::kMillisecond);

// One search, as the coordinator runs for a moved note.
static void BM_SearchBelowOneNote(benchmark::State& state)
{
    const Board board;
    qint64 index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.store.indexesOfNotesStackedBelowNote(index));
        index = (index + 7919) % noteCount;
    }
}
BENCHMARK(BM_SearchBelowOneNote)->Unit(benchmark::kMicrosecond);

// The repair with every stack of the board recorded and most members up to two points out of place
// (the canvas frames stay where they are, so every run does the same work).
static void BM_RepairAllStacks(benchmark::State& state)
{
    Board board;
    std::vector<IndexSet> stacks = board.store.allStackIDs();
    for (auto frame = board.manager->canvas.frames.begin(); frame != board.manager->canvas.frames.end(); ++frame)
        frame->translate(0, double(frame.key() % 3));
    board.store.setNoteFittingAdjustments(NoteFittingAdjustments(std::move(stacks)));
    for (auto _ : state)
        board.store.fixUpStackedAndSingleLineNotes();
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_RepairAllStacks)->Unit(benchmark::kMillisecond);

TANDREL_BENCHMARK_MAIN()
