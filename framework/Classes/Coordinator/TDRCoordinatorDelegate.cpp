// The coordinator as the canvas's delegate. The answers a board needs to lay its notes out
// (alignment, indent, border style and thickness, whether auto-fit may move a note sideways) come
// from the store; every other question gets the answer the canvas takes without a delegate, and
// every report is let go, until the delegate's operations exist.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Extensions/ArrowHeads.h"
#include "Protocols/TDRCoordinatorUIDelegate.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"

#include <QMenu>

namespace tdr {

namespace {

// Points of head indent per indent level.
constexpr double indentInterval = 18.0;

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

std::optional<Color> TDRCoordinator::textColorForNoteAtIndex(TDRThoughtGroupView&, qint64) { return std::nullopt; }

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

std::optional<Color> TDRCoordinator::borderColorForNoteAtIndex(TDRThoughtGroupView&, qint64) { return std::nullopt; }

std::optional<Color> TDRCoordinator::fillColorForNoteAtIndex(TDRThoughtGroupView&, qint64) { return std::nullopt; }

NSTextAlignment TDRCoordinator::textAlignmentForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note ? note->alignment() : NSTextAlignment::natural;
}

bool TDRCoordinator::autoSizingCanChangeHorizontalPositionOfNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    // Whether the note belongs to a stack.
    const std::shared_ptr<DataStore> store = dataStore();
    return store && store->isStackedNote(index);
}

double TDRCoordinator::textIndentForNoteAtIndex(TDRThoughtGroupView&, qint64 index)
{
    const std::shared_ptr<TDRNote> note = noteAt(index);
    return note && note->indentLevel() > 0 ? double(note->indentLevel()) * indentInterval : 0.0;
}

double TDRCoordinator::defaultIndentIntervalForThoughtGroupView(TDRThoughtGroupView&) { return indentInterval; }

bool TDRCoordinator::canIndentNotesAtIndexes(TDRThoughtGroupView&, const IndexSet&) { return false; }

ArrowStyle TDRCoordinator::arrowStyleForLineFromNoteAtIndex(TDRThoughtGroupView&, qint64, qint64)
{
    return ArrowStyle::none;
}

void TDRCoordinator::textColorDidChangeToColor(TDRThoughtGroupView&, const Color&, qint64) {}

bool TDRCoordinator::fadeNoteAtIndex(TDRThoughtGroupView&, qint64) { return false; }

bool TDRCoordinator::noteHasShadowAtIndex(TDRThoughtGroupView&, qint64) { return false; }

std::unique_ptr<QMenu> TDRCoordinator::contextualMenuForNoteIndexes(TDRThoughtGroupView&, const IndexSet&,
                                                                    const QContextMenuEvent&)
{
    return nullptr;
}

std::optional<QString> TDRCoordinator::toolTipForNoteAtIndex(TDRThoughtGroupView&, qint64) { return std::nullopt; }

bool TDRCoordinator::shouldEditNoteAtIndex(TDRThoughtGroupView&, qint64) { return true; }

void TDRCoordinator::didEndEditingNoteAtIndex(TDRThoughtGroupView&, qint64) {}

void TDRCoordinator::noteEditorDidReadSelectionFromPasteboard(TDRThoughtGroupView&, TDRNoteEditor&) {}

void TDRCoordinator::thoughtGroupViewDidReceiveReturnKeyEvent(TDRThoughtGroupView&, Qt::KeyboardModifiers) {}

void TDRCoordinator::didReceiveTabKeyEvent(TDRThoughtGroupView&, bool, const IndexSet&) {}

} // namespace tdr
