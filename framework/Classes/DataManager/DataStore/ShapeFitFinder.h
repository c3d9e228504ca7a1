#pragma once
// Which background shapes have the size auto-fit gives them, for many shapes over one reading of
// the notes' frames: shape by shape the rule of BackgroundShapeFit.h (the items on the shape,
// widened by the stacks they belong to, and the rectangle around them, united in index order),
// at the cost of the different frames near each shape rather than of every item on it.
//
// Notes with one frame, to the bit, are on the same shapes and stack with the same notes, so the
// finder files the notes by frame: copies standing at one point (a paste of many copies of a
// shape, or of a shape with its notes) cost what the same copies spread out cost. The rectangle
// around a shape's items is united, in index order, only with the items that change it: the others
// would leave it as it is, to the bit, so it comes out as the walk over every item gives it.
// Lives for one call of the data store; not thread-safe.
#include "Platform/IndexSet.h"

#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

namespace tdr {

class StackFinder;

class ShapeFitFinder {
public:
    // What an index holds; a background shape is a note and a shape. Nothing: no note.
    enum Kind : std::uint8_t { note = 1, shape = 2 };

    // The frames (as stored, by index) and kinds of the board's notes, the shapes in drawing
    // order (a shape named twice takes its last place; one not named is behind every shape) and
    // the stack searches over the same frames. The finder reads them while it lives.
    ShapeFitFinder(const std::vector<QRectF>& frames, const std::vector<std::uint8_t>& kinds,
                   const std::vector<qint64>& shapeDrawingOrder, const StackFinder& stacks);
    ~ShapeFitFinder();
    ShapeFitFinder(const ShapeFitFinder&) = delete;
    ShapeFitFinder& operator=(const ShapeFitFinder&) = delete;

    // Those of `shapes` that have the size auto-fit gives them around their items; indexes past
    // the frames are passed over.
    IndexSet fitted(const IndexSet& shapes);

private:
    struct Board;
    std::unique_ptr<Board> m_board;
};

} // namespace tdr
