// The canvas's key table: which key sends which text-system command, and the nineteen commands the
// canvas answers. Keys the table does not name, and commands the canvas does not answer, go on to
// the parent widget.
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include <QHash>
#include <QKeyEvent>

namespace tdr {

namespace {

// These sets are compared for equality in actionForKey, so a row with none matches only when
// Shift, Ctrl, Alt and Meta are all up.
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The canvas for the arrow keys, the keyboard for the commands written for it.
using Keys = TDRCanvasKeyboard;
using View = TDRThoughtGroupView;
using Command = void (*)(Keys&, View&);
using Direction = TDRCanvasKeyboard::TextDirection;

// Maps each command name to the call that carries it out. isTextCommand and performTextCommand
// both read this one table, so a name reported as a command is also one that can be performed.
// Plain arrow commands go to the view's move, whose second argument is true for the forms that
// modify the selection; the document and line forms go to moveSelectedNotesInMovementMode, which
// refuses with a beep outside movement mode.
const QHash<QString, Command>& textCommands()
{
    // Built once, on the first call, and shared by all canvases. The lambdas capture nothing,
    // which lets them convert to the plain function pointer Command; the keyboard and view to act
    // on therefore arrive as arguments.
    static const QHash<QString, Command> commands{
        {QStringLiteral("moveUp:"), [](Keys&, View& view) { view.move(Direction::top, false); }},
        {QStringLiteral("moveUpAndModifySelection:"), [](Keys&, View& view) { view.move(Direction::top, true); }},
        {QStringLiteral("moveDown:"), [](Keys&, View& view) { view.move(Direction::bottom, false); }},
        {QStringLiteral("moveDownAndModifySelection:"),
         [](Keys&, View& view) { view.move(Direction::bottom, true); }},
        {QStringLiteral("moveLeft:"), [](Keys&, View& view) { view.move(Direction::left, false); }},
        {QStringLiteral("moveLeftAndModifySelection:"),
         [](Keys&, View& view) { view.move(Direction::left, true); }},
        {QStringLiteral("moveRight:"), [](Keys&, View& view) { view.move(Direction::right, false); }},
        {QStringLiteral("moveRightAndModifySelection:"),
         [](Keys&, View& view) { view.move(Direction::right, true); }},
        {QStringLiteral("moveToBeginningOfDocumentAndModifySelection:"),
         [](Keys& keys, View&) { keys.moveSelectedNotesInMovementMode(Direction::top); }},
        {QStringLiteral("moveToEndOfDocumentAndModifySelection:"),
         [](Keys& keys, View&) { keys.moveSelectedNotesInMovementMode(Direction::bottom); }},
        {QStringLiteral("moveToLeftEndOfLineAndModifySelection:"),
         [](Keys& keys, View&) { keys.moveSelectedNotesInMovementMode(Direction::left); }},
        {QStringLiteral("moveToRightEndOfLineAndModifySelection:"),
         [](Keys& keys, View&) { keys.moveSelectedNotesInMovementMode(Direction::right); }},
        {QStringLiteral("insertTab:"), [](Keys& keys, View&) { keys.agnosticInsertTab(false); }},
        {QStringLiteral("insertBacktab:"), [](Keys& keys, View&) { keys.agnosticInsertTab(true); }},
        // As Backtab, not as Tab.
        {QStringLiteral("insertTabIgnoringFieldEditor:"),
         [](Keys& keys, View&) { keys.agnosticInsertTab(true); }},
        {QStringLiteral("cancelOperation:"), [](Keys& keys, View&) { keys.agnosticCancelOperation(); }},
        {QStringLiteral("centerSelectionInVisibleArea:"),
         [](Keys& keys, View&) { keys.agnosticCenterSelectionInVisibleArea(); }},
        {QStringLiteral("scrollPageUp:"), [](Keys& keys, View&) { keys.agnosticScrollPageUp(); }},
        {QStringLiteral("scrollPageDown:"), [](Keys& keys, View&) { keys.agnosticScrollPageDown(); }},
    };
    return commands;
}

} // namespace

// Several keys may send the same command, but a key and modifier pair appears in one row only, so
// the order of the rows does not affect the result. Each action must match a name in textCommands
// to the letter, the closing colon included: with a misspelt one performTextCommand answers false
// and keyDown reports the key as not taken.
const std::vector<TDRCanvasKeyboard::KeyBinding>& TDRCanvasKeyboard::keyBindings()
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

QString TDRCanvasKeyboard::actionForKey(const QKeyEvent& event)
{
    // Other flags are masked off before the comparison. An Up press carrying Shift and the keypad
    // flag is reduced to Shift and finds "moveUpAndModifySelection:"; compared unmasked, it would
    // match no row.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const KeyBinding& binding : keyBindings()) {
        // Modifiers must be equal, not merely included. Ctrl+Up finds nothing, although Up alone
        // and Ctrl+Shift+Up both have rows.
        if (binding.key == event.key() && binding.modifiers == modifiers)
            return QString::fromLatin1(binding.action);
    }
    // The empty string means no binding; keyDown tests for it before it calls performTextCommand.
    return QString();
}

bool TDRCanvasKeyboard::isTextCommand(const QString& action) { return textCommands().contains(action); }

// True means that the command is known and was called, not that it changed anything. A Tab without
// a selection on an editable board only beeps, yet the answer is true and the key press is
// accepted instead of going on to the parent widget.
bool TDRCanvasKeyboard::performTextCommand(const QString& action)
{
    // A name the table lacks yields the null default, so a single lookup both tests for the
    // command and fetches it.
    const Command command = textCommands().value(action, nullptr);
    if (!command)
        return false;
    command(*this, m_view);
    return true;
}

// ---- The canvas's forms -------------------------------------------------------------------------------

bool TDRThoughtGroupView::isTextCommand(const QString& action)
{
    return TDRCanvasKeyboard::isTextCommand(action);
}

bool TDRThoughtGroupView::performTextCommand(const QString& action)
{
    return m_keyboard->performTextCommand(action);
}

} // namespace tdr
