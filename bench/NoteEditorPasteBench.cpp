// Pasting into a note being edited, through the clipboard (QMimeData on the offscreen platform)
// and the editor's paste command, on a small generated board with its coordinator, so the
// coordinator's reworking of the pasted text is timed too (the note's whole text is selected, so
// a paste replaces it). Each paste is undone outside the timing, so every iteration does the same
// work; peakGrowthMB is how far the process's peak resident memory rose during the paste.
// - plain text of 1 MB and just under the bound (lines of 80 characters);
// - the worst cases just under each bound of Extensions/ImportLimits.h: the most bytes in lines,
//   in one line and in words, the most lines, and HTML and Markdown of the most list items, table
//   cells or pictures (each in one paragraph of the most text), the most links;
// - what lies just past each bound, refused before anything is read;
// - HTML nested 10,000 and 100,000 deep with its plain text beside it, which the editor reads as
//   the plain text instead, unparsed;
// - the nesting scan alone over 10 MB of ordinary HTML (paragraphs of spans and links).
#include "BenchMain.h"
#include "CoordinatedBoard.h"
#include "PeakResidentMemory.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/HTMLNestingDepth.h"
#include "Extensions/ImportLimits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

using namespace tdr;
using tdrbench::CoordinatedBoard;

namespace {

QString linesOfText(qsizetype bytes)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away.\n");
    return line.repeated(std::max<qsizetype>(1, bytes / line.size()));
}

QString nestedHTML(int depth)
{
    return QStringLiteral("<span>").repeated(depth) + QStringLiteral("deep") + QStringLiteral("</span>").repeated(depth);
}

// A board of 20 notes with its first text note under edit.
struct EditedBoard : CoordinatedBoard {
    EditedBoard() : CoordinatedBoard(20)
    {
        canvas->editNote(shapes, nullptr, true, false);
        editor = canvas->noteEditor();
    }
    TDRNoteEditor* editor = nullptr;
};

void timePaste(benchmark::State& state, QMimeData* data)
{
    EditedBoard board;
    if (!board.editor) {
        state.SkipWithError("no note under edit");
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data);
    const qsizetype before = board.editor->document()->characterCount();
    tdrbench::PeakGrowth peak;
    for (auto _ : state) {
        state.PauseTiming();
        peak.begin();
        state.ResumeTiming();
        board.editor->paste();
        state.PauseTiming();
        peak.end();
        state.counters["characters"] = double(board.editor->document()->characterCount() - before);
        board.editor->document()->undo();
        state.ResumeTiming();
    }
    state.counters["peakGrowthMB"] = peak.mostMB();
    QGuiApplication::clipboard()->clear();
}

