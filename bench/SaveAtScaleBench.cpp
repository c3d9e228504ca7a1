// Saving a large board while the user goes on, and the commands after a save, on the generated
// boards of 1,000 and 100,000 notes, and 1,000,000 with TANDREL_BENCH_MILLION=1
// (CoordinatedBoard.h: a real canvas laid out in the board's font, the coordinator, one undo
// manager). Each board is changed once (a note moved) and
// saved as a document saves it: the snapshot on this thread, then the bytes written to a file on
// a pool thread a batch of notes at a time (TDRDocumentWriter::writeXmlData through
// writeDocumentFile).
//   BM_DragWhileSaving/n    while those bytes are written, notes are dragged on this thread one
//                           after another (written to the drag pasteboard and dropped 30 points
//                           away, as the canvas's drag does, then undone). The time is the slowest
//                           drag; `drags` is how many ran during the save, `snapshot_ms` what the
//                           save held this thread for, `save_ms` the whole save. Bounded: the
//                           slowest drag and the snapshot within 100 ms.
//   BM_CommandsAfterSave/n  after the save: a drag of one note (the time), the end of an edit of
//                           a note with a stack below it (`end_edit_ms`: its text written back,
//                           a line longer, as the editor's write-back does) and a Replace All's write-back of a word
//                           three notes hold (`replace_all_ms`, the board settled after it), after a first round of the
//                           three (`first_round_ms`: what the board makes once for later commands, the labels' index,
//                           room in the height memo). Each must do the same work at every size (the notes and labels
//                           the drag carries, the notes the edit moves, the notes replaced), and cost at most twice
//                           what it costs on the 1,000-note board, plus 20 ms for a busy machine.
//   BM_SavePeakMemory/n     how far the process's peak resident memory rises over a save (the
//                           snapshot and the bytes): bounded by 64 MB, whatever the board.
#include "BenchMain.h"
#include "CoordinatedBoard.h"
#include "PeakResidentMemory.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Platform/AttributedString.h"
#include "Platform/Pasteboard.h"
#include "Platform/RegularFileWriting.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void settle(TDRThoughtGroupView& canvas)
{
    while (canvas.hasProvisionalLayout())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One board of each size, changed once, kept until the benchmarks end.
struct SavedBoard {
    explicit SavedBoard(int count) : board(count)
    {
        board.canvas->setUndoManager(board.undo);
        settle(*board.canvas);
        // A change, as a session has before its save.
        const qint64 moved = board.shapes + 1;
        board.coordinator->setPositions({board.manager->dataStore()->noteAt(moved)->position() + QPointF(3, 3)},
                                        IndexSet(moved), true);
        board.undo->removeAllActions();
    }

    // A save as a document runs it; `meanwhile` runs on this thread while the bytes are written.
    // False when the save failed.
    bool save(const std::function<void()>& meanwhile, double& snapshotMs, double& saveMs)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::shared_ptr<TDRDocumentWriter> writer = board.manager->writer();
        bool taken = false;
        snapshotMs = millisecondsOf([&] { taken = writer->takeSnapshot(); });
        if (!taken)
            return false;
        std::atomic<bool> done = false;
        std::atomic<bool> written = false;
        const QString path = folder.filePath(QStringLiteral("board.tand"));
        QThreadPool::globalInstance()->start([&] {
            written = writeDocumentFile(
                path, [&](const ByteSink& sink) { return writer->writeXmlData(sink); }, nullptr);
            done = true;
        });
        while (!done)
            meanwhile();
        saveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return written;
    }

    // A drag of the note a little way on its board, as the canvas's drag and drop make it; the
    // notes and labels the drag carried.
    qsizetype drag(qint64 note)
    {
        QMimeData data;
        board.coordinator->writeNotesWithIndexes(*board.canvas, IndexSet(note), note, data, QPointF());
        TDRDropInfo info;
        info.mimeData = &data;
        info.source = board.canvas.get();
        const QPointF at = board.manager->dataStore()->noteAt(note)->position() + QPointF(30, 30);
        board.coordinator->setDraggedNoteIndexes(IndexSet(note));
        board.undo->beginUndoGrouping();
        board.coordinator->acceptDrop(*board.canvas, info, at, QSizeF(20, 20), -1, note);
        board.undo->endUndoGrouping();
        const std::optional<QByteArray> carried = Pasteboard::reading(data).data(PasteboardType::TDRNotes());
        if (!carried)
            return 0;
        const TDRNotesTransportItem item = TDRNotesTransportItem::fromJSONData(*carried);
        return qsizetype(item.notes.size() + item.labels.size());
    }

    CoordinatedBoard board;
    QTemporaryDir folder;
};

