#pragma once
// Walking index sets against the layout and checking an index against it, shared by the canvas's
// files. Private to them.
#include "Platform/IndexSet.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tdr::canvasindexes {

// Calls `visit` for each member of the set below `limit`, ascending; a set naming every index
// there is costs no more than the limit.
template <typename Visit>
void forEachBelow(const IndexSet& indexes, qint64 limit, Visit&& visit)
{
    for (const IndexSet::Range& range : indexes.ranges()) {
        if (range.first >= limit)
            return;
        for (qint64 index = std::max<qint64>(range.first, 0); index <= range.last && index < limit; ++index)
            visit(index);
    }
}

// Whether `index` names an element of `items` (the layout's rectangles, say).
template <typename Container>
bool holdsIndex(const Container& items, qint64 index)
{
    return index >= 0 && quint64(index) < items.size();
}

// The set of ascending, distinct indexes, built run by run.
inline IndexSet fromSorted(const std::vector<qint64>& indexes)
{
    std::vector<IndexSet::Range> runs;
    for (const qint64 index : indexes) {
        if (!runs.empty() && runs.back().last + 1 == index)
            runs.back().last = index;
        else
            runs.push_back(IndexSet::Range{index, index});
    }
    return IndexSet::fromRanges(std::move(runs));
}

// The set once the members at `removed` are taken out and the later ones close the gaps.
inline IndexSet afterRemoving(const IndexSet& set, const IndexSet& removed)
{
    if (set.isEmpty() || removed.isEmpty())
        return set;
    IndexSet result;
    const std::vector<IndexSet::Range>& gone = removed.ranges();
    size_t g = 0;
    qint64 below = 0; // removed members below the run at hand
    const IndexSet staying = set.subtracting(removed);
    for (const IndexSet::Range& run : staying.ranges()) {
        while (g < gone.size() && gone[g].last < run.first) {
            below += gone[g].last - gone[g].first + 1;
            ++g;
        }
        result.insert(run.first - below, run.last - below);
    }
    return result;
}

// The set once places open at `inserted` (each as it is once opened).
inline IndexSet afterInserting(IndexSet set, const IndexSet& inserted)
{
    for (const IndexSet::Range& run : inserted.ranges())
        set.shift(run.first, run.last - run.first + 1);
    return set;
}

} // namespace tdr::canvasindexes
