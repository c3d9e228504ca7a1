/*
 * Works out positions for the notes one drop makes, without adding them to the board. A layout
 * serves a single drop and keeps two separate running places, one for the text column and one for
 * the picture cascade, so the kinds may come in any order. Text notes are made here through the
 * coordinator, while picture notes come in already made. keepDroppedNotesOnBoard runs last, over
 * the whole batch and before the notes are added, because only then are all their positions known.
 */
#include "Classes/Coordinator/TDRCoordinatorDropLayout.h"

#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace tdr {

namespace {

constexpr double pictureAnchorShift = 100;
constexpr double cascadeStep = 20;

} // namespace

// The coordinator and view are held by reference and must outlive the layout. The anchor is
// provisional until the first picture sets it.
DroppedNotesLayout::DroppedNotesLayout(const TDRCoordinator& coordinator, const TDRThoughtGroupView& view,
                                       QPointF drop)
    : m_coordinator(coordinator), m_view(view), m_drop(drop),
      m_width(std::max(view.defaultNoteWidth(), TDRThoughtGroupViewConstants::textImportWidth)),
      m_textPosition(drop - QPointF(view.textNotePadding().width(), view.textNotePadding().height())), m_anchor(drop)
{
}

std::shared_ptr<TDRNote> DroppedNotesLayout::newTextNote(const AttributedString& text)
{
    const std::shared_ptr<TDRNote> note = m_coordinator.textNote(m_textPosition, m_width);
    if (!note)
        return nullptr;
    note->setStringAndAttributesInfo(text);
    // Measured with the board's default font, colours and text direction filled in; a height of 40
    // moves the column down 46.
    const AttributedString shown =
        note->attributedString(m_coordinator.defaultFont(), m_coordinator.defaultTextColor(),
                              m_coordinator.backgroundColor(), m_coordinator.usesRightToLeftTextDirection());
    m_textPosition.ry() += m_view.heightForNote(shown, m_width) + TDRThoughtGroupViewConstants::stackTolerance;
    return note;
}

void DroppedNotesLayout::placePicture(TDRNote& note, QSizeF pictureSize)
{
    if (!m_hasAnchor) {
        // The first picture sits up and left of the pointer by its proportions.
        const QSizeF offset = m_view.dropPositionOffset();
        // A picture without width counts as ratio 0, avoiding a division by zero. For a 200 by 100
        // picture dropped at (500, 400) with no offset, the anchor is (400, 350) and the second
        // picture goes to (420, 370).
        const double ratio = pictureSize.width() > 0 ? pictureSize.height() / pictureSize.width() : 0;
        m_anchor = QPointF(std::round(m_drop.x() - pictureAnchorShift + offset.width()),
                           std::round(m_drop.y() + offset.height() - pictureAnchorShift * ratio));
        m_hasAnchor = true;
    }
    note.setPosition(m_anchor + QPointF(m_cascade, m_cascade));
    m_cascade += cascadeStep;
    note.setWidth(m_width);
}

void keepDroppedNotesOnBoard(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    double minX = 0;
    double minY = 0;
    for (const std::shared_ptr<TDRNote>& note : notes) {
        minX = std::min(minX, note->position().x());
        minY = std::min(minY, note->position().y());
    }
    // Never negative, as the minimums start at 0. Notes at x -30 and 50 end at 0 and 80.
    const QPointF shift(-minX, -minY);
    for (const std::shared_ptr<TDRNote>& note : notes) {
        const QPointF moved = note->position() + shift;
        // The limit applies to each note by itself, so notes beyond it can lose their spacing.
        note->setPosition(QPointF(clampedBoardLength(moved.x()), clampedBoardLength(moved.y())));
    }
}

} // namespace tdr
