// What the coordinator asks when it looks for a free place for a new background shape: the shapes
// sitting exactly on a point (the notes in the way and the lowest of them are geometry queries).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Protocols/TDRThoughtGroupViewDataSource.h"


namespace tdr {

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
