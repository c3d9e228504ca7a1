// The board's connections filed by where they can be drawn, so a paint visits the lines near its
// area instead of every note's connections. The index is filed with every layout of the whole
// board, beside the notes' own spatial index, so the first paint after opening costs what later
// ones cost.
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasConcernServices.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Extensions/ListEdits.h"
#include "Extensions/RectRelations.h"
#include "Extensions/SpatialRectIndex.h"
#include "Platform/FreeThreads.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace tdr {

namespace {

QRectF unionOf(const BlockList<QRectF>& rects, const std::pair<qint64, qint64>& pair)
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

} // namespace

// Each connection once, filed by the union of its notes' laid-out rectangles. A pair holds its
// notes by slot, a number of the note's own that stays while notes before it enter and leave, so
// such an edit moves the table of slots and renumbers no pair.
struct TDRCanvasNoteIndexes::ConnectionIndex {
    static constexpr std::uint32_t gone = std::numeric_limits<std::uint32_t>::max();
    // By note index, its slot; by slot, its note index, or gone once the note left. A slot is
    // never given twice, so a pair of a note that left is never found again; the indexes of the
    // notes from `staleFrom` on are pointed at by their slots only when a paint reads them.
    BlockList<std::uint32_t> slotOf;
    std::vector<std::uint32_t> indexOf;
    size_t staleFrom = std::numeric_limits<size_t>::max();
    // By number, the slots of its notes (the number it is filed under in `bounds`).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    // The keys of the pairs filed with the layout and their numbers, keys ascending: found by
    // halving, the whole table made by one sort instead of a hash of every pair. Pairs filed
    // after it are hashed.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> numbers;
    std::unordered_map<std::uint64_t, std::uint32_t> laterNumbers;
    // Coarser cells than the notes': a line's rectangle spans far more of them, and filing it into
    // each is what the layout pays; a paint tests each line it is given exactly anyway.
    SpatialRectIndex bounds{1024.0};

    static std::shared_ptr<ConnectionIndex> filed(const ConnectionLists& lists, const BlockList<QRectF>& rects,
                                                  qint64 count)
    {
        auto index = std::make_shared<ConnectionIndex>();
        // Slots start as the notes' indexes.
        index->indexOf.resize(size_t(std::max<qint64>(count, 0)));
        std::iota(index->indexOf.begin(), index->indexOf.end(), std::uint32_t(0));
        index->slotOf.assign(std::vector<std::uint32_t>(index->indexOf));
        const std::vector<std::uint64_t> keys = lists.pairKeys();
        index->pairs.reserve(keys.size());
        index->numbers.reserve(keys.size());
        std::vector<QRectF> unions;
        unions.reserve(keys.size());
        for (const std::uint64_t key : keys) {
            const auto [lower, higher] = pairOfKey(key);
            index->numbers.emplace_back(key, std::uint32_t(index->pairs.size()));
            index->pairs.emplace_back(std::uint32_t(lower), std::uint32_t(higher));
            unions.push_back(unionOf(rects, {lower, higher}));
        }
        index->bounds.rebuild(unions);
        return index;
    }

    static std::uint64_t keyOfSlots(std::uint32_t a, std::uint32_t b) { return pairKey(std::min(a, b), std::max(a, b)); }

    std::optional<std::uint32_t> numberOf(qint64 a, qint64 b) const
    {
        if (!canvasindexes::holdsIndex(slotOf, a) || !canvasindexes::holdsIndex(slotOf, b))
            return std::nullopt;
        const std::uint64_t key = keyOfSlots(slotOf[size_t(a)], slotOf[size_t(b)]);
        const auto found = std::lower_bound(numbers.begin(), numbers.end(), std::pair<std::uint64_t, std::uint32_t>(key, 0));
        if (found != numbers.end() && found->first == key)
            return found->second;
        if (const auto later = laterNumbers.find(key); later != laterNumbers.end())
            return later->second;
        return std::nullopt;
    }

    // The note's slot; notes past those filed are taken in at the end.
    std::uint32_t slotFor(qint64 index)
    {
        while (slotOf.size() <= size_t(index)) {
            slotOf.push_back(std::uint32_t(indexOf.size()));
            indexOf.push_back(std::uint32_t(slotOf.size() - 1));
        }
        return slotOf[size_t(index)];
    }

