// How notes look: the undoable text-colour, fill-colour and alignment setters. Text colours and
// alignments reach text notes only; fills reach every kind of note. Borders are in
// TDRCoordinatorBorders.cpp.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorAppearanceValues.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Platform/TDRLocalize.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/Color.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

using appearance::Colors;
using appearance::colorForPosition;
using appearance::indexesOnBoard;
using appearance::isTextNote;

// The setters capture the old values before writing, register themselves with those values as the
// inverse, change the notes and then post the style notification. Running the inverse goes through
// the same setter, which is how redo gets registered. A value is matched to a note by its position
// in the index set, so old and new lists must count alike. The single-colour forms only wrap their
// argument, and alignments leave capture, writing and restacking to the shared template. An empty
// list of old colours becomes no list here.
Colors listOrNone(std::vector<std::optional<Color>> colors)
{
    if (colors.empty())
        return std::nullopt;
    return Colors(std::move(colors));
}

} // namespace

void TDRCoordinator::setTextColors(const Colors& colors, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();
    const IndexSet onBoard = indexesOnBoard(*store, indexes);

    // The old colour of each index on the board, none for no colour of its own.
    std::vector<std::optional<Color>> oldColors;
    oldColors.reserve(size_t(onBoard.count()));
    for (qint64 index : onBoard) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        // A missing note still adds an entry, because the write loop below counts its index too.
        oldColors.push_back(note ? note->textColor() : std::nullopt);
    }
    // The inverse keeps the indexes as given and cuts them to the board again when it runs.
    registerUndo(undo, [old = listOrNone(std::move(oldColors)), indexes](TDRCoordinator& coordinator) {
        coordinator.setTextColors(old, indexes, true);
    });
    setActionName(undo, ActionNameTest::noTest, TDRLocalize::string(QStringLiteral("Change Text Color")));

    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    // Without a canvas this is -1, which no index on the board equals, so the canvas is not
    // dereferenced in the loop.
    const qint64 editedIndex = canvas ? canvas->editedNoteIndex() : -1;
    size_t position = 0;
    for (qint64 index : onBoard) {
        // The position advances before the kind is tested, so a picture uses up a colour: with a
        // picture at 2, a text note at 4 and two colours, the text note takes the second.
        const size_t at = position++;
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note || !isTextNote(*note))
            continue;
        const std::optional<Color> color = colorForPosition(colors, at);
        note->setTextColor(color);
        // The open editor has its own text colour, which must follow the note's.
        if (index == editedIndex)
            canvas->setNoteEditorTextColor(color);
    }
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    // Posted without a reload too, and with the indexes as given, including those past the board.
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

// A colour becomes a one-entry list, whose first entry serves every position; none passes no list,
// which clears each text note's own colour.
void TDRCoordinator::setTextColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    if (color)
        setTextColors(std::vector<std::optional<Color>>{color}, indexes, reload);
    else
        setTextColors(std::nullopt, indexes, reload);
}

// No note kind is skipped here, and the in-place editor is not told, unlike with text colours.
void TDRCoordinator::setFillColors(const Colors& colors, const IndexSet& indexes, bool reload)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    const std::shared_ptr<UndoManager> undo = undoManager();

    // For an empty set these are the fills of the whole board; undoing with the empty set
    // changes none.
    registerUndo(undo, [old = store->arrayOfNoteProperties(&TDRNote::fillColor, indexes),
                        indexes](TDRCoordinator& coordinator) { coordinator.setFillColors(old, indexes, true); });
    setActionName(undo, ActionNameTest::full, QStringLiteral("Change Fill Color")); // not localised

    size_t position = 0;
    for (qint64 index : indexesOnBoard(*store, indexes)) {
        const size_t at = position++;
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
            note->setFillColor(colorForPosition(colors, at));
    }
    if (reload)
        updateCanvas(CanvasUpdate::redraw);
    post(notesInMainWindowDidUpdateStyleAttributesNotification,
         {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

void TDRCoordinator::setFillColor(const std::optional<Color>& color, const IndexSet& indexes, bool reload)
{
    if (color)
        setFillColors(std::vector<std::optional<Color>>{color}, indexes, reload);
    else
        setFillColors(std::nullopt, indexes, reload);
}

// Row heights can change with this setter, so the template reloads the board rather than just
// redrawing it, and moves the stacks below.
void TDRCoordinator::setAlignments(const std::vector<NSTextAlignment>& alignments, const IndexSet& indexes,
                                   bool reload)
{
    const bool ran = appearance::setTextNoteValues(
        *this, alignments, indexes, reload, &TDRNote::alignment, &TDRNote::setAlignment, &TDRCoordinator::setAlignments,
        QStringLiteral("Change Text Alignment"), // not localised
        [](TDRThoughtGroupViewCoordinatorInterface& canvas, NSTextAlignment alignment) {
            // Reached only when the note being edited is a text note among the indexes.
            canvas.setNoteEditorAlignment(alignment);
        });
    // With no values, no indexes or no store nothing was changed, so no notification goes out; the
    // colour setters do post for an empty set.
    if (ran)
        post(notesInMainWindowDidUpdateStyleAttributesNotification,
             {{QString(noteIndexesKey), QVariant::fromValue(indexes)}});
}

} // namespace tdr
