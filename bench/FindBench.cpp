// The find command and replace all on the generated boards of 10,000 and 100,000 notes
// (BoardGenerator.h), wired as a document window has them (CoordinatedBoard.h): a real canvas in a
// shown scroll view, laid out in the board's font, the coordinator as its data source and delegate,
// the store finding its stacks on the canvas, one undo manager for the coordinator and the canvas.
// The scroll view is the active window and the canvas its focus (the find panel's target), and
// the board has been painted once.
//
// - BM_FindMatchInLastNoteOfOrder: forwards from nothing selected, the only match in the last text
//   note of the cluster order, so the walk visits every note; the found note is selected, scrolled
//   to and opened for editing with the match selected. The edit is ended and the selection emptied
//   outside the timing.
// - BM_FindNoMatch: a text no note holds: every note visited, then the beep (silenced) and the
//   status.
// - BM_ReplaceAllEveryNote: every text note holds the find string ("."); the write-back, the stacks
//   following the new heights and the one undo group included, timed from the call to the end of
//   the first frame that shows the result (the canvas repainted at once). `settled_ms` runs on from
//   the same call, the event loop turning, until no note holds a provisional height. Undone
//   outside the timing; exactly one undo step must be there. What a settled board does after it
//   (the height memo filing what the threads measured) is done outside the timing too, as an
//   event loop left idle between two commands does it. Iterations replace by "!" and "?" in
//   turn, so none finds its new texts measured by the one before (the canvas remembers the texts
//   an undo may put back).
// The canvas measures the notes out of view after its frames, as a document window's does.
// - BM_UndoReplaceAllEveryNote: the undo of that step, timed from the call to its return (the
//   board's layout included); its redo is the counter beside it, the command's too. The board must
//   come back to its texts.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Models/TDRNote.h"
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QThread>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

const QString uniqueWord = QStringLiteral("zqxjvw");

