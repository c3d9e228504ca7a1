// The drawing pass's memo, and the background shapes behind notes, which every note, connection
// and colour of a pass asks about.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewDrawingPassMemo.h"
#include "Extensions/RectRelations.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

namespace tdr {

TDRThoughtGroupView::DrawingPassScope::DrawingPassScope(TDRThoughtGroupView& view) : m_view(view)
{
    if (m_view.m_drawingPassDepth++ > 0)
        return;
    m_view.m_drawingPassMemo = std::make_unique<DrawingPassMemo>();
    // Shapes found outside a pass may be stale by now.
    m_view.m_backgroundShapeIndicesCache.reset();
}

TDRThoughtGroupView::DrawingPassScope::~DrawingPassScope()
{
    if (--m_view.m_drawingPassDepth > 0)
        return;
    m_view.m_drawingPassMemo.reset();
    m_view.m_backgroundShapeIndicesCache.reset();
}

const IndexSet& TDRThoughtGroupView::backgroundShapeIndexes()
{
    if (!m_backgroundShapeIndicesCache) {
        IndexSet shapes;
        std::vector<qint64> list;
        if (m_dataSource) {
            for (qint64 index = 0; index < qint64(m_allNoteRects.size()); ++index) {
                if (m_dataSource->isBackgroundShapeAtIndex(*this, index)) {
                    shapes.insert(index);
                    list.push_back(index);
                }
            }
        }
        m_backgroundShapeIndicesCache = std::move(shapes);
        if (m_drawingPassMemo)
            m_drawingPassMemo->shapes = std::move(list);
    }
    return *m_backgroundShapeIndicesCache;
}

TDRThoughtGroupView::BackgroundShapeInfo TDRThoughtGroupView::backgroundShapeInfoForNote(qint64 index)
{
    // Called inside a pass only: the memo holds the answer.
    DrawingPassMemo& memo = *m_drawingPassMemo;
    if (const auto found = memo.shapeInfo.constFind(index); found != memo.shapeInfo.cend())
        return *found;

    BackgroundShapeInfo info;
    const IndexSet& shapes = backgroundShapeIndexes();
    if (memo.shapes.empty() && !shapes.isEmpty())
        memo.shapes.assign(shapes.begin(), shapes.end());
    // A note without a laid-out rectangle, and a shape, lie on nothing.
    if (index >= 0 && quint64(index) < m_allNoteRects.size() && !shapes.contains(index)) {
        const QRectF& noteRect = m_allNoteRects[size_t(index)];
        for (const qint64 shape : memo.shapes) {
            if (shape == index || quint64(shape) >= m_allNoteRects.size())
                continue;
            const QRectF& shapeRect = m_allNoteRects[size_t(shape)];
            if (!rectsIntersect(shapeRect, noteRect)) // holding it counts too
                continue;
            info.indexesOfBackgroundShapes.insert(shape);
            if (m_delegate && m_delegate->fadeNoteAtIndex(*this, shape)) {
                info.isFaded = true;
                break;
            }
        }
    }
    memo.shapeInfo.insert(index, info);
    return info;
}

std::vector<TDRThoughtGroupView::BackgroundShapeInfo> TDRThoughtGroupView::backgroundShapeInfo(
    const std::vector<qint64>& indexes)
{
    DrawingPassScope pass(*this);
    std::vector<BackgroundShapeInfo> result;
    result.reserve(indexes.size());
    for (const qint64 index : indexes)
        result.push_back(backgroundShapeInfoForNote(index));
    return result;
}

} // namespace tdr
