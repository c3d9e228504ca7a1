// Opening documents whose pictures would take gigabytes decoded, with the real picture budget:
//   BM_OpenPDFBomb: about 40 KB of PDF pictures whose pages are 200 inches a side (each would be
//                   drawn at Qt's allocation limit, 128 MB);
//   BM_OpenPNGBomb: a few MB of PNG pictures of 8000 x 4000 pixels (122 MB each decoded).
// Each opening (TDRDataManager::update) runs in a child process, so the peak memory it reports
// (ru_maxrss) is the opening's own. Counters: peak_rss_MB, document_KB, and unbudgeted_MB, what
// the pictures would take decoded without a budget.
#include "BenchMain.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Platform/PictureBudget.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tdr;

namespace {

// A one-page PDF of the given size in points, with a filled rectangle.
QByteArray pdfPage(int width, int height)
{
    const QByteArray size = QByteArray::number(width) + ' ' + QByteArray::number(height);
    const QByteArray content = "0 0 1 rg 0 0 " + size + " re f";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(20, 160, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray documentOf(const QByteArray& picture, const char* type, int count)
{
    QByteArray notes;
    const QByteArray base64 = picture.toBase64();
    for (int i = 0; i < count; ++i)
        notes += "<Note ID=\"" + QByteArray::number(i + 1) + "\" Position=\"10.0,10.0\" Width=\"200.0\" Height=\"100.0\">"
                 "<ImageData Type=\"" + type + "\">" + base64 + "</ImageData></Note>";
    return "<TandrelDocument Version=\"1.2\" ID=\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\"><Notes>" + notes
        + "</Notes></TandrelDocument>";
}

// Opens the document in a child process: its peak memory in kilobytes, or -1 when it failed.
long openInChild(const QByteArray& document)
{
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        TDRDataManager::create()->update(document);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void runBomb(benchmark::State& state, const QByteArray& document, double unbudgetedBytes)
{
    long peakKB = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        peakKB = openInChild(document);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (peakKB < 0)
            state.SkipWithError("the child failed");
    }
    state.counters["peak_rss_MB"] = double(peakKB) / 1024.0;
    state.counters["document_KB"] = double(document.size()) / 1024.0;
    state.counters["unbudgeted_MB"] = unbudgetedBytes / (1024.0 * 1024.0);
    state.counters["budget_MB"] = double(pictureBudgetBytes) / (1024.0 * 1024.0);
}

void BM_OpenPDFBomb(benchmark::State& state)
{
    constexpr int count = 60;
    const QByteArray document = documentOf(pdfPage(14400, 14400), "pdf", count);
    runBomb(state, document, count * 128.0 * 1024 * 1024);
}
BENCHMARK(BM_OpenPDFBomb)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenPNGBomb(benchmark::State& state)
{
    constexpr int count = 42;
    const QByteArray document = documentOf(pngOf(8000, 4000), "png", count);
    runBomb(state, document, count * 8000.0 * 4000 * 4);
}
BENCHMARK(BM_OpenPNGBomb)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
