// Splitting the note edited in place at the caret, and merging the selected notes into one.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/Coordinator/TDRCoordinatorGeometryRestore.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/AttributedStringTrimming.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedString.h"
#include "Platform/TDRLocalize.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <vector>

namespace tdr {

namespace {

// The gap between a split note and the new note under it.
constexpr double splitGap = 6.0;

AttributedString displayText(const TDRCoordinator& coordinator, TDRNote& note)
{
    return note.attributedString(coordinator.defaultFont(), coordinator.defaultTextColor(),
                                 coordinator.backgroundColor(), coordinator.usesRightToLeftTextDirection());
}

// What an outside note's connections become once the merged-away notes are gone: one line to
// the survivor in place of its lines to them, with an arrow when it pointed to the first of
// them it meets (or already to the survivor). None when it had no line to them.
struct NewConnections {
    IndexSet links;
    IndexSet arrows;
};

std::optional<NewConnections> connectionsRedirected(const TDRNote& outside, const IndexSet& othersIDs,
                                                    qint64 survivorID)
{
    NewConnections result{IndexSet(), outside.pointsToNoteIDs()};
    bool replaced = false;
    for (qint64 id : outside.connectedNoteIDs()) {
        if (!othersIDs.contains(id)) {
            result.links.insert(id);
            continue;
        }
        if (!replaced)
            result.links.insert(survivorID);
        if (result.arrows.contains(id)) {
            result.arrows.remove(id);
            if (!replaced)
                result.arrows.insert(survivorID);
        }
        replaced = true;
    }
    if (!replaced)
        return std::nullopt;
    return result;
}

// The split's checks on the editor's text and its cut: the text that leaves the edited note,
// or none (after a beep) when the split cannot apply.
std::optional<AttributedString> cutForSplit(QTextEditTextView& view, bool noteExists)
{
    const qsizetype length = view.length();
    const NSRange selected = view.selectedRange();
    if (length < 1 || selected.location <= 0 || selected.location + selected.length >= length || !noteExists) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    const AttributedString text = view.attributedSubstring(NSRange{0, length});
    const bool caret = selected.length == 0;
    const NSRange moved = caret ? NSRange{selected.location, length - selected.location} : selected;
    AttributedString newText = caret ? attributedStringByTrimmingLeadingWhitespace(text.attributedSubstring(moved))
                                     : text.attributedSubstring(moved);
    NSRange removed = moved;
    if (caret) {
        // The first part loses its trailing blanks, but is never emptied: blanks with nothing
        // before them stay.
        const NSRange widened = rangeIncludingPrecedingWhitespace(text, moved);
        if (widened.location > 0)
            removed = widened;
    }
    // The cut is the editor's own change, on its own history.
    if (!undoableReplaceText(view, removed, std::nullopt)) {
        Agnostic::refuseToComply();
        return std::nullopt;
    }
    return newText;
}

} // namespace

void TDRCoordinator::splitNote(const void*)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    if (!store || !canvas)
        return;
    TDRNoteEditor* editor = canvas->noteEditor();
    const qint64 edited = canvas->editedNoteIndex();
    if (!canvas->isEditable() || !editor || edited == -1) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<TDRNote> editedNote = store->noteAt(edited);
    // The cut's adapter holds an edit block open on the editor's document, and the editor lays
    // out (and so follows its height, carrying the stack below) only once the block closes: the
    // cut must be closed before the edit ends and the new note is loaded into the same editor.
    std::optional<AttributedString> cutText;
    {
        QTextEditTextView view(*editor);
        cutText = cutForSplit(view, editedNote != nullptr);
    }
    if (!cutText)
        return;
    const qint64 editedID = editedNote->uniqueID();
    const AttributedString& newText = *cutText;

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The canvas taking the focus ends the edit and stores the shortened text in this group; a
    // window that is not active moves no focus, so the edit is ended here all the same, before
    // the new note carries the stack below (its undo must find the notes the shorter text moved).
    agnosticMakeFirstResponder(canvas->asWidget());
    if (canvas->editedNoteIndex() >= 0)
        canvas->endEditingByTakingFocus();
    const std::shared_ptr<TDRNote> first = store->noteAt(edited);
    if (!first || first->uniqueID() != editedID) {
        if (undo)
            undo->endUndoGrouping();
        Agnostic::refuseToComply();
        return;
    }
    const QRectF frame = canvas->rectOfNoteAtIndex(edited);
    if (const std::shared_ptr<TDRNote> note = textNote(QPointF(frame.left(), frame.bottom() + splitGap), frame.width())) {
        note->setStringAndAttributesInfo(newText);
        note->applySettings(first.get());
        addNote(note, true);
        if (const std::optional<qint64> added = store->index(*note)) {
            moveNotesCurrentlyStackedBelowNote(edited, *added, true);
            canvas->editNote(*added, nullptr, true, true);
        }
    }
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::mainTableString("Split Note"));
    }
}

