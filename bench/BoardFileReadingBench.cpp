// How large the generated board's file is (BoardGenerator.h), which the board file bound
// (maximumBoardFileBytes, DocumentFileReading.h) is sized from, and what reading a board file costs
// through the bounded reader that opens it without blocking and checks it on its descriptor:
//   BM_GeneratedBoardFileSize/n  the file of n notes: MB, bytes_per_note, and bound_to_file (the
//                                bound over the file's size, extrapolated to 1,000,000 notes as
//                                bound_to_million_notes);
//   BM_ReadBoardFile/n/bounded   readRegularFile with the bound, against
//   BM_ReadBoardFile/n/readAll   QFile::readAll on the same file, as boards were read before.
// TANDREL_BENCH_MILLION=1 adds the board of 1,000,000 notes (minutes to generate, gigabytes of memory).
#include "BenchMain.h"
#include "BoardGenerator.h"

#include "Classes/DataManager/DocumentFileReading.h"
#include "Platform/RegularFileReading.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace tdr;

namespace {

// The file of a generated board of `count` notes, written once a size.
const QString& boardFile(int count)
{
    static QTemporaryDir folder;
    static std::map<int, QString> files;
    QString& path = files[count];
    if (path.isEmpty()) {
        const tdrbench::GeneratedBoard board = tdrbench::generateBoard(tdrbench::BoardGeneratorOptions{.noteCount = count});
        const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
        const QByteArray bytes = *DataStore::asXml(*board.store->snapshot(*manager));
        path = folder.filePath(QStringLiteral("board-%1.tand").arg(count));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            path.clear();
    }
    return path;
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    if (qEnvironmentVariableIsSet("TANDREL_BENCH_MILLION"))
        benchmark->Arg(1000000);
}

} // namespace

static void BM_GeneratedBoardFileSize(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString& path = boardFile(count);
    const qint64 bytes = QFile(path).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(QFile(path).size());
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["bytes_per_note"] = double(bytes) / count;
    state.counters["bound_to_file"] = double(maximumBoardFileBytes) / double(bytes);
    state.counters["bound_to_million_notes"] = double(maximumBoardFileBytes) / (double(bytes) / count * 1e6);
}
BENCHMARK(BM_GeneratedBoardFileSize)->Apply(sizes)->Iterations(1);

static void BM_ReadBoardFile(benchmark::State& state, bool bounded)
{
    const QString& path = boardFile(int(state.range(0)));
    for (auto _ : state) {
        if (bounded) {
            QString reason;
            const std::optional<QByteArray> bytes = readRegularFile(path, reason, maximumBoardFileBytes);
            if (!bytes)
                state.SkipWithError(reason.toUtf8().constData());
            benchmark::DoNotOptimize(bytes);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("the board file did not open");
            benchmark::DoNotOptimize(file.readAll());
        }
    }
}
BENCHMARK_CAPTURE(BM_ReadBoardFile, bounded, true)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadBoardFile, readAll, false)->Apply(sizes);

TANDREL_BENCHMARK_MAIN()
