// Laying out one note whose text is a single word with no space in it (a pasted key, a hash, a
// line of base64), beside a note of the same length made of ordinary words, at 100,000, 300,000
// and 1,000,000 characters, at a note's usual text width:
// - measuring, as the board lays the note out;
// - the editor's layout of the same text;
// and the repaint of a window's worth of the laid-out note, which the screen, printing and the
// thumbnail draw with. Layout costs time in proportion to the text, the one-word note about as
// much as the other.
#include "BenchMain.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRDrawNoteAttributedStringManager.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/qt/TextContainerLayout.h"
#include "Platform/AttributedString.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/GraphicsContext.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextDocument>

using namespace tdr;

namespace {

constexpr double noteTextWidth = 184;

AttributedString noteOf(const QString& text)
{
    return AttributedString(text, TextAttributes{.font = fontWithSize(QFont(QStringLiteral("DejaVu Sans")), 12)});
}

AttributedString oneWord(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    for (qsizetype index = 0; index < length; ++index)
        text[index] = QChar(char16_t(u'a' + index % 26));
    return noteOf(text);
}

AttributedString ordinaryWords(qsizetype length)
{
    const QStringList words = QStringLiteral("idea board note link plan draft think stack shape arrow colour label "
                                             "quick brown fox jumps over lazy dog meeting agenda review budget")
                                  .split(u' ');
    QString text;
    text.reserve(length);
    for (qsizetype index = 0; text.size() < length; ++index)
        text += words[index % words.size()] + u' ';
    text.truncate(length);
    return noteOf(text);
}

enum class Text { oneWord, ordinaryWords };

AttributedString textOf(Text kind, qsizetype length)
{
    return kind == Text::oneWord ? oneWord(length) : ordinaryWords(length);
}

void BM_MeasureNote(benchmark::State& state, Text kind)
{
    const AttributedString note = textOf(kind, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(heightForDrawing(note, noteTextWidth, false, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_MeasureNote, oneWord, Text::oneWord)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureNote, ordinaryWords, Text::ordinaryWords)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A repaint of part of the note (a window's worth, from its middle), as the board draws it when it
// scrolls: the text system keeps the note laid out, so only the lines shown should cost.
void BM_RepaintPartOfNote(benchmark::State& state, Text kind)
{
    TDRDrawNoteAttributedStringManager& manager = TDRDrawNoteAttributedStringManager::shared();
    manager.setContainerSize(QSizeF(noteTextWidth, unlimitedTextHeight));
    manager.setTextStorage(textOf(kind, state.range(0)));
    const double height = manager.layOut().height();
    QImage window(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.fill(Qt::white);
        QPainter painter(&window);
        painter.setClipRect(window.rect());
        const GraphicsContext::Scope scope(&painter);
        manager.drawGlyphs(QPointF(10, -height / 2));
    }
    manager.setTextStorage(AttributedString());
    manager.layOut();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_RepaintPartOfNote, oneWord, Text::oneWord)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepaintPartOfNote, ordinaryWords, Text::ordinaryWords)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The editor lays its whole text out again when its width changes.
void BM_EditorLayout(benchmark::State& state, Text kind)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    TextContainerLayout* layout = TextContainerLayout::install(document);
    setTextDocumentContent(document, textOf(kind, state.range(0)));
    double width = noteTextWidth;
    for (auto _ : state) {
        width = width == noteTextWidth ? noteTextWidth + 1 : noteTextWidth;
        layout->setContainerWidth(width);
        benchmark::DoNotOptimize(layout->usedHeight());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_EditorLayout, oneWord, Text::oneWord)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorLayout, ordinaryWords, Text::ordinaryWords)
    ->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

TANDREL_BENCHMARK_MAIN()