    // Files the pair of notes anew, numbering it after the last when it is new.
    void file(qint64 a, qint64 b, const QRectF& area)
    {
        const std::uint32_t slotA = slotFor(a);
        const std::uint32_t slotB = slotFor(b);
        if (const std::optional<std::uint32_t> number = numberOf(a, b)) {
            bounds.update(*number, area);
            return;
        }
        laterNumbers.emplace(keyOfSlots(slotA, slotB), std::uint32_t(pairs.size()));
        pairs.emplace_back(slotA, slotB);
        bounds.append(area);
    }

    void erase(const IndexSet& removed)
    {
        canvasindexes::forEachBelow(removed, qint64(slotOf.size()), [&](qint64 index) { indexOf[slotOf[size_t(index)]] = gone; });
        // A pair filed since the layout goes with its note: notes taken out and put back over and
        // over (undo and redo) would otherwise heap their old pairs up in the cells until the
        // next layout, as no paint meets them.
        for (auto later = laterNumbers.begin(); later != laterNumbers.end();) {
            const auto [slotA, slotB] = pairs[later->second];
            if (indexOf[slotA] != gone && indexOf[slotB] != gone) {
                ++later;
                continue;
            }
            bounds.update(later->second, rectMeetingNothing());
            later = laterNumbers.erase(later);
        }
        listedits::eraseFrom(slotOf, removed);
        staleFrom = std::min(staleFrom, size_t(*removed.first()));
    }

    // Whether places could be opened at `inserted` without running out of slots; past that (many
    // notes entered since the layout) the index is better filed anew.
    bool open(const IndexSet& inserted)
    {
        const size_t added = size_t(inserted.count());
        if (indexOf.size() + added > 2 * slotOf.size() + 64 || indexOf.size() + added >= gone)
            return false;
        std::vector<size_t> places;
        places.reserve(added);
        for (const qint64 index : inserted)
            places.push_back(std::min(size_t(index), slotOf.size() + places.size()));
        listedits::insertInto(slotOf, places, [this](size_t) {
            indexOf.push_back(0); // pointed at its note when next read
            return std::uint32_t(indexOf.size() - 1);
        });
        staleFrom = std::min(staleFrom, places.front());
        return true;
    }

    // Every pair filed again by its notes' rectangles as they are now: what filed() makes of the
    // same connections, numbered as they are.
    void refile(const BlockList<QRectF>& rects)
    {
        std::vector<QRectF> unions;
        unions.reserve(pairs.size());
        for (const auto& [slotA, slotB] : pairs) {
            const std::optional<qint64> a = indexOfSlot(slotA);
            const std::optional<qint64> b = indexOfSlot(slotB);
            const bool laidOut = a && b && size_t(*a) < rects.size() && size_t(*b) < rects.size();
            unions.push_back(laidOut ? unionOf(rects, {*a, *b}) : rectMeetingNothing());
        }
        bounds.rebuild(unions);
    }

    // The note index of the slot, none for a note that left.
    std::optional<qint64> indexOfSlot(std::uint32_t slot)
    {
        if (staleFrom < slotOf.size()) {
            for (size_t index = staleFrom; index < slotOf.size(); ++index)
                indexOf[slotOf[index]] = std::uint32_t(index);
        }
        staleFrom = std::numeric_limits<size_t>::max();
        return indexOf[slot] == gone ? std::nullopt : std::optional<qint64>(indexOf[slot]);
    }
};

std::shared_ptr<TDRCanvasNoteIndexes::ConnectionIndex> TDRCanvasNoteIndexes::buildConnectionIndex() const
{
    const BlockList<QRectF>& rects = m_view.laidOutRects();
    const qint64 count = std::min<qint64>(m_view.numberOfNotes(), qint64(rects.size()));
    const std::optional<ConnectionLists> lists = gatheredConnections(m_view.asked(), m_view.m_dataSource.get(), count);
    return lists ? ConnectionIndex::filed(*lists, rects, count) : nullptr;
}

