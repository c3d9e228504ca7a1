// Assigning the published fields of a 10,000-note board, with nobody subscribed (the usual case)
// and with one will-change subscriber per note.
#include "BenchMain.h"
#include "Classes/Models/TDRNote.h"

#include <memory>
#include <vector>

using namespace tdr;

namespace {

// Builds a board of separate notes, over which both benchmarks run the same moveAndResize() pass;
// they differ only in whether each note has a subscriber. The notes are made before the timed
// loop, so only the assignments are measured.
std::vector<std::shared_ptr<TDRNote>> board(int count)
{
    std::vector<std::shared_ptr<TDRNote>> notes;
    notes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        notes.push_back(std::make_shared<TDRNote>(QStringLiteral("Note %1").arg(i)));
        notes.back()->setUniqueID(i);
    }
    return notes;
}

// Three assignments a note: position and width change by the step, while the font size is given
// the value it already has.
void moveAndResize(std::vector<std::shared_ptr<TDRNote>>& notes, double step)
{
    for (auto& note : notes) {
        note->setPosition(note->position() + QPointF(step, step));
        note->setWidth(note->width() + step);
        note->setFontSize(note->fontSize());
    }
}

} // namespace

static void BM_AssignFieldsNobodySubscribed(benchmark::State& state)
{
    auto notes = board(int(state.range(0)));
    double step = 0.5;
    for (auto _ : state) {
        moveAndResize(notes, step);
        // Turning the step round makes every second pass undo the one before, so positions and
        // widths do not drift however many iterations run.
        step = -step;
    }
    // Three fields a note: 10,000 notes count as 30,000 items an iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_AssignFieldsNobodySubscribed)->Arg(10000);

static void BM_AssignFieldsOneSubscriberEach(benchmark::State& state)
{
    auto notes = board(int(state.range(0)));
    // Holds the subscriptions through the timed loop.
    std::vector<Subscription> subscriptions;
    int heard = 0;
    for (auto& note : notes)
        subscriptions.push_back(note->objectWillChange().subscribe([&heard] { ++heard; }));
    double step = 0.5;
    for (auto _ : state) {
        moveAndResize(notes, step);
        step = -step;
    }
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_AssignFieldsOneSubscriberEach)->Arg(10000);

TANDREL_BENCHMARK_MAIN()
