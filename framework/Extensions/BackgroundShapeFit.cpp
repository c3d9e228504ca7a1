/*
 * Decides whether a shape's size matches the one auto-fit would give it. One step picks the items
 * lying on the shape, another unites their frames, and the last adds the margins and compares
 * sizes. The steps share no state and pass index sets and rectangles along, so a caller can widen
 * the set or unite the frames itself in between.
 */
#include "Extensions/BackgroundShapeFit.h"

#include "Extensions/RectRelations.h"

#include <algorithm>
#include <cmath>

namespace tdr {

QRectF backgroundShapeFrameAround(const QRectF& enclosing)
{
    // The margin shrinks on both sides alike: with x 4 and width 100, it is 4 and the result runs
    // from 0 to 108.
    const double marginX = std::max(0.0, std::min(10.0, enclosing.x()));
    const double marginY = std::max(0.0, std::min(10.0, enclosing.y()));
    return enclosing.adjusted(-marginX, -marginY, marginX, marginY);
}

IndexSet itemsOnBackgroundShape(qint64 shape, const std::vector<QRectF>& frames, qint64 count,
                                const std::vector<qint64>& near, const std::function<bool(qint64)>& isShape,
                                const std::function<bool(qint64)>& isDrawnInFront)
{
    const QRectF& shapeFrame = frames[size_t(shape)];
    std::vector<IndexSet::Range> runs;
    for (const qint64 item : near) {
        if (item == shape || item < 0 || item >= count || !rectsOverlap(shapeFrame, frames[size_t(item)]))
            continue;
        if (isShape(item) && !(rectContainsRect(shapeFrame, frames[size_t(item)]) && isDrawnInFront(item)))
            continue;
        // Relies on ascending input: 3, 4, 5, 9 become the runs 3 to 5 and 9 to 9.
        if (!runs.empty() && runs.back().last + 1 == item)
            runs.back().last = item;
        else
            runs.push_back(IndexSet::Range{item, item});
    }
    return IndexSet::fromRanges(std::move(runs));
}

bool backgroundShapeFitsItems(const QRectF& shapeFrame, const IndexSet& items, const std::vector<QRectF>& frames,
                              qint64 count)
{
    count = std::min(count, qint64(frames.size()));
    bool any = false;
    QRectF around;
    for (const IndexSet::Range& range : items.ranges()) {
        if (range.first >= count)
            break;
        for (qint64 item = std::max<qint64>(range.first, 0); item <= range.last && item < count; ++item) {
            // The first frame starts the union, so the empty rectangle at the origin never
            // stretches it.
            around = any ? unitedRect(around, frames[size_t(item)]) : frames[size_t(item)];
            any = true;
        }
    }
    return any && backgroundShapeFitsAround(shapeFrame, around);
}

bool backgroundShapeFitsAround(const QRectF& shapeFrame, const QRectF& aroundItems)
{
    // Sizes only, to whole points.
    const QRectF enclosing = backgroundShapeFrameAround(aroundItems);
    // Widths of 120.1 and 120.9 agree, while 119.9 and 120.1 do not.
    return std::floor(enclosing.width()) == std::floor(shapeFrame.width())
           && std::floor(enclosing.height()) == std::floor(shapeFrame.height());
}

} // namespace tdr
