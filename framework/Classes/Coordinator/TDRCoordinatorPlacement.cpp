// Where a new note or background shape goes when the user has not pointed at a place, the stack
// that follows a note placed under another, and the cluster of notes connected to a note. The
// places are read from the canvas's last layout and change nothing.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Platform/NSRange.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>

namespace tdr {

QPointF TDRCoordinator::positionForNewNote(QSizeF size, const QRectF& in, bool centerVertically) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    double x = in.left() + (in.width() - size.width()) / 2.0;
    double y = in.top() + (in.height() - size.height()) / (centerVertically ? 2.0 : 3.0);
    for (;;) {
        const IndexSet inTheWay = canvas->indexesOfNotes(QRectF(x, y, size.width(), size.height()));
        if (inTheWay.isEmpty())
            break;
        const qint64 lowest = canvas->bottomMostNoteIndex(inTheWay);
        if (lowest == NSNotFound)
            break;
        const QRectF frame = canvas->rectOfNoteAtIndex(lowest);
        // Each step passes below a note that met the candidate, so the candidate only moves down;
        // a canvas whose answers disagree would otherwise keep it in place for ever.
        const double nextY = frame.bottom() + 6.0;
        if (!(nextY > y))
            break;
        x = frame.left();
        y = nextY;
    }
    return QPointF(x, y);
}

QPointF TDRCoordinator::positionForNewNote(QSizeF size) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    return positionForNewNote(size, canvas->visibleRect());
}

QPointF TDRCoordinator::positionForNewNote() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    return positionForNewNote(QSizeF(canvas->defaultNoteWidth(), canvas->defaultNewNoteHeight()));
}

QPointF TDRCoordinator::positionForNewNoteInBackgroundShape(qint64 at) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    QRectF area = canvas->rectOfNoteAtIndex(at);
    QSizeF size(canvas->defaultNoteWidth(), canvas->defaultNewNoteHeight());
    if (size.width() > area.width()) {
        size.setWidth(std::max(50.0, area.width()));
        // A shape narrower than 50 points: the area widens to the note, its left edge kept.
        if (size.width() > area.width())
            area.setWidth(size.width());
    }
    return positionForNewNote(size, area, true);
}

QPointF TDRCoordinator::positionForNewBackgroundNote(QSizeF size) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    const QRectF visible = canvas->visibleRect();
    QPointF position(visible.left() + (visible.width() - size.width()) / 2.0,
                     visible.top() + (visible.height() - size.height()) / 2.0);
    while (!canvas->indexesOfBackgroundShapes(position).isEmpty()) {
        const QPointF next = position + QPointF(20.0, 20.0);
        // Each step finds other shapes, as the point only moves on; a point too large to move
        // stays where it is.
        if (next == position)
            break;
        position = next;
    }
    return position;
}

QPointF TDRCoordinator::positionForNewBackgroundShape() const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return QPointF();
    return positionForNewBackgroundNote(canvas->defaultBackgroundShapeSize());
}

void TDRCoordinator::addIndexes(qint64 connectedTo, IndexSet& to) const
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // A work list rather than recursion, so a long chain of connections cannot exhaust the stack.
    // A note enters the set before its connections are walked, and is walked once.
    std::vector<qint64> walk{connectedTo};
    while (!walk.empty()) {
        const qint64 from = walk.back();
        walk.pop_back();
        const std::shared_ptr<TDRNote> note = store->noteAt(from);
        if (!note || note->connectedNoteIDs().isEmpty())
            continue;
        const IndexSet connected = store->indexesOfNotes(note->connectedNoteIDs());
        // Pushed in descending order, so the lowest index is walked first, as depth first would.
        std::vector<qint64> next;
        for (qint64 index : connected) {
            if (to.contains(index))
                continue;
            to.insert(index);
            next.push_back(index);
        }
        walk.insert(walk.end(), next.rbegin(), next.rend());
    }
}

void TDRCoordinator::addIndexes(qint64 connectedTo, std::shared_ptr<IndexSet>& to) const
{
    auto result = std::make_shared<IndexSet>(to ? *to : IndexSet());
    addIndexes(connectedTo, *result);
    to = std::move(result);
}

} // namespace tdr
