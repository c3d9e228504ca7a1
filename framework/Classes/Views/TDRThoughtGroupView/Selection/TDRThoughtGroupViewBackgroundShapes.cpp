// The canvas's background shape forms, answered by its TDRCanvasBackgroundShapes
// (TDRCanvasBackgroundShapes.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasBackgroundShapes.h"

namespace tdr {

// Gives one result for each index asked about, in the same order and with repeats kept, so a
// caller can match the two lists by position.
std::vector<TDRThoughtGroupView::BackgroundShapeInfo> TDRThoughtGroupView::backgroundShapeInfo(
    const std::vector<qint64>& indexes) const
{
    std::vector<BackgroundShapeInfo> result;
    result.reserve(indexes.size());
    const TDRCanvasBackgroundShapes& shapes = *m_backgroundShapes;
    for (const qint64 index : indexes)
        result.push_back(shapes.backgroundShapeInfoForNote(index));
    return result;
}

// The object is held through a pointer, so even a const canvas hands out a reference that can
// change it.
TDRCanvasBackgroundShapes& TDRThoughtGroupView::backgroundShapes() const
{
    return *m_backgroundShapes;
}

void TDRThoughtGroupView::dropBackgroundShapeCache()
{
    m_backgroundShapes->dropShapeCache();
}

// None and an empty set are different answers, and a caller must check for both; the click
// handling treats either as nothing lying on the shape.
std::optional<IndexSet> TDRThoughtGroupView::indexesOfItemsStuckToBackgroundShape(qint64 index,
                                                                                  bool treatAllShapesAsSticky) const
{
    return m_backgroundShapes->indexesOfItemsStuckToBackgroundShape(index, treatAllShapesAsSticky);
}

// The click handling passes true here for a shift click with option held, then makes the result
// the whole new selection.
IndexSet TDRThoughtGroupView::indexesIncludingItemsStuckToShapes(const IndexSet& from, bool treatAllShapesAsSticky) const
{
    return m_backgroundShapes->indexesIncludingItemsStuckToShapes(from, treatAllShapesAsSticky);
}

qint64 TDRThoughtGroupView::indexOfBackgroundShapeEnclosingNote(qint64 index) const
{
    return m_backgroundShapes->indexOfBackgroundShapeEnclosingNote(index);
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapesBehindNote(qint64 index) const
{
    return m_backgroundShapes->indexesOfBackgroundShapesBehindNote(index);
}

// The argument's type picks the question: a rectangle asks for the shapes it meets, while a
// QPointF goes to the overload for a single position.
IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(const QRectF& intersecting) const
{
    return m_backgroundShapes->indexesOfBackgroundShapes(intersecting);
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(QPointF position) const
{
    return m_backgroundShapes->indexesOfBackgroundShapes(position);
}

QRectF TDRThoughtGroupView::backgroundShapeRectEnclosingNotes(const IndexSet& indexes) const
{
    return m_backgroundShapes->backgroundShapeRectEnclosingNotes(indexes);
}

} // namespace tdr
