// One step of a marquee drag on a board of 10,000 notes (BoardGenerator.h), laid out on a canvas
// in a shown 1200 × 800 scroll view: the items the rectangle meets (through the spatial index),
// the selection setter with its font refresh, and the redraw marking. The canvas paints between
// steps, outside the timing, as it would between two mouse moves.
// - a drag over a screenful, growing and shrinking by a few points a step;
// - a drag across the whole board, every step taking all notes or all but the last columns.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QMouseEvent>
#include <QWindow>

#include <memory>

using namespace tdr;

namespace {

using tdrbench::sharedBoard;

// Answers the selection's font as the coordinator does: one while something is selected.
class FontAnsweringSource : public tdrtest::ReadOnlyBoardSource {
public:
    using ReadOnlyBoardSource::ReadOnlyBoardSource;
    std::optional<QFont> thoughtGroupViewShouldChangeSelectedFont(View& view, bool&) override
    {
        return view.hasSelection() ? defaultFont : std::nullopt;
    }
};

struct ShownBoard {
    ShownBoard() : source(std::make_shared<FontAnsweringSource>(sharedBoard().store))
    {
        source->defaultFont = tdrbench::BoardGeneratorOptions().font;
        scrollView.resize(1200, 800);
        canvas = new TDRThoughtGroupView(QRectF(0, 0, 1200, 800));
        scrollView.setDocumentView(canvas);
        canvas->setDelegate(source);
        canvas->setDataSource(source);
        scrollView.show();
        for (int i = 0; i < 100 && !scrollView.windowHandle()->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }

    void step(QPointF pointer, QPointF press, const IndexSet& original)
    {
        const QMouseEvent move(QEvent::MouseMove, pointer, pointer, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        canvas->marqueeSelection(move, press, original, TDRThoughtGroupView::SelectionType::selectCurrentOnly);
    }

    std::shared_ptr<FontAnsweringSource> source;
    MQDraggableScrollView scrollView;
    TDRThoughtGroupView* canvas = nullptr;
};

void run(benchmark::State& state, ShownBoard& shown, const std::vector<QPointF>& pointers, QPointF press)
{
    const IndexSet atPress = shown.canvas->beginMarqueeSelection();
    size_t next = 0;
    std::int64_t selected = 0;
    std::int64_t changes = 0;
    IndexSet previous;
    for (auto _ : state) {
        shown.step(pointers[next++ % pointers.size()], press, atPress);
        state.PauseTiming();
        const IndexSet selection = shown.canvas->selectedNoteIndexes();
        selected += selection.count();
        changes += selection == previous ? 0 : 1;
        previous = selection;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    shown.canvas->endMarqueeSelection(atPress);
    state.counters["notes"] = double(sharedBoard().store->notes().size());
    state.counters["selected per step"] = double(selected) / double(state.iterations());
    state.counters["share changing the selection"] = double(changes) / double(state.iterations());
}

void BM_MarqueeStepOverAScreenful(benchmark::State& state)
{
    ShownBoard shown;
    // From the middle of the board out to 1200 × 800 points and back, 3 points a step.
    const QPointF press = shown.canvas->boardFrame().center();
    std::vector<QPointF> pointers;
    for (int i = 0; i <= 400; ++i)
        pointers.push_back(press + QPointF(3.0 * i, 2.0 * i));
    for (int i = 399; i > 0; --i)
        pointers.push_back(press + QPointF(3.0 * i, 2.0 * i));
    run(state, shown, pointers, press);
}
BENCHMARK(BM_MarqueeStepOverAScreenful)->Unit(benchmark::kMicrosecond);

void BM_MarqueeStepAcrossTheWholeBoard(benchmark::State& state)
{
    ShownBoard shown;
    const QRectF frame = shown.canvas->boardFrame();
    // The far corner takes every note; two cells short of it leaves the last columns out.
    const std::vector<QPointF> pointers = {frame.bottomRight(), frame.bottomRight() - QPointF(600, 0)};
    run(state, shown, pointers, QPointF(0, 0));
}
BENCHMARK(BM_MarqueeStepAcrossTheWholeBoard)->Unit(benchmark::kMicrosecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
