#pragma once
// Rectangles by index (a board's note frames), filed so that the ones near a place are found
// without looking at the rest: a query costs about the number of rectangles near the area asked
// about, not the number of rectangles.
//
// A uniform grid: each rectangle is listed in every cell of `cellSize` points it touches, except
// rectangles spanning more than a few hundred cells (a background shape as large as the board),
// which are kept in one list that every query walks. A query over more cells than are occupied
// walks all rectangles instead. Queries test each candidate exactly, with rectsIntersect
// (RectRelations.h: edges count, a point meets what it lies on, rectangles holding a coordinate
// that is not a number meet nothing), and answer indexes in ascending order.
//
// The whole set is filed at once with rebuild(); one rectangle is moved with update(). Cells list
// each rectangle by a number of its own (its slot) that stays while the indexes shift, and the
// rectangles are kept by slot, so opening and closing places moves one table of slots, not every
// cell. A slot's index is the one it was last given, moved through the places opened and closed
// since; those are folded into the indexes every few edits, so an edit does not renumber every
// later slot. Not thread-safe; const queries may run concurrently with each other.
#include "Extensions/BlockList.h"
#include "Extensions/IndexShifts.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tdr {

class SpatialRectIndex {
public:
    explicit SpatialRectIndex(double cellSize = 256.0);

    void rebuild(const std::vector<QRectF>& rects);
    void rebuild(const BlockList<QRectF>& rects);
    // Files rectangle `index` (below count()) anew; an index outside does nothing.
    void update(size_t index, const QRectF& rect);
    void clear();
    // Takes out the rectangles at `indexes` (ascending, each below count()); the later ones move
    // down to close the gaps.
    void erase(const std::vector<size_t>& indexes);
    // Opens empty places (filed nowhere until updated) at `indexes`, ascending, each the place as
    // it is once opened; the rectangles from there on move up.
    void insertEmpty(const std::vector<size_t>& indexes);
    // Files one more rectangle, numbered count() before the call.
    void append(const QRectF& rect);

    size_t count() const { return m_slotOf.size(); }
    const QRectF& rect(size_t index) const { return m_rectOfSlot[m_slotOf[index]]; }

    // Indexes of the rectangles that meet `area`, ascending.
    std::vector<qint64> intersecting(const QRectF& area) const;
    // Indexes of the rectangles the point lies in or on the edge of, ascending.
    std::vector<qint64> containing(const QPointF& point) const;
    // Indexes of the rectangles whose extent across reaches x (edges count: left <= x <= right of
    // the rectangle put right way round), whatever their height and place down the board,
    // ascending: one column of cells, not every rectangle.
    std::vector<qint64> reachingX(double x) const;
    // The same, only those whose extent down meets top … bottom (edges count): the rows of the
    // column between them.
    std::vector<qint64> reachingX(double x, double top, double bottom) const;

private:
    struct CellRange {
        qint64 left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
        bool isEmpty() const { return right < left || bottom < top; }
        qint64 cellCount() const { return isEmpty() ? 0 : (right - left + 1) * (bottom - top + 1); }
    };
    enum class Filing : std::uint8_t { none, cells, large };

    // Files every rectangle of m_rectOfSlot, each under its index (a rebuild's second half).
    void fileEverySlot();
    CellRange cellsOf(const QRectF& rect) const;
    static std::uint64_t key(qint64 column, qint64 row);
    void file(std::uint32_t slot);
    void unfile(std::uint32_t slot);
    void unfile(const std::vector<std::uint32_t>& takenSlots);
    // A number no rectangle is listed under, holding an empty place filed nowhere.
    std::uint32_t freshSlot();
    // The index of the rectangle listed under the slot.
    std::uint32_t indexOfSlot(std::uint32_t slot) const;
    // Records an edit's places (closed ones in the numbering before it, opened ones in the one
    // after), folding the edits into the slots' indexes once they are many.
    void recordShift(const std::vector<size_t>& places, bool opened);

    double m_cellSize;
    std::vector<QRectF> m_rectOfSlot;        // by slot
    std::vector<Filing> m_filingOfSlot;      // by slot
    BlockList<std::uint32_t> m_slotOf;     // by index: the number the rectangle is listed under
    std::vector<std::uint32_t> m_indexOf;    // by slot: the rectangle's index, before the shifts from
    std::vector<std::uint8_t> m_shiftsOf;    // by slot: this one of m_shifts on
    IndexShifts m_shifts;                    // since the indexes were last folded
    std::vector<std::uint32_t> m_freeSlots;  // slots of rectangles taken out
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells; // slots
    std::vector<std::uint32_t> m_large;                                     // slots
    // Every row of cells anything was filed in since the last rebuild lies between these.
    qint64 m_topRow = 0;
    qint64 m_bottomRow = -1;
};

} // namespace tdr
