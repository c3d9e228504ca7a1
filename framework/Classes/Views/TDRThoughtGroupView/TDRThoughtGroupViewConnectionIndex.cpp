// The board's connections filed by where they can be drawn, so a paint visits the lines near its
// area instead of every note's connections. The index is filed with every layout of the whole
// board, beside the notes' own spatial index, so the first paint after opening costs what later
// ones cost.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/FreeThreads.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tdr {

namespace {

QRectF unionOf(const std::vector<QRectF>& rects, const std::pair<qint64, qint64>& pair)
{
    return rects[size_t(pair.first)].united(rects[size_t(pair.second)]);
}

std::uint64_t pairKey(qint64 lower, qint64 higher) { return (std::uint64_t(lower) << 32) | std::uint64_t(higher); }

std::pair<qint64, qint64> pairOfKey(std::uint64_t key) { return {qint64(key >> 32), qint64(key & 0xFFFFFFFFu)}; }

// Each note's connected notes among the first `count` (itself left out), ascending, as the data
// source lists them: note a's are notes[firsts[a]] … notes[firsts[a + 1] - 1].
struct ConnectionLists {
    std::vector<size_t> firsts{0};
    std::vector<std::uint32_t> notes;

    bool lists(size_t a, std::uint32_t b) const
    {
        return std::binary_search(notes.begin() + qsizetype(firsts[a]), notes.begin() + qsizetype(firsts[a + 1]), b);
    }

    // Every connection once, as the keys of (lower, higher), ascending; one listed by only one of
    // its notes counts too.
    std::vector<std::uint64_t> pairKeys() const
    {
        std::vector<std::uint64_t> keys;
        keys.reserve(notes.size() / 2);
        for (size_t a = 0; a + 1 < firsts.size(); ++a) {
            for (size_t k = firsts[a]; k < firsts[a + 1]; ++k) {
                const std::uint32_t b = notes[k];
                if (b > a)
                    keys.push_back(pairKey(qint64(a), b));
                else if (!lists(b, std::uint32_t(a)))
                    keys.push_back(pairKey(b, qint64(a)));
            }
        }
        // Only a connection listed by its higher note alone comes out of order.
        if (!std::is_sorted(keys.begin(), keys.end()))
            std::sort(keys.begin(), keys.end());
        return keys;
    }
};

// Asks the data source for the connections of the first `count` notes; none when the board cannot
// be filed (no data source, or indexes past 32 bits, which would not fit the keys: such a board is
// walked whole).
std::optional<ConnectionLists> gatheredConnections(TDRThoughtGroupView& view, TDRThoughtGroupViewDataSource* source,
                                                   qint64 count)
{
    if (!source || count > qint64(UINT32_MAX))
        return std::nullopt;
    ConnectionLists lists;
    lists.firsts.reserve(size_t(std::max<qint64>(count, 0)) + 1);
    for (qint64 a = 0; a < count; ++a) {
        if (const std::optional<IndexSet> connections = source->connectionsForNoteAtIndex(view, a)) {
            canvasindexes::forEachBelow(*connections, count, [&](qint64 b) {
                if (b != a)
                    lists.notes.push_back(std::uint32_t(b));
            });
        }
        lists.firsts.push_back(lists.notes.size());
    }
    return lists;
}

// Old note indexes to new ones across places taken out or opened, by halving over the runs of
// places: costs the runs, not the notes.
class IndexShift {
public:
    // The runs taken out, in the old numbering.
    static IndexShift removing(const IndexSet& removed) { return IndexShift(removed, true); }
    // The runs opened, each as it is once opened.
    static IndexShift inserting(const IndexSet& inserted) { return IndexShift(inserted, false); }

    // The new index of the note at old index `index`; -1 for a note taken out.
    qint64 operator()(qint64 index) const
    {
        // The runs wholly passed: those whose first place (in old numbers) is at or before it.
        const auto past = std::upper_bound(m_thresholds.begin(), m_thresholds.end(), index);
        const size_t runs = size_t(past - m_thresholds.begin());
        if (m_removes) {
            if (runs > 0 && index <= m_lasts[runs - 1])
                return -1;
            return index - m_before[runs];
        }
        return index + m_before[runs];
    }

private:
    IndexShift(const IndexSet& places, bool removes) : m_removes(removes)
    {
        const std::vector<IndexSet::Range>& runs = places.ranges();
        m_thresholds.reserve(runs.size());
        m_lasts.reserve(runs.size());
        m_before.reserve(runs.size() + 1);
        m_before.push_back(0);
        for (const IndexSet::Range& run : runs) {
            // An opened run moves the old notes from its first place less the places opened before.
            m_thresholds.push_back(removes ? run.first : run.first - m_before.back());
            m_lasts.push_back(run.last);
            m_before.push_back(m_before.back() + run.last - run.first + 1);
        }
    }

