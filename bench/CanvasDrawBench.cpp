// Painting the generated board of 10,000 notes (BoardGenerator.h) at zoom 1 into an image:
// - a 1920 × 1080 viewport at the board's top-left corner (background shapes, notes, connections
//   and labels), and one in the middle of the board;
// - the same top-left viewport with every note casting a shadow (the shadow pictures are made in
//   the first, untimed, paint and reused after);
// - a small dirty rectangle, one cell of the board's grid padded as a note's area is, as when a
//   note is edited: what every pass costs whatever it draws (drawing orders and the walk over all
//   connections).
// Labels come from a table of the board's labels by note pair, as a document's source would keep
// them: the data store's own lookup walks every label of the board for each question (about
// 0.15 ms each here), which the last benchmark shows.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/DataManager/DataStore/Label.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ColorUtilities.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tdr;

namespace {

using tdrbench::sharedBoard;

// The read-only source with the board's labels filed by note pair.
class IndexedLabelsSource : public tdrtest::ReadOnlyBoardSource {
public:
    explicit IndexedLabelsSource(std::shared_ptr<DataStore> store) : ReadOnlyBoardSource(store)
    {
        for (const Label& label : store->labels()) {
            const std::vector<IndexSet::Index> pair = store->indexesOfNotes(label.connectedNoteIDs()).toVector();
            if (pair.size() == 2)
                m_labels.insert({pair[0], pair[1]}, label.string());
        }
    }

    std::optional<AttributedString> attributedLabelForConnectionFromNoteIndex(View& view, qint64 fromIndex,
                                                                              qint64 toIndex) override
    {
        const QString text = m_labels.value({std::min(fromIndex, toIndex), std::max(fromIndex, toIndex)});
        const std::shared_ptr<TDRNote> from = store()->noteAt(fromIndex);
        const std::shared_ptr<TDRNote> to = store()->noteAt(toIndex);
        if (text.isEmpty() || !from || !to)
            return std::nullopt;
        // As the read-only source styles them.
        const double size = std::max(1.0, std::round(std::min(from->fontSize(), to->fontSize()) * 0.6));
        return AttributedString(text, TextAttributes{.font = fontWithSize(*defaultFont, size),
                                                     .foregroundColor = contrastingLabelColor(view.backgroundColor())
                                                                            .withAlpha(0.5)});
    }

private:
    QHash<std::pair<qint64, qint64>, QString> m_labels;
};

TDRThoughtGroupView& canvasOver(const std::shared_ptr<tdrtest::ReadOnlyBoardSource>& source)
{
    source->defaultFont = tdrbench::BoardGeneratorOptions().font;
    auto made = std::make_unique<TDRThoughtGroupView>(QRectF(0, 0, 1920, 1080));
    made->setDelegate(source);
    made->setDataSource(source);
    return tdrbench::keptUntilExit(std::move(made));
}

// One laid-out canvas over the board for every benchmark, and one asking the data store for labels.
TDRThoughtGroupView& canvas()
{
    static TDRThoughtGroupView& view = canvasOver(std::make_shared<IndexedLabelsSource>(sharedBoard().store));
    return view;
}

TDRThoughtGroupView& canvasAskingTheStoreForLabels()
{
    static TDRThoughtGroupView& view = canvasOver(std::make_shared<tdrtest::ReadOnlyBoardSource>(sharedBoard().store));
    return view;
}

void setShadows(bool shadows)
{
    for (const std::shared_ptr<TDRNote>& note : sharedBoard().store->notes())
        note->setHasShadow(shadows);
}

void paint(TDRThoughtGroupView& view, QImage& image, const QRectF& area)
{
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    view.drawBoard(painter, area);
}

void paintRepeatedly(benchmark::State& state, const QRectF& area, TDRThoughtGroupView& view = canvas())
{
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    paint(view, image, area); // fills the text and shadow caches once, as the first paint on screen does
    for (auto _ : state) {
        paint(view, image, area);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["notes"] = double(sharedBoard().store->notes().size());
    state.counters["connections"] = sharedBoard().connections;
}

void BM_PaintViewportTopLeft(benchmark::State& state)
{
    setShadows(false);
    paintRepeatedly(state, QRectF(0, 0, 1920, 1080));
}
BENCHMARK(BM_PaintViewportTopLeft)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintViewportMiddle(benchmark::State& state)
{
    setShadows(false);
    paintRepeatedly(state, QRectF(12000, 7000, 1920, 1080));
}
BENCHMARK(BM_PaintViewportMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintViewportTopLeftWithShadows(benchmark::State& state)
{
    setShadows(true);
    paintRepeatedly(state, QRectF(0, 0, 1920, 1080));
    setShadows(false);
}
BENCHMARK(BM_PaintViewportTopLeftWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintOneNoteArea(benchmark::State& state)
{
    setShadows(false);
    // A cell in the middle of the board's rows.
    const QRectF cell = tdrbench::BoardGrid::cell(50, 36);
    if (canvas().indexesOfItems(cell, TDRThoughtGroupView::NoteType::text).isEmpty()) {
        state.SkipWithError("no note stands in the cell");
        return;
    }
    paintRepeatedly(state, cell.adjusted(-20, -20, 20, 20));
}
BENCHMARK(BM_PaintOneNoteArea)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintViewportMiddleAskingTheStoreForLabels(benchmark::State& state)
{
    setShadows(false);
    paintRepeatedly(state, QRectF(12000, 7000, 1920, 1080), canvasAskingTheStoreForLabels());
}
BENCHMARK(BM_PaintViewportMiddleAskingTheStoreForLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
