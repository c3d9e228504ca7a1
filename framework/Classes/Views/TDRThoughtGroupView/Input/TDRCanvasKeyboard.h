#pragma once
// The keyboard on the canvas while it has the focus and no note is edited: the keys it handles
// itself (the logging letters, deleting, editing and Return, the quick zoom, drag scrolling,
// movement mode), the key table that sends text-system commands, the commands written once for
// the canvas, and whether the canvas's menu items and controls may be chosen. No state of its
// own: movement mode, the selection and the zoom are the canvas's and its other collaborators'.
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"

#include <QString>

#include <vector>

class QKeyEvent;

namespace tdr {

class TDRThoughtGroupView;
struct ValidatedUserInterfaceItem;

class TDRCanvasKeyboard {
public:
    using TextDirection = TDRThoughtGroupViewConstants::TextDirection;

    explicit TDRCanvasKeyboard(TDRThoughtGroupView& view);
    TDRCanvasKeyboard(const TDRCanvasKeyboard&) = delete;
    TDRCanvasKeyboard& operator=(const TDRCanvasKeyboard&) = delete;

    // ---- Keys (TDRCanvasKeyboard.cpp)
    // A key the canvas handles itself, in a fixed order: nothing while a note is edited or on a
    // static preview; the logging letters; Backspace and Delete (delete_, editable boards only);
    // keypad Enter (edits the first selected note); Return (to the delegate); "z" and "=" (quick
    // zoom while held); space (drag scrolling while held); "m" (movement mode on release); then
    // the key table below. Letters compare without Shift, so Shift-z is not "z" while Alt-z is.
    // Answers whether the key was taken; a key not taken goes on to the parent widget.
    bool keyDown(const QKeyEvent& event);
    // Ends what keyDown started. Auto-repeated releases are not releases.
    bool keyUp(const QKeyEvent& event);

    // ---- The key table (TDRCanvasKeyboardBindings.cpp)
    // One row of the canvas's key table: the key, its modifiers exactly (Shift, Ctrl, Alt, Meta;
    // the keypad flag is not compared) and the command it sends.
    struct KeyBinding {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* action;
    };
    static const std::vector<KeyBinding>& keyBindings();
    // The command the key table gives the key; empty for none.
    static QString actionForKey(const QKeyEvent& event);
    // The nineteen text-system commands the canvas answers ("moveUp:", "insertTab:", …).
    static bool isTextCommand(const QString& action);
    // Performs one of them; false for any other action.
    bool performTextCommand(const QString& action);

    // ---- The commands (TDRCanvasKeyboardCommands.cpp)
    // Tab asks the delegate whether the selection may be indented, then tells it; Backtab tells
    // it without asking. Silent on a locked board or a preview; beeps without a selection; without
    // a delegate Tab moves the focus on and Backtab does nothing.
    void agnosticInsertTab(bool isBacktab);
    // Esc: ends an edit, or starts editing the first selected note (beeps with none, or when it is
    // a picture or a background shape).
    void agnosticCancelOperation();
    // The first selected note in the middle of the visible area, the origin not passing 0; beeps
    // without a selection.
    void agnosticCenterSelectionInVisibleArea();
    // One visible height up or down, never past the board's top or bottom; also on a preview.
    void agnosticScrollPageUp();
    void agnosticScrollPageDown();
    // The document and line moves with selection: the selection moves 30 points in movement mode
    // on an editable board; otherwise the refusal beep, the selection unchanged.
    void moveSelectedNotesInMovementMode(TextDirection direction);
    static constexpr double documentMoveDistance = 30.0;

    // ---- Menu validation (TDRCanvasKeyboardMenuValidation.cpp)
    // Whether a menu item or control whose action reaches the canvas may be chosen; the
    // movement-mode menu item's check mark follows arrowKeysMoveNotes either way. Nothing else
    // changes.
    bool validateUserInterfaceItem(ValidatedUserInterfaceItem& item) const;
    // The item tag of the find action that takes the find text from the selection.
    static constexpr qint64 findPanelActionSetFindString = 7;

private:
    // "US: " and "RS: " with the undo manager's stacks; nothing without one.
    void logUndoStacks() const;

    TDRThoughtGroupView& m_view;
};

} // namespace tdr
