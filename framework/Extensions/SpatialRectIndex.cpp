#include "Extensions/SpatialRectIndex.h"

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
    return qint64(std::clamp(std::floor(position / cellSize), -farthestCell, farthestCell));
}

bool hasNumbers(const QRectF& rect)
{
    return !std::isnan(rect.x()) && !std::isnan(rect.y()) && !std::isnan(rect.width()) && !std::isnan(rect.height());
}

void removeOne(std::vector<std::uint32_t>& list, std::uint32_t value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    if (found == list.end())
        return;
    *found = list.back();
    list.pop_back();
}

} // namespace

SpatialRectIndex::SpatialRectIndex(double cellSize) : m_cellSize(cellSize > 0 ? cellSize : 256.0) {}

std::uint64_t SpatialRectIndex::key(qint64 column, qint64 row)
{
    return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint32_t(row);
}

SpatialRectIndex::CellRange SpatialRectIndex::cellsOf(const QRectF& rect) const
{
    if (!hasNumbers(rect))
        return CellRange{};
    const QRectF r = rect.normalized();
    return CellRange{cellCoordinate(r.left(), m_cellSize), cellCoordinate(r.top(), m_cellSize),
                     cellCoordinate(r.right(), m_cellSize), cellCoordinate(r.bottom(), m_cellSize)};
}

void SpatialRectIndex::file(size_t index)
{
    const CellRange range = cellsOf(m_rects[index]);
    if (range.isEmpty()) {
        m_filing[index] = Filing::none;
    } else if (range.cellCount() > mostCellsPerRect) {
        m_filing[index] = Filing::large;
        m_large.push_back(std::uint32_t(index));
    } else {
        m_filing[index] = Filing::cells;
        for (qint64 row = range.top; row <= range.bottom; ++row)
            for (qint64 column = range.left; column <= range.right; ++column)
                m_cells[key(column, row)].push_back(std::uint32_t(index));
    }
}

void SpatialRectIndex::unfile(size_t index)
{
    if (m_filing[index] == Filing::large) {
        removeOne(m_large, std::uint32_t(index));
    } else if (m_filing[index] == Filing::cells) {
        const CellRange range = cellsOf(m_rects[index]);
        for (qint64 row = range.top; row <= range.bottom; ++row) {
            for (qint64 column = range.left; column <= range.right; ++column) {
                const auto cell = m_cells.find(key(column, row));
                if (cell == m_cells.end())
                    continue;
                removeOne(cell->second, std::uint32_t(index));
                if (cell->second.empty())
                    m_cells.erase(cell);
            }
        }
    }
    m_filing[index] = Filing::none;
}

void SpatialRectIndex::rebuild(const std::vector<QRectF>& rects)
{
    clear();
    m_rects = rects;
    m_filing.assign(rects.size(), Filing::none);
    for (size_t index = 0; index < m_rects.size(); ++index)
        file(index);
}

void SpatialRectIndex::update(size_t index, const QRectF& rect)
{
    if (index >= m_rects.size())
        return;
    unfile(index);
    m_rects[index] = rect;
    file(index);
}

void SpatialRectIndex::renumber(const std::vector<std::uint32_t>& renumbered)
{
    for (auto& [cell, list] : m_cells)
        for (std::uint32_t& index : list)
            index = renumbered[index];
    for (std::uint32_t& index : m_large)
        index = renumbered[index];
}

void SpatialRectIndex::erase(const std::vector<size_t>& indexes)
{
    if (indexes.empty())
        return;
    for (const size_t index : indexes)
        if (index < m_rects.size())
            unfile(index);
    std::vector<std::uint32_t> renumbered(m_rects.size());
    size_t kept = 0;
    size_t next = 0; // the next index to take out
    for (size_t index = 0; index < m_rects.size(); ++index) {
        if (next < indexes.size() && indexes[next] == index) {
            ++next;
            continue;
        }
        renumbered[index] = std::uint32_t(kept);
        m_rects[kept] = m_rects[index];
        m_filing[kept] = m_filing[index];
        ++kept;
    }
    m_rects.resize(kept);
    m_filing.resize(kept);
    renumber(renumbered);
}

void SpatialRectIndex::insertEmpty(const std::vector<size_t>& indexes)
{
    if (indexes.empty())
        return;
    const size_t oldCount = m_rects.size();
    const size_t newCount = oldCount + indexes.size();
    std::vector<std::uint32_t> renumbered(oldCount);
    std::vector<QRectF> rects(newCount, QRectF(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0));
    std::vector<Filing> filing(newCount, Filing::none);
    size_t next = 0; // the next place to open
    size_t old = 0;
    for (size_t index = 0; index < newCount && old < oldCount; ++index) {
        if (next < indexes.size() && indexes[next] == index) {
            ++next;
            continue;
        }
        renumbered[old] = std::uint32_t(index);
        rects[index] = m_rects[old];
        filing[index] = m_filing[old];
        ++old;
    }
    m_rects = std::move(rects);
    m_filing = std::move(filing);
    renumber(renumbered);
}

void SpatialRectIndex::append(const QRectF& rect)
{
    m_rects.push_back(rect);
    m_filing.push_back(Filing::none);
    file(m_rects.size() - 1);
}

void SpatialRectIndex::clear()
{
    m_rects.clear();
    m_filing.clear();
    m_cells.clear();
    m_large.clear();
}

std::vector<qint64> SpatialRectIndex::intersecting(const QRectF& area) const
{
    std::vector<qint64> result;
    const CellRange range = cellsOf(area);
    if (range.isEmpty())
        return result;
    if (range.cellCount() > qint64(m_cells.size())) {
        // Fewer occupied cells than cells asked about: every rectangle is as near as any.
        for (size_t index = 0; index < m_rects.size(); ++index)
            if (rectsIntersect(m_rects[index], area))
                result.push_back(qint64(index));
        return result;
    }
    for (qint64 row = range.top; row <= range.bottom; ++row) {
        for (qint64 column = range.left; column <= range.right; ++column) {
            const auto cell = m_cells.find(key(column, row));
            if (cell == m_cells.end())
                continue;
            for (const std::uint32_t index : cell->second) {
                // A rectangle listed in several of these cells is taken in the first of them only.
                const CellRange own = cellsOf(m_rects[index]);
                if (column != std::max(own.left, range.left) || row != std::max(own.top, range.top))
                    continue;
                if (rectsIntersect(m_rects[index], area))
                    result.push_back(qint64(index));
            }
        }
    }
    for (const std::uint32_t index : m_large)
        if (rectsIntersect(m_rects[index], area))
            result.push_back(qint64(index));
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<qint64> SpatialRectIndex::containing(const QPointF& point) const
{
    return intersecting(QRectF(point, QSizeF(0, 0)));
}

} // namespace tdr
