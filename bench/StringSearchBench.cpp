// Counting matches through long texts, as splitting an imported file or replacing all does: each
// search starts where the last one ended, so the whole count must stay linear in the text.
#include "BenchMain.h"
#include "Extensions/StringUtilities.h"
#include "Extensions/XMLValidText.h"

using namespace tdr;

// Puts a newline after each copy, the last one too, so a line without newlines gives exactly
// `count` matches for "\n"; a count of 0 gives an empty text.
static QString lines(int count, const QString& line)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line + QLatin1Char('\n');
    return text;
}

static void BM_OccurrencesAscii(benchmark::State& state)
{
    const QString text = lines(int(state.range(0)), QStringLiteral("A short line of an imported text file."));
    for (auto _ : state)
        benchmark::DoNotOptimize(occurrences(text, QStringLiteral("\n")));
    // N is the number of lines, which the fit from Complexity() sets against the time: from 5,000
    // to 20,000 lines a linear count takes about 4 times as long, a quadratic one about 16 times.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OccurrencesAscii)->Arg(5000)->Arg(20000)->Complexity();

static void BM_OccurrencesAccented(benchmark::State& state)
{
    const QString text = lines(int(state.range(0)), QStringLiteral("Une ligne d\u2019un fichier import\u00E9, d\u00E9j\u00E0 lu."));
    for (auto _ : state)
        benchmark::DoNotOptimize(occurrences(text, QStringLiteral("\n")));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OccurrencesAccented)->Arg(5000)->Arg(20000)->Complexity();

static void BM_OccurrencesCaseAndDiacriticInsensitive(benchmark::State& state)
{
    // "IMPORTÉ" equals the searched "importe" only when case and accent are both ignored, so each
    // line holds one match and dropping either option would leave none.
    const QString text = lines(int(state.range(0)), QStringLiteral("Une ligne d\u2019un fichier IMPORT\u00C9, d\u00E9j\u00E0 lu."));
    const StringCompareOptions options = StringCompareOption::caseInsensitive | StringCompareOption::diacriticInsensitive;
    for (auto _ : state)
        benchmark::DoNotOptimize(occurrences(text, QStringLiteral("importe"), options));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OccurrencesCaseAndDiacriticInsensitive)->Arg(5000)->Arg(20000)->Complexity();

static void BM_ValidXMLString(benchmark::State& state)
{
    QString text;
    // Each piece holds a surrogate pair, two UTF-16 units for one valid character, and U+0001,
    // which XML 1.0 does not allow.
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("Note text \U0001F600 with a control") + QChar(0x0001);
    for (auto _ : state)
        benchmark::DoNotOptimize(validXMLString(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidXMLString)->Arg(5000)->Arg(20000)->Complexity();

TANDREL_BENCHMARK_MAIN()
