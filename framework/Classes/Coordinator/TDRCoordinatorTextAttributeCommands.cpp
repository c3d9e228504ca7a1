// The formatting commands on whole notes of the selection: underline and strikethrough toggles,
// the four text alignments and the indent steps.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/Coordinator/TDRCoordinatorAppearanceValues.h"
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Platform/ValidatedUserInterfaceItem.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <algorithm>
#include <vector>

namespace tdr {

namespace {

enum class TextAttribute { underline, strikethrough };
enum class IndentLevelChange { increase, decrease };

// The string, colon included, is the action name by which performNoteEditorAction is told which
// toggle to run.
QString actionOf(TextAttribute attribute)
{
    return attribute == TextAttribute::underline ? QStringLiteral("underline:") : QStringLiteral("strikethrough:");
}

// Builds a sender by hand, so that a command started on the coordinator runs through the editor's
// own action handling. It is marked as not being a menu item.
void sendToEditor(TDRNoteEditor& editor, TextAttribute attribute)
{
    ValidatedUserInterfaceItem sender;
    sender.action = actionOf(attribute);
    sender.isMenuItem = false;
    performNoteEditorAction(editor, sender);
}

// The canvas when the board may be edited and something is selected; else the refusal beep.
TDRThoughtGroupViewCoordinatorInterface* canvasForSelectionCommand(TDRCoordinator& coordinator)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    // Without a canvas or a data store the command ends silently. The beep is kept for a board
    // that is there but is locked or has nothing selected. Callers use the store without testing
    // it again, so this test has to stay ahead of the return of a canvas.
    if (!canvas || !coordinator.dataStore())
        return nullptr;
    if (!canvas->isEditable() || canvas->selectedNoteIndexes().isEmpty()) {
        Agnostic::refuseToComply();
        return nullptr;
    }
    return canvas;
}

// Rewrites the text of each selected text note with the attribute toggled over its whole length,
// as one undo group. With an underlined note and a plain one selected, a single underline command
// swaps them: the first loses its line and the second gains one.
void setNoteTextAttribute(TDRCoordinator& coordinator, TextAttribute attribute)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = canvasForSelectionCommand(coordinator);
    if (!canvas)
        return;
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    const std::shared_ptr<UndoManager> undo = coordinator.undoManager();
    // Whatever undo steps the notes' changes register are gathered here, so one undo takes back
    // the whole selection. The loop below skips notes with continue and never returns, which keeps
    // this begin paired with its end.
    if (undo)
        undo->beginUndoGrouping();
    // These four values belong to the coordinator, not to a note, so they are read once and serve
    // every note in the loop.
    const QFont font = coordinator.defaultFont();
    const std::optional<Color> textColor = coordinator.defaultTextColor();
    const Color background = coordinator.backgroundColor();
    const bool rightToLeft = coordinator.usesRightToLeftTextDirection();
    bool editorToggled = false;
    for (qint64 index : appearance::indexesOnBoard(*store, canvas->selectedNoteIndexes())) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note || !appearance::isTextNote(*note))
            continue;
        AttributedString text = note->attributedString(font, textColor, background, rightToLeft);
        // An empty text has no first character to decide the toggle by, so the note is left as it
        // is.
        if (text.isEmpty())
            continue;
        // Each note is decided on its own, by its own first character.
        if (attribute == TextAttribute::underline)
            toggleUnderline(text, text.wholeRange());
        else
            toggleStrikethrough(text, text.wholeRange());
        // The editor's selection follows once: a second toggle would take the first back.
        if (!editorToggled && canvas->editedNoteIndex() != -1 && canvas->noteEditor()) {
            sendToEditor(*canvas->noteEditor(), attribute);
            editorToggled = true;
        }
        coordinator.setAttributedString(text, index, true);
    }
    if (undo) {
        undo->endUndoGrouping();
        if (!undo->isUndoing())
            undo->setActionName(attribute == TextAttribute::underline
                                    ? TDRLocalize::mainTableString("Underline")
                                    : TDRLocalize::mainTableString("Strikethrough"));
    }
    // One reload after the loop covers all the changed notes.
    canvas->reloadData();
}

