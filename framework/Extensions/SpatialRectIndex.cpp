/*
 * Finds the rectangles of a list that meet an area, a point or a vertical line, by filing them in
 * a grid of square cells. Each rectangle has a slot, a number that stays the same while list edits
 * move its index; cells hold slots, so an insertion or removal need not refile the rectangles
 * after it. Queries gather candidates from the cells, test each one exactly, and turn slots back
 * into indexes through the recorded shifts. A slot's filing, its rectangle and the cells must
 * agree, so a rectangle is unfiled before it is changed.
 */
#include "Extensions/SpatialRectIndex.h"

#include "Extensions/ListEdits.h"
#include "Extensions/RectRelations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {

namespace {

// A rectangle over more cells than this is walked by every query rather than filed in each.
constexpr qint64 mostCellsPerRect = 256;
// Cell coordinates are kept within this, so any finite rectangle has a cell range.
constexpr double farthestCell = 1 << 30;

qint64 cellCoordinate(double position, double cellSize)
{
    // Floor, not truncation, keeps cells equal in size around zero: with cells of 256, position -1
    // is in cell -1 and 0 in cell 0. Clamping comes before the cast because a huge double does not
    // fit the integer.
    return qint64(std::clamp(std::floor(position / cellSize), -farthestCell, farthestCell));
}

bool hasNumbers(const QRectF& rect)
{
    return !std::isnan(rect.x()) && !std::isnan(rect.y()) && !std::isnan(rect.width()) && !std::isnan(rect.height());
}

void removeOne(std::vector<std::uint32_t>& list, std::uint32_t value)
{
    // The last element fills the gap, so removal moves one element only. Order within a cell does
    // not matter, as the queries sort their results.
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}

} // namespace

std::uint32_t SpatialRectIndex::indexOfSlot(std::uint32_t slot) const
{
    // The stored index dates from when the slot's shift count was noted; following the shifts
    // recorded since then gives the present one.
    return std::uint32_t(m_shifts.follow(m_indexOf[slot], m_shiftsOf[slot]));
}

// Call this after m_slotOf has been edited, since folding reads the new order from it.
void SpatialRectIndex::recordShift(const std::vector<size_t>& places, bool opened)
{
    if (!m_shifts.record(places, opened))
        return;
    // Folding writes present indexes into the slots from the first one affected onwards, so that
    // all counts can return to zero and the record can be emptied.
    for (size_t index = m_shifts.foldFrom(); index < m_slotOf.size(); ++index)
        m_indexOf[m_slotOf[index]] = std::uint32_t(index);
    std::fill(m_shiftsOf.begin(), m_shiftsOf.end(), std::uint8_t(0));
    m_shifts.clear();
}

// A size of zero, below zero or not a number falls back to 256.
SpatialRectIndex::SpatialRectIndex(double cellSize) : m_cellSize(cellSize > 0 ? cellSize : 256.0) {}

std::uint64_t SpatialRectIndex::key(qint64 column, qint64 row)
{
    // Both coordinates stay within 2^30 either way, so cutting them to 32 bits keeps different
    // cells apart, negative ones included.
    return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint32_t(row);
}

SpatialRectIndex::CellRange SpatialRectIndex::cellsOf(const QRectF& rect) const
{
    if (!hasNumbers(rect))
        return CellRange{};
    // The cells of the right and bottom edges are included. With cells of 256, a rectangle from 0
    // to 256 is listed in columns 0 and 1, so an area starting at 256 still finds it by their
    // shared edge.
    const QRectF r = rect.normalized();
    return CellRange{cellCoordinate(r.left(), m_cellSize), cellCoordinate(r.top(), m_cellSize),
                     cellCoordinate(r.right(), m_cellSize), cellCoordinate(r.bottom(), m_cellSize)};
}