    bool m_removes;
    std::vector<qint64> m_thresholds;
    std::vector<qint64> m_lasts;
    std::vector<qint64> m_before; // places in the runs before each
};

} // namespace

// Each connection once, as (lower, higher), filed by the union of its notes' laid-out rectangles.
struct TDRThoughtGroupView::ConnectionIndex {
    // By number, the number it is filed under in `bounds`. A pair that lost a note stays as a dead
    // place (-1, -1) filed nowhere.
    std::vector<std::pair<qint64, qint64>> pairs;
    // The live pairs' keys with their numbers, keys ascending: a pair is found by halving, and the
    // whole table is made by one sort instead of a hash of every pair.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> numbers;
    // Coarser cells than the notes': a line's rectangle spans far more of them, and filing it into
    // each is what the layout pays; a paint tests each line it is given exactly anyway.
    SpatialRectIndex bounds{1024.0};

    static std::shared_ptr<ConnectionIndex> filed(const ConnectionLists& lists, const std::vector<QRectF>& rects)
    {
        auto index = std::make_shared<ConnectionIndex>();
        const std::vector<std::uint64_t> keys = lists.pairKeys();
        index->pairs.reserve(keys.size());
        index->numbers.reserve(keys.size());
        std::vector<QRectF> unions;
        unions.reserve(keys.size());
        for (const std::uint64_t key : keys) {
            index->numbers.emplace_back(key, std::uint32_t(index->pairs.size()));
            index->pairs.push_back(pairOfKey(key));
            unions.push_back(unionOf(rects, index->pairs.back()));
            index->highest = std::max(index->highest, index->pairs.back().second);
        }
        index->bounds.rebuild(unions);
        return index;
    }

    std::optional<std::uint32_t> numberOf(qint64 lower, qint64 higher) const
    {
        const std::uint64_t key = pairKey(lower, higher);
        const auto found = std::lower_bound(numbers.begin(), numbers.end(), std::pair<std::uint64_t, std::uint32_t>(key, 0));
        if (found == numbers.end() || found->first != key)
            return std::nullopt;
        return found->second;
    }

    // Takes in pairs numbered after building (distinct, none filed before).
    void addNumbers(std::vector<std::pair<std::uint64_t, std::uint32_t>> added)
    {
        std::sort(added.begin(), added.end());
        const auto old = qsizetype(numbers.size());
        numbers.insert(numbers.end(), added.begin(), added.end());
        std::inplace_merge(numbers.begin(), numbers.begin() + old, numbers.end());
    }

    // Files a pair numbered after the last.
    void append(const std::pair<qint64, qint64>& pair, const QRectF& area)
    {
        pairs.push_back(pair);
        bounds.append(area);
        highest = std::max(highest, pair.second);
    }

    // Every pair's notes renumbered by `renumbered` (the note's new index, -1 for a note that is
    // gone), which changes no note before `from`: only the pairs reaching it are looked at, and an
    // edit past every connected note costs nothing.
    void renumber(qint64 from, const IndexShift& renumbered)
    {
        if (from > highest)
            return;
        qint64 newHighest = -1;
        for (size_t number = 0; number < pairs.size(); ++number) {
            std::pair<qint64, qint64>& pair = pairs[number];
            if (pair.first < 0)
                continue;
            if (pair.second >= from) {
                pair = {pair.first < from ? pair.first : renumbered(pair.first), renumbered(pair.second)};
                if (pair.first < 0 || pair.second < 0) {
                    pair = {-1, -1};
                    bounds.update(number, QRectF(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0));
                    continue;
                }
            }
            newHighest = std::max(newHighest, pair.second);
        }
        highest = newHighest;
        // The notes that stay keep their order, so the live keys stay ascending.
        size_t kept = 0;
        for (const auto& [key, number] : numbers) {
            const std::pair<qint64, qint64>& pair = pairs[number];
            if (pair.first >= 0)
                numbers[kept++] = {pairKey(pair.first, pair.second), number};
        }
        numbers.resize(kept);
    }

    // The highest note index any live pair holds (or held before notes went), -1 for none.
    qint64 highest = -1;
};

std::shared_ptr<TDRThoughtGroupView::ConnectionIndex> TDRThoughtGroupView::buildConnectionIndex() const
{
    const std::vector<QRectF>& rects = laidOutRects();
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    const std::optional<ConnectionLists> lists = gatheredConnections(asked(), m_dataSource.get(), count);
    return lists ? ConnectionIndex::filed(*lists, rects) : nullptr;
}

