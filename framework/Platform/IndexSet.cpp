/*
 * Holds a set of non-negative indexes as closed runs, sorted, disjoint and with at least one
 * missing index between neighbours. Lookups binary-search the runs, the set operations walk two
 * run lists side by side, and equal sets have equal run lists, hence equal hashes. Inserting and
 * uniting merge touching runs to keep that shape, while intersecting and removing append directly,
 * because cutting never brings runs together. The largest index has no successor, so the
 * arithmetic next to it is guarded.
 */
#include "Platform/IndexSet.h"

#include <QHashFunctions>
#include <algorithm>
#include <limits>

namespace tdr {

namespace {
constexpr IndexSet::Index kMax = std::numeric_limits<IndexSet::Index>::max();

IndexSet::Index saturatingAdd(IndexSet::Index a, IndexSet::Index b)
{
    IndexSet::Index result;
    // Addition overflows only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? kMax : std::numeric_limits<IndexSet::Index>::min();
    return result;
}

// Appends a run that starts no earlier than the last one, merged into it when they overlap or touch.
void appendMerging(std::vector<IndexSet::Range>& runs, const IndexSet::Range& run)
{
    if (!runs.empty()) {
        IndexSet::Range& back = runs.back();
        // Testing kMax first keeps back.last + 1 from overflowing. After [1, 3], the run [4, 6]
        // touches and gives [1, 6], while [5, 6] starts a run of its own.
        if (back.last == kMax || run.first <= back.last + 1) {
            back.last = std::max(back.last, run.last);
            return;
        }
    }
    runs.push_back(run);
}
} // namespace

IndexSet::IndexSet(std::initializer_list<Index> indexes)
{
    for (Index i : indexes)
        insert(i);
}

IndexSet IndexSet::fromRange(Index first, Index last)
{
    IndexSet set;
    set.insert(first, last);
    return set;
}

IndexSet IndexSet::fromRanges(std::vector<Range> runs)
{
    // Reversed runs and those wholly below zero are dropped; one that straddles zero is clipped
    // next, so [-3, 2] becomes [0, 2].
    std::erase_if(runs, [](const Range& r) { return r.last < 0 || r.last < r.first; });
    for (Range& r : runs)
        r.first = std::max<Index>(r.first, 0);
    std::sort(runs.begin(), runs.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    // Merged where they lie: the set takes the runs' own storage.
    size_t kept = 0;
    // kept never passes i, so a write lands only on entries already read. [0, 2], [2, 5], [7, 8]
    // end as [0, 5], [7, 8] with kept at 2.
    for (size_t i = 0; i < runs.size(); ++i) {
        Range& back = runs[kept > 0 ? kept - 1 : 0];
        if (kept > 0 && (back.last == kMax || runs[i].first <= back.last + 1))
            back.last = std::max(back.last, runs[i].last);
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
    IndexSet set;
    set.m_ranges = std::move(runs);
    return set;
}

IndexSet::Index IndexSet::count() const
{
    Index total = 0;
    // The run from 0 to kMax has one member more than Index can hold, so the total stops at kMax.
    for (const Range& r : m_ranges)
        total = saturatingAdd(total, saturatingAdd(r.last - r.first, 1));
    return total;
}

bool IndexSet::contains(Index index) const
{
    // Finds the first run that starts after index; only the run before it can hold index.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](Index value, const Range& r) { return value < r.first; });
    if (it == m_ranges.begin())
        return false;
    --it;
    return index <= it->last;
}

bool IndexSet::contains(const IndexSet& other) const
{
    // Nothing of the other set may remain once this one is taken away, so an empty set is
    // contained in any set.
    return other.subtracting(*this).isEmpty();
}

bool IndexSet::intersects(const IndexSet& other) const
{
    size_t i = 0, j = 0;
    while (i < m_ranges.size() && j < other.m_ranges.size()) {
        const Range& a = m_ranges[i];
        const Range& b = other.m_ranges[j];
        // The run that ends first cannot meet a later run of the other set, so it is the one
        // passed over.
        if (a.last < b.first)
            ++i;
        else if (b.last < a.first)
            ++j;
        else
            return true;
    }
    return false;
}

std::optional<IndexSet::Index> IndexSet::first() const
{
    if (m_ranges.empty())
        return std::nullopt;
    return m_ranges.front().first;
}

std::optional<IndexSet::Index> IndexSet::last() const
{
    if (m_ranges.empty())
        return std::nullopt;
    return m_ranges.back().last;
}

std::optional<IndexSet::Index> IndexSet::integerGreaterThanOrEqualTo(Index index) const
{
    // The first run ending at or after index has the answer: index itself when inside the run,
    // else the run's start. With [2, 4] and [8, 9], 3 gives 3 and 5 gives 8.
    auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](const Range& r, Index value) { return r.last < value; });
    if (it == m_ranges.end())
        return std::nullopt;
    return std::max(it->first, index);
}

std::optional<IndexSet::Index> IndexSet::integerGreaterThan(Index index) const
{
    // Nothing lies above kMax, and index + 1 would overflow.
    if (index == kMax)
        return std::nullopt;
    return integerGreaterThanOrEqualTo(index + 1);
}

std::optional<IndexSet::Index> IndexSet::integerLessThanOrEqualTo(Index index) const
{
    // The last run starting at or before index has the answer, capped at index. With [2, 4] and
    // [8, 9], 6 gives 4 and 1 gives none.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                               [](Index value, const Range& r) { return value < r.first; });
    if (it == m_ranges.begin())
        return std::nullopt;
    --it;
    return std::min(it->last, index);
}

std::optional<IndexSet::Index> IndexSet::integerLessThan(Index index) const
{
    if (index <= 0)
        return std::nullopt;
    return integerLessThanOrEqualTo(index - 1);
}

IndexSet::Index IndexSet::countInRange(Index first, Index last) const
{
    // Both bounds are inclusive; a reversed range makes an empty window and a count of 0.
    IndexSet window = fromRange(first, last);
    return intersected(window).count();
}

void IndexSet::insert(Index index)
{
    insert(index, index);
}

void IndexSet::insert(Index first, Index last)
{
    first = std::max<Index>(first, 0);
    if (last < first)
        return;
    // Find every run that overlaps or touches [first, last] and merge them into one.
    auto begin = std::lower_bound(m_ranges.begin(), m_ranges.end(), first,
                                  [](const Range& r, Index value) { return r.last < value && r.last + 1 < value; });
    // begin is the first run ending at first - 1 or later. Its test computes r.last + 1 only when
    // r.last is below first, so that sum cannot overflow.
    auto end = begin;
    Index mergedFirst = first;
    Index mergedLast = last;
    // Inserting [4, 6] into [1, 3], [7, 9], [12, 13] absorbs the first two runs and gives [1, 9],
    // [12, 13].
    while (end != m_ranges.end() && (last == kMax || end->first <= last + 1)) {
        mergedFirst = std::min(mergedFirst, end->first);
        mergedLast = std::max(mergedLast, end->last);
        ++end;
    }
    // With nothing absorbed this erases an empty span, and pos is still the place that keeps the
    // runs sorted.
    auto pos = m_ranges.erase(begin, end);
    m_ranges.insert(pos, Range{mergedFirst, mergedLast});
}

void IndexSet::insert(const IndexSet& other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        m_ranges = other.m_ranges;
        return;
    }
    *this = united(other);
}

