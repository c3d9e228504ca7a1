// The contextual menu's commands that act at the place where the menu was opened: a background
// shape there (or around the clicked selection) and copy remembering the pointer's offset from the
// copied notes. The contextual paste is with the paste of notes.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorEditableCanvas.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/Agnostic.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

void reportLostLocation() { logger.error(QStringLiteral("Contextual menu location has been lost")); }

// Null when the canvas's widget is not a TDRThoughtGroupView, so each caller has a fallback for
// that case.
const TDRThoughtGroupView* boardCanvas(TDRThoughtGroupViewCoordinatorInterface& canvas)
{
    return qobject_cast<const TDRThoughtGroupView*>(canvas.asWidget());
}

} // namespace

// A click on a selected note puts the shape around the whole selection; a click anywhere else
// gives a shape of the default size at that point.
void TDRCoordinator::addNewBackgroundShapeFromContextualMenu(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = editableCanvas(*this);
    if (!canvas)
        return;
    const std::shared_ptr<DataStore> store = dataStore();
    if (!m_contextualMenuLocation) {
        reportLostLocation();
        return;
    }
    const QPointF location = *m_contextualMenuLocation;
    bringCanvasForward(*canvas);

    const IndexSet selection = canvas->selectedNoteIndexes();
    const TDRThoughtGroupView* view = boardCanvas(*canvas);
    // Without the concrete view the click counts as hitting no note, which leads to the default
    // shape.
    const qint64 clicked = view ? view->indexOfNote(location) : -1;
    QRectF frame;
    std::optional<IndexSet> behind;
    // With notes 2 and 5 selected, a click on 5 encloses both, while a click on 7 or on empty
    // canvas ignores the selection.
    if (!selection.isEmpty() && clicked >= 0 && selection.contains(clicked)) {
        frame = canvas->backgroundShapeRectEnclosingNotes(selection);
        behind = selection;
    } else {
        // Shifted by the text padding just as a new text note is, so both kinds of item land alike
        // for the same click. The set in behind stays unset here.
        const QSizeF padding = canvas->textNotePadding();
        frame = QRectF(location - QPointF(padding.width(), padding.height()), canvas->defaultBackgroundShapeSize());
    }
    const std::shared_ptr<TDRNote> shape = backgroundNote(frame.topLeft(), frame.size());
    if (!shape)
        return;
    addBackgroundShape(shape, behind, true);
    if (const std::optional<qint64> index = store->index(*shape))
        canvas->selectNoteIndexes(IndexSet(*index), false);
}

// Copies the selection, not the note under the pointer. Unlike the plain copy, which passes a zero
// offset, it hands copyNotes the pointer's distance from the copied notes.
void TDRCoordinator::copyFromContextualMenu(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!canvas)
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    if (!m_contextualMenuLocation) {
        reportLostLocation();
        return;
    }
    // The frame has to cover the same items that are copied: a stuck item reaching further left
    // than the selection moves the corner the offset is measured from.
    IndexSet items = selection;
    QRectF frame;
    if (const TDRThoughtGroupView* view = boardCanvas(*canvas)) {
        items = view->indexesIncludingItemsStuckToShapes(selection);
        frame = view->rectForNotes(items);
    } else {
        // A null QRectF united with another gives that other one, so the origin is not drawn into
        // the frame.
        for (qint64 index : items)
            frame = frame.united(canvas->rectOfNoteAtIndex(index));
    }
    // A pointer at (130, 90) over a frame starting at (100, 50) gives (30, 40). Left of or above
    // the frame the values are negative.
    const QPointF offset = *m_contextualMenuLocation - frame.topLeft();
    copyNotes(items, QSizeF(offset.x(), offset.y()));
}

} // namespace tdr
