#pragma once
// Whether a background shape has the size auto-fit gives it, from the notes' frames alone: the one
// rule the canvas answers by and a save finds the file's record by, on whatever thread writes it.
// A shape's items are the notes whose frame overlaps it (any overlap) and the shapes wholly inside
// it and drawn in front of it, widened by the caller to the groups they belong to (their stacks);
// the shape is fitted when its size agrees, to whole points, with the rectangle auto-fit puts
// around their frames. Where it lies does not count: a shape moved away from its items is fitted.
#include "Platform/IndexSet.h"

#include <QRectF>

#include <functional>
#include <vector>

namespace tdr {

// The rectangle auto-fit gives a shape around `enclosing`: up to 10 points each side, never past
// the board's left or top edge (and never a negative margin that would leave notes outside).
QRectF backgroundShapeFrameAround(const QRectF& enclosing);

// The items on the shape at `shape` (frames by index, `count` of them): of `near`, ascending
// indexes holding at least every note whose frame overlaps the shape's, the notes that overlap it,
// shapes among them only when wholly inside it and drawn in front of it. `isDrawnInFront` is asked
// only of such shapes.
IndexSet itemsOnBackgroundShape(qint64 shape, const std::vector<QRectF>& frames, qint64 count,
                                const std::vector<qint64>& near, const std::function<bool(qint64)>& isShape,
                                const std::function<bool(qint64)>& isDrawnInFront);

// Whether the shape's frame has, to whole points, the size of the rectangle around the frames of
// `items` (those from `count` on passed over), united in ascending index order with unitedRect;
// false when no item is left.
bool backgroundShapeFitsItems(const QRectF& shapeFrame, const IndexSet& items, const std::vector<QRectF>& frames,
                              qint64 count);
// The same for the rectangle around the items, united already.
bool backgroundShapeFitsAround(const QRectF& shapeFrame, const QRectF& aroundItems);

} // namespace tdr
