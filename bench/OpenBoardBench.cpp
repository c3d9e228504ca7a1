// Opening the generated board of 10,000 notes (BoardGenerator.h) from its file's bytes to the first
// painted frame of its window, beside reading the same bytes alone:
//   read_ms   a new document reads the bytes (ORLMainDocument::readFromData: notes, labels,
//             styles, stacks, display settings, the state file);
//   open_ms   the same read, then the window made and wired (canvas, coordinator, restored
//             settings, tiling with the measuring of every note), shown off-screen and painted
//             once into a picture of the window;
//   ratio     open_ms / read_ms;
//   complete_ms  after the first frame, measuring the notes out of view and laying the board out
//             exactly (TDRThoughtGroupView::completeLayout, which the window's canvas runs at the
//             next return to the event loop), not part of open_ms.
// The targets: open_ms at most 1,000 and ratio at most 1.8; the program prints both figures and
// whether they are met. Each iteration starts from the same bytes and a new document; closing it
// and freeing the window are not timed.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "MainWindow/ORLMainWindowController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>

#include <cstdio>
#include <memory>

using namespace tdr;

namespace {

const QByteArray& boardBytes() { return tdrbench::generatedBoardFileBytes(); }

double readOnce(const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    auto document = std::make_shared<ORLMainDocument>();
    const bool read = document->readFromData(bytes, Document::boardDocumentType, nullptr);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!read)
        std::fprintf(stderr, "OpenBoardBench: the generated board did not read\n");
    return elapsed;
}

struct OpenTimes {
    double firstFrame = 0;
    double completion = 0;
};

// Reads, makes the window, shows it and paints it once, then completes the layout.
OpenTimes openOnce(const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    auto document = std::make_shared<ORLMainDocument>();
    document->readFromData(bytes, Document::boardDocumentType, nullptr);
    document->makeWindowControllers();
    DocumentWindow* window = document->mainWindowController()->window();
    window->show();
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    window->render(&frame);
    OpenTimes times;
    times.firstFrame = double(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(frame.constBits());
    timer.restart();
    if (TDRThoughtGroupView* canvas = document->thoughtGroupView())
        canvas->completeLayout();
    times.completion = double(timer.nsecsElapsed()) / 1e6;
    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return times;
}

void BM_OpenBoardIntoWindow(benchmark::State& state)
{
    const QByteArray& bytes = boardBytes();
    // Fonts, the text system and the first window are made once, outside the figures.
    openOnce(bytes);
    double readTotal = 0;
    double openTotal = 0;
    double completionTotal = 0;
    for (auto _ : state) {
        const double read = readOnce(bytes);
        const OpenTimes open = openOnce(bytes);
        readTotal += read;
        openTotal += open.firstFrame;
        completionTotal += open.completion;
        state.SetIterationTime(open.firstFrame / 1000.0);
    }
    const double n = double(state.iterations());
    const double readMs = readTotal / n;
    const double openMs = openTotal / n;
    state.counters["read_ms"] = readMs;
    state.counters["open_ms"] = openMs;
    state.counters["ratio"] = openMs / readMs;
    state.counters["complete_ms"] = completionTotal / n;
    state.counters["bytes_MB"] = double(bytes.size()) / 1e6;
    std::printf("OpenBoardBench: 10,000 notes, %.1f MB: reading %.0f ms, opening to the first frame %.0f ms "
                "(%.2f x reading); targets 1000 ms and 1.8 x: %s. The notes out of view were measured "
                "after it in %.0f ms.\n",
                double(bytes.size()) / 1e6, readMs, openMs, openMs / readMs,
                openMs <= 1000.0 && openMs / readMs <= 1.8 ? "met" : "NOT met", completionTotal / n);
}
BENCHMARK(BM_OpenBoardIntoWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
