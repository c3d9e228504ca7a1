#pragma once
// Stand-ins for canvas queries that the geometry-query code brings: the text and tracking
// rectangles of a note and the enclosing rectangle of notes. Each answers as that code will; when
// it is merged, the calls go to the real members and this file goes.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <cmath>

namespace tdr::standin {

inline QRectF rectForNotes(TDRThoughtGroupView& view, const IndexSet& indexes)
{
    const std::vector<QRectF>& rects = view.allNoteRects();
    if (indexes.isEmpty() || rects.empty())
        return QRectF();
    QRectF bounds;
    bool first = true;
    for (const qint64 index : indexes) {
        if (index < 0 || quint64(index) >= rects.size())
            continue;
        const QRectF drawn = view.boundsForNote(index, rects[size_t(index)]);
        bounds = first ? drawn : bounds.united(drawn);
        first = false;
    }
    if (first)
        return QRectF();
    bounds.adjust(0, -5, 0, 7);
    if (bounds.top() < 0)
        bounds.setTop(0);
    if (view.isScaled())
        bounds.adjust(-1, -1, 1, 1);
    return bounds;
}

inline QRectF textRect(TDRThoughtGroupView& view, const QRectF& noteRect)
{
    const QSizeF padding = view.textNotePadding();
    QRectF rect = noteRect.adjusted(padding.width(), padding.height(), -padding.width(), -padding.height());
    rect.setWidth(std::ceil(rect.width()));
    return rect;
}

inline QRectF trackingAreaForNote(TDRThoughtGroupView& view, qint64 index)
{
    const std::vector<QRectF>& rects = view.allNoteRects();
    if (index < 0 || quint64(index) >= rects.size())
        return QRectF();
    const QSizeF padding = view.textNotePadding();
    QRectF rect = rects[size_t(index)].adjusted(-padding.width(), -padding.height(), padding.width(), padding.height());
    if (view.delegate() && TDRThoughtGroupView::borderTypeRequiresShapeXPadding(
            view.delegate()->borderTypeForNoteAtIndex(view, index)))
        rect.adjust(-10, 0, 10, 0);
    return rect;
}

} // namespace tdr::standin
