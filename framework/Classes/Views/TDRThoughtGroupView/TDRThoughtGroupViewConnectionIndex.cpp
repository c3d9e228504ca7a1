// The board's connections filed by where they can be drawn, so a paint visits the lines near its
// area instead of every note's connections.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tdr {

// Each connection once, as (lower, higher), filed by the union of its notes' laid-out rectangles.
struct TDRThoughtGroupView::ConnectionIndex {
    std::vector<std::pair<qint64, qint64>> pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairNumbers;
    SpatialRectIndex bounds;

    static std::uint64_t key(qint64 lower, qint64 higher) { return (std::uint64_t(lower) << 32) | std::uint64_t(higher); }

    // Every pair's notes renumbered by `renumbered` (old note index to new, -1 for a note that is
    // gone). A pair that lost a note stays as a dead place filed nowhere.
    void renumber(const std::vector<qint64>& renumbered)
    {
        pairNumbers.clear();
        pairNumbers.reserve(pairs.size());
        for (size_t number = 0; number < pairs.size(); ++number) {
            std::pair<qint64, qint64>& pair = pairs[number];
            if (pair.first < 0)
                continue;
            pair = {renumbered[size_t(pair.first)], renumbered[size_t(pair.second)]};
            if (pair.first < 0 || pair.second < 0) {
                pair = {-1, -1};
                bounds.update(number, QRectF(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0));
                continue;
            }
            pairNumbers.emplace(key(pair.first, pair.second), std::uint32_t(number));
        }
    }
};

namespace {

QRectF unionOf(const std::vector<QRectF>& rects, const std::pair<qint64, qint64>& pair)
{
    return rects[size_t(pair.first)].united(rects[size_t(pair.second)]);
}

} // namespace

std::shared_ptr<TDRThoughtGroupView::ConnectionIndex> TDRThoughtGroupView::buildConnectionIndex() const
{
    const std::vector<QRectF>& rects = laidOutRects();
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    // Indexes past 32 bits would not fit the keys; such a board is walked whole.
    if (!m_dataSource || count > qint64(UINT32_MAX))
        return nullptr;
    auto index = std::make_shared<ConnectionIndex>();
    std::vector<QRectF> unions;
    for (qint64 a = 0; a < count; ++a) {
        const std::optional<IndexSet> connections = m_dataSource->connectionsForNoteAtIndex(asked(), a);
        if (!connections)
            continue;
        for (const auto& [first, last] : connections->ranges()) {
            for (qint64 b = std::max<qint64>(first, a + 1); b <= last && b < count; ++b) {
                const std::pair<qint64, qint64> pair{a, b};
                if (!index->pairNumbers.emplace(ConnectionIndex::key(a, b), std::uint32_t(index->pairs.size())).second)
                    continue;
                index->pairs.push_back(pair);
                unions.push_back(unionOf(rects, pair));
            }
        }
        // A connection listed by its higher note only is found from there.
        for (const auto& [first, last] : connections->ranges()) {
            for (qint64 b = std::max<qint64>(first, 0); b <= last && b < a; ++b) {
                const std::pair<qint64, qint64> pair{b, a};
                if (!index->pairNumbers.emplace(ConnectionIndex::key(b, a), std::uint32_t(index->pairs.size())).second)
                    continue;
                index->pairs.push_back(pair);
                unions.push_back(unionOf(rects, pair));
            }
        }
    }
    index->bounds.rebuild(unions);
    return index;
}

std::optional<IndexSet> TDRThoughtGroupView::notesOfConnectionsNear(const QRectF& area, double allowance) const
{
    if (!m_connectionIndex) {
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
        const auto found = m_connectionIndex->pairNumbers.find(ConnectionIndex::key(lower, higher));
        if (found == m_connectionIndex->pairNumbers.end()) {
            // The connections changed without a layout: filed again when next asked.
            m_connectionIndex.reset();
            return false;
        }
        m_connectionIndex->bounds.update(found->second, unionOf(rects, {lower, higher}));
        return true;
    });
}

void TDRThoughtGroupView::eraseFromConnectionIndex(const IndexSet& removed)
{
    if (!m_connectionIndex || removed.isEmpty())
        return;
    const qint64 oldCount = qint64(m_allNoteRects.size()) + removed.count();
    std::vector<qint64> renumbered(size_t(oldCount), -1);
    qint64 next = 0;
    for (qint64 index = 0; index < oldCount; ++index)
        if (!removed.contains(index))
            renumbered[size_t(index)] = next++;
    m_connectionIndex->renumber(renumbered);
}

void TDRThoughtGroupView::openInConnectionIndex(const IndexSet& inserted)
{
    if (!m_connectionIndex || inserted.isEmpty())
        return;
    const qint64 newCount = qint64(m_allNoteRects.size());
    std::vector<qint64> renumbered;
    renumbered.reserve(size_t(std::max<qint64>(newCount - inserted.count(), 0)));
    for (qint64 index = 0; index < newCount; ++index)
        if (!inserted.contains(index))
            renumbered.push_back(index);
    m_connectionIndex->renumber(renumbered);
}

void TDRThoughtGroupView::fileConnectionsAnew(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_dataSource)
        return;
    const std::vector<QRectF>& rects = m_allNoteRects;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    ConnectionIndex& index = *m_connectionIndex;
    forEachConnectionOf(*this, *m_dataSource, notes, count, [&](qint64 lower, qint64 higher) {
        const std::pair<qint64, qint64> pair{lower, higher};
        const auto [found, added] =
            index.pairNumbers.emplace(ConnectionIndex::key(lower, higher), std::uint32_t(index.pairs.size()));
        if (added) {
            index.pairs.push_back(pair);
            index.bounds.append(unionOf(rects, pair));
        } else {
            index.bounds.update(found->second, unionOf(rects, pair));
        }
        return true;
    });
}

} // namespace tdr