// The slot must not be filed at the time, or it would be listed twice.
void SpatialRectIndex::file(std::uint32_t slot)
{
    const CellRange range = cellsOf(m_rectOfSlot[slot]);
    if (range.isEmpty()) {
        m_filingOfSlot[slot] = Filing::none;
    } else if (range.cellCount() > mostCellsPerRect) {
        m_filingOfSlot[slot] = Filing::large;
        m_large.push_back(slot);
    } else {
        m_filingOfSlot[slot] = Filing::cells;
        // A bottom row above the top row means that no rows are noted yet. The span only grows
        // until clear(), so it may be wider than the rows still in use, but never narrower.
        if (m_bottomRow < m_topRow) {
            m_topRow = range.top;
            m_bottomRow = range.bottom;
        } else {
            m_topRow = std::min(m_topRow, range.top);
            m_bottomRow = std::max(m_bottomRow, range.bottom);
        }
        for (qint64 row = range.top; row <= range.bottom; ++row)
            for (qint64 column = range.left; column <= range.right; ++column)
                m_cells[key(column, row)].push_back(slot);
    }
}

void SpatialRectIndex::unfile(std::uint32_t slot)
{
    if (m_filingOfSlot[slot] == Filing::large) {
        removeOne(m_large, slot);
    } else if (m_filingOfSlot[slot] == Filing::cells) {
        // The cells are worked out again from the stored rectangle, which must therefore still be
        // the one the slot was filed with.
        const CellRange range = cellsOf(m_rectOfSlot[slot]);
        for (qint64 row = range.top; row <= range.bottom; ++row) {
            for (qint64 column = range.left; column <= range.right; ++column) {
                const auto cell = m_cells.find(key(column, row));
                if (cell == m_cells.end())
                    continue;
                removeOne(cell->second, slot);
                // Empty cells are removed because the queries compare the number of cells with the
                // size of their search.
                if (cell->second.empty())
                    m_cells.erase(cell);
            }
        }
    }
    m_filingOfSlot[slot] = Filing::none;
}

void SpatialRectIndex::unfile(const std::vector<std::uint32_t>& takenSlots)
{
    // A few one at a time; many at once with one pass over each cell they were listed in, since
    // taking them one at a time searches a crowded cell (copies at one point) once for each.
    if (takenSlots.size() <= 8) {
        for (const std::uint32_t slot : takenSlots)
            unfile(slot);
        return;
    }
    std::vector<bool> leaving(m_rectOfSlot.size(), false);
    std::vector<std::uint64_t> keys;
    bool anyLarge = false;
    for (const std::uint32_t slot : takenSlots) {
        leaving[slot] = true;
        if (m_filingOfSlot[slot] == Filing::large) {
            anyLarge = true;
        } else if (m_filingOfSlot[slot] == Filing::cells) {
            const CellRange range = cellsOf(m_rectOfSlot[slot]);
            for (qint64 row = range.top; row <= range.bottom; ++row)
                for (qint64 column = range.left; column <= range.right; ++column)
                    keys.push_back(key(column, row));
        }
        m_filingOfSlot[slot] = Filing::none;
    }
    // Rectangles close together name the same cells; without the duplicates each cell is swept
    // once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto isLeaving = [&leaving](std::uint32_t slot) { return leaving[slot]; };
    for (const std::uint64_t cellKey : keys) {
        const auto cell = m_cells.find(cellKey);
        if (cell == m_cells.end())
            continue;
        std::erase_if(cell->second, isLeaving);
        if (cell->second.empty())
            m_cells.erase(cell);
    }
    if (anyLarge)
        std::erase_if(m_large, isLeaving);
}

// Reuses the slot freed last, or adds one to every per-slot list. The slot comes back unfiled,
// with a rectangle that meets nothing, so no query reports it until it is given a real one.
std::uint32_t SpatialRectIndex::freshSlot()
{
    std::uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = std::uint32_t(m_indexOf.size());
        m_indexOf.push_back(0);
        m_shiftsOf.push_back(0);
        m_rectOfSlot.emplace_back();
        m_filingOfSlot.push_back(Filing::none);
    }
    m_rectOfSlot[slot] = rectMeetingNothing();
    m_filingOfSlot[slot] = Filing::none;
    return slot;
}

void SpatialRectIndex::rebuild(const std::vector<QRectF>& rects)
{
    clear();
    m_rectOfSlot = rects;
    fileEverySlot();
}

void SpatialRectIndex::rebuild(const BlockList<QRectF>& rects)
{
    clear();
    m_rectOfSlot.assign(rects.begin(), rects.end());
    fileEverySlot();
}

