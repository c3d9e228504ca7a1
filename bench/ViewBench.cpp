// What the window does on the generated boards of 10,000 and 100,000 notes (CoordinatedBoard.h,
// shown in a 1920 × 1080 scroll view, the view in the middle of the board): a zoom step with the
// repaint of the viewport, the repaint of one note's area (one cell of the grid in the view, which
// both boards fill with the same notes, lines and labels), select-all with its repaint, and ending
// the edit of a note after typing (the text written back through the coordinator as one step).
// Repaints draw what the paint event would into an image of the viewport.
//
// The zoom step runs on 1,000,000 notes too, and the first zoom step with its repaint straight after
// a layout of the whole board (as after opening it) is timed beside the later ones, at 100,000 and
// 1,000,000 notes: the first interaction is to cost what later ones cost. That layout is untimed;
// its counter layout_ms gives it.
#include "BenchMain.h"
#include "CoordinatedBoard.h"
#include "ShapeCopiesBoard.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <memory>

using namespace tdr;

namespace {

using tdrbench::CoordinatedBoard;

const QSize viewport(1920, 1080);

CoordinatedBoard& boardOf(int count)
{
    static std::map<int, CoordinatedBoard*> boards;
    CoordinatedBoard*& board = boards[count];
    if (!board) {
        board = &tdrbench::keptUntilExit(std::make_unique<CoordinatedBoard>(count, viewport));
        board->canvas->setUndoManager(board->undo);
        // The middle of the first 10,000 notes' area, so both boards show the same notes.
        board->scrollView->scrollRectToVisible(QRectF(12000, 7000, 1920, 1080)); // at scale 1
    }
    return *board;
}

// Draws `area` (board points) as the paint event would, at the canvas's scale.
void paint(TDRThoughtGroupView& canvas, QImage& image, const QRectF& area)
{
    QPainter painter(&image);
    const double scale = canvas.scaleFactor();
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    canvas.drawBoard(painter, area);
}

void paintVisible(TDRThoughtGroupView& canvas, QImage& image)
{
    paint(canvas, image, canvas.visibleRect());
}

void BM_ZoomStepWithRepaint(benchmark::State& state)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    paintVisible(*board.canvas, image); // the text caches filled, as on screen
    bool in = true;
    for (auto _ : state) {
        if (in)
            board.canvas->zoomIn();
        else
            board.canvas->zoomOut();
        in = !in;
        paintVisible(*board.canvas, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!in)
        board.canvas->zoomOut();
    state.counters["notes"] = double(board.noteCount());
}
BENCHMARK(BM_ZoomStepWithRepaint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FirstZoomStepAfterLayout(benchmark::State& state)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    paintVisible(*board.canvas, image); // the text caches filled, as on screen
    double layoutTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        board.canvas->reloadData();
        layoutTotal += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
        board.canvas->zoomIn();
        paintVisible(*board.canvas, image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        board.canvas->zoomOut();
        state.ResumeTiming();
    }
    state.counters["layout_ms"] = layoutTotal / double(state.iterations());
    state.counters["notes"] = double(board.noteCount());
}
BENCHMARK(BM_FirstZoomStepAfterLayout)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

qint64 middleNote(const CoordinatedBoard& board)
{
    // A text note in the middle of the view.
    const QRectF visible = board.canvas->visibleRect();
    const IndexSet near = board.canvas->indexesOfNotes(QRectF(visible.center(), QSizeF(300, 200)));
    return near.isEmpty() ? board.shapes + 5000 : *near.first();
}

// What a board shows in an area, to compare two boards there: each note meeting it (its text and
// where it stands in the area), each line crossing it (the texts of its notes, its segment taken
// between their centres) and each such line's label.
struct ShownInArea {
    QStringList notes;
    QStringList lines;
    QStringList labels;
    bool operator==(const ShownInArea&) const = default;
};

bool segmentMeets(const QLineF& segment, const QRectF& rect)
{
    if (rect.contains(segment.p1()) || rect.contains(segment.p2()))
        return true;
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    for (int side = 0; side < 4; ++side)
        if (segment.intersects(QLineF(corners[side], corners[(side + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

ShownInArea shownIn(const CoordinatedBoard& board, const QRectF& area)
{
    const DataStore& store = *board.manager->dataStore();
    const auto& rects = board.canvas->allNoteRects();
    const auto textOf = [&store](qint64 index) { return store.noteAt(index)->string().value_or(QString()); };
    ShownInArea shown;
    for (const qint64 index : board.canvas->indexesOfItems(area, TDRThoughtGroupView::NoteType::all)) {
        const QRectF rect = rects[size_t(index)].translated(-area.topLeft());
        shown.notes << QStringLiteral("%1 @ %2,%3 %4x%5")
                           .arg(textOf(index))
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height());
    }
    std::vector<std::pair<qint64, qint64>> crossing; // by unique id, smaller first
    for (qint64 index = 0; index < qint64(store.notes().size()); ++index) {
        const std::shared_ptr<TDRNote> note = store.noteAt(index);
        for (const qint64 other : store.indexesOfNotes(note->connectedNoteIDs())) {
            if (other <= index || !segmentMeets(QLineF(rects[size_t(index)].center(), rects[size_t(other)].center()), area))
                continue;
            shown.lines << textOf(index) + QStringLiteral(" - ") + textOf(other);
            const qint64 id = note->uniqueID();
            const qint64 otherID = store.noteAt(other)->uniqueID();
            crossing.emplace_back(std::min(id, otherID), std::max(id, otherID));
        }
    }
    for (const Label& label : store.labels()) {
        const IndexSet& ids = label.connectedNoteIDs();
        if (ids.count() == 2
            && std::find(crossing.begin(), crossing.end(), std::pair<qint64, qint64>(*ids.first(), *ids.last())) != crossing.end())
            shown.labels << label.string();
    }
    return shown;
}

void BM_PaintOneNoteArea(benchmark::State& state)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    // One cell of the board's grid in the middle of the view, padded as a note's area is; both
    // boards hold the same there (checked, so the two figures compare the same drawing).
    const QRectF area = tdrbench::BoardGrid::cell(49, 47).adjusted(-20, -20, 20, 20);
    const ShownInArea shown = shownIn(board, area);
    if (shown.notes.isEmpty() || !board.canvas->visibleRect().contains(area)) {
        state.SkipWithError("the cell is not one in view with notes in it");
        return;
    }
    if (shown != shownIn(boardOf(state.range(0) == 10000 ? 100000 : 10000), area)) {
        state.SkipWithError("the two boards do not show the same notes, lines and labels in the cell");
        return;
    }
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    paint(*board.canvas, image, area);
    for (auto _ : state) {
        paint(*board.canvas, image, area);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["notes"] = double(board.noteCount());
    state.counters["notes_in_area"] = double(shown.notes.size());
    state.counters["lines_in_area"] = double(shown.lines.size());
    state.counters["labels_in_area"] = double(shown.labels.size());
}
BENCHMARK(BM_PaintOneNoteArea)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelectAllWithRepaint(benchmark::State& state)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    QImage image(viewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        board.canvas->selectAll();
        paintVisible(*board.canvas, image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        board.canvas->selectNoteIndexes(std::nullopt);
        state.ResumeTiming();
    }
    state.counters["notes"] = double(board.noteCount());
}
BENCHMARK(BM_SelectAllWithRepaint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Typing into a note in view (untimed), then ending the edit; the change is undone untimed.
void BM_EndOfEdit(benchmark::State& state)
{
    CoordinatedBoard& board = boardOf(int(state.range(0)));
    const qint64 index = middleNote(board);
    const QString before = board.manager->dataStore()->noteAt(index)->string().value_or(QString());
    for (auto _ : state) {
        state.PauseTiming();
        board.canvas->editNote(index, nullptr, true, false);
        TDRNoteEditor* editor = board.canvas->noteEditor();
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" and a few more words"));
        state.ResumeTiming();
        board.canvas->textDidEndEditing(editor, nullptr);
        state.PauseTiming();
        if (board.undo->canUndo())
            board.undo->undo();
        state.ResumeTiming();
    }
    if (board.manager->dataStore()->noteAt(index)->string().value_or(QString()) != before)
        state.SkipWithError("undo did not give the text back");
    state.counters["notes"] = double(board.noteCount());
}
BENCHMARK(BM_EndOfEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Painting the view over copies of one background shape (ShapeCopiesBoard.h), as a paste of
// copies leaves them: all at one point, or spread so none lies on another. The spread copies fill
// the view with 12 of them; the ones at one point all stand in it, so the figure is per copy
// drawn (the counter drawn says how many): drawing them is to cost what the spread ones cost
// each, not the number of copies they lie on.
void paintShapeCopies(benchmark::State& state, bool atOnePoint)
{
    const int count = int(state.range(0));
    static std::map<std::pair<int, bool>, std::unique_ptr<tdrbench::ShapeCopiesBoard>> boards;
    std::unique_ptr<tdrbench::ShapeCopiesBoard>& board = boards[{count, atOnePoint}];
    if (!board)
        board = std::make_unique<tdrbench::ShapeCopiesBoard>(count, atOnePoint, QPointF(20, 20),
                                                             Color::deviceRGB(0.85, 0.9, 0.97));
    const QRectF area(0, 0, 1200, 800);
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    paint(*board->canvas, image, area);
    for (auto _ : state) {
        paint(*board->canvas, image, area);
        benchmark::DoNotOptimize(image.constBits());
    }
    const qint64 drawn = board->canvas->indexesOfItems(area, TDRThoughtGroupView::NoteType::all).count();
    state.counters["drawn"] = double(drawn);
}
void BM_PaintShapesAtOnePoint(benchmark::State& state) { paintShapeCopies(state, true); }
void BM_PaintShapesSpread(benchmark::State& state) { paintShapeCopies(state, false); }
BENCHMARK(BM_PaintShapesAtOnePoint)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintShapesSpread)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
