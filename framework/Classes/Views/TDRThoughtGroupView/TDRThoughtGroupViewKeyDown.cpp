// Keys the canvas handles while it has the focus and no note is edited: the logging letters,
// deleting, editing and Return, the quick zoom, drag scrolling and movement mode; every other key
// goes through the key table (TDRThoughtGroupViewKeyBindings.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/TDRCanvasZoom.h"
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

void TDRThoughtGroupView::keyPressEvent(QKeyEvent* event)
{
    if (keyDown(*event))
        event->accept();
    else
        event->ignore();
}

void TDRThoughtGroupView::keyReleaseEvent(QKeyEvent* event)
{
    if (keyUp(*event))
        event->accept();
    else
        event->ignore();
}

bool TDRThoughtGroupView::keyDown(const QKeyEvent& event)
{
    if (m_isStaticPreview || isNoteEditorEditing()())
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
        logDataStore();
        return true;
    } else if (characters == u"t") {
        logThoughtGroup();
        return true;
    } else if (characters == u"l") {
        logDataManager();
        return true;
    } else if (characters == u"f") {
        logUserDefaults();
        return true;
    }

    if ((event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete) && m_isEditable) {
        delete_();
        return true;
    }
    // Qt names keypad Enter Key_Enter and Return Key_Return, so the one is never taken for the other.
    if (event.key() == Qt::Key_Enter && m_isEditable && !m_selectedNoteIndexes.isEmpty()) {
        editNote(m_firstSelectedNoteIndex, nullptr, true, true);
        return true;
    }
    if (event.key() == Qt::Key_Return) {
        if (m_delegate)
            m_delegate->thoughtGroupViewDidReceiveReturnKeyEvent(*this, event.modifiers());
        return true;
    }
    if ((characters == u"z" || characters == u"=") && withoutCommandOrControl(keys)) {
        m_zoom->startQuickZoomIfPossible();
        return true;
    }
    if (characters == u" " && withoutModifiers(keys)) {
        prepareForDragScroll();
        return true;
    }
    // Swallowed here: movement mode changes when "m" is released.
    if (characters == u"m" && withoutModifiers(keys))
        return true;

    const QString action = actionForKey(event);
    return !action.isEmpty() && performTextCommand(action);
}

bool TDRThoughtGroupView::keyUp(const QKeyEvent& event)
{
    if (m_isStaticPreview || isNoteEditorEditing()())
        return false;
    // X11 repeats a held key as release and press pairs; only the last release is the key's.
    if (event.isAutoRepeat())
        return true;
    const QString characters = charactersIgnoringModifiers(event);
    const MQKeyPress keys(&event);
    if ((characters == u"z" || characters == u"=") && withoutCommandOrControl(keys)) {
        if (m_isQuickZooming)
            m_zoom->endQuickZoom();
        return true;
    }
    if (characters == u" " && withoutModifiers(keys)) {
        endDragScroll();
        return true;
    }
    if (characters == u"m" && withoutModifiers(keys)) {
        toggleMovementMode();
        return true;
    }
    return false;
}

// ---- Diagnostics -----------------------------------------------------------------------------------

void TDRThoughtGroupView::logUndoStacks() const
{
    if (!m_undoManager)
        return;
    logger.info(QStringLiteral("US: ") + m_undoManager->undoStackDescription());
    logger.info(QStringLiteral("RS: ") + m_undoManager->redoStackDescription());
}

} // namespace tdr