void IndexSet::remove(Index index)
{
    remove(index, index);
}

void IndexSet::remove(Index first, Index last)
{
    if (last < first || m_ranges.empty())
        return;
    std::vector<Range> result;
    // A cut from the middle of a run splits it, so the result can have one run more.
    result.reserve(m_ranges.size() + 1);
    for (const Range& r : m_ranges) {
        if (r.last < first || r.first > last) {
            result.push_back(r);
            continue;
        }
        // Removing [3, 5] from [1, 9] leaves [1, 2] and [6, 9].
        if (r.first < first)
            result.push_back(Range{r.first, first - 1});
        if (r.last > last)
            result.push_back(Range{last + 1, r.last});
    }
    m_ranges = std::move(result);
}

void IndexSet::remove(const IndexSet& other)
{
    *this = subtracting(other);
}

// Moves the members from startingAt upwards by delta and leaves lower ones in place. On [2, 8],
// shift(4, 3) gives [2, 3] and [7, 11]; shift(4, -2) drops 4 and 5, moves 6 to 8 down to 4 to 6,
// and gives [2, 6].
void IndexSet::shift(Index startingAt, Index delta)
{
    if (delta == 0 || m_ranges.empty())
        return;
    IndexSet kept;
    IndexSet moved;
    for (const Range& r : m_ranges) {
        if (r.last < startingAt) {
            kept.m_ranges.push_back(r);
            continue;
        }
        Index from = std::max(r.first, startingAt);
        if (r.first < startingAt)
            kept.m_ranges.push_back(Range{r.first, startingAt - 1});
        Index newFirst = saturatingAdd(from, delta);
        Index newLast = saturatingAdd(r.last, delta);
        if (delta < 0) // members pushed below the shift point vanish
            newFirst = std::max(newFirst, startingAt);
        // A run that lands wholly below the shift point now ends before its raised start and is
        // dropped.
        if (newLast < newFirst || newLast < 0)
            continue;
        moved.insert(newFirst, newLast);
    }
    // Uniting the two parts joins runs that have come to touch at the shift point.
    kept.insert(moved);
    *this = std::move(kept);
}

