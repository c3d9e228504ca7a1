// Copy and paste of 1,000 notes through the system clipboard (QMimeData on the offscreen
// platform), on a generated board with a real canvas: every tenth text note holds a 256 × 256
// PNG picture, the others formatting runs, with the board's connections and labels. Copy writes
// every form (the transport item's JSON, plain text, RTF, RTFD, the legacy archive); paste reads
// the JSON back, renumbers and places the notes, registers the undo step and reloads the board.
// Each paste is undone, and the undone step dropped, outside the timing, so every iteration does
// the same work. Copy is also
// timed on the generated 10,000-note board: 1,000 text notes spread over it, and every note.
#include "BenchMain.h"
#include "CoordinatedBoard.h"
#include "ShapeCopiesBoard.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Models/TDRNotesTransportItem.h"
#include "Classes/Models/TDRPasteboardTypes.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasCoveredText.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MeasuredHeightMemo.h"
#include "Platform/Image.h"
#include "Platform/Pasteboard.h"
#include "Platform/UndoManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

// A 256 × 256 PNG with some structure, so that it does not compress to nothing.
QByteArray picture(int seed)
{
    QImage pixels(256, 256, QImage::Format_ARGB32);
    pixels.fill(QColor::fromHsv(seed * 37 % 360, 160, 220));
    QPainter painter(&pixels);
    for (int k = 0; k < 16; ++k)
        painter.fillRect(k * 16, (k * seed) % 240, 16, 16, QColor::fromHsv((seed + k * 23) % 360, 200, 150));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

// The generated board of 1,000 notes with every tenth text note made a picture note.
struct ClipboardBoard : CoordinatedBoard {
    explicit ClipboardBoard(int count = 1000, QSize viewport = QSize()) : CoordinatedBoard(count, viewport)
    {
        const DataStore::NoteList& notes = manager->dataStore()->notes();
        for (size_t index = size_t(shapes); index < notes.size(); index += 10) {
            notes[index]->setImage(Image::fromData(picture(int(index)), QStringLiteral("png")));
            notes[index]->setImageFileName(QStringLiteral("Picture %1.png").arg(index));
        }
        canvas->reloadData();
        all = IndexSet::fromRange(0, noteCount() - 1);
    }
    IndexSet all;
};

void BM_CopyThousandNotes(benchmark::State& state)
{
    ClipboardBoard board;
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(board.all, QSizeF()))
            state.SkipWithError("the copy wrote none of the notes' own forms");
    }
    state.counters["bytes"] = double(Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray()).size());
}
BENCHMARK(BM_CopyThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteThousandNotes(benchmark::State& state)
{
    ClipboardBoard source;
    source.coordinator->copyNotes(source.all, QSizeF());
    ClipboardBoard board;
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != before + source.noteCount())
            state.SkipWithError("the paste did not add every note");
        board.undo->undo();
        // The undone paste waits on the redo stack: the next paste would drop it, timed.
        board.undo->removeAllActions();
        board.canvas->selectNoteIndexes(IndexSet(), false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 text notes pasted with a note selected: they are stacked under it as part of the paste's
// step. Argument 0 pastes them with nothing selected (unstacked), for comparison; 1 stacks them
// under a note of the board; 2 pastes once more (untimed) first, so the timed paste goes in
// between the note and the 1,000 notes hanging under it already. Stacking should cost about
// what the unstacked paste costs, not a layout per note.
void BM_PasteThousandNotesStackedUnderSelectedNote(benchmark::State& state)
{
    // 1,000 text notes: a background shape is never stacked.
    ClipboardBoard source(1006);
    const IndexSet textNotes = IndexSet::fromRange(source.shapes, source.noteCount() - 1);
    source.coordinator->copyNotes(textNotes, QSizeF());
    // Shown as a board window shows it: the notes out of view are measured after the first frame.
    ClipboardBoard board(int(state.range(1)), QSize(1920, 1080));
    board.canvas->setMeasuresOffscreenNotesLater(true);
    const qint64 target = board.shapes;
    const bool stacks = state.range(0) > 0;
    if (state.range(0) == 2) {
        board.canvas->selectNoteIndexes(IndexSet(target), false);
        board.coordinator->paste();
        board.undo->removeAllActions();
    }
    const qint64 before = board.noteCount();
    for (auto _ : state) {
        state.PauseTiming();
        board.canvas->selectNoteIndexes(stacks ? IndexSet(target) : IndexSet(), false);
        state.ResumeTiming();
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != before + textNotes.count()) {
            state.SkipWithError("the paste did not add every note");
            break;
        }
        // The pasted notes hang in one column under the target, the nearest 6 points below it.
        const QRectF targetFrame = board.canvas->rectOfNoteAtIndex(target);
        double nearest = std::numeric_limits<double>::max();
        bool aligned = true;
        for (qint64 index = before; index < board.noteCount(); ++index) {
            const QRectF frame = board.canvas->rectOfNoteAtIndex(index);
            nearest = std::min(nearest, frame.top());
            aligned = aligned && frame.left() == targetFrame.left();
        }
        if (stacks && (!aligned || nearest != targetFrame.bottom() + 6)) {
            state.SkipWithError("the pasted notes were not stacked under the selected note");
            break;
        }
        board.undo->undo();
        board.undo->removeAllActions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteThousandNotesStackedUnderSelectedNote)->ArgsProduct({{0, 1, 2}, {1000, 10000}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 1,000 text notes pasted a second time, under a selected note of a board that holds
// them already (pasted once, untimed), timed to the first frame: the paste, the stacking under
// the note, and the visible area painted as the window's next paint event would; and, separately,
// to settled (events handled until no layout waits and no height is provisional). Every pasted
// text equals one measured on the board, so none is measured again (measured_texts counts what
// the memo measured in the timed step, whole_layouts the layouts of every note). The boards of
// 1,000 and 10,000 notes do the same work: only the inserted and moved notes are laid out, and
// the larger board is failed when its counts differ from the smaller's. lines_left_out counts the
// lines of text the frame did not draw because a pasted copy paints over them.
void pasteAgainToFirstFrame(ClipboardBoard& board, qint64 target, QImage& frame)
{
    board.canvas->selectNoteIndexes(IndexSet(target), false);
    board.coordinator->paste();
    QPainter painter(&frame);
    const QRectF visible = board.canvas->visibleRect();
    painter.translate(-visible.topLeft());
    board.canvas->drawBoard(painter, visible);
}

void settle(TDRThoughtGroupView& canvas)
{
    QCoreApplication::processEvents();
    for (int round = 0; round < 10000 && (canvas.needsLayout() || canvas.hasProvisionalLayout()); ++round)
        QCoreApplication::processEvents();
}

// Per paste, by whether it was timed to settled and by board size: texts measured, whole layouts.
std::map<std::pair<bool, int>, std::pair<double, double>>& pasteAgainWork()
{
    static std::map<std::pair<bool, int>, std::pair<double, double>> work;
    return work;
}

void pasteSameThousandNotesAgain(benchmark::State& state, bool toSettled)
{
    ClipboardBoard source(1006);
    const IndexSet textNotes = IndexSet::fromRange(source.shapes, source.noteCount() - 1);
    source.coordinator->copyNotes(textNotes, QSizeF());
    const int count = int(state.range(0));
    ClipboardBoard board(count, QSize(1920, 1080));
    board.canvas->setMeasuresOffscreenNotesLater(true);
    const qint64 target = board.shapes;
    board.canvas->selectNoteIndexes(IndexSet(target), false);
    board.coordinator->paste();
    board.canvas->completeLayout();
    board.undo->removeAllActions();
    const qint64 before = board.noteCount();
    QImage frame(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied);
    std::uint64_t measured = 0;
    std::uint64_t wholeLayouts = 0;
    quint64 leftOut = 0;
    for (auto _ : state) {
        const std::uint64_t measuredBefore = board.canvas->heightMemo()->measuredCount();
        const std::uint64_t layoutsBefore = board.canvas->layout().wholeLayoutCount();
        const quint64 leftOutBefore = TDRCanvasCoveredText::linesLeftOut();
        pasteAgainToFirstFrame(board, target, frame);
        leftOut += TDRCanvasCoveredText::linesLeftOut() - leftOutBefore;
        if (toSettled)
            settle(*board.canvas);
        state.PauseTiming();
        if (!toSettled)
            settle(*board.canvas);
        measured += board.canvas->heightMemo()->measuredCount() - measuredBefore;
        wholeLayouts += board.canvas->layout().wholeLayoutCount() - layoutsBefore;
        if (board.noteCount() != before + textNotes.count()) {
            state.SkipWithError("the paste did not add every note");
            break;
        }
        board.undo->undo();
        board.undo->removeAllActions();
        board.canvas->completeLayout();
        state.ResumeTiming();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const std::pair<double, double> work(double(measured) / iterations, double(wholeLayouts) / iterations);
    state.counters["measured_texts"] = work.first;
    state.counters["whole_layouts"] = work.second;
    state.counters["lines_left_out"] = double(leftOut) / iterations;
    pasteAgainWork()[{toSettled, count}] = work;
    const auto smaller = pasteAgainWork().find({toSettled, 1000});
    if (count > 1000 && smaller != pasteAgainWork().end() && smaller->second != work)
        state.SkipWithError("the larger board did other work per paste than the board of 1,000");
}

void BM_PasteSameThousandNotesAgainToFirstFrame(benchmark::State& state)
{
    pasteSameThousandNotesAgain(state, false);
}
BENCHMARK(BM_PasteSameThousandNotesAgainToFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteSameThousandNotesAgainToSettled(benchmark::State& state)
{
    pasteSameThousandNotesAgain(state, true);
}
BENCHMARK(BM_PasteSameThousandNotesAgainToSettled)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// n copies of one background shape pasted onto a board holding nothing else, copied from a board
// where they stand at one point or spread (ShapeCopiesBoard.h). Copies at one point cost about
// what the spread ones cost.
void pasteShapes(benchmark::State& state, bool atOnePoint)
{
    const int shapeCount = int(state.range(0));
    {
        tdrbench::ShapeCopiesBoard source(shapeCount, atOnePoint, QPointF(100, 100));
        source.coordinator->copyNotes(IndexSet::fromRange(0, shapeCount - 1), QSizeF());
    }
    tdrbench::ShapeCopiesBoard board(0, atOnePoint, QPointF(100, 100));
    double undone = 0;
    for (auto _ : state) {
        board.coordinator->paste();
        state.PauseTiming();
        if (board.noteCount() != shapeCount)
            state.SkipWithError("the paste did not add every shape");
        QElapsedTimer timer;
        timer.start();
        board.undo->undo();
        undone += double(timer.nsecsElapsed()) / 1e6;
        board.undo->removeAllActions();
        board.canvas->selectNoteIndexes(IndexSet(), false);
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undone / double(state.iterations()); // not in the paste's time
}

void shapeCopyCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_PasteShapesAtOnePoint(benchmark::State& state)
{
    pasteShapes(state, true);
}
BENCHMARK(BM_PasteShapesAtOnePoint)->Apply(shapeCopyCounts);

void BM_PasteShapesSpread(benchmark::State& state)
{
    pasteShapes(state, false);
}
BENCHMARK(BM_PasteShapesSpread)->Apply(shapeCopyCounts);

// The paste's first part alone: the transport item read back from the clipboard's JSON.
void BM_ReadThousandCopiedNotes(benchmark::State& state)
{
    ClipboardBoard source;
    source.coordinator->copyNotes(source.all, QSizeF());
    const QByteArray data = Pasteboard::general().data(PasteboardType::TDRInternal()).value_or(QByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(TDRNotesTransportItem::fromJSONData(data).notes.size());
}
BENCHMARK(BM_ReadThousandCopiedNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 text notes spread over the 10,000-note board: the copy's stack order and labels look at
// the board, the rest only at what is copied.
void BM_CopyThousandOfTenThousandNotes(benchmark::State& state)
{
    CoordinatedBoard board;
    const IndexSet selection = board.selectThousandNotes();
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(selection, QSizeF()))
            state.SkipWithError("the copy wrote none of the notes' own forms");
    }
}
BENCHMARK(BM_CopyThousandOfTenThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyTenThousandNotes(benchmark::State& state)
{
    CoordinatedBoard board;
    const IndexSet all = IndexSet::fromRange(0, board.noteCount() - 1);
    for (auto _ : state) {
        if (!board.coordinator->copyNotes(all, QSizeF()))
            state.SkipWithError("the copy wrote none of the notes' own forms");
    }
    // The size of the older archive, the larger of our two forms.
    state.counters["bytes"] =
        double(Pasteboard::general().data(PasteboardType::TDRInternalV1()).value_or(QByteArray()).size());
}
BENCHMARK(BM_CopyTenThousandNotes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
