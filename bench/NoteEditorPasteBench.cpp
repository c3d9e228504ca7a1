// Pasting into a note being edited, through the clipboard (QMimeData on the offscreen platform)
// and the editor's paste command, on a small generated board with its coordinator, so the
// coordinator's reworking of the pasted text is timed too:
// - plain text of 1 MB and 10 MB (lines of 80 characters), which the board's bounds allow;
// - HTML nested 10,000 and 100,000 deep with its plain text beside it, which the editor reads as
//   the plain text instead, unparsed;
// - the nesting scan alone over 10 MB of ordinary HTML (paragraphs of spans and links).
// Each paste is undone outside the timing, so every iteration does the same work.
#include "BenchMain.h"
#include "CoordinatedBoard.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/HTMLNestingDepth.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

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
    for (auto _ : state) {
        board.editor->paste();
        state.PauseTiming();
        state.counters["characters"] = double(board.editor->document()->characterCount() - before);
        board.editor->document()->undo();
        state.ResumeTiming();
    }
    QGuiApplication::clipboard()->clear();
}

void BM_PastePlainText(benchmark::State& state)
{
    auto* data = new QMimeData;
    data->setText(linesOfText(state.range(0) * 1024 * 1024));
    timePaste(state, data);
}
BENCHMARK(BM_PastePlainText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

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

} // namespace

TANDREL_BENCHMARK_MAIN();
