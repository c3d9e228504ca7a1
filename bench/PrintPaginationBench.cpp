// Paginating and printing the generated board of 10,000 notes (BoardGenerator.h) on US Letter
// with 36-point margins, as a grid of pages:
// - one page loop's questions with no drawing: the page count, then every page's rectangle and
//   placement, at zoom 1 and at zoom 0.25 (the printing rectangle is worked out once a loop);
// - the whole board at zoom 0.125 printed to a PDF file of several pages, and the same for a board
//   of 100,000 notes: the time grows with the notes, no faster.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewPrinting.h"
#include "Platform/PrintInfo.h"
#include "support/board/ReadOnlyBoardSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

using namespace tdr;

namespace {

using tdrbench::sharedBoard;

std::shared_ptr<TDRThoughtGroupView> printCanvas(double scale, const tdrbench::GeneratedBoard& board = sharedBoard())
{
    auto source = std::make_shared<tdrtest::ReadOnlyBoardSource>(board.store);
    source->defaultFont = tdrbench::BoardGeneratorOptions().font;
    auto canvas = std::make_shared<TDRThoughtGroupView>(QRectF(0, 0, 1920, 1080));
    canvas->setDelegate(source);
    canvas->setDataSource(source);
    canvas->setIsForPrinting(true);
    canvas->setPrintAutoFitsToOnePage(false);
    canvas->setScaleFactor(scale, false);
    return canvas;
}

std::shared_ptr<PrintInfo> letter()
{
    auto info = std::make_shared<PrintInfo>();
    for (auto set : {&PrintInfo::setLeftMargin, &PrintInfo::setRightMargin, &PrintInfo::setTopMargin, &PrintInfo::setBottomMargin})
        (info.get()->*set)(36.0);
    return info;
}

void paginate(benchmark::State& state, double scale)
{
    auto printing = std::make_shared<TDRThoughtGroupViewPrinting>(printCanvas(scale));
    PrintOperation operation(printing, letter());
    PrintOperation::CurrentScope current(&operation);
    NSRange range;
    for (auto _ : state) {
        printing->beginPageLoop();
        printing->knowsPageRange(range);
        for (qint64 page = range.location; page < range.location + range.length; ++page)
            benchmark::DoNotOptimize(printing->locationOfPrintRect(printing->rectForPage(page)));
        printing->endPageLoop();
    }
    state.counters["pages"] = double(range.length);
    state.counters["notes"] = double(sharedBoard().store->notes().size());
}

void BM_PaginateAtZoom1(benchmark::State& state)
{
    paginate(state, 1.0);
}
BENCHMARK(BM_PaginateAtZoom1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaginateAtZoomQuarter(benchmark::State& state)
{
    paginate(state, 0.25);
}
BENCHMARK(BM_PaginateAtZoomQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrintWholeBoardToPDFAtZoomEighth(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::optional<tdrbench::GeneratedBoard> other = count == tdrbench::BoardGeneratorOptions().noteCount
        ? std::nullopt
        : std::optional(tdrbench::generateBoard(tdrbench::BoardGeneratorOptions{.noteCount = count}));
    const tdrbench::GeneratedBoard& board = other ? *other : sharedBoard();
    auto printing = std::make_shared<TDRThoughtGroupViewPrinting>(printCanvas(0.125, board));
    QTemporaryDir folder;
    PrintOperation operation(printing, letter());
    operation.setPDFPath(folder.filePath(QStringLiteral("board.pdf")));
    NSRange range;
    for (auto _ : state) {
        if (!operation.runOperation())
            state.SkipWithError("the PDF could not be written");
    }
    {
        PrintOperation::CurrentScope current(&operation);
        printing->knowsPageRange(range);
    }
    state.counters["pages"] = double(range.length);
    state.counters["bytes"] = double(QFile(operation.pdfPath()).size());
    state.counters["notes"] = double(board.store->notes().size());
}
BENCHMARK(BM_PrintWholeBoardToPDFAtZoomEighth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
