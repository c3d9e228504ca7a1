// The coordinator as the canvas's delegate: each note's look and whether it may be edited or
// indented, read from the store at the moment of the call (an index without a note gets a fixed
// answer, never an error), the arrow heads of connections, the contextual-menu request, the
// selection's font, and the Return and Tab keys. Shift-click and the arrow keys are answered in
// TDRCoordinatorNavigation.cpp, the resize and editor-height reports in
// TDRCoordinatorResizingReports.cpp.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Platform/Agnostic.h"
#include "Platform/Color.h"
#include "Platform/FontUtilities.h"
#include "Platform/NSTextAlignment.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

namespace tdr {

namespace {

// Points of head indent per indent level.
constexpr double indentInterval = 18.0;
// The text width a note must keep after one more indent level.
constexpr double leastTextWidthAfterIndent = 2 * indentInterval;

} // namespace

qint64 TDRCoordinator::willClickSelectedNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    return index; // the click acts on the note clicked
}

void TDRCoordinator::thoughtGroupViewSelectionDidChange(const Notification&)
{
    // The window's notes count shows how many notes are selected.
    if (const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate())
        delegate->coordinatorDidUpdateNotesCount(*this);
}

std::optional<QFont> TDRCoordinator::thoughtGroupViewShouldChangeSelectedFont(TDRThoughtGroupView& view, bool&)
{
    // The first selected note's first font as the board draws it, at the note's size, whatever
    // its kind; the panel always shows one font.
    if (!isOwnCanvas(view) || view.selectedNoteIndexes().isEmpty())
        return std::nullopt;
    const std::shared_ptr<TDRNote> note = noteAt(view.firstSelectedNoteIndex());
    if (!note)
        return std::nullopt;
    return NSFontManager::convertFont(note->firstFont(defaultFont()), note->fontSize());
}

std::optional<Color> TDRCoordinator::textColorForNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    if (!note)
        return std::nullopt;
    if (note->textColor())
        return note->textColor();
    // Renderings without the background by another view (an export) draw in the text system's
    // own colour.
    if (isOwnCanvas(view) || view.printsBackground())
        return defaultTextColor();
    return std::nullopt;
}

qint64 TDRCoordinator::borderThicknessForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->borderThickness() : 0;
}

NoteBorderStyle TDRCoordinator::borderTypeForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->borderType() : NoteBorderStyle::rounded;
}

std::optional<Color> TDRCoordinator::borderColorForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->borderColor() : std::nullopt;
}

std::optional<Color> TDRCoordinator::fillColorForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->fillColor() : std::nullopt;
}

NSTextAlignment TDRCoordinator::textAlignmentForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->alignment() : NSTextAlignment::natural;
}

bool TDRCoordinator::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    // A stacked note keeps the edge its stack is aligned on.
    const std::shared_ptr<DataStore> store = dataStore();
    return !store || !store->isStackedNote(index);
}

double TDRCoordinator::textIndentForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note && note->indentLevel() > 0 ? double(note->indentLevel()) * indentInterval : 0.0;
}

double TDRCoordinator::defaultIndentIntervalForThoughtGroupView(TDRThoughtGroupView&) { return indentInterval; }

bool TDRCoordinator::canIndentNotesAtIndexes(TDRThoughtGroupView&, const IndexSet& indexes)
{
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store || notesContainOnlyImagesAndBackgroundShapes(indexes))
        return false;
    const qint64 count = qint64(store->notes().size());
    if (count == 0)
        return true;
    // Every note of the set counts, pictures and shapes too; indexes without a note do not.
    for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
        const std::shared_ptr<TDRNote> note = store->noteAt(index);
        if (note && note->width() - double(note->indentLevel()) * indentInterval < leastTextWidthAfterIndent)
            return false;
    }
    return true;
}

ArrowStyle TDRCoordinator::arrowStyleForLineFromNoteAtIndex(TDRThoughtGroupView&, qint64 fromIndex, qint64 toIndex)
{
    // Whether the first note points to the second; the canvas asks both ways round.
    const std::shared_ptr<TDRNote> from = noteAt(fromIndex);
    const std::shared_ptr<TDRNote> to = noteAt(toIndex);
    return from && to && from->pointsToNoteIDs().contains(to->uniqueID()) ? ArrowStyle::closed : ArrowStyle::none;
}

void TDRCoordinator::textColorDidChangeToColor(TDRThoughtGroupView&, const Color& color, qint64 index)
{
    setTextColor(color, IndexSet(index), false);
}

bool TDRCoordinator::fadeNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    // The note edited in the asking view is shown faded behind its editor.
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note && (index == view.editedNoteIndex() || note->isFaded());
}

bool TDRCoordinator::noteHasShadowAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note && note->hasShadow();
}

std::unique_ptr<QMenu> TDRCoordinator::contextualMenuForNoteIndexes(TDRThoughtGroupView& view, const IndexSet& indexes,
                                                                    const QContextMenuEvent& event)
{
    // The menu's commands act where it was opened, in the board points of the coordinator's own
    // canvas; kept whether or not a menu comes.
    if (const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView())
        setContextualMenuLocation(canvas->boardPointFromGlobalPosition(event.globalPos()));
    const std::shared_ptr<TDRCoordinatorUIDelegate> delegate = uiDelegate();
    if (!delegate)
        return nullptr;
    return delegate->contextualMenuFor(*this, view, indexes, event);
}

std::optional<QString> TDRCoordinator::toolTipForNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return std::nullopt; // notes show no tool tip
}

bool TDRCoordinator::shouldEditNoteAtIndex(TDRThoughtGroupView& view, qint64 index)
{
    // Asked as an edit starts: what an earlier one pushed is none of its business.
    if (isOwnCanvas(view)) {
        m_editPushes.clear();
        m_pushingNote.reset();
    }
    return !isImageNoteAtIndex(view, index) && !isBackgroundShapeAtIndex(view, index);
}


void TDRCoordinator::thoughtGroupViewDidReceiveReturnKeyEvent(TDRThoughtGroupView& view, Qt::KeyboardModifiers)
{
    // Every modifier combination is plain Return here.
    if (!view.isEditable())
        return;
    // Read at every press, so a change in the preferences counts at once.
    if (boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::returnCreatesNewNotes)) {
        addNewNote(nullptr);
        return;
    }
    if (view.selectedNoteIndexes().isEmpty()) {
        Agnostic::refuseToComply();
        return;
    }
    view.editNote(view.firstSelectedNoteIndex(), nullptr, true, true);
}

void TDRCoordinator::didReceiveTabKeyEvent(TDRThoughtGroupView&, bool isBackTab, const IndexSet& indexes)
{
    if (notesContainOnlyImagesAndBackgroundShapes(indexes)) {
        Agnostic::refuseToComply();
        return;
    }
    const std::shared_ptr<DataStore> store = dataStore();
    if (!store)
        return;
    // One level per note found; the setter changes the text notes only. How deep Tab may go is
    // canIndentNotesAtIndexes' question, asked by the canvas before it reports.
    std::vector<qint64> levels;
    const qint64 count = qint64(store->notes().size());
    if (count > 0) {
        for (qint64 index : indexes.intersected(IndexSet::fromRange(0, count - 1))) {
            if (const std::shared_ptr<TDRNote> note = store->noteAt(index))
                levels.push_back(std::max<qint64>(0, note->indentLevel() + (isBackTab ? -1 : 1)));
        }
    }
    // Also when no level changes: Backtab at level 0 is still a step.
    setIndentLevels(levels, indexes, true);
}

} // namespace tdr
