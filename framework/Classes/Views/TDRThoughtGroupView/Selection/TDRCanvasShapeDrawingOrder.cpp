/*
 * Answers where an entry stands in a drawing order, and which entries of a set come in what order.
 * The constructor keeps the order as given and builds beside it a list of entry and place pairs
 * sorted by entry. Place lookups are binary searches in that list, and a place found there leads
 * back into the given order. Both lists are fixed after construction, so they cannot drift apart.
 */
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasShapeDrawingOrder.h"

#include <algorithm>
#include <limits>

namespace tdr {

TDRCanvasShapeDrawingOrder::TDRCanvasShapeDrawingOrder(std::vector<qint64> indexes, const IndexSet* boardShapes)
    : m_indexes(std::move(indexes))
{
    // Without the board's shapes the answer stays unset, which is not the same as false.
    if (boardShapes)
        m_holdsOnlyShapes = namesOnly(*boardShapes);
    m_places.reserve(m_indexes.size());
    for (size_t place = 0; place < m_indexes.size(); ++place)
        m_places.emplace_back(m_indexes[place], qint64(place));
    // Sorting pairs puts equal entries together with their places ascending. The order 7, 3, 7
    // becomes (3, 1), (7, 0), (7, 2), so 7 has first place 0 and last place 2.
    std::sort(m_places.begin(), m_places.end());
}

std::vector<std::pair<qint64, qint64>>::const_iterator TDRCanvasShapeDrawingOrder::firstEntry(qint64 index) const
{
    // The lowest possible place sorts before every real one, so the search lands on the first pair
    // of this entry.
    return std::lower_bound(m_places.begin(), m_places.end(), std::pair{index, std::numeric_limits<qint64>::min()});
}

bool TDRCanvasShapeDrawingOrder::namesOnly(const IndexSet& set) const
{
    return std::all_of(m_indexes.begin(), m_indexes.end(), [&set](qint64 index) { return set.contains(index); });
}

std::optional<qint64> TDRCanvasShapeDrawingOrder::firstPlace(qint64 index) const
{
    const auto found = firstEntry(index);
    if (found == m_places.end() || found->first != index)
        return std::nullopt;
    return found->second;
}

std::optional<qint64> TDRCanvasShapeDrawingOrder::lastPlace(qint64 index) const
{
    const auto after =
        std::upper_bound(m_places.begin(), m_places.end(), std::pair{index, std::numeric_limits<qint64>::max()});
    if (after == m_places.begin() || std::prev(after)->first != index)
        return std::nullopt;
    return std::prev(after)->second;
}

std::vector<qint64> TDRCanvasShapeDrawingOrder::entriesIn(const IndexSet& set) const
{
    std::vector<qint64> entries;
    if (set.isEmpty() || m_indexes.empty())
        return entries;
    if (quint64(set.count()) >= m_indexes.size()) {
        for (const qint64 index : m_indexes) {
            if (set.contains(index))
                entries.push_back(index);
        }
        return entries;
    }
    // The few members of the set: their places, then the entries at those places in order.
    std::vector<qint64> places;
    for (const qint64 index : set) {
        for (auto entry = firstEntry(index); entry != m_places.end() && entry->first == index; ++entry)
            places.push_back(entry->second);
    }
    // The places were gathered member by member, so they must be sorted to restore the drawing
    // order. For the order 7, 3, 7, 5 and the set 3, 7 they arrive as 1, 0, 2 and yield 7, 3, 7.
    std::sort(places.begin(), places.end());
    entries.reserve(places.size());
    for (const qint64 place : places)
        entries.push_back(m_indexes[size_t(place)]);
    return entries;
}

} // namespace tdr
