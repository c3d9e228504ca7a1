// Writing the notes of a large board into the data store: the id index and the connection fix-up.
#include "BenchMain.h"
#include "Classes/DataManager/DataStore/DataStore.h"

#include <limits>
#include <random>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;
constexpr int connectionCount = 20000;

// Ids spaced apart, so connection sets are runs of single ids, as on a board edited for a while.
qint64 idOf(int note) { return qint64(note) * 3 + 1; }

struct Board {
    DataStore::Notes notes;
    std::vector<IndexSet> connections; // as written, before the fix-up
};

// connectionCount random pairs of distinct notes; each listed on both notes, or on the first only.
Board makeBoard(bool bothSides)
{
    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> pick(0, noteCount - 1);
    std::vector<std::vector<IndexSet::Range>> lists(noteCount);
    for (int made = 0; made < connectionCount;) {
        const int a = pick(random);
        const int b = pick(random);
        if (a == b)
            continue;
        lists[size_t(a)].push_back({idOf(b), idOf(b)});
        if (bothSides)
            lists[size_t(b)].push_back({idOf(a), idOf(a)});
        ++made;
    }
    Board board;
    for (int i = 0; i < noteCount; ++i) {
        auto note = std::make_shared<TDRNote>();
        note->setUniqueID(idOf(i));
        board.connections.push_back(IndexSet::fromRanges(std::move(lists[size_t(i)])));
        board.notes.push_back(std::move(note));
    }
    return board;
}

void restore(const Board& board)
{
    for (size_t i = 0; i < board.notes.size(); ++i)
        board.notes[i]->setConnectedNoteIDs(board.connections[i]);
}

void writeNotes(benchmark::State& state, const Board& board)
{
    DataStore store;
    for (auto _ : state) {
        state.PauseTiming();
        restore(board);
        state.ResumeTiming();
        store.setNotes(board.notes);
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}

} // namespace

// A board as documents hold it: every connection listed on both of its notes.
static void BM_WriteNotesSymmetric(benchmark::State& state)
{
    writeNotes(state, makeBoard(true));
}
BENCHMARK(BM_WriteNotesSymmetric)->Unit(benchmark::kMillisecond);

// Every connection listed on one note only: the fix-up adds 20,000 back links.
static void BM_WriteNotesOneSided(benchmark::State& state)
{
    writeNotes(state, makeBoard(false));
}
BENCHMARK(BM_WriteNotesOneSided)->Unit(benchmark::kMillisecond);

// One note claims every id there is ("0-9223372036854775806") and so connects to the whole board.
static void BM_WriteNotesWithAHostileRange(benchmark::State& state)
{
    Board board = makeBoard(true);
    board.connections[0] = IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1);
    writeNotes(state, board);
}
BENCHMARK(BM_WriteNotesWithAHostileRange)->Unit(benchmark::kMillisecond);

TANDREL_BENCHMARK_MAIN()
