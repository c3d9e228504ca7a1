// The end of an edit as the canvas reports it: a connected note just added beside another goes back
// to its 35-point gap once auto-fit has changed its size while it was typed.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/UndoManager.h"

#include <vector>

namespace tdr {

namespace {

using Direction = TDRThoughtGroupViewConstants::TextDirection;

// Between the connected note and its reference note.
constexpr double connectedNoteGap = 35.0;
// Where the note's top lands when the whole board moves down for it.
constexpr double boardTopMargin = 20.0;

bool isZeroRect(const QRectF& rect)
{
    return rect.x() == 0.0 && rect.y() == 0.0 && rect.width() == 0.0 && rect.height() == 0.0;
}

} // namespace

void TDRCoordinator::didEndEditingNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    const std::shared_ptr<DataStore> store = dataStore();
    const std::shared_ptr<TDRNote> note = store ? store->noteAt(index) : nullptr;
    if (!note || !m_referenceRectForLeftConnectedNote)
        return;
    const QRectF reference = *m_referenceRectForLeftConnectedNote;
    if ((m_newConnectedNoteAdjustmentType && *m_newConnectedNoteAdjustmentType == Direction::none)
        || isZeroRect(reference))
        return;

    const auto consume = [this] {
        m_newConnectedNoteAdjustmentType = Direction::none;
        m_referenceRectForLeftConnectedNote = QRectF();
        m_newConnectedNoteUniqueID.reset();
    };
    // The gap answers the user's typing only: undo and redo put back exact positions themselves.
    if (const std::shared_ptr<UndoManager> undo = undoManager(); undo && (undo->isUndoing() || undo->isRedoing())) {
        consume();
        return;
    }
    // Only the note the command added is moved: the report of another note's edit must not shift
    // it, nor the whole board.
    if (!m_newConnectedNoteAdjustmentType || (m_newConnectedNoteUniqueID && note->uniqueID() != *m_newConnectedNoteUniqueID)) {
        consume();
        return;
    }

    const QPointF position = note->position();
    const double width = note->width();
    switch (*m_newConnectedNoteAdjustmentType) {
    case Direction::left:
        if (view.defaultNoteWidth() > width && position.x() + width < reference.left() - connectedNoteGap)
            setPositions({QPointF(reference.left() - connectedNoteGap - width, position.y())}, IndexSet(index),
                         false);
        break;
    case Direction::right:
        if (view.defaultNoteWidth() > width && reference.right() + connectedNoteGap < position.x())
            setPositions({QPointF(reference.right() + connectedNoteGap, position.y())}, IndexSet(index), false);
        break;
    case Direction::top: {
        const QRectF frame = view.rectOfNoteAtIndex(index);
        if (reference.top() - frame.bottom() >= connectedNoteGap)
            break;
        const double newX = frame.left();
        const double newY = reference.top() - connectedNoteGap - frame.height();
        if (newY >= 0.0) {
            setPositions({QPointF(newX, newY)}, IndexSet(index), false);
            break;
        }
        // The note would leave the top of the board: everything moves down instead.
        const double shift = boardTopMargin - newY;
        std::vector<QPointF> positions;
        positions.reserve(store->notes().size());
        qint64 at = 0;
        for (const std::shared_ptr<TDRNote>& each : store->notes()) {
            const QPointF old = each ? each->position() : QPointF();
            positions.push_back(at++ == index ? QPointF(newX, newY + shift) : QPointF(old.x(), old.y() + shift));
        }
        setPositions(positions, IndexSet::fromRange(0, qint64(positions.size()) - 1), false);
        break;
    }
    case Direction::bottom:
    case Direction::none:
        break;
    }
    consume();
}

} // namespace tdr
