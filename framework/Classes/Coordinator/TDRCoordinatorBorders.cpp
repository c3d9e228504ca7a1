// How note borders look: the undoable border-style, border-colour and thickness-with-colour
// setters. Every kind of note takes them.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorAppearanceValues.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Color.h"
#include "Platform/UndoManager.h"

#include <algorithm>

namespace tdr {

namespace {

using appearance::Colors;
using appearance::colorForPosition;
using appearance::indexesOnBoard;

// The thickness-with-colour setter is the inverse of both colour-changing ones: it gets the old
// thicknesses and colours of the notes at the indexes (of every note of the board for an empty
// set, which undoing with the empty set then leaves alone).
void registerBorderInverse(TDRCoordinator& coordinator, const std::shared_ptr<UndoManager>& undo,
                           const DataStore& store, const IndexSet& indexes)
{
    coordinator.registerUndo(
        undo, [thicknesses = store.arrayOfNoteProperties(&TDRNote::borderThickness, indexes),
               colors = Colors(store.arrayOfNoteProperties(&TDRNote::borderColor, indexes)),
               indexes](TDRCoordinator& target) { target.setBorderThicknesses(thicknesses, colors, indexes, true); });
    TDRCoordinator::setActionName(undo, TDRCoordinator::ActionNameTest::full,
                                  TDRCoordinator::actionName(indexes, QStringLiteral("Change Border"),
                                                             QStringLiteral("Change Borders")));
}

// Each note of the set at its position among the indexes on the board; an index without a note
// still takes its position.
template <typename Write>
void forEachNote(const DataStore& store, const IndexSet& indexes, Write&& write)
{
    size_t position = 0;
    for (qint64 index : indexesOnBoard(store, indexes)) {
        const size_t at = position++;
        if (const std::shared_ptr<TDRNote> note = store.noteAt(index))
            write(*note, at);
    }
}

} // namespace

void TDRCoordinator::setBorderTypes(const std::vector<NoteBorderStyle>& styles, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    registerUndo(undo, [old = store->arrayOfNoteProperties(&TDRNote::borderType, indexes),
                        indexes](TDRCoordinator& coordinator) { coordinator.setBorderTypes(old, indexes, true); });
    setActionName(undo, ActionNameTest::full,
                  actionName(indexes, QStringLiteral("Change Border Style"), QStringLiteral("Change Border Styles")));

    forEachNote(*store, indexes, [&styles](TDRNote& note, size_t at) {
        const NoteBorderStyle* style = valueForPosition(styles, at);
        note.setBorderType(style ? *style : NoteBorderStyle::rounded);
    });
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

void TDRCoordinator::setBorderColors(const Colors& colors, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // The thicknesses go with the colours: a colour given to a note without a border gives it one.
    registerBorderInverse(*this, undoManager(), *store, indexes);

    forEachNote(*store, indexes, [&colors](TDRNote& note, size_t at) {
        const std::optional<Color> color = colorForPosition(colors, at);
        note.setBorderColor(color);
        if (color && note.borderThickness() == 0)
            note.setBorderThickness(1);
    });
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

void TDRCoordinator::setBorderThicknesses(const std::vector<qint64>& thicknesses, const Colors& colors,
                                          const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    registerBorderInverse(*this, undo, *store, indexes);

    forEachNote(*store, indexes, [&thicknesses, &colors, &undo](TDRNote& note, size_t at) {
        const qint64* thickness = valueForPosition(thicknesses, at);
        note.setBorderThickness(appearance::borderThicknessToStore(thickness ? *thickness : 0, undo));
        note.setBorderColor(colorForPosition(colors, at));
    });
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

} // namespace tdr