// Chooses between the editor and the notes. A bare caret goes to the editor alone and changes no
// stored note here. Selected text, or no note being edited, goes on to the whole notes, and the
// loop there passes the toggle on to an open editor.
void textAttributeCommand(TDRCoordinator& coordinator, TextAttribute attribute)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = coordinator.thoughtGroupView();
    // A missing canvas gives a null editor, so the call falls through to setNoteTextAttribute,
    // which stops on the same missing canvas.
    TDRNoteEditor* editor = canvas ? canvas->noteEditor() : nullptr;
    // A caret in the editor: its typing attributes are the editor's business.
    if (editor && canvas->editedNoteIndex() != -1 && !editor->textCursor().hasSelection()) {
        sendToEditor(*editor, attribute);
        return;
    }
    setNoteTextAttribute(coordinator, attribute);
}

// Hands over a single alignment for the whole selection, since no note's present alignment
// matters. The action name is looked up through mainTableString before it reaches the undo
// manager.
void alignNotesText(TDRCoordinator& coordinator, NSTextAlignment alignment, const char* actionName)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = canvasForSelectionCommand(coordinator);
    if (!canvas)
        return;
    coordinator.setAlignments({alignment}, canvas->selectedNoteIndexes(), true);
    if (const std::shared_ptr<UndoManager> undo = coordinator.undoManager())
        undo->setActionName(TDRLocalize::mainTableString(actionName));
}

// Moves each note one step from its own level, so differences within the selection are kept:
// levels 0 and 2 increase to 1 and 3.
void changeIndentLevel(TDRCoordinator& coordinator, IndentLevelChange change)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = canvasForSelectionCommand(coordinator);
    if (!canvas)
        return;
    const std::shared_ptr<DataStore> store = coordinator.dataStore();
    const IndexSet selection = canvas->selectedNoteIndexes();
    std::vector<qint64> levels;
    for (qint64 index : appearance::indexesOnBoard(*store, selection)) {
        if (const std::shared_ptr<TDRNote> note = store->noteAt(index)) {
            const qint64 level = note->indentLevel();
            // Decreasing stops at zero: levels 0, 1 and 3 become 0, 0 and 2. Increasing has no
            // upper limit here. The explicit qint64 is needed because std::max cannot deduce one
            // type from an int literal and a qint64.
            levels.push_back(change == IndentLevelChange::increase ? level + 1 : std::max<qint64>(0, level - 1));
        }
    }
    coordinator.setIndentLevels(levels, selection, true);
}

} // namespace

void TDRCoordinator::underline(const void*)
{
    textAttributeCommand(*this, TextAttribute::underline);
}

void TDRCoordinator::strikethrough(const void*)
{
    textAttributeCommand(*this, TextAttribute::strikethrough);
}

void TDRCoordinator::alignNotesTextLeft(const void*)
{
    alignNotesText(*this, NSTextAlignment::left, "Align Text Left");
}

void TDRCoordinator::alignNotesTextCenter(const void*)
{
    alignNotesText(*this, NSTextAlignment::center, "Center Text");
}

void TDRCoordinator::alignNotesTextJustified(const void*)
{
    alignNotesText(*this, NSTextAlignment::justified, "Justify Text");
}

void TDRCoordinator::alignNotesTextRight(const void*)
{
    alignNotesText(*this, NSTextAlignment::right, "Align Text Right");
}

void TDRCoordinator::increaseIndentLevel(const void*)
{
    changeIndentLevel(*this, IndentLevelChange::increase);
}

void TDRCoordinator::decreaseIndentLevel(const void*)
{
    changeIndentLevel(*this, IndentLevelChange::decrease);
}

// Sets an absolute level instead of stepping, so no note's level is read first: notes at 1 and 3
// both go straight to 0.
void TDRCoordinator::removeIndents(const void*)
{
    TDRThoughtGroupViewCoordinatorInterface* canvas = canvasForSelectionCommand(*this);
    if (!canvas)
        return;
    setIndentLevels({0}, canvas->selectedNoteIndexes(), true);
}

} // namespace tdr