void TDRCanvasNoteIndexes::fileLaidOutNotes()
{
    if (!m_noteRectIndex)
        m_noteRectIndex = std::make_shared<SpatialRectIndex>();
    const BlockList<QRectF>& rects = layoutRects(m_view);
    const qint64 count = std::min<qint64>(m_view.numberOfNotes(), qint64(rects.size()));
    // The data source is asked here, on this thread; the filing is the costly part.
    const std::optional<ConnectionLists> lists = gatheredConnections(m_view, m_view.m_dataSource.get(), count);
    std::shared_ptr<ConnectionIndex> connections;
    // The notes and the connections filed at once, one of them on a free thread when there is one.
    runOnFreeThreads(2, 1, [&](size_t part, size_t) {
        if (part == 0)
            m_noteRectIndex->rebuild(rects);
        else if (lists)
            connections = ConnectionIndex::filed(*lists, rects, count);
    });
    m_noteRectIndexIsStale = false;
    m_connectionIndex = std::move(connections);
}

void TDRCanvasNoteIndexes::fileMovedNotes()
{
    if (!m_connectionIndex || !m_noteRectIndex) {
        fileLaidOutNotes();
        return;
    }
    const BlockList<QRectF>& rects = layoutRects(m_view);
    runOnFreeThreads(2, 1, [&](size_t part, size_t) {
        if (part == 0)
            m_noteRectIndex->rebuild(rects);
        else
            m_connectionIndex->refile(rects);
    });
    m_noteRectIndexIsStale = false;
}

std::optional<IndexSet> TDRCanvasNoteIndexes::notesOfConnectionsNear(const QRectF& area, double allowance)
{
    if (m_view.needsLayout())
        m_view.layoutIfNeeded();
    if (!m_connectionIndex) {
        // The rectangles were given rather than laid out, or the connections changed unannounced.
        m_connectionIndex = buildConnectionIndex();
        if (!m_connectionIndex)
            return std::nullopt;
    }
    ConnectionIndex& index = *m_connectionIndex;
    IndexSet notes;
    std::vector<qint64> dead;
    for (const qint64 number : index.bounds.intersecting(area.adjusted(-allowance, -allowance, allowance, allowance))) {
        const auto [slotA, slotB] = index.pairs[size_t(number)];
        const std::optional<qint64> a = index.indexOfSlot(slotA);
        const std::optional<qint64> b = index.indexOfSlot(slotB);
        if (!a || !b) {
            dead.push_back(number);
            continue;
        }
        notes.insert(*a);
        notes.insert(*b);
    }
    // A pair that lost a note is filed nowhere once met, so later paints do not meet it again.
    for (const qint64 number : dead)
        index.bounds.update(size_t(number), rectMeetingNothing());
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

void TDRCanvasNoteIndexes::updateConnectionIndex(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_view.m_dataSource)
        return;
    const BlockList<QRectF>& rects = layoutRects(m_view);
    const qint64 count = std::min<qint64>(m_view.numberOfNotes(), qint64(rects.size()));
    forEachConnectionOf(m_view, *m_view.m_dataSource, notes, count, [&](qint64 lower, qint64 higher) {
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

void TDRCanvasNoteIndexes::eraseFromConnectionIndex(const IndexSet& removed)
{
    if (!m_connectionIndex || removed.isEmpty())
        return;
    m_connectionIndex->erase(removed);
}

void TDRCanvasNoteIndexes::openInConnectionIndex(const IndexSet& inserted)
{
    if (!m_connectionIndex || inserted.isEmpty())
        return;
    if (!m_connectionIndex->open(inserted))
        m_connectionIndex.reset(); // filed again when next asked
}

void TDRCanvasNoteIndexes::fileConnectionsAnew(const IndexSet& notes)
{
    if (!m_connectionIndex || !m_view.m_dataSource)
        return;
    const BlockList<QRectF>& rects = layoutRects(m_view);
    const qint64 count = std::min<qint64>(m_view.numberOfNotes(), qint64(rects.size()));
    forEachConnectionOf(m_view, *m_view.m_dataSource, notes, count, [&](qint64 lower, qint64 higher) {
        m_connectionIndex->file(lower, higher, unionOf(rects, {lower, higher}));
        return true;
    });
}

} // namespace tdr
