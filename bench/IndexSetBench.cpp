// Reading and writing the index-set text form of large, fragmented sets.
#include "BenchMain.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/IndexSet.h"

using namespace tdr;

// Run starts are 10 apart and a run's two bounds at most 3 apart, so runs never merge: i = 7
// inserts (70, 73), i = 8 inserts (80, 80).
static IndexSet fragmentedSet(int runs)
{
    IndexSet set;
    for (int i = 0; i < runs; ++i)
        set.insert(i * 10, i * 10 + (i % 4));
    return set;
}

static void BM_IndexSetWrite(benchmark::State& state)
{
    const IndexSet set = fragmentedSet(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(xmlString(set));
}
BENCHMARK(BM_IndexSetWrite)->Arg(20000);

static void BM_IndexSetRead(benchmark::State& state)
{
    // The text is built once before the loop, so only parsing is timed.
    const QString text = xmlString(fragmentedSet(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(fromString<IndexSet>(text));
}
BENCHMARK(BM_IndexSetRead)->Arg(20000);

TANDREL_BENCHMARK_MAIN()