void BM_PastePlainText(benchmark::State& state)
{
    auto* data = new QMimeData;
    // Argument 0: just under the bound.
    data->setText(linesOfText(state.range(0) > 0 ? state.range(0) * 1024 * 1024 : maximumPastedTextBytes - 1024));
    timePaste(state, data);
}
BENCHMARK(BM_PastePlainText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PasteHTMLNestedTooDeep(benchmark::State& state)
{
    auto* data = new QMimeData;
    data->setHtml(nestedHTML(int(state.range(0))));
    data->setText(QStringLiteral("deep"));
    timePaste(state, data);
}
BENCHMARK(BM_PasteHTMLNestedTooDeep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HTMLNestingScan(benchmark::State& state)
{
    const QString paragraph = QStringLiteral("<p class=\"body\">Some <span style=\"color:#333\">styled</span> text with a "
                                             "<a href=\"https://example.org/page?x=1&amp;y=2\">link</a><br>and more.</p>\n");
    const QString html = paragraph.repeated(std::max<qsizetype>(1, state.range(0) * 1024 * 1024 / paragraph.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(htmlNestsDeeperThan(html));
    state.SetBytesProcessed(state.iterations() * html.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_HTMLNestingScan)->Arg(10)->Unit(benchmark::kMillisecond);

// Worst cases within the bounds, each just under them.
QMimeData* worstWithinBounds(int kind)
{
    auto* data = new QMimeData;
    const qsizetype bytes = maximumPastedTextBytes - 1024;
    const auto filler = [](qsizetype size) { return QStringLiteral("words ").repeated(std::max<qsizetype>(1, size / 6)); };
    const int elements = int(maximumPastedFormattingElementCount) - 10;
    const qsizetype formatted = maximumPastedFormattedTextBytes - 1024;
    switch (kind) {
    case 0: data->setText(linesOfText(bytes)); break;
    case 1: data->setText(QStringLiteral("x\n").repeated(maximumPastedLineCount - 1)); break;
    case 2: data->setText(QStringLiteral("x").repeated(bytes)); break;
    case 3: data->setText(QStringLiteral("word ").repeated(bytes / 5)); break;
    case 4: { // one list of the most items, long ones
        const QString item = QStringLiteral("<li>") + filler(formatted / elements - 20) + QStringLiteral("</li>");
        data->setHtml(QStringLiteral("<ul>") + item.repeated(elements - 1) + QStringLiteral("</ul>"));
        break;
    }
    case 5: { // the most pictures in one paragraph of the most text
        const QString stretch = filler(formatted / maximumPastedPictureCount - 40);
        data->setHtml(QStringLiteral("<p>") + (stretch + QStringLiteral("<img src=\"p.png\">")).repeated(maximumPastedPictureCount) + QStringLiteral("</p>"));
        break;
    }
    case 6: { // a table of the most cells
        const QString row = QStringLiteral("<tr>") + (QStringLiteral("<td>") + filler(formatted / elements - 20) + QStringLiteral("</td>")).repeated(10) + QStringLiteral("</tr>");
        data->setHtml(QStringLiteral("<table>") + row.repeated(elements / 11 - 1) + QStringLiteral("</table>"));
        break;
    }
    case 7: { // Markdown: one list of the most items
        const QByteArray item = "- " + filler(formatted / elements - 10).toUtf8() + "\n";
        data->setData(QStringLiteral("text/markdown"), item.repeated(elements / 2 - 1));
        break;
    }
    case 8: { // Markdown: the most pictures in one paragraph
        const QByteArray stretch = filler(formatted / maximumPastedPictureCount - 40).toUtf8();
        data->setData(QStringLiteral("text/markdown"), (stretch + "![p](p.png) ").repeated(maximumPastedPictureCount));
        break;
    }
    case 9: { // Markdown: a table of the most cells
        const QByteArray row = "| " + filler(formatted / elements).toUtf8() + " | b | c | d |\n";
        data->setData(QStringLiteral("text/markdown"), "| a | b | c | d |\n|---|---|---|---|\n" + row.repeated(elements / 6 - 2));
        break;
    }
    case 10: { // the most links
        QList<QUrl> urls;
        for (qsizetype i = 0; i < maximumDroppedFileCount; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/home/someone/Pictures/holiday %1.jpg").arg(i));
        data->setUrls(urls);
        break;
    }
    }
    return data;
}

void BM_PasteWorstWithinBounds(benchmark::State& state)
{
    QMimeData* data = worstWithinBounds(int(state.range(0)));
    double bytes = 0;
    for (const QString& format : data->formats())
        bytes = std::max(bytes, double(data->data(format).size()));
    state.counters["bytes"] = bytes;
    timePaste(state, data);
}
BENCHMARK(BM_PasteWorstWithinBounds)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->Iterations(1);

// Just past each bound, with no plain text to stand in: refused before anything is read.
QMimeData* justPastTheBounds(int kind)
{
    auto* data = new QMimeData;
    switch (kind) {
    case 0: data->setData(QStringLiteral("text/plain"), QByteArray(maximumPastedTextBytes + 1, 'a')); break;
    case 1: data->setText(QStringLiteral("\n").repeated(maximumPastedLineCount + 1)); break;
    case 2: {
        QList<QUrl> urls;
        for (qsizetype i = 0; i <= maximumDroppedFileCount; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/home/someone/Pictures/holiday %1.jpg").arg(i));
        data->setUrls(urls);
        break;
    }
    case 3: data->setHtml(QStringLiteral("<li>item</li>").repeated(maximumPastedFormattingElementCount + 1)); break;
    case 4: data->setHtml(QStringLiteral("<img src=\"p.png\">").repeated(maximumPastedPictureCount + 1)); break;
    case 5: data->setHtml(QStringLiteral("<p>") + QStringLiteral("a").repeated(maximumPastedFormattedTextBytes) + QStringLiteral("</p>")); break;
    }
    return data;
}

void BM_RefuseJustPastTheBounds(benchmark::State& state)
{
    timePaste(state, justPastTheBounds(int(state.range(0))));
    if (state.counters["characters"] != 0)
        state.SkipWithError("the paste was not refused");
}
BENCHMARK(BM_RefuseJustPastTheBounds)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

TANDREL_BENCHMARK_MAIN();
