// A 256-pixel thumbnail of the generated board (BoardGenerator.h) of 10,000 and of 100,000 notes
// from its file, through the plug-in's thumbnail entry point, beside opening the same bytes as a
// document:
//   thumbnail_ms  the request: read into a new preview controller, laid out, drawn, encoded as PNG;
//   open_ms       ORLMainDocument::readFromData of the same bytes;
//   ratio         thumbnail_ms / open_ms.
// The targets: ratio at most 1.5 at both sizes, and thumbnail_ms at most 300 at 10,000 notes; the
// program prints the figures and whether they are met.
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Document/ORLMainDocument.h"
#include "QuickLookGeneratorPlugin.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <map>

using namespace tdr;

namespace {

// The document file of a generated board of `count` notes, made once a size.
const QByteArray& boardBytes(int count)
{
    static std::map<int, QByteArray> files;
    QByteArray& bytes = files[count];
    if (bytes.isEmpty()) {
        const tdrbench::GeneratedBoard board = tdrbench::generateBoard(tdrbench::BoardGeneratorOptions{.noteCount = count});
        const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        bytes = *DataStore::asXml(*board.store->snapshot(*manager));
    }
    return bytes;
}

double openOnce(const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    auto document = std::make_shared<ORLMainDocument>();
    document->readFromData(bytes, Document::boardDocumentType, nullptr);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The request as the thumbnailer makes it; answers its time and the picture's byte count. What the
// request leaves to free threads (taking its board apart) is done before the next figure starts,
// outside this one, so it slows neither.
double thumbnailOnce(const QByteArray& path, size_t* pictureBytes)
{
    QElapsedTimer timer;
    timer.start();
    QLRequest* request = QLRequestCreate(QLRequestKindThumbnail, QLRequestOutputBitmap, CGSize{256, 256});
    GenerateThumbnailForURL(nullptr, request, path.constData(), nullptr, nullptr, CGSize{256, 256});
    QLRequestData(request, pictureBytes);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    QLRequestRelease(request);
    QThreadPool::globalInstance()->waitForDone();
    return elapsed;
}

void BM_ThumbnailOfTheGeneratedBoard(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray& bytes = boardBytes(count);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("board.tand"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    const QByteArray path = file.toUtf8();
    size_t pictureBytes = 0;
    // Fonts and the text system are made once, outside the figures.
    thumbnailOnce(path, &pictureBytes);
    openOnce(bytes);
    double thumbnailTotal = 0;
    double openTotal = 0;
    for (auto _ : state) {
        const double thumbnail = thumbnailOnce(path, &pictureBytes);
        thumbnailTotal += thumbnail;
        openTotal += openOnce(bytes);
        state.SetIterationTime(thumbnail / 1000.0);
    }
    const double n = double(state.iterations());
    const double thumbnailMs = thumbnailTotal / n;
    const double openMs = openTotal / n;
    state.counters["thumbnail_ms"] = thumbnailMs;
    state.counters["open_ms"] = openMs;
    state.counters["ratio"] = thumbnailMs / openMs;
    state.counters["png_bytes"] = double(pictureBytes);
    std::printf("%d notes: thumbnail %.1f ms", count, thumbnailMs);
    if (count <= 10000)
        std::printf(" (target 300: %s)", thumbnailMs <= 300 ? "met" : "missed");
    std::printf(", ratio to opening %.2f (target 1.5: %s)\n", thumbnailMs / openMs, thumbnailMs / openMs <= 1.5 ? "met" : "missed");
}

} // namespace

BENCHMARK(BM_ThumbnailOfTheGeneratedBoard)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

TANDREL_BENCHMARK_MAIN()
