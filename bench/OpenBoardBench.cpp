// Opening a generated board (BoardGenerator.h) as the program opens one, from its file to the first
// frame of its window and on to the settled board, beside reading the same bytes alone. The board
// of 10,000 notes, and one of 100,000 to see how the figures grow:
//   read_ms        a new document reads the bytes (ORLMainDocument::readFromData: notes, labels,
//                  styles, stacks, display settings, the state file);
//   first_frame_ms the document reads the file (Document::readFromFile, its stamp included), makes
//                  its window and shows it (makeWindowControllers, showWindows), then the event
//                  loop runs as the program's does, nothing forced, until the board's canvas has
//                  painted its first frame;
//   ratio          first_frame_ms / read_ms;
//   settled_ms     after that frame, the event loop runs on until every note out of view is
//                  measured and the board is laid out exactly;
//   longest_turn_ms  the longest time the event loop was kept from a waiting timer while the
//                  board settled: how long a key or a click could wait then;
//   peak_MB        how far the process's peak resident memory rose while its first opening of
//                  the board ran (untimed), from the file to the settled board.
// The targets for 10,000 notes: first_frame_ms at most 1,000 and ratio at most 1.8; for 100,000,
// first_frame_ms at most 1,500; for 1,000,000 (run only when asked, below), 10,000. The program
// prints the figures and whether they are met. Each iteration starts from the same file and a new
// document; closing it and freeing the window are not timed. TANDREL_OPEN_BENCH_FOLDER keeps the
// generated files (GeneratedBoardFile.h).
#include "BenchMain.h"
#include "FirstFrameWatch.h"
#include "GeneratedBoardFile.h"
#include "PeakResidentMemory.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <malloc.h>

using namespace tdr;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    double settled = 0;
    double longestTurn = 0;
    bool opened = false;
};

OpenTimes openOnce(const QString& path)
{
    OpenTimes times;
    QElapsedTimer timer;
    timer.start();
    auto document = std::make_shared<ORLMainDocument>();
    if (!document->readFromFile(path, nullptr))
        return times;
    document->makeWindowControllers();
    TDRThoughtGroupView* canvas = document->thoughtGroupView();
    if (!canvas)
        return times;
    tdrbench::showAndWaitForFirstFrame(*canvas, [&] { document->showWindows(); }, timer, 60000);
    times.firstFrame = double(timer.nsecsElapsed()) / 1e6;

    // A timer that is due at every turn of the loop: the gaps between its calls are what input
    // would have waited.
    QElapsedTimer turns;
    turns.start();
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        times.longestTurn = std::max(times.longestTurn, double(turns.nsecsElapsed()) / 1e6);
        turns.restart();
    });
    ticker.start();
    timer.restart();
    while (canvas->hasProvisionalLayout() && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    times.settled = double(timer.nsecsElapsed()) / 1e6;
    times.longestTurn = std::max(times.longestTurn, double(turns.nsecsElapsed()) / 1e6);
    ticker.stop();
    times.opened = !canvas->hasProvisionalLayout();
    document->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return times;
}

void BM_OpenBoardIntoWindow(benchmark::State& state)
{
    const int noteCount = int(state.range(0));
    const QString& path = tdrbench::generatedBoardFile(noteCount);
    const QByteArray bytes = bytesOf(path);
    // Fonts, the text system and the first window are made once, outside the figures.
    // Its memory is measured: the timed openings reuse what it freed, as a program opening its
    // second board would. What generating the board freed goes back to the system first, or the
    // opening would reuse it unseen.
    malloc_trim(0);
    tdrbench::PeakGrowth peak;
    peak.begin();
    openOnce(path);
    peak.end();
    double readTotal = 0;
    double firstFrameTotal = 0;
    double settledTotal = 0;
    double longestTurn = 0;
    bool opened = true;
    for (auto _ : state) {
        const double read = readOnce(bytes);
        const OpenTimes open = openOnce(path);
        readTotal += read;
        firstFrameTotal += open.firstFrame;
        settledTotal += open.settled;
        longestTurn = std::max(longestTurn, open.longestTurn);
        opened = opened && open.opened;
        state.SetIterationTime(open.firstFrame / 1000.0);
    }
    if (!opened)
        state.SkipWithError("the board did not open, or did not settle");
    const double n = double(state.iterations());
    const double readMs = readTotal / n;
    const double firstFrameMs = firstFrameTotal / n;
    state.counters["read_ms"] = readMs;
    state.counters["first_frame_ms"] = firstFrameMs;
    state.counters["ratio"] = firstFrameMs / readMs;
    state.counters["settled_ms"] = settledTotal / n;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["bytes_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_MB"] = peak.mostMB();
    const double firstFrameTargetMs = noteCount <= 10000 ? 1000.0 : noteCount <= 100000 ? 1500.0 : 10000.0;
    const bool met = firstFrameMs <= firstFrameTargetMs && (noteCount > 10000 || firstFrameMs / readMs <= 1.8);
    std::printf("OpenBoardBench: %d notes, %.1f MB: reading %.0f ms, opening to the first frame %.0f ms (%.2f x "
                "reading); targets %s: %s. The board settled %.0f ms after it, the event loop waiting at most "
                "%.0f ms at a time.\n",
                noteCount, double(bytes.size()) / 1e6, readMs, firstFrameMs, firstFrameMs / readMs,
                noteCount <= 10000 ? "1000 ms and 1.8 x" : noteCount <= 100000 ? "1500 ms" : "10000 ms",
                met ? "met" : "NOT met", settledTotal / n, longestTurn);
}
BENCHMARK(BM_OpenBoardIntoWindow)->Arg(10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBoardIntoWindow)->Arg(100000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
// TANDREL_BENCH_MILLION=1 adds the board of 1,000,000 notes (448 MB of file), once.
const bool millionRegistered = [] {
    if (qEnvironmentVariableIsSet("TANDREL_BENCH_MILLION"))
        benchmark::RegisterBenchmark("BM_OpenBoardIntoWindow", BM_OpenBoardIntoWindow)
            ->Arg(1000000)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

TANDREL_BENCHMARK_MAIN()
