// What the coordinator asks when it looks for a free place for a new note or background shape:
// the text notes in the way, the lowest of them, and the shapes sitting exactly on a point.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <algorithm>

namespace tdr {

IndexSet TDRThoughtGroupView::indexesOfNotes(const QRectF& intersecting) const
{
    return indexesOfItems(intersecting, NoteType::text);
}

qint64 TDRThoughtGroupView::bottomMostNoteIndex(const IndexSet& fromNotesAt) const
{
    qint64 bottomMost = NSNotFound;
    double lowestTop = 0.0;
    const qint64 laidOut = qint64(m_allNoteRects.size());
    // Only the laid-out indexes are walked, so a set naming every index costs the board.
    for (const IndexSet::Range& range : fromNotesAt.ranges()) {
        if (range.first >= laidOut)
            break;
        for (qint64 index = std::max<qint64>(range.first, 0); index <= range.last && index < laidOut; ++index) {
            const double top = m_allNoteRects[size_t(index)].top();
            // Ascending order: a later index as low as the lowest so far wins the tie.
            if (bottomMost == NSNotFound || top >= lowestTop) {
                bottomMost = index;
                lowestTop = top;
            }
        }
    }
    return bottomMost;
}

IndexSet TDRThoughtGroupView::indexesOfBackgroundShapes(QPointF position) const
{
    IndexSet shapes;
    if (!m_dataSource)
        return shapes;
    const qint64 count = numberOfNotes();
    for (qint64 index = 0; index < count; ++index) {
        if (!m_dataSource->isBackgroundShapeAtIndex(asked(), index))
            continue;
        // Exactly equal: QPointF's == forgives small differences.
        const QPointF shapePosition = m_dataSource->positionOfNoteAtIndex(asked(), index);
        if (shapePosition.x() == position.x() && shapePosition.y() == position.y())
            shapes.insert(index);
    }
    return shapes;
}

} // namespace tdr