struct FindBoard {
    explicit FindBoard(int count) : board(count, QSize(1200, 800))
    {
        // The window gives its undo manager to the canvas too (ending an edit groups there).
        board.canvas->setUndoManager(board.undo);
        board.canvas->setMeasuresOffscreenNotesLater(true);
        QImage screen(1200, 800, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        board.canvas->drawBoard(painter, board.canvas->visibleRect());
        last = markLastTextNote();
    }

    // Makes this board's window the active one with the canvas focused: the find panel's target.
    bool activate()
    {
        QWidget* window = board.scrollView.get();
        window->activateWindow();
        QElapsedTimer waited;
        waited.start();
        while (!window->isActiveWindow() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        board.canvas->setFocus();
        QCoreApplication::processEvents();
        return window->isActiveWindow() && TDRThoughtGroupFindPanel::shared().thoughtGroupView() == board.canvas.get();
    }

    // The unique word appended to the last text note of the cluster order (only shapes, searched
    // too, may follow it), through the coordinator's formatted setter; the step is dropped.
    qint64 markLastTextNote()
    {
        const std::vector<qint64> order = board.canvas->indexArrayOfNotesOrdered(board.canvas->allNoteIndexes());
        const std::shared_ptr<DataStore> store = board.manager->dataStore();
        qint64 found = order.back();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (store->noteAt(*it)->itemType() == TDRNote::NoteType::item) {
                found = *it;
                break;
            }
        AttributedString text = board.coordinator->attributedStringValueForNoteAtIndex(*board.canvas, found);
        text.append(AttributedString(u' ' + uniqueWord));
        board.coordinator->setAttributedStringValue(*board.canvas, text, found);
        board.undo->removeAllActions();
        return found;
    }

    QString text(qint64 index) const { return board.manager->dataStore()->noteAt(index)->string().value_or(QString()); }

    CoordinatedBoard board;
    qint64 last = -1;
};

// One board of each size for the program, kept until the benchmarks end; the one asked for is
// made the active window.
FindBoard* activeBoard(benchmark::State& state)
{
    static const bool silenced = [] {
        Agnostic::setRefuseToComplyHook([] {});
        TDRThoughtGroupFindPanel::shared().findPanel();
        return true;
    }();
    (void)silenced;
    FindBoard* board = &tdrbench::keptOfSize<FindBoard>(int(state.range(0)));
    if (!board->activate()) {
        state.SkipWithError("the canvas is not the find panel's target");
        return nullptr;
    }
    return board;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FindMatchInLastNoteOfOrder(benchmark::State& state)
{
    FindBoard* board = activeBoard(state);
    if (!board)
        return;
    TDRThoughtGroupView& canvas = *board->board.canvas;
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.setFindString(uniqueWord);
    canvas.selectNoteIndexes(IndexSet(), false);
    for (auto _ : state) {
        if (!panel.find(FindDirection::forwards) || canvas.selectedNoteIndexes() != IndexSet(board->last)
            || canvas.editedNoteIndex() != board->last) {
            state.SkipWithError("the last note was not found and opened");
            break;
        }
        state.PauseTiming();
        canvas.endEditingByTakingFocus();
        canvas.selectNoteIndexes(IndexSet(), false);
        board->board.undo->removeAllActions();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(board->board.noteCount());
}
BENCHMARK(BM_FindMatchInLastNoteOfOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindNoMatch(benchmark::State& state)
{
    FindBoard* board = activeBoard(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.setFindString(uniqueWord + uniqueWord);
    board->board.canvas->selectNoteIndexes(IndexSet(), false);
    for (auto _ : state) {
        if (panel.find(FindDirection::forwards)) {
            state.SkipWithError("found what no note holds");
            break;
        }
    }
    state.counters["notes"] = double(board->board.noteCount());
}
BENCHMARK(BM_FindNoMatch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replace all of "." in every note, as the panel's button runs it: by "!" at even iterations, by
// "?" at odd ones.
TDRThoughtGroupFindPanel& replacingFullStops(benchmark::IterationCount iteration = 0)
{
    TDRThoughtGroupFindPanel& panel = TDRThoughtGroupFindPanel::shared();
    panel.findTextField()->setText(QStringLiteral("."));
    panel.replaceTextField()->setText(iteration % 2 == 0 ? QStringLiteral("!") : QStringLiteral("?"));
    return panel;
}

// Turns the event loop until no note of the canvas holds a provisional height.
void settle(TDRThoughtGroupView& canvas)
{
    while (canvas.hasProvisionalLayout())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Lets the work that follows a settled board run (a repaint, then what waits for it), as an idle
// event loop does before the next command.
void finishAfterSettling()
{
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool oneReplaceAllStep(const FindBoard& board)
{
    return board.board.undo->canUndo() && board.board.undo->undoActionName() == QStringLiteral("Replace All");
}

void BM_ReplaceAllEveryNote(benchmark::State& state)
{
    FindBoard* board = activeBoard(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = replacingFullStops();
    UndoManager& undo = *board->board.undo;
    undo.removeAllActions();
    static benchmark::IterationCount iteration = 0; // on through the repetitions
    TDRThoughtGroupView& canvas = *board->board.canvas;
    double settledMs = 0;
    for (auto _ : state) {
        replacingFullStops(iteration++);
        const auto start = std::chrono::steady_clock::now();
        panel.replaceAll();
        canvas.repaint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        settle(canvas);
        settledMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        finishAfterSettling();
        const bool oneStep = oneReplaceAllStep(*board);
        undo.undo();
        settle(canvas);
        finishAfterSettling();
        if (!oneStep || undo.canUndo()) {
            state.SkipWithError("replace all did not leave exactly one undo step");
            break;
        }
        undo.removeAllActions();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["settled_ms"] = settledMs / iterations;
    state.counters["notes"] = double(board->board.noteCount());
}
BENCHMARK(BM_ReplaceAllEveryNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_UndoReplaceAllEveryNote(benchmark::State& state)
{
    FindBoard* board = activeBoard(state);
    if (!board)
        return;
    TDRThoughtGroupFindPanel& panel = replacingFullStops();
    UndoManager& undo = *board->board.undo;
    undo.removeAllActions();
    const QString before = board->text(board->last);
    double commandMs = 0;
    double redoMs = 0;
    TDRThoughtGroupView& canvas = *board->board.canvas;
    for (auto _ : state) {
        commandMs += millisecondsOf([&] { panel.replaceAll(); });
        settle(canvas); // undone from the settled board
        if (!oneReplaceAllStep(*board)) {
            state.SkipWithError("replace all did not leave one undo step");
            break;
        }
        state.SetIterationTime(millisecondsOf([&] { undo.undo(); }) / 1000.0);
        settle(canvas);
        redoMs += millisecondsOf([&] { undo.redo(); });
        settle(canvas);
        undo.undo();
        settle(canvas);
        if (undo.canUndo() || board->text(board->last) != before) {
            state.SkipWithError("undo did not put the texts back in one step");
            break;
        }
        undo.removeAllActions();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["command_ms"] = commandMs / iterations;
    state.counters["redo_ms"] = redoMs / iterations;
    state.counters["notes"] = double(board->board.noteCount());
}
BENCHMARK(BM_UndoReplaceAllEveryNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
