// The canvas's key table: which key sends which text-system command, and the nineteen commands the
// canvas answers. Keys the table does not name, and commands the canvas does not answer, go on to
// the parent widget.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QHash>
#include <QKeyEvent>

namespace tdr {

namespace {

// These sets are compared for equality, so none matches only a press with no Shift, Ctrl, Alt or
// Meta held; it does not mean that any modifier will do.
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

using Command = void (*)(TDRThoughtGroupView&);
using Direction = TDRThoughtGroupView::TextDirection;

// Maps a command's full name, trailing colon included, to the call that carries it out. The
// lambdas capture nothing, which lets them convert to plain function pointers; the canvas comes in
// as an argument, so one table serves every canvas.
const QHash<QString, Command>& textCommands()
{
    // The plain arrow names call move, with true for the ModifySelection forms. The four moveTo
    // names call moveSelectedNotesInMovementMode instead, despite the same ending, so a change to
    // move does not reach them by way of this table.
    static const QHash<QString, Command> commands{
        {QStringLiteral("moveUp:"), [](TDRThoughtGroupView& view) { view.move(Direction::top, false); }},
        {QStringLiteral("moveUpAndModifySelection:"), [](TDRThoughtGroupView& view) { view.move(Direction::top, true); }},
        {QStringLiteral("moveDown:"), [](TDRThoughtGroupView& view) { view.move(Direction::bottom, false); }},
        {QStringLiteral("moveDownAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.move(Direction::bottom, true); }},
        {QStringLiteral("moveLeft:"), [](TDRThoughtGroupView& view) { view.move(Direction::left, false); }},
        {QStringLiteral("moveLeftAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.move(Direction::left, true); }},
        {QStringLiteral("moveRight:"), [](TDRThoughtGroupView& view) { view.move(Direction::right, false); }},
        {QStringLiteral("moveRightAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.move(Direction::right, true); }},
        {QStringLiteral("moveToBeginningOfDocumentAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.moveSelectedNotesInMovementMode(Direction::top); }},
        {QStringLiteral("moveToEndOfDocumentAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.moveSelectedNotesInMovementMode(Direction::bottom); }},
        {QStringLiteral("moveToLeftEndOfLineAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.moveSelectedNotesInMovementMode(Direction::left); }},
        {QStringLiteral("moveToRightEndOfLineAndModifySelection:"),
         [](TDRThoughtGroupView& view) { view.moveSelectedNotesInMovementMode(Direction::right); }},
        {QStringLiteral("insertTab:"), [](TDRThoughtGroupView& view) { view.agnosticInsertTab(false); }},
        {QStringLiteral("insertBacktab:"), [](TDRThoughtGroupView& view) { view.agnosticInsertTab(true); }},
        // As Backtab, not as Tab.
        {QStringLiteral("insertTabIgnoringFieldEditor:"),
         [](TDRThoughtGroupView& view) { view.agnosticInsertTab(true); }},
        {QStringLiteral("cancelOperation:"), [](TDRThoughtGroupView& view) { view.agnosticCancelOperation(); }},
        {QStringLiteral("centerSelectionInVisibleArea:"),
         [](TDRThoughtGroupView& view) { view.agnosticCenterSelectionInVisibleArea(); }},
        {QStringLiteral("scrollPageUp:"), [](TDRThoughtGroupView& view) { view.agnosticScrollPageUp(); }},
        {QStringLiteral("scrollPageDown:"), [](TDRThoughtGroupView& view) { view.agnosticScrollPageDown(); }},
    };
    // The table is built on the first call and lives until the program ends, so handing out a
    // reference is sound.
    return commands;
}

} // namespace

// Each action has to be spelled exactly as a name in textCommands, or the key would yield a name
// that performTextCommand turns down. No key and modifier pair occurs twice, so row order does not
// matter. Qt usually reports Shift+Tab as Key_Backtab, with or without Shift, hence three rows for
// insertBacktab:.
const std::vector<TDRThoughtGroupView::KeyBinding>& TDRThoughtGroupView::keyBindings()
{
    // Command is Ctrl, Option Alt, Control Meta. The desktop takes Alt+Tab, so the tab that
    // ignores the field editor is Ctrl+Alt+Tab.
    static const std::vector<KeyBinding> bindings{
        {Qt::Key_Up, none, "moveUp:"},
        {Qt::Key_Up, shift, "moveUpAndModifySelection:"},
        {Qt::Key_Down, none, "moveDown:"},
        {Qt::Key_Down, shift, "moveDownAndModifySelection:"},
        {Qt::Key_Left, none, "moveLeft:"},
        {Qt::Key_Left, shift, "moveLeftAndModifySelection:"},
        {Qt::Key_Right, none, "moveRight:"},
        {Qt::Key_Right, shift, "moveRightAndModifySelection:"},
        {Qt::Key_Up, ctrlShift, "moveToBeginningOfDocumentAndModifySelection:"},
        {Qt::Key_Home, ctrlShift, "moveToBeginningOfDocumentAndModifySelection:"},
        {Qt::Key_Down, ctrlShift, "moveToEndOfDocumentAndModifySelection:"},
        {Qt::Key_End, ctrlShift, "moveToEndOfDocumentAndModifySelection:"},
        {Qt::Key_Left, ctrlShift, "moveToLeftEndOfLineAndModifySelection:"},
        {Qt::Key_Home, shift, "moveToLeftEndOfLineAndModifySelection:"},
        {Qt::Key_Right, ctrlShift, "moveToRightEndOfLineAndModifySelection:"},
        {Qt::Key_End, shift, "moveToRightEndOfLineAndModifySelection:"},
        {Qt::Key_Tab, none, "insertTab:"},
        {Qt::Key_Backtab, shift, "insertBacktab:"},
        {Qt::Key_Backtab, none, "insertBacktab:"},
        {Qt::Key_Tab, shift, "insertBacktab:"},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, "insertTabIgnoringFieldEditor:"},
        {Qt::Key_Escape, none, "cancelOperation:"},
        {Qt::Key_J, Qt::ControlModifier, "centerSelectionInVisibleArea:"},
        {Qt::Key_PageUp, none, "scrollPageUp:"},
        {Qt::Key_PageDown, none, "scrollPageDown:"},
    };
    return bindings;
}

// Only looks the name up; running it is left to performTextCommand.
QString TDRThoughtGroupView::actionForKey(const QKeyEvent& event)
{
    // Qt adds other flags, such as KeypadModifier for number pad keys. Without this mask an Up
    // press carrying Shift and Keypad would equal no row; with it, Shift alone is left and
    // moveUpAndModifySelection: is found.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const KeyBinding& binding : keyBindings()) {
        // Both parts must match exactly: Shift+Home gives moveToLeftEndOfLineAndModifySelection:,
        // Ctrl+Shift+Home gives moveToBeginningOfDocumentAndModifySelection:, and Ctrl+Home alone
        // gives nothing.
        if (binding.key == event.key() && binding.modifiers == modifiers)
            return QString::fromLatin1(binding.action);
    }
    // A null string tells the caller that no row matched.
    return QString();
}

// Asks the same table performTextCommand runs from, so the two cannot disagree. The comparison is
// case-sensitive and needs the colon: moveUp without it is not a command.
bool TDRThoughtGroupView::isTextCommand(const QString& action) { return textCommands().contains(action); }

// Returns whether the name was known, which lets a caller pass an unknown one on.
bool TDRThoughtGroupView::performTextCommand(const QString& action)
{
    // One lookup both tests and fetches; a missing name yields the null default and adds nothing
    // to the shared table.
    const Command command = textCommands().value(action, nullptr);
    if (!command)
        return false;
    command(*this);
    // True means the command was called, not that it changed anything, since a Command returns no
    // result.
    return true;
}

} // namespace tdr