void SpatialRectIndex::fileEverySlot()
{
    const size_t count = m_rectOfSlot.size();
    m_filingOfSlot.assign(count, Filing::none);
    m_slotOf.resize(count);
    m_indexOf.resize(count);
    m_shiftsOf.assign(count, 0);
    for (size_t index = 0; index < count; ++index) {
        // After a rebuild slot and index are the same number; later edits make them differ.
        m_slotOf[index] = m_indexOf[index] = std::uint32_t(index);
        file(std::uint32_t(index));
    }
}

void SpatialRectIndex::update(size_t index, const QRectF& rect)
{
    if (index >= m_slotOf.size())
        return;
    const std::uint32_t slot = m_slotOf[index];
    // Unfiling needs the old rectangle, so it comes before the new one is stored. The slot and its
    // index stay as they are.
    unfile(slot);
    m_rectOfSlot[slot] = rect;
    file(slot);
}

// Indexes are expected in ascending order: one that is not above the last kept is passed over.
// With ten rectangles, 5, 5, 8, 12 takes out 5 and 8.
void SpatialRectIndex::erase(const std::vector<size_t>& indexes)
{
    // Only the places that hold a rectangle, each once.
    std::vector<size_t> places;
    for (const size_t index : indexes)
        if (index < m_slotOf.size() && (places.empty() || index > places.back()))
            places.push_back(index);
    if (places.empty())
        return;
    // The slots are read before the list closes up, after which these indexes would name other
    // rectangles.
    std::vector<std::uint32_t> takenSlots;
    takenSlots.reserve(places.size());
    for (const size_t index : places)
        takenSlots.push_back(m_slotOf[index]);
    unfile(takenSlots);
    m_freeSlots.insert(m_freeSlots.end(), takenSlots.begin(), takenSlots.end());
    std::vector<IndexSet::Range> runs; // merged into runs by the set
    runs.reserve(places.size());
    for (const size_t index : places)
        runs.push_back({qint64(index), qint64(index)});
    listedits::eraseFrom(m_slotOf, IndexSet::fromRanges(std::move(runs)));
    recordShift(places, false);
}

// Each index is the place the new entry has once all are in, in ascending order. The entries meet
// nothing until update() gives them a rectangle.
void SpatialRectIndex::insertEmpty(const std::vector<size_t>& indexes)
{
    if (indexes.empty())
        return;
    // A place past the end opens at the end.
    std::vector<size_t> places;
    places.reserve(indexes.size());
    // The end moves on with each place opened: with three rectangles, indexes 7 and 9 become 3 and
    // 4.
    for (const size_t index : indexes)
        places.push_back(std::min(index, m_slotOf.size() + places.size()));
    listedits::insertInto(m_slotOf, places, [this](size_t) { return freshSlot(); });
    recordShift(places, true);
    // The new slots hold their indexes as of now: no shift recorded so far moves them.
    for (const size_t place : places) {
        m_indexOf[m_slotOf[place]] = std::uint32_t(place);
        m_shiftsOf[m_slotOf[place]] = m_shifts.countForIndexGiven();
    }
}

void SpatialRectIndex::append(const QRectF& rect)
{
    const std::uint32_t slot = freshSlot();
    m_slotOf.push_back(slot);
    m_indexOf[slot] = std::uint32_t(m_slotOf.size() - 1);
    // Nothing before the end moves, so no shift is recorded; the count marks this index as already
    // up to date.
    m_shiftsOf[slot] = m_shifts.countForIndexGiven();
    m_rectOfSlot[slot] = rect;
    file(slot);
}

void SpatialRectIndex::clear()
{
    m_rectOfSlot.clear();
    m_filingOfSlot.clear();
    m_slotOf.clear();
    m_indexOf.clear();
    m_shiftsOf.clear();
    m_shifts.clear();
    m_freeSlots.clear();
    m_cells.clear();
    m_large.clear();
    // A bottom row above the top row marks the span as unset, so the next rectangle filed sets it
    // afresh.
    m_topRow = 0;
    m_bottomRow = -1;
}

