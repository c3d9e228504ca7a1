// The colour behind every note of a board, as one drawing pass asks for it: 5,000 notes on a board
// with 400 background shapes in 20 nests of 20 (each shape inside the one before), some notes
// filled, some faded. In one pass the shapes behind each note and each shape's colour are worked
// out once; call by call, each answer walks the shapes again.
#include "BenchMain.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasNoteDrawing.h"
#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <memory>
#include <vector>

using namespace tdr;

namespace {

// makeBoard() fills a store with shapes and notes and hands it, with one rectangle for each, to a
// canvas; both benchmarks then ask that canvas for note colours. Shapes and notes are named by
// their index in the one list, shapes first: 0 to 399 are shapes, 400 to 5399 notes. One benchmark
// asks inside a renderer pass, the other without one.
constexpr int nests = 20;
constexpr int shapesPerNest = 20;
constexpr int noteCount = 5000;

struct Board {
    std::unique_ptr<TDRThoughtGroupView> canvas;
    std::vector<qint64> shapeOrder;
    std::vector<qint64> notes;
};

Board makeBoard()
{
    Board board;
    board.canvas = std::make_unique<TDRThoughtGroupView>();
    auto store = std::make_shared<DataStore>();
    DataStore::Notes notes;
    std::vector<QRectF> rects;
    for (int nest = 0; nest < nests; ++nest) {
        // Five nests to a row, with gaps of 100 points: nest 7 is column 2, row 1, so it starts at
        // (2000, 1000).
        const QRectF outer(double(nest % 5) * 1000.0, double(nest / 5) * 1000.0, 900, 900);
        for (int level = 0; level < shapesPerNest; ++level) {
            auto shape = std::make_shared<TDRNote>();
            shape->setItemTypeInt(TDRNote::backgroundShapeItemType);
            shape->setFillColor(Color::rgb(0.1 + 0.04 * level, 0.3, 0.5));
            shape->setIsFaded(level == 7);
            // The size before the push is the index the shape is about to get.
            board.shapeOrder.push_back(qint64(notes.size()));
            notes.push_back(shape);
            // Level 19 is inset 380 points a side and still 140 points wide. Each rectangle is
            // pushed together with its note, so both lists keep the same order.
            rects.push_back(outer.adjusted(level * 20.0, level * 20.0, -level * 20.0, -level * 20.0));
        }
    }
    for (int index = 0; index < noteCount; ++index) {
        auto note = std::make_shared<TDRNote>(std::optional<QString>(QStringLiteral("Note")));
        if (index % 3 == 0)
            note->setFillColor(Color::rgb(1.0, 0.9, 0.6));
        note->setIsFaded(index % 11 == 0);
        board.notes.push_back(qint64(notes.size()));
        notes.push_back(note);
        // Columns are 50 points apart and notes 120 wide, so neighbours in a row overlap.
        rects.push_back(QRectF(double(index % 100) * 50.0, double(index / 100) * 80.0, 120, 40));
    }
    store->setNotes(std::move(notes));
    auto source = std::make_shared<tdrtest::ReadOnlyBoardSource>(store);
    board.canvas->setDataSource(source);
    board.canvas->setDelegate(source);
    board.canvas->setAllNoteRects(std::move(rects));
    return board;
}

void BM_ColourBehindEveryNoteInOnePass(benchmark::State& state)
{
    Board board = makeBoard();
    for (auto _ : state) {
        // Made inside the loop, so each iteration is a pass of its own and its set-up is timed
        // too.
        TDRCanvasRenderer::PassScope pass(board.canvas->renderer());
        for (const qint64 note : board.notes)
            benchmark::DoNotOptimize(board.canvas->noteDrawing().backgroundColorInfo(note, board.shapeOrder));
    }
    state.SetItemsProcessed(state.iterations() * qint64(board.notes.size()));
}
BENCHMARK(BM_ColourBehindEveryNoteInOnePass)->Unit(benchmark::kMillisecond);

void BM_ColourBehindNotesCallByCall(benchmark::State& state)
{
    Board board = makeBoard();
    // These are the top row of notes, y from 0 to 40.
    const std::vector<qint64> some(board.notes.begin(), board.notes.begin() + 100);
    for (auto _ : state) {
        for (const qint64 note : some)
            benchmark::DoNotOptimize(board.canvas->noteDrawing().backgroundColorInfo(note, board.shapeOrder));
    }
    // Counted per note: an iteration here covers 100 notes, not 5,000, so compare items per
    // second, not times.
    state.SetItemsProcessed(state.iterations() * qint64(some.size()));
}
BENCHMARK(BM_ColourBehindNotesCallByCall)->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
