// Importing a large RTF file as attributed text, as pasting or dropping one on the board does: a
// generated document of about 10 MB whose formatting changes every 33 bytes or so (300,000 runs of
// fonts, sizes, bold, italic, underline and colours, a paragraph every 20 runs). The target is at
// most 2 s and at most ten times the file's size in extra memory.
//
// BM_RTFImport times the whole import from the file. BM_RTFImportPeakMemory imports once in a
// forked child per iteration and reports how far the child's peak resident size rose above its
// resident size before the import ("peakGrowthMB"), and that growth over the file's size
// ("perFileSize").
#include "BenchMain.h"
#include "Extensions/TextImport.h"
#include "Platform/AttributedString.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tdr;

namespace {

constexpr int runsPerParagraph = 20;

QByteArray generatedRTF(int runCount)
{
    QByteArray rtf;
    rtf.reserve(qsizetype(runCount) * 40 + 1024);
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
           "{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}{\\f2\\fmodern DejaVu Sans Mono;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green30\\blue30;\\red20\\green60\\blue200;}\n";
    static const char* const words[] = {"idea ", "board ", "note ", "caf\\'e9 ", "plan ", "draft ", "stack ", "label "};
    for (int run = 0; run < runCount; ++run) {
        if (run % runsPerParagraph == 0 && run > 0)
            rtf += (run / runsPerParagraph) % 3 == 0 ? "\\par\\pard\\qc " : "\\par\\pard ";
        // Every run differs from the one before in its font, size, colour, bold or italic.
        rtf += "\\f" + QByteArray::number(run % 3) + "\\fs" + QByteArray::number(20 + 2 * (run % 4)) + "\\cf"
               + QByteArray::number(run % 4) + ((run / 3) % 2 ? "\\b" : "\\b0") + ((run / 6) % 2 ? "\\i" : "\\i0")
               + (run % 7 == 0 ? "\\ul " : "\\ul0 ");
        rtf += words[(run / 4) % 8];
        rtf += "x";
        rtf += QByteArray::number(run);
    }
    rtf += "\\par}\n";
    return rtf;
}

// A file holding the generated document, made once per run count.
struct GeneratedFile {
    QTemporaryDir folder;
    QString path;
    qint64 size = 0;

    explicit GeneratedFile(int runCount)
    {
        path = folder.filePath(QStringLiteral("large.rtf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            size = file.write(generatedRTF(runCount));
    }
};

long currentResidentKB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakResidentKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RTFImport(benchmark::State& state)
{
    const GeneratedFile file(int(state.range(0)));
    qsizetype length = 0;
    for (auto _ : state) {
        const std::optional<AttributedString> text = attributedStringWithFile(file.path);
        length = text ? text->length() : -1;
        benchmark::DoNotOptimize(length);
    }
    if (length <= 0)
        state.SkipWithError("the generated file did not import");
    state.counters["fileMB"] = double(file.size) / 1e6;
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_RTFImport)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RTFImportPeakMemory(benchmark::State& state)
{
    const GeneratedFile file(int(state.range(0)));
    double growthKB = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const long before = currentResidentKB();
            const std::optional<AttributedString> text = attributedStringWithFile(file.path);
            const long growth = text && !text->isEmpty() ? peakResidentKB() - before : -1;
            const ssize_t written = write(pipeEnds[1], &growth, sizeof growth);
            _exit(written == sizeof growth ? 0 : 1);
        }
        close(pipeEnds[1]);
        long growth = -1;
        if (read(pipeEnds[0], &growth, sizeof growth) != sizeof growth)
            growth = -1;
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (growth < 0) {
            state.SkipWithError("the child did not import the file");
            return;
        }
        growthKB = double(growth);
    }
    state.counters["fileMB"] = double(file.size) / 1e6;
    state.counters["peakGrowthMB"] = growthKB * 1024 / 1e6;
    state.counters["perFileSize"] = growthKB * 1024 / double(file.size);
}
BENCHMARK(BM_RTFImportPeakMemory)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

TANDREL_BENCHMARK_MAIN()
