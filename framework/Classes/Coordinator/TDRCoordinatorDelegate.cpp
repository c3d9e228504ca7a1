// The coordinator as the canvas's delegate: each note's look and whether it may be edited or
// indented, read from the store at the moment of the call (an index without a note gets a fixed
// answer, never an error), the arrow heads of connections, and the contextual-menu request. The
// reports and the selection questions answer as a canvas without delegate does until their
// operations are written here.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ArrowHeads.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

#include <QContextMenuEvent>
#include <QMenu>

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

std::optional<IndexSet> TDRCoordinator::shiftClickSelectionForClickOnNoteAtIndex(TDRThoughtGroupView&, qint64)
{
    return std::nullopt;
}

qint64 TDRCoordinator::nextNoteToSelectInDirection(TDRThoughtGroupView&, TDRThoughtGroupViewConstants::TextDirection)
{
    return -1; // the canvas searches from the selection itself
}

void TDRCoordinator::noteEditorDidChangeHeightAtIndex(TDRThoughtGroupView&, qint64, double) {}

std::optional<QFont> TDRCoordinator::thoughtGroupViewShouldChangeSelectedFont(TDRThoughtGroupView&, bool&)
{
    return std::nullopt;
}

void TDRCoordinator::willStartResizingNoteAtIndex(TDRThoughtGroupView&, qint64) {}

void TDRCoordinator::didEndResizingNoteAtIndex(TDRThoughtGroupView&, qint64) {}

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
    return !isImageNoteAtIndex(view, index) && !isBackgroundShapeAtIndex(view, index);
}

void TDRCoordinator::didEndEditingNoteAtIndex(TDRThoughtGroupView&, qint64) {}

void TDRCoordinator::thoughtGroupViewDidReceiveReturnKeyEvent(TDRThoughtGroupView&, Qt::KeyboardModifiers) {}

void TDRCoordinator::didReceiveTabKeyEvent(TDRThoughtGroupView&, bool, const IndexSet&) {}

} // namespace tdr
