// The board's connections filed by where they can be drawn, so a paint visits the lines near its
// area instead of every note's connections.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Extensions/SpatialRectIndex.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <unordered_map>

namespace tdr {

// Each connection once, as (lower, higher), filed by the union of its notes' laid-out rectangles.
struct TDRThoughtGroupView::ConnectionIndex {
    std::vector<std::pair<qint64, qint64>> pairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairNumbers;
    SpatialRectIndex bounds;

    static std::uint64_t key(qint64 lower, qint64 higher) { return (std::uint64_t(lower) << 32) | std::uint64_t(higher); }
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
    for (const qint64 number : m_connectionIndex->bounds.intersecting(area.adjusted(-allowance, -allowance, allowance, allowance))) {
        const std::pair<qint64, qint64>& pair = m_connectionIndex->pairs[size_t(number)];
        notes.insert(pair.first);
        notes.insert(pair.second);
    }
    return notes;
}

void TDRThoughtGroupView::updateConnectionIndex(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_dataSource)
        return;
    const std::vector<QRectF>& rects = m_allNoteRects;
    const qint64 count = std::min<qint64>(numberOfNotes(), qint64(rects.size()));
    for (const qint64 a : notes) {
        const std::optional<IndexSet> connections = a < count ? m_dataSource->connectionsForNoteAtIndex(*this, a) : std::nullopt;
        if (!connections)
            continue;
        for (const auto& [first, last] : connections->ranges()) {
            for (qint64 b = std::max<qint64>(first, 0); b <= last && b < count; ++b) {
                if (b == a)
                    continue;
                const auto found = m_connectionIndex->pairNumbers.find(ConnectionIndex::key(std::min(a, b), std::max(a, b)));
                if (found == m_connectionIndex->pairNumbers.end()) {
                    // The connections changed without a layout: filed again when next asked.
                    m_connectionIndex.reset();
                    return;
                }
                m_connectionIndex->bounds.update(found->second, unionOf(rects, m_connectionIndex->pairs[found->second]));
            }
        }
    }
}

} // namespace tdr