IndexSet IndexSet::united(const IndexSet& other) const
{
    IndexSet result;
    result.m_ranges.reserve(m_ranges.size() + other.m_ranges.size());
    size_t i = 0, j = 0;
    while (i < m_ranges.size() || j < other.m_ranges.size()) {
        // Taking the lower start each time gives appendMerging the ascending order it needs.
        if (j >= other.m_ranges.size() || (i < m_ranges.size() && m_ranges[i].first <= other.m_ranges[j].first))
            appendMerging(result.m_ranges, m_ranges[i++]);
        else
            appendMerging(result.m_ranges, other.m_ranges[j++]);
    }
    return result;
}

IndexSet IndexSet::intersected(const IndexSet& other) const
{
    IndexSet result;
    size_t i = 0, j = 0;
    while (i < m_ranges.size() && j < other.m_ranges.size()) {
        const Range& a = m_ranges[i];
        const Range& b = other.m_ranges[j];
        Index lo = std::max(a.first, b.first);
        Index hi = std::min(a.last, b.last);
        if (lo <= hi)
            result.m_ranges.push_back(Range{lo, hi});
        // The run that ends later may still overlap the other set's next run, so the one ending
        // first is left behind; on a tie neither reaches further.
        if (a.last < b.last)
            ++i;
        else
            ++j;
    }
    return result;
}

IndexSet IndexSet::subtracting(const IndexSet& other) const
{
    IndexSet result;
    size_t j = 0;
    for (const Range& r : m_ranges) {
        // cursor is the first index of r not yet settled as kept or cut.
        Index cursor = r.first;
        bool exhausted = false;
        while (j < other.m_ranges.size() && other.m_ranges[j].last < cursor)
            ++j;
        // j stays put because one cut can reach into several runs: [0, 3] and [6, 9] minus [2, 7]
        // uses the same cut twice and leaves [0, 1] and [8, 9].
        size_t k = j;
        while (k < other.m_ranges.size() && other.m_ranges[k].first <= r.last) {
            const Range& cut = other.m_ranges[k];
            if (cut.first > cursor)
                result.m_ranges.push_back(Range{cursor, cut.first - 1});
            if (cut.last >= r.last) {
                exhausted = true;
                break;
            }
            // Reached only when the cut ends inside r, so the sum cannot overflow and cursor stays
            // within r.
            cursor = cut.last + 1;
            ++k;
        }
        if (!exhausted)
            result.m_ranges.push_back(Range{cursor, r.last});
    }
    return result;
}

IndexSet IndexSet::symmetricDifference(const IndexSet& other) const
{
    // The members of either set, less those in both.
    return united(other).subtracting(intersected(other));
}

std::vector<IndexSet::Index> IndexSet::toVector() const
{
    // One element per member, so a single long run expands to its full length.
    std::vector<Index> values;
    for (Index i : *this)
        values.push_back(i);
    return values;
}

IndexSet::const_iterator& IndexSet::const_iterator::operator++()
{
    const Range& r = m_set->m_ranges[m_range];
    if (m_value < r.last) {
        ++m_value;
    } else {
        ++m_range;
        // Past the last run the value becomes 0, matching the position end() builds.
        m_value = m_range < m_set->m_ranges.size() ? m_set->m_ranges[m_range].first : 0;
    }
    return *this;
}

IndexSet::const_iterator IndexSet::begin() const
{
    // For an empty set this is range 0 with value 0, the same position as end().
    return const_iterator(this, 0, m_ranges.empty() ? 0 : m_ranges.front().first);
}

IndexSet::const_iterator IndexSet::end() const
{
    return const_iterator(this, m_ranges.size(), 0);
}

size_t qHash(const IndexSet& set, size_t seed)
{
    QtPrivate::QHashCombine combine;
    // Only the run bounds are hashed, so the cost follows the number of runs, not of members.
    for (const IndexSet::Range& r : set.ranges()) {
        seed = combine(seed, r.first);
        seed = combine(seed, r.last);
    }
    return seed;
}

} // namespace tdr