void TDRCoordinator::mergeSelectedNotes(const void*)
{
    const std::shared_ptr<DataStore> store = dataStore();
    TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    // The edited text is stored before anything is read, also when the merge is then refused.
    if (!store || !canvas || !beginEditingCommand(*canvas))
        return;
    const IndexSet selection = canvas->selectedNoteIndexes();
    if (selection.count() < 2 || selectedNotesContainAnyImagesOrBackgroundShapes()) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 survivorIndex = *selection.first();
    const std::shared_ptr<TDRNote> survivor = store->noteAt(survivorIndex);
    if (!survivor)
        return;
    const qint64 survivorID = survivor->uniqueID();
    IndexSet others = selection;
    others.remove(survivorIndex);
    const IndexSet othersIDs = store->uniqueIDsOfNotes(others);

    // The text, nearest first, and every line and arrow of the merged notes.
    AttributedString gathered = displayText(*this, *survivor);
    IndexSet links = survivor->connectedNoteIDs();
    IndexSet arrows = survivor->pointsToNoteIDs();
    for (qint64 index : canvas->noteIndexes(others, survivorIndex)) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (!note)
            continue;
        const AttributedString text = displayText(*this, *note);
        if (!text.isEmpty()) {
            // The line feed takes the formatting of the character before it.
            if (!gathered.isEmpty())
                gathered.replaceCharacters(NSRange{gathered.length(), 0}, QStringLiteral("\n"));
            gathered.append(text);
        }
        links.insert(note->connectedNoteIDs());
        arrows.insert(note->pointsToNoteIDs());
    }
    for (IndexSet* set : {&links, &arrows}) {
        set->remove(survivorID);
        set->remove(othersIDs);
    }

    IndexSet updated;
    std::vector<IndexSet> newLinks;
    std::vector<IndexSet> newArrows;
    // The notes that go lose their lines here too, so no note is left naming one that does not
    // name it back and the removal below stays a change of those notes alone.
    IndexSet visited = store->indexesOfNotes(links);
    visited.insert(survivorIndex);
    visited.insert(others);
    for (qint64 index : visited) {
        if (others.contains(index)) {
            updated.insert(index);
            newLinks.emplace_back();
            newArrows.emplace_back();
            continue;
        }
        if (index == survivorIndex) {
            updated.insert(index);
            newLinks.push_back(links);
            newArrows.push_back(arrows);
            continue;
        }
        const std::shared_ptr<TDRNote> outside = store->noteAt(index);
        if (!outside)
            continue;
        if (outside->connectedNoteIDs().isEmpty()) {
            updated.insert(index);
            newLinks.push_back(IndexSet(survivorID));
            newArrows.push_back(IndexSet());
        } else if (const std::optional<NewConnections> redirected =
                       connectionsRedirected(*outside, othersIDs, survivorID)) {
            updated.insert(index);
            newLinks.push_back(redirected->links);
            newArrows.push_back(redirected->arrows);
        }
    }

    const std::shared_ptr<UndoManager> undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // Every edit below puts back exactly what it moved (the survivor's text the notes stacked
    // below it, before or after), so the step needs no geometry of its own.
    // The survivor's text goes in last: its growth pushes its stack down, and stacks searched
    // after that would take in a note of the next stack down the column. The survivor has the
    // lowest index, so removing the others leaves its index as it is.
    setConnections(newLinks, newArrows, updated, true);
    adjustStackedPositionsForNotesBeingRemoved(others, std::nullopt, true);
    removeNotes(others, true);
    setAttributedString(gathered, survivorIndex, true);
    if (undo) {
        undo->endUndoGrouping();
        undo->setActionName(TDRLocalize::mainTableString("Merge Notes"));
    }
    if (const std::optional<qint64> index = store->index(*survivor))
        canvas->selectNoteIndexes(IndexSet(*index), false);
}

} // namespace tdr
