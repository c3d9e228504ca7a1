// The note editor's own commands: paste and drop, indent and the Alt keys.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/ColorUtilities.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/BoundedTextEditPaste.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <algorithm>

namespace tdr {

namespace {

// Stands in for the canvas's defaultTextColorForNote(at:) until the note-attribute code has it:
// the document's default text colour, else a label colour against the note's fill or the board.
Color defaultTextColorForNoteStandIn(TDRThoughtGroupView& canvas, qint64 index)
{
    if (canvas.defaultNoteAttributes().foregroundColor)
        return *canvas.defaultNoteAttributes().foregroundColor;
    if (canvas.delegate()) {
        if (const std::optional<Color> fill = canvas.delegate()->fillColorForNoteAtIndex(canvas, index))
            return contrastingLabelColor(canvas.performAsCurrentDrawingAppearance([&fill] { return *fill; }));
    }
    if (canvas.backgroundColor().isPattern())
        return Color::blackColor();
    return contrastingLabelColor(canvas.backgroundColor());
}

} // namespace

// ---- Paste and drop ----

void TDRNoteEditor::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    const BoundedTextEditPaste bounded = boundedTextEditPaste(*source, isRichText());
    if (bounded.isRefused()) {
        refusePaste(*bounded.refusal);
        return;
    }
    if (!bounded.data) {
        Agnostic::refuseToComply();
        return;
    }
    // Qt's reading and the recolouring after it are one edit block, so one step, laid out and
    // checked for spelling once.
    QTextCursor step = textCursor();
    const int positionBefore = step.position();
    const int anchorBefore = step.anchor();
    const int lengthBefore = document()->characterCount();
    step.beginEditBlock();
    m_isPasting = true;
    QTextEdit::insertFromMimeData(bounded.data.get());
    m_isPasting = false;
    // Qt reads nothing from a form that holds no text (or into an editor that is not editable).
    const QTextCursor after = textCursor();
    const bool read = after.position() != positionBefore || after.anchor() != anchorBefore
                      || document()->characterCount() != lengthBefore;
    if (read)
        didReadSelectionFromPasteboard();
    // The document tells of the change as the block closes, and what it tells of is the paste.
    m_isPasting = read;
    step.endEditBlock();
    m_isPasting = false;
    if (!read)
        Agnostic::refuseToComply();
}

void TDRNoteEditor::refusePaste(const PasteRefusal& refusal)
{
    TDRThoughtGroupView* board = canvas();
    if (board && board->delegate())
        board->delegate()->noteEditorDidRefusePaste(*board, *this, refusal);
    else
        Agnostic::refuseToComply();
}

bool TDRNoteEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && offersTextEditForm(*source, isRichText());
}

void TDRNoteEditor::didReadSelectionFromPasteboard()
{
    TDRThoughtGroupView* board = canvas();
    if (!isRichText() || !isEditable() || !board)
        return;
    if (board->delegate())
        board->delegate()->noteEditorDidReadSelectionFromPasteboard(*board, *this);
    const Color color = defaultTextColorForNoteStandIn(*board, board->editedNoteIndex());
    // The colour goes with the paste: one undo takes both back.
    QTextEditTextView view(*this);
    view.joinPreviousStep();
    view.addAttributes(TextAttributes{.foregroundColor = color}, NSRange{0, view.length()});
    if (view.length() == 0)
        return;
    const qsizetype location = view.selectedRange().location;
    view.setTypingAttributes(view.attributes(location < view.length() ? location : location - 1));
}

// ---- Indent ----

void TDRNoteEditor::insertTab(const ValidatedUserInterfaceItem*)
{
    changeIndentInNoteEditor(true);
}

void TDRNoteEditor::insertBacktab(const ValidatedUserInterfaceItem*)
{
    changeIndentInNoteEditor(false);
}

void TDRNoteEditor::changeIndentInNoteEditor(bool increase)
{
    TDRThoughtGroupView* board = canvas();
    if (!board || !board->delegate())
        return;
    const double interval = board->delegate()->defaultIndentIntervalForThoughtGroupView(*board);
    QTextEditTextView view(*this);
    TextAttributes typing = view.typingAttributes();
    if (!typing.paragraphStyle)
        return;
    ParagraphStyle style = *typing.paragraphStyle;
    if (increase && frameWidth() - style.headIndent < 1.5 * interval) {
        Agnostic::refuseToComply();
        return;
    }
    const double indent = increase ? style.headIndent + interval : std::max(0.0, style.headIndent - interval);
    style.firstLineHeadIndent = indent;
    style.headIndent = indent;
    // One indent for the whole note, whatever each paragraph had.
    if (view.length() > 0) {
        const NSRange whole{0, view.length()};
        undoableTextChange(
            view, whole, std::nullopt,
            [&view, &style, whole] { view.addAttributes(TextAttributes{.paragraphStyle = style}, whole); },
            QStringLiteral("Change Indent Level"));
    }
    typing.paragraphStyle = style;
    view.setTypingAttributes(typing);
}

