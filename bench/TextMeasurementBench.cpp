// Measuring the text of a board's notes, as the canvas does when it lays a board out: 10,000
// distinct note texts (one to five sentences, some over several paragraphs, some with a bold or
// larger run), each measured once per iteration at a note's usual text width.
#include "BenchMain.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/TextMeasurementBatch.h"
#include "Platform/AttributedString.h"

#include <QStringList>
#include <cstdint>
#include <vector>

using namespace tdr;

namespace {

constexpr int noteCount = 10000;
constexpr double noteTextWidth = 160;

// Each literal but the last ends in a space, so the joined text splits into whole words with no
// empty entry.
const QStringList words = QStringLiteral(
    "idea board note link plan draft think stack shape arrow colour label quick brown fox jumps over lazy "
    "dog meeting agenda review budget timeline launch design sketch outline summary question answer "
    "research market customer feature priority risk owner deadline follow-up decision context").split(u' ');

// A small deterministic generator, so every run measures the same texts.
struct Generator {
    // The seed is fixed, so each new Generator repeats the same sequence; what a text gets depends
    // only on the order of the draws.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // Returns 0 to bound - 1; bound must be positive, as 0 would divide by zero. The
    // multiplication wraps modulo 2^64, and the shift keeps the top 31 bits because the low bits
    // of such a generator repeat after short periods.
    int next(int bound)
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return int((state >> 33) % std::uint64_t(bound));
    }
};

QFont benchFont(double size)
{
    return fontWithSize(QFont(QStringLiteral("DejaVu Sans")), size);
}

// Draws one to five sentences of 3 to 14 words. The number of draws varies with the text, so
// adding or reordering one changes all later notes.
QString noteText(Generator& random, int index)
{
    QString text = QString::number(index) + u' '; // every note differs
    const int sentences = 1 + random.next(5);
    for (int s = 0; s < sentences; ++s) {
        const int length = 3 + random.next(12);
        for (int w = 0; w < length; ++w)
            text += words[random.next(int(words.size()))] + (w + 1 < length ? u' ' : u'.');
        // About one sentence in four ends its paragraph. The separator follows the last sentence
        // too, so a text ends in a space or a newline.
        text += random.next(4) == 0 ? u'\n' : u' ';
    }
    return text;
}

// Text and styling draw from one generator, so after note 0 the sequence runs on from another
// place than in plainNotes(), and the two sets of texts are not the same.
std::vector<AttributedString> attributedNotes()
{
    Generator random;
    std::vector<AttributedString> notes;
    notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        AttributedString note(noteText(random, i), TextAttributes{.font = benchFont(12)});
        // About a third of the notes get a second run, bold at either the note's own 12 points or
        // at 18.
        if (random.next(3) == 0) {
            // The index at the front keeps the length above 0, so the draw is valid and start lies
            // inside the text.
            const qsizetype start = random.next(int(note.length()));
            const double size = random.next(2) == 0 ? 12 : 18;
            // The run is cut at the end of the text: in a note of 60 characters, a start of 55
            // gives 5 characters instead of 10.
            note.addAttributes(TextAttributes{.font = NSFont::traitApply(benchFont(size), NSFont::Trait::bold)},
                               NSRange{start, std::min<qsizetype>(10, note.length() - start)});
        }
        notes.push_back(note);
    }
    return notes;
}

std::vector<QString> plainNotes()
{
    Generator random;
    std::vector<QString> notes;
    notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i)
        notes.push_back(noteText(random, i));
    return notes;
}

void BM_MeasureDistinctNoteTexts(benchmark::State& state)
{
    // Built once before the loop, so only the measuring is timed.
    const std::vector<AttributedString> notes = attributedNotes();
    for (auto _ : state) {
        double total = 0;
        for (const AttributedString& note : notes)
            total += heightForDrawing(note, noteTextWidth, false, false);
        benchmark::DoNotOptimize(total);
    }
    // One iteration measures the whole set; counting its notes as items makes the report give
    // notes per second.
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_MeasureDistinctNoteTexts)->Unit(benchmark::kMillisecond);

void BM_MeasureDistinctPlainNoteTexts(benchmark::State& state)
{
    const std::vector<QString> notes = plainNotes();
    const TextAttributes attributes{.font = benchFont(12)};
    for (auto _ : state) {
        double total = 0;
        for (const QString& note : notes)
            total += heightForDrawing(note, noteTextWidth, false, false, attributes);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * noteCount);
}
BENCHMARK(BM_MeasureDistinctPlainNoteTexts)->Unit(benchmark::kMillisecond);

// The same texts as one batch, shared out among the free threads of the global pool.
void BM_MeasureDistinctNoteTextsInOneBatch(benchmark::State& state)
{
    std::vector<TextMeasurementRequest> requests;
    for (const AttributedString& note : attributedNotes())
        requests.push_back(TextMeasurementRequest{note, noteTextWidth});
    TextMeasurementBatchStatistics statistics;
    for (auto _ : state) {
        const std::vector<double> heights = heightsForDrawing(requests, &statistics);
        benchmark::DoNotOptimize(heights.data());
    }
    state.counters["helpers"] = statistics.helpingThreads;
    state.SetItemsProcessed(state.iterations() * noteCount);
}
// Wall-clock time, because the CPU time of the calling thread would leave out what the helping
// threads do.
BENCHMARK(BM_MeasureDistinctNoteTextsInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TANDREL_BENCHMARK_MAIN()
