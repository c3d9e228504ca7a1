#pragma once
// An order background shapes are drawn in (bottom first) with the places each entry holds, so a
// shape's place, or the order of the few shapes near an area, is found without a walk over every
// shape. The order is taken as given: it may name a shape twice or name what is not a shape.
// Private to the canvas's files.
#include "Platform/IndexSet.h"

#include <optional>
#include <utility>
#include <vector>

namespace tdr {

class TDRCanvasShapeDrawingOrder {
public:
    // With the board's shapes, holdsOnlyShapes answers whether every entry is one of them.
    explicit TDRCanvasShapeDrawingOrder(std::vector<qint64> indexes, const IndexSet* boardShapes = nullptr);

    const std::vector<qint64>& indexes() const { return m_indexes; }
    const std::optional<bool>& holdsOnlyShapes() const { return m_holdsOnlyShapes; }
    // The first and the last place `index` holds; none when the order does not name it.
    std::optional<qint64> firstPlace(qint64 index) const;
    std::optional<qint64> lastPlace(qint64 index) const;
    // The entries the set holds, in order and as often as the order names them: found through the
    // set's members or through the entries, whichever are fewer.
    std::vector<qint64> entriesIn(const IndexSet& set) const;
    // Whether every entry is in the set.
    bool namesOnly(const IndexSet& set) const;

private:
    // The first of the entries naming `index`, or where they would be.
    std::vector<std::pair<qint64, qint64>>::const_iterator firstEntry(qint64 index) const;

    std::vector<qint64> m_indexes;
    std::optional<bool> m_holdsOnlyShapes;
    std::vector<std::pair<qint64, qint64>> m_places; // (entry, place), ascending
};

} // namespace tdr
