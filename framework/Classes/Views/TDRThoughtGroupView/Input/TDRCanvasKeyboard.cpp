// Keys the canvas handles while it has the focus and no note is edited: the logging letters,
// deleting, editing and Return, the quick zoom, drag scrolling and movement mode; every other key
// goes through the key table (TDRCanvasKeyboardBindings.cpp).
#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasKeyboard.h"

#include "Classes/Views/TDRThoughtGroupView/Input/TDRCanvasZoom.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/MQKeyPress.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QKeyEvent>

namespace tdr {

namespace {

// The key's characters with every modifier but Shift left out: Alt-z and Ctrl-z are "z", Shift-z
// is "Z". Qt's text carries Ctrl's control characters, so those keys are rebuilt from the key code.
QString charactersIgnoringModifiers(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const int key = event.key();
    if (!(event.modifiers() & others) && !event.text().isEmpty())
        return event.text();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const QChar letter(u'a' + (key - Qt::Key_A));
        return (event.modifiers() & Qt::ShiftModifier) ? letter.toUpper() : letter;
    }
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (key > 0x20 && key < 0x7f)
        return QString(QChar(key));
    return event.text();
}

// None of Command, Control and Function (Option may be held).
bool withoutCommandOrControl(const MQKeyPress& keys)
{
    return !keys.didPressCommand() && !keys.didPressControl() && !keys.didPressFunction();
}

bool withoutModifiers(const MQKeyPress& keys) { return withoutCommandOrControl(keys) && !keys.didPressOption(); }

} // namespace

TDRCanvasKeyboard::TDRCanvasKeyboard(TDRThoughtGroupView& view) : m_view(view) {}

bool TDRCanvasKeyboard::keyDown(const QKeyEvent& event)
{
    if (m_view.isStaticPreview() || m_view.isNoteEditorEditing()())
        return false;
    const QString characters = charactersIgnoringModifiers(event);
    const MQKeyPress keys(&event);

    if (characters == u"u") {
        logUndoStacks();
        return true;
    }
    if (characters == u"h") {
        logger.info(QStringLiteral("flag keyDown(with:)"));
    } else if (characters == u"d") {
        m_view.logDataStore();
        return true;
    } else if (characters == u"t") {
        m_view.logThoughtGroup();
        return true;
    } else if (characters == u"l") {
        m_view.logDataManager();
        return true;
    } else if (characters == u"f") {
        m_view.logUserDefaults();
        return true;
    }

    if ((event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) && m_view.isEditable()) {
        m_view.delete_();
        return true;
    }
    // Qt names keypad Enter Key_Enter and Return Key_Return, so the one is never taken for the other.
    if (event.key() == Qt::Key_Enter && m_view.isEditable() && m_view.hasSelection()) {
        m_view.editNote(m_view.firstSelectedNoteIndex(), nullptr, true, true);
        return true;
    }
    if (event.key() == Qt::Key_Return) {
        if (const std::shared_ptr<TDRThoughtGroupViewDelegate>& delegate = m_view.delegate())
            delegate->thoughtGroupViewDidReceiveReturnKeyEvent(m_view, event.modifiers());
        return true;
    }
    if ((characters == u"z" || characters == u"=") && withoutCommandOrControl(keys)) {
        m_view.zoom().startQuickZoomIfPossible();
        return true;
    }
    if (characters == u" " && withoutModifiers(keys)) {
        m_view.prepareForDragScroll();
        return true;
    }
    // Swallowed here: movement mode changes when "m" is released.
    if (characters == u"m" && withoutModifiers(keys))
        return true;

    const QString action = actionForKey(event);
    return !action.isEmpty() && performTextCommand(action);
}

bool TDRCanvasKeyboard::keyUp(const QKeyEvent& event)
{
    if (m_view.isStaticPreview() || m_view.isNoteEditorEditing()())
        return false;
    // X11 repeats a held key as release and press pairs; only the last release is the key's.
    if (event.isAutoRepeat())
        return true;
    const QString characters = charactersIgnoringModifiers(event);
    const MQKeyPress keys(&event);
    if ((characters == u"z" || characters == u"=") && withoutCommandOrControl(keys)) {
        if (m_view.isQuickZooming())
            m_view.zoom().endQuickZoom();
        return true;
    }
    if (characters == u" " && withoutModifiers(keys)) {
        m_view.endDragScroll();
        return true;
    }
    if (characters == u"m" && withoutModifiers(keys)) {
        m_view.toggleMovementMode();
        return true;
    }
    return false;
}

// ---- Diagnostics -----------------------------------------------------------------------------------

void TDRCanvasKeyboard::logUndoStacks() const
{
    const std::shared_ptr<UndoManager>& undoManager = m_view.undoManager();
    if (!undoManager)
        return;
    logger.info(QStringLiteral("US: ") + undoManager->undoStackDescription());
    logger.info(QStringLiteral("RS: ") + undoManager->redoStackDescription());
}

// ---- The canvas's forms -------------------------------------------------------------------------------

TDRCanvasKeyboard& TDRThoughtGroupView::keyboard() const
{
    return *m_keyboard;
}

// Hands a Tab or Backtab press to keyPressEvent before Qt's focus traversal sees it; answers
// whether it did (event() calls it first).
bool TDRThoughtGroupView::keyboardEvent(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    keyPressEvent(key);
    return true;
}

// The keyboard: keyDown and keyUp; Tab and Backtab reach the canvas instead of moving the focus.
void TDRThoughtGroupView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyboard->keyDown(*event))
        event->accept();
    else
        event->ignore();
}

void TDRThoughtGroupView::keyReleaseEvent(QKeyEvent* event)
{
    if (m_keyboard->keyUp(*event))
        event->accept();
    else
        event->ignore();
}

} // namespace tdr
