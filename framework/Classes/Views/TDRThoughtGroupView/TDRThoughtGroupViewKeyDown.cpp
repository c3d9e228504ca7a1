// Keys the canvas handles while it has the focus and no note is edited: the logging letters,
// deleting, editing and Return, the quick zoom, drag scrolling and movement mode; every other key
// goes through the key table (TDRThoughtGroupViewKeyBindings.cpp).
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/qt/MQDraggableScrollView.h"
#include "Extensions/MQKeyPress.h"
#include "Extensions/SimpleLogger.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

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
        startQuickZoomIfPossible();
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
            endQuickZoom();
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

// ---- Quick zoom ------------------------------------------------------------------------------------

void TDRThoughtGroupView::startQuickZoomIfPossible()
{
    if (!(m_scaleFactor > m_minimumScaleFactor) || m_isQuickZooming)
        return;
    const qint64 count = numberOfNotes();
    if (count <= 0)
        return;
    // Nothing to show when every note is wholly in view already.
    if (qint64(indexesOfNotesInsideRect(visibleRect()).count()) >= count)
        return;

    m_preQuickZoomScaleFactor = m_scaleFactor;
    m_preQuickZoomVisibleRect = visibleRect();
    m_isQuickZooming = true;
    setScaleFactor(1.0, true, false);

    QRectF notes = rectForNotes(allNoteIndexes());
    notes.setWidth(notes.width() + 20.0);
    notes.setHeight(notes.height() + 20.0);
    QSizeF available = visibleRect().size();
    if (const MQDraggableScrollView* scrollView = enclosingScrollView()) {
        available = QSizeF(scrollView->size());
        if (scrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            available.rwidth() -= scrollView->verticalScrollBar()->sizeHint().width();
        if (scrollView->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            available.rheight() -= scrollView->horizontalScrollBar()->sizeHint().height();
    }
    // From the board's origin to the far corner of the notes, the margin included.
    const double scale = std::min(available.width() / notes.right(), available.height() / notes.bottom());
    setScaleFactor(scale, true, false);
    // The board's top-left corner.
    scrollPoint(QPointF(0, 0));
}

void TDRThoughtGroupView::endQuickZoom()
{
    const QPointF before = windowMouseLocation();
    const QRectF visible = visibleRect();
    if (!visible.contains(before)) {
        if (m_preQuickZoomScaleFactor)
            setScaleFactor(*m_preQuickZoomScaleFactor, true, false);
        // The exact earlier view: its origin, not the least scroll that shows it.
        if (m_preQuickZoomVisibleRect)
            scrollPoint(m_preQuickZoomVisibleRect->topLeft());
    } else {
        if (m_preQuickZoomScaleFactor)
            setScaleFactor(*m_preQuickZoomScaleFactor, true, false);
        // The board point under the pointer stays under it.
        const QPointF after = windowMouseLocation();
        const QRectF now = visibleRect();
        scrollPoint(QPointF(now.x() + before.x() - after.x(), now.y() + before.y() - after.y()));
    }
    m_isQuickZooming = false;
}

QPointF TDRThoughtGroupView::windowMouseLocation() const
{
    const QWidget* window = this->window();
    if (!window || !window->isVisible() || !window->windowHandle())
        return QPointF(0, 0);
    const double scale = m_scaleFactor > 0.0 ? m_scaleFactor : 1.0;
    return QPointF(mapFromGlobal(QCursor::pos(window->screen()))) / scale;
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