std::vector<qint64> SpatialRectIndex::intersecting(const QRectF& area) const
{
    std::vector<qint64> result;
    const CellRange range = cellsOf(area);
    if (range.isEmpty())
        return result;
    // The cost of a search by cells grows with the area, so a huge area is answered by one walk
    // over the list, which gives the indexes in order already.
    if (range.cellCount() > qint64(m_cells.size())) {
        // Fewer occupied cells than cells asked about: every rectangle is as near as any.
        for (size_t index = 0; index < m_slotOf.size(); ++index)
            if (rectsIntersect(rect(index), area))
                result.push_back(qint64(index));
        return result;
    }
    for (qint64 row = range.top; row <= range.bottom; ++row) {
        for (qint64 column = range.left; column <= range.right; ++column) {
            const auto cell = m_cells.find(key(column, row));
            if (cell == m_cells.end())
                continue;
            for (const std::uint32_t slot : cell->second) {
                // A rectangle listed in several of these cells is taken in the first of them only.
                const CellRange own = cellsOf(m_rectOfSlot[slot]);
                // With cells of 256, a rectangle from x = 100 to 600 lies in columns 0 to 2 and an
                // area from 300 to 900 in 1 to 3; the rectangle is taken in column max(0, 1) = 1
                // and skipped in column 2.
                if (column != std::max(own.left, range.left) || row != std::max(own.top, range.top))
                    continue;
                if (rectsIntersect(m_rectOfSlot[slot], area))
                    result.push_back(qint64(indexOfSlot(slot)));
            }
        }
    }
    // Large rectangles are in no cell, so they are tested here, and none can be reported twice.
    for (const std::uint32_t slot : m_large)
        if (rectsIntersect(m_rectOfSlot[slot], area))
            result.push_back(qint64(indexOfSlot(slot)));
    // Candidates come in the order of cells and slots, so the indexes are sorted before they are
    // returned.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<qint64> SpatialRectIndex::containing(const QPointF& point) const
{
    // An area of zero size meets every rectangle it touches, so a point on a right or bottom edge
    // counts too, unlike in rectContainsPoint.
    return intersecting(QRectF(point, QSizeF(0, 0)));
}

std::vector<qint64> SpatialRectIndex::reachingX(double x) const
{
    // Infinite ends are clamped to the farthest cells and then cut to the rows in use.
    return reachingX(x, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

std::vector<qint64> SpatialRectIndex::reachingX(double x, double top, double bottom) const
{
    const auto reaches = [x, top, bottom](const QRectF& rect) {
        const QRectF r = rect.normalized();
        return hasNumbers(r) && r.left() <= x && x <= r.right() && r.top() <= bottom && top <= r.bottom();
    };
    std::vector<qint64> result;
    if (std::isnan(top) || std::isnan(bottom) || bottom < top)
        return result;
    // Cutting to the rows noted while filing keeps an unbounded line from stepping through every
    // possible row. If none are left, the loop does not run and only the large rectangles are
    // tested.
    const qint64 firstRow = std::max(m_topRow, cellCoordinate(top, m_cellSize));
    const qint64 lastRow = std::min(m_bottomRow, cellCoordinate(bottom, m_cellSize));
    const qint64 rows = lastRow < firstRow ? 0 : lastRow - firstRow + 1;
    if (!std::isfinite(x) || rows > qint64(m_cells.size())) {
        // Fewer occupied cells than rows to look through: every rectangle is as near as any.
        for (size_t index = 0; index < m_slotOf.size(); ++index)
            if (reaches(rect(index)))
                result.push_back(qint64(index));
        return result;
    }
    // One column is enough, because a rectangle filed in cells that reaches x is listed in the
    // column holding x.
    const qint64 column = cellCoordinate(x, m_cellSize);
    for (qint64 row = firstRow; row < firstRow + rows; ++row) {
        const auto cell = m_cells.find(key(column, row));
        if (cell == m_cells.end())
            continue;
        for (const std::uint32_t slot : cell->second) {
            // A rectangle listed in several rows of the column is taken in its first one only.
            if (row != std::max(cellsOf(m_rectOfSlot[slot]).top, firstRow))
                continue;
            if (reaches(m_rectOfSlot[slot]))
                result.push_back(qint64(indexOfSlot(slot)));
        }
    }
    for (const std::uint32_t slot : m_large)
        if (reaches(m_rectOfSlot[slot]))
            result.push_back(qint64(indexOfSlot(slot)));
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace tdr