SavedBoard& boardOf(int count) { return tdrbench::keptOfSize<SavedBoard>(count); }

// The notes the commands work on: among the first of the board, which every size holds alike.
qint64 draggedNote(const SavedBoard& saved) { return saved.board.shapes + 2; }

void BM_DragWhileSaving(benchmark::State& state)
{
    SavedBoard& saved = boardOf(int(state.range(0)));
    double slowestMs = 0, snapshotMs = 0, saveMs = 0;
    int drags = 0;
    for (auto _ : state) {
        const bool written = saved.save(
            [&] {
                const double ms = millisecondsOf([&] { saved.drag(draggedNote(saved)); });
                slowestMs = std::max(slowestMs, ms);
                ++drags;
                saved.board.undo->undo();
            },
            snapshotMs, saveMs);
        if (!written)
            state.SkipWithError("the save failed");
        state.SetIterationTime(slowestMs / 1000.0);
    }
    std::fprintf(stderr, "%lld notes: slowest drag %.1f ms of %d, snapshot %.1f ms, save %.1f ms\n",
                 qint64(saved.board.noteCount()), slowestMs, drags, snapshotMs, saveMs);
    // Wall times are targets to read, not checks: a busy machine must not fail the run.
    std::fprintf(stderr, "target (a drag and the snapshot within 100 ms): %s\n",
                 slowestMs <= 100 && snapshotMs <= 100 ? "met" : "NOT met");
    state.counters["drags"] = drags;
    state.counters["snapshot_ms"] = snapshotMs;
    state.counters["save_ms"] = saveMs;
    state.counters["notes"] = double(saved.board.noteCount());
}
BENCHMARK(BM_DragWhileSaving)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What a command did; the same at every size.
struct Work {
    qsizetype dragCarried = 0;
    qint64 editMoved = 0;
    qint64 replaced = 0;
    friend bool operator==(const Work&, const Work&) = default;
};

struct Costs {
    double dragMs = 0, endEditMs = 0, replaceAllMs = 0;
};

// The costs and work on the 1,000-note board, which the larger ones are held to.
std::optional<std::pair<Work, Costs>>& smallestBoard()
{
    static std::optional<std::pair<Work, Costs>> first;
    return first;
}