void TDRThoughtGroupView::fileLaidOutNotes()
{
    if (!m_noteRectIndex)
        m_noteRectIndex = std::make_shared<SpatialRectIndex>();
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(m_allNoteRects.size()));
    // The data source is asked here, on this thread; the filing is the costly part.
    const std::optional<ConnectionLists> lists = gatheredConnections(*this, m_dataSource.get(), count);
    std::shared_ptr<ConnectionIndex> connections;
    // The notes and the connections filed at once, one of them on a free thread when there is one.
    runOnFreeThreads(2, 1, [&](size_t part, size_t) {
        if (part == 0)
            m_noteRectIndex->rebuild(m_allNoteRects);
        else if (lists)
            connections = ConnectionIndex::filed(*lists, m_allNoteRects);
    });
    m_noteRectIndexIsStale = false;
    m_connectionIndex = std::move(connections);
}

std::optional<IndexSet> TDRThoughtGroupView::notesOfConnectionsNear(const QRectF& area, double allowance) const
{
    if (needsLayout())
        asked().layoutIfNeeded();
    if (!m_connectionIndex) {
        // The rectangles were given rather than laid out, or the connections changed unannounced.
        asked().m_connectionIndex = buildConnectionIndex();
        if (!m_connectionIndex)
            return std::nullopt;
    }
    IndexSet notes;
    // A dead pair is filed nowhere, so never met.
    for (const qint64 number : m_connectionIndex->bounds.intersecting(area.adjusted(-allowance, -allowance, allowance, allowance))) {
        const std::pair<qint64, qint64>& pair = m_connectionIndex->pairs[size_t(number)];
        notes.insert(pair.first);
        notes.insert(pair.second);
    }
    return notes;
}

namespace {

// Calls `visit(lower, higher)` for each connection of `notes` to another laid-out note (of the
// first `count`), until it answers false.
template <typename Visit>
void forEachConnectionOf(TDRThoughtGroupView& view, TDRThoughtGroupViewDataSource& source, const IndexSet& notes,
                         qint64 count, Visit visit)
{
    for (const qint64 a : notes) {
        const std::optional<IndexSet> connections = a < count ? source.connectionsForNoteAtIndex(view, a) : std::nullopt;
        if (!connections)
            continue;
        for (const auto& [first, last] : connections->ranges()) {
            for (qint64 b = std::max<qint64>(first, 0); b <= last && b < count; ++b) {
                if (b != a && !visit(std::min(a, b), std::max(a, b)))
                    return;
            }
        }
    }
}

} // namespace

void TDRThoughtGroupView::updateConnectionIndex(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_dataSource)
        return;
    const std::vector<QRectF>& rects = m_allNoteRects;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    forEachConnectionOf(*this, *m_dataSource, notes, count, [&](qint64 lower, qint64 higher) {
        const std::optional<std::uint32_t> number = m_connectionIndex->numberOf(lower, higher);
        if (!number) {
            // The connections changed without a layout: filed again when next asked.
            m_connectionIndex.reset();
            return false;
        }
        m_connectionIndex->bounds.update(*number, unionOf(rects, {lower, higher}));
        return true;
    });
}

void TDRThoughtGroupView::eraseFromConnectionIndex(const IndexSet& removed)
{
    if (!m_connectionIndex || removed.isEmpty())
        return;
    m_connectionIndex->renumber(*removed.first(), IndexShift::removing(removed));
}

void TDRThoughtGroupView::openInConnectionIndex(const IndexSet& inserted)
{
    if (!m_connectionIndex || inserted.isEmpty())
        return;
    m_connectionIndex->renumber(*inserted.first(), IndexShift::inserting(inserted));
}

void TDRThoughtGroupView::fileConnectionsAnew(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_dataSource)
        return;
    const std::vector<QRectF>& rects = m_allNoteRects;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    ConnectionIndex& index = *m_connectionIndex;
    // The pairs new here, each met once from either note; taken into the table at the end.
    std::unordered_map<std::uint64_t, std::uint32_t> added;
    forEachConnectionOf(*this, *m_dataSource, notes, count, [&](qint64 lower, qint64 higher) {
        const std::pair<qint64, qint64> pair{lower, higher};
        std::optional<std::uint32_t> number = index.numberOf(lower, higher);
        if (!number) {
            const auto [found, isNew] = added.try_emplace(pairKey(lower, higher), std::uint32_t(index.pairs.size()));
            if (isNew) {
                index.append(pair, unionOf(rects, pair));
                return true;
            }
            number = found->second;
        }
        index.bounds.update(*number, unionOf(rects, pair));
        return true;
    });
    if (!added.empty())
        index.addNumbers({added.begin(), added.end()});
}

} // namespace tdr
