// Undoing and redoing commands over many notes through the coordinator, on a real canvas over the
// generated boards of 10,000 and 100,000 notes (CoordinatedBoard.h): stacking, aligning and
// distributing 1,000 selected notes, moving every note, and the commands that put the notes' exact
// geometry back (bold, a bigger font or a note's style over ten notes, merging three), whose steps should cost what they change, and
// deleting and adding notes. Each iteration runs the command, its
// undo and its redo, each timed from call to return (reloads included), then undoes untimed, so
// every iteration starts from the same board. The reported time is the undo's; the command's and
// the redo's are the counters beside it, with the notes and labels the command took out, which
// must be the same on both boards (the cells the commands reach hold the same notes, lines and
// labels) and come back in their places.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Models/TDRNote.h"
#include "Platform/Responder.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

// One board of each size for the program, kept until the benchmarks end.
CoordinatedBoard& boardOf(int count) { return tdrbench::keptOfSize<CoordinatedBoard>(count); }

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What a command changed on the board: the notes and the labels it took out (negative for ones
// it added).
struct Work {
    qint64 notesTaken = 0;
    qint64 labelsTaken = 0;
    friend bool operator==(const Work&, const Work&) = default;
};

// The work each benchmark's command did on the first board it ran on: both sizes must do the same,
// or their times say nothing about the board's size.
std::map<std::string, Work>& workByBenchmark()
{
    static std::map<std::string, Work> work;
    return work;
}

void timeUndo(benchmark::State& state, const std::string& name, const std::function<void(CoordinatedBoard&)>& command)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    board.selectThousandNotes();
    const std::shared_ptr<DataStore> store = board.manager->dataStore();
    const qint64 watched = board.shapes + 9;
    const QPointF before = store->noteAt(watched)->position();
    const qint64 notesBefore = board.noteCount();
    const std::vector<Label> labelsBefore(store->labels().begin(), store->labels().end());
    double commandSeconds = 0;
    double redoSeconds = 0;
    std::optional<Work> work;
    for (auto _ : state) {
        commandSeconds += secondsOf([&] { command(board); });
        if (!work) {
            work = Work{.notesTaken = notesBefore - board.noteCount(),
                        .labelsTaken = qint64(labelsBefore.size()) - qint64(store->labels().size())};
        }
        if (!board.undo->canUndo()) {
            state.SkipWithError("the command left no step");
            break;
        }
        state.SetIterationTime(secondsOf([&] { board.undo->undo(); }));
        redoSeconds += secondsOf([&] { board.undo->redo(); });
        board.undo->undo();
    }
    if (board.undo->canUndo())
        state.SkipWithError("the command was not one step");
    if (store->noteAt(watched)->position() != before)
        state.SkipWithError("undo did not put the notes back");
    if (store->labels() != labelsBefore)
        state.SkipWithError("undo did not put the labels back in their places");
    if (work) {
        const auto [kept, first] = workByBenchmark().try_emplace(name, *work);
        if (!first && kept->second != *work)
            state.SkipWithError("the command did other work on this board than on the other size");
        state.counters["notes_taken"] = double(work->notesTaken);
        state.counters["labels_taken"] = double(work->labelsTaken);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["command_ms"] = 1000.0 * commandSeconds / iterations;
    state.counters["redo_ms"] = 1000.0 * redoSeconds / iterations;
    state.counters["notes"] = double(board.noteCount());
    board.undo->removeAllActions();
}

void BM_UndoStackThousandNotes(benchmark::State& state)
{
    timeUndo(state, "UndoStackThousandNotes",
             [](CoordinatedBoard& board) { board.coordinator->stackSelectedNotes(); });
}
BENCHMARK(BM_UndoStackThousandNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoAlignThousandNotesLeft(benchmark::State& state)
{
    const CommandSender left{.kind = CommandSender::Kind::menuItem, .tag = 0};
    timeUndo(state, "UndoAlignThousandNotesLeft",
             [&left](CoordinatedBoard& board) { board.coordinator->alignSelectedNotes(&left); });
}
BENCHMARK(BM_UndoAlignThousandNotesLeft)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoDistributeThousandNotes(benchmark::State& state)
{
    const CommandSender horizontally{.kind = CommandSender::Kind::menuItem, .tag = 0};
    timeUndo(state, "UndoDistributeThousandNotes", [&horizontally](CoordinatedBoard& board) {
        board.coordinator->distributeSelectedNotes(&horizontally);
    });
}
BENCHMARK(BM_UndoDistributeThousandNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Every note 10 points right and down, as one step (select all, then a keyboard move).
void BM_UndoMoveEveryNote(benchmark::State& state)
{
    timeUndo(state, "UndoMoveEveryNote", [](CoordinatedBoard& board) {
        const std::shared_ptr<DataStore> store = board.manager->dataStore();
        const qint64 count = board.noteCount();
        std::vector<QPointF> moved;
        moved.reserve(size_t(count));
        for (qint64 index = 0; index < count; ++index)
            moved.push_back(store->noteAt(index)->position() + QPointF(10, 10));
        board.coordinator->setPositions(moved, IndexSet::fromRange(0, count - 1), true);
    });
}
BENCHMARK(BM_UndoMoveEveryNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first `count` of the thousand, selected again before each command (a merge leaves one).
void selectFirst(CoordinatedBoard& board, qint64 count)
{
    IndexSet selection;
    for (qint64 k = 0; k < count; ++k)
        selection.insert(board.shapes + k * 9);
    board.canvas->selectNoteIndexes(selection);
}

void BM_UndoBoldTenNotes(benchmark::State& state)
{
    const CommandSender bold{.kind = CommandSender::Kind::menuItem, .tag = 2};
    timeUndo(state, "UndoBoldTenNotes", [&bold](CoordinatedBoard& board) {
        selectFirst(board, 10);
        board.coordinator->changeFontTrait(bold);
    });
}
BENCHMARK(BM_UndoBoldTenNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoStyleTenNotes(benchmark::State& state)
{
    timeUndo(state, "UndoStyleTenNotes", [](CoordinatedBoard& board) {
        selectFirst(board, 10);
        // The look of a note that is not among them, as a style pasted over the ten.
        const std::shared_ptr<TDRNote> model = board.manager->dataStore()->noteAt(board.shapes + 4);
        board.coordinator->setStyleAttributes({model->styleAttributes(true)}, std::nullopt,
                                              board.canvas->selectedNoteIndexes());
    });
}
BENCHMARK(BM_UndoStyleTenNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoBiggerFontTenNotes(benchmark::State& state)
{
    timeUndo(state, "UndoBiggerFontTenNotes", [](CoordinatedBoard& board) {
        selectFirst(board, 10);
        board.coordinator->increaseFontSizeOfNotes(board.canvas->selectedNoteIndexes(), true);
    });
}
BENCHMARK(BM_UndoBiggerFontTenNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoMergeThreeNotes(benchmark::State& state)
{
    timeUndo(state, "UndoMergeThreeNotes", [](CoordinatedBoard& board) {
        selectFirst(board, 3);
        board.coordinator->mergeSelectedNotes();
    });
}
BENCHMARK(BM_UndoMergeThreeNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Deleting three notes as the user does (stacks close over them), and adding ten new ones: each
// should cost the notes it adds or takes, not the board.
void BM_UndoDeleteThreeNotes(benchmark::State& state)
{
    timeUndo(state, "UndoDeleteThreeNotes", [](CoordinatedBoard& board) {
        IndexSet three;
        for (qint64 k = 0; k < 3; ++k)
            three.insert(board.shapes + k * 9);
        board.coordinator->deleteNotesAdjustingStackPositions(three, true);
    });
}
BENCHMARK(BM_UndoDeleteThreeNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoAddTenNotes(benchmark::State& state)
{
    timeUndo(state, "UndoAddTenNotes", [](CoordinatedBoard& board) {
        DataStore::Notes added;
        for (int k = 0; k < 10; ++k) {
            auto note = std::make_shared<TDRNote>();
            note->setUniqueID(50'000'000 + k); // past the board's ids; each iteration takes them out again
            note->setPosition(QPointF(40.0 + 150.0 * k, 60.0));
            note->setString(QStringLiteral("Added note %1").arg(k));
            added.push_back(note);
        }
        board.coordinator->addNotes(added, true);
    });
}
BENCHMARK(BM_UndoAddTenNotes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