void BM_CommandsAfterSave(benchmark::State& state)
{
    SavedBoard& saved = boardOf(int(state.range(0)));
    CoordinatedBoard& board = saved.board;
    const std::shared_ptr<DataStore> store = board.manager->dataStore();
    double snapshotMs = 0, saveMs = 0;
    if (!saved.save([] { QThreadPool::globalInstance()->waitForDone(10); }, snapshotMs, saveMs))
        state.SkipWithError("the save failed");
    Work work;
    Costs costs;
    // One round of the three commands, each undone; false when the board has no stack to push.
    const auto round = [&](Costs& spent) {
        // The drag.
        spent.dragMs += millisecondsOf([&] { work.dragCarried = saved.drag(draggedNote(saved)); });
        board.undo->undo();

        // The end of an edit of the first note with a stack below it: a line more pushes the stack.
        qint64 edited = -1;
        for (qint64 index = board.shapes; index < board.shapes + 500 && edited < 0; ++index)
            if (!store->indexesOfNotesStackedBelowNote(index).isEmpty())
                edited = index;
        if (edited < 0)
            return false;
        const IndexSet below = store->indexesOfNotesStackedBelowNote(edited);
        std::vector<QPointF> before;
        for (const qint64 member : below)
            before.push_back(store->noteAt(member)->position());
        AttributedString text = board.coordinator->attributedStringValueForNoteAtIndex(*board.canvas, edited);
        text.append(AttributedString(QStringLiteral("\none more line")));
        spent.endEditMs += millisecondsOf([&] {
            board.undo->beginUndoGrouping();
            board.coordinator->setAttributedStrings({text}, IndexSet(edited), true);
            board.undo->endUndoGrouping();
            settle(*board.canvas);
        });
        work.editMoved = 0;
        size_t at = 0;
        for (const qint64 member : below)
            work.editMoved += store->noteAt(member)->position() != before[at++] ? 1 : 0;
        board.undo->undo();

        // Replace All's write-back of a word three notes hold.
        std::vector<AttributedString> texts;
        IndexSet replaced;
        for (qint64 k = 0; k < 3; ++k) {
            const qint64 index = board.shapes + 3 + k * 5;
            AttributedString newText = board.coordinator->attributedStringValueForNoteAtIndex(*board.canvas, index);
            newText.append(AttributedString(QStringLiteral(" replaced")));
            texts.push_back(newText);
            replaced.insert(index);
        }
        spent.replaceAllMs += millisecondsOf([&] {
            board.undo->beginUndoGrouping();
            board.coordinator->setAttributedStrings(texts, replaced, true);
            board.undo->endUndoGrouping();
            settle(*board.canvas);
        });
        work.replaced = replaced.count();
        board.undo->undo();
        settle(*board.canvas);
        board.undo->removeAllActions();
        return true;
    };
    // The first commands after opening make what the board keeps for the later ones (the labels'
    // index, room in the height memo for new texts): counted apart.
    Costs first;
    if (!round(first))
        state.SkipWithError("no stack among the first notes");
    int runs = 0;
    for (auto _ : state) {
        ++runs;
        const double dragBefore = costs.dragMs;
        if (!round(costs)) {
            state.SkipWithError("no stack among the first notes");
            break;
        }
        state.SetIterationTime((costs.dragMs - dragBefore) / 1000.0);
    }
    const double iterations = double(std::max(runs, 1));
    costs = Costs{costs.dragMs / iterations, costs.endEditMs / iterations, costs.replaceAllMs / iterations};
    std::fprintf(stderr,
                 "%lld notes: drag %.2f ms (%lld carried), end of edit %.2f ms (%lld moved), replace all %.2f ms\n",
                 qint64(board.noteCount()), costs.dragMs, qint64(work.dragCarried), costs.endEditMs, work.editMoved,
                 costs.replaceAllMs);
    state.counters["first_round_ms"] = first.dragMs + first.endEditMs + first.replaceAllMs;
    state.counters["end_edit_ms"] = costs.endEditMs;
    state.counters["replace_all_ms"] = costs.replaceAllMs;
    state.counters["drag_carried"] = double(work.dragCarried);
    state.counters["notes"] = double(board.noteCount());
    if (!smallestBoard()) {
        smallestBoard() = std::pair(work, costs);
        return;
    }
    const auto& [smallWork, smallCosts] = *smallestBoard();
    if (!(work == smallWork))
        state.SkipWithError("a command did other work on this board than on the 1,000-note one");
    const auto tooCostly = [](double ms, double smallMs) { return ms > 2 * smallMs + 20; };
    const bool costly = tooCostly(costs.dragMs, smallCosts.dragMs) || tooCostly(costs.endEditMs, smallCosts.endEditMs)
        || tooCostly(costs.replaceAllMs, smallCosts.replaceAllMs);
    std::fprintf(stderr, "target (each command within twice its cost on the 1,000-note board): %s\n",
                 costly ? "NOT met" : "met");
}
BENCHMARK(BM_CommandsAfterSave)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SavePeakMemory(benchmark::State& state)
{
    SavedBoard& saved = boardOf(int(state.range(0)));
    tdrbench::PeakGrowth peak;
    double snapshotMs = 0, saveMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        peak.begin();
        state.ResumeTiming();
        if (!saved.save([] { QThreadPool::globalInstance()->waitForDone(10); }, snapshotMs, saveMs))
            state.SkipWithError("the save failed");
        state.PauseTiming();
        peak.end();
        state.ResumeTiming();
    }
    if (peak.mostMB() > 64)
        state.SkipWithError("a save raised the peak memory by more than 64 MB");
    state.counters["peak_rise_MB"] = peak.mostMB();
    state.counters["save_ms"] = saveMs;
    state.counters["snapshot_ms"] = snapshotMs; // a later save's, the notes' answers kept
    state.counters["notes"] = double(saved.board.noteCount());
}
BENCHMARK(BM_SavePeakMemory)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// TANDREL_BENCH_MILLION=1 adds the board of 1,000,000 notes to each (gigabytes of memory), after
// the smaller boards the commands are held to.
const bool millionRegistered = [] {
    if (!qEnvironmentVariableIsSet("TANDREL_BENCH_MILLION"))
        return false;
    benchmark::RegisterBenchmark("BM_DragWhileSaving", BM_DragWhileSaving)
        ->Arg(1000000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CommandsAfterSave", BM_CommandsAfterSave)
        ->Arg(1000000)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SavePeakMemory", BM_SavePeakMemory)
        ->Arg(1000000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return true;
}();

} // namespace

TANDREL_BENCHMARK_MAIN()
