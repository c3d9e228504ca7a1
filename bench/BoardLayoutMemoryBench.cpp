// The generated board (BoardGenerator.h) of 10,000, 100,000 or 1,000,000 notes laid out on
// a canvas shown in a 1920 × 1080 scroll view, as a window shows it, to idle:
// the first layout (the notes out of view estimated), then the exact one that
// measures every note (completeLayout, which the window runs at its next return
// to the event loop). The board's notes are made first, untimed; timed and
// measured is what the canvas, its layout and the height memo add:
//   peak_MB     how far the process's peak resident memory rose (the memo's
//               entries, the notes' display strings, which share their
//               attribute sets, and the texts waiting to be measured are most
//               of what grows with the board);
//   resident_MB what the whole process has resident once idle;
//   memo_entries  heights and widths the memo holds once idle.
#include "BenchMain.h"
#include "BoardGenerator.h"
#include "PeakResidentMemory.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/MeasuredHeightMemo.h"

#include <QFile>

#include <memory>

#include <unistd.h>

using namespace tdr;

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

void BM_LayOutBoardToIdle(benchmark::State& state)
{
    const int noteCount = int(state.range(0));
    double peakMB = 0, residentMB = 0, entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tdrbench::GeneratedBoard generated
            = tdrbench::generateBoard(tdrbench::BoardGeneratorOptions{.noteCount = noteCount});
        std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        manager->setDataStore(generated.store);
        generated.store->setDataManager(manager);
        tdrbench::PeakGrowth peak;
        peak.begin();
        state.ResumeTiming();

        auto scrollView = std::make_unique<MQDraggableScrollView>();
        auto* canvas = new TDRThoughtGroupView(QRectF(0, 0, 1200, 800)); // the scroll view owns it
        scrollView->resize(QSize(1920, 1080));
        scrollView->setDocumentView(canvas);
        scrollView->show();
        canvas->setMeasuresOffscreenNotesLater(true);
        manager->setThoughtGroupView(std::shared_ptr<TDRThoughtGroupView>(canvas, [](TDRThoughtGroupView*) {}));
        std::shared_ptr<TDRCoordinator> coordinator = TDRCoordinator::create(manager);
        coordinator->setDefaultFont(tdrbench::BoardGeneratorOptions().font);
        canvas->reloadData();
        canvas->completeLayout();

        state.PauseTiming();
        peak.end();
        peakMB = peak.mostMB();
        residentMB = residentMegabytes();
        entries = canvas->heightMemo() ? double(canvas->heightMemo()->count()) : 0;
        coordinator.reset();
        scrollView.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMB;
    state.counters["resident_MB"] = residentMB;
    state.counters["memo_entries"] = entries;
}
BENCHMARK(BM_LayOutBoardToIdle)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