// ---- The Alt keys ----

void TDRNoteEditor::insertTabIgnoringFieldEditor(const ValidatedUserInterfaceItem* sender)
{
    insertTab(sender);
}

void TDRNoteEditor::insertNewlineIgnoringFieldEditor(const ValidatedUserInterfaceItem*)
{
    TDRThoughtGroupView* board = canvas();
    if (!board)
        return;
    if (!board->returnEndsEditing())
        board->agnosticCancelOperation();
    else if (isEditable())
        textCursor().insertBlock();
}

std::optional<TDRNoteEditor::KeyCommand> TDRNoteEditor::keyCommand(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Tab:
        if (modifiers == Qt::NoModifier)
            return KeyCommand::insertTab;
        if (modifiers == Qt::AltModifier)
            return KeyCommand::insertTabIgnoringFieldEditor;
        if (modifiers == Qt::ShiftModifier)
            return KeyCommand::insertBacktab;
        break;
    case Qt::Key_Backtab:
        if (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier)
            return KeyCommand::insertBacktab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers == Qt::AltModifier)
            return KeyCommand::insertNewlineIgnoringFieldEditor;
        break;
    case Qt::Key_Escape:
        if (modifiers == Qt::NoModifier)
            return KeyCommand::cancelOperation;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void TDRNoteEditor::keyPressEvent(QKeyEvent* event)
{
    const std::optional<KeyCommand> command = keyCommand(*event);
    const bool newline = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                         && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!command && newline && canvas()) {
        const bool keypad = event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier);
        if (canvas()->noteEditorInsertNewlineEndsEditing(this, keypad)) {
            event->accept();
            return;
        }
    }
    // The canvas ignores keys while a note is edited, so Esc cannot reach it as a key event.
    if (!command || (command == KeyCommand::cancelOperation && !canvas())) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    switch (*command) {
    case KeyCommand::insertTab: insertTab(); break;
    case KeyCommand::insertBacktab: insertBacktab(); break;
    case KeyCommand::insertTabIgnoringFieldEditor: insertTabIgnoringFieldEditor(); break;
    case KeyCommand::insertNewlineIgnoringFieldEditor: insertNewlineIgnoringFieldEditor(); break;
    case KeyCommand::cancelOperation: canvas()->agnosticCancelOperation(); break;
    }
}

void TDRNoteEditor::focusOutEvent(QFocusEvent* event)
{
    TK1TextView::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Focus moved nowhere (the canvas reparented, the editor hidden) ends nothing; the canvas ends
    // its edit itself where it must.
    QWidget* newFocus = QApplication::focusWidget();
    if (!newFocus || newFocus == this)
        return;
    if (TDRThoughtGroupView* view = canvas())
        view->textDidEndEditing(this, newFocus);
}

void TDRNoteEditor::mousePressEvent(QMouseEvent* event)
{
    const bool plain = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    m_plainPressPosition = plain ? event->position() : QPointF(-1, -1);
    TK1TextView::mousePressEvent(event);
}

void TDRNoteEditor::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF press = m_plainPressPosition;
    m_plainPressPosition = QPointF(-1, -1);
    TK1TextView::mouseReleaseEvent(event);
    TDRThoughtGroupView* view = canvas();
    if (!view || press.x() < 0 || event->button() != Qt::LeftButton || textCursor().hasSelection()
        || (event->position() - press).manhattanLength() > QApplication::startDragDistance())
        return;
    // The character under the click: the one after the nearest edge, else the one before it.
    const AttributedString text = fromTextDocument(*document());
    const qsizetype edge = characterIndexForPoint(event->position());
    for (qsizetype index : {edge, edge - 1}) {
        if (index < 0 || index >= text.length())
            continue;
        if (const std::optional<TextLink> link = text.attributes(index).link) {
            view->clickedOnLink(this, *link);
            return;
        }
    }
}

} // namespace tdr
