// Starting an edit in place: the editor is loaded with the note's text, put over the note's text
// rectangle (a one-line note widened first) and given the keyboard focus.
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/Selection/TDRCanvasNoteIndexes.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/AttributedStringTrimming.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/TextMeasurement.h"
#include "Extensions/ViewHelpers.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>
#include <optional>

namespace tdr {

using canvasindexes::holdsIndex;
using NoteType = TDRThoughtGroupViewConstants::NoteType;

namespace {

QRectF grown(const QRectF& rect, const QSizeF& by)
{
    return rect.adjusted(-by.width(), -by.height(), by.width(), by.height());
}

} // namespace

TDRCanvasEditSession::TDRCanvasEditSession(TDRThoughtGroupView& view) : m_view(view) {}

void TDRCanvasEditSession::editNote(qint64 index, const QInputEvent* event, bool select, bool resize)
{
    // The note's own rectangle is read: on a large board still being measured, a note in view is
    // exact and need not wait for the rest. Ending another edit first is a command, which reads
    // the board as a whole.
    std::optional<TDRCanvasBoardLayout::ReadingExactArea> reading;
    if (m_view.editedNoteIndex() == -1)
        reading.emplace(m_view.layout(), index);
    // A note without a laid-out rectangle has nothing to put the editor on.
    auto canEdit = [this](qint64 note) {
        return !m_view.isStaticPreview() && !m_view.isQuickZooming() && note >= 0 && note < m_view.numberOfNotes()
            && quint64(note) < m_view.laidOutRects().size() && m_view.noteType(note) == NoteType::text;
    };
    if (!canEdit(index))
        return;
    // The editor serves one note at a time: a running edit ends (and commits its text) before it
    // is taken over. Ending it may remove its note, after which the index names another one.
    if (m_view.editedNoteIndex() != -1 && isNoteEditorPlaced()) {
        const qint64 notes = m_view.numberOfNotes();
        m_view.endEditingByTakingFocus();
        if (m_view.numberOfNotes() != notes || !canEdit(index))
            return;
        reading.emplace(m_view.layout(), index);
    }
    if (select)
        m_view.selectNoteIndexes(IndexSet(index), false);
    if (!m_view.delegate() || !m_view.delegate()->shouldEditNoteAtIndex(m_view, index)) {
        m_view.setEditedNoteIndex(-1);
        return;
    }
    m_view.setEditedNoteIndex(index);
    m_view.scrollNoteAtIndexToVisibleIfNeeded(index);
    const AttributedString text = attributedStringForNoteBeingEdited(index);

    if (quint64(index) >= m_view.laidOutRects().size())
        return;
    const QRectF noteFrame = m_view.laidOutRects()[size_t(index)];
    QRectF textArea = m_view.textRect(noteFrame);
    bool changedWidth = false;
    if (resize && m_view.isEditable() && m_view.autoSizesNotes() && noteFrame.width() < m_view.defaultNoteWidth() && !text.isEmpty())
        adjust(textArea, text, index, changedWidth);

    TDRNoteEditor* editor = m_view.noteEditor();
    if (!editor) {
        logger.error(QStringLiteral("noteEditor is nil"));
        return;
    }
    stopWatchingTyping();
    loadNoteEditor(*editor, index, text, textArea);
    watchTyping(*editor);

    // Into the canvas, where it follows its text's height.
    const QRectF frame = editor->frame();
    if (editor->parentWidget() != &m_view)
        editor->setParent(&m_view);
    editor->setFrame(frame);
    editor->show();
    editor->sizeToFit();
    m_view.reloadNotes(IndexSet(index)); // the edited note takes the editor's frame
    agnosticMakeFirstResponder(&m_view, editor);
    // Loaded before it was placed: the font panel learns the edited text's font now.
    editor->updateFontPanel();

    if (m_view.autoSizesNotes() && changedWidth && quint64(index) < m_view.laidOutRects().size()) {
        // The editor's own height, which its later growth is measured against.
        const QRectF rect = grown(editor->frame(), m_view.textNotePadding());
        m_view.laidOutRects()[size_t(index)] = rect;
        m_view.noteIndexes().noteRectChanged(index, rect);
        m_view.noteIndexes().updateConnectionIndex(IndexSet(index));
        agnosticNeedsDisplay(&m_view);
        m_view.updateTrackingAreas();
    }
    if (event)
        placeNoteEditorCaret(*editor, *event);
}

void TDRCanvasEditSession::loadNoteEditor(TDRNoteEditor& editor, qint64 index, const AttributedString& text,
                                         const QRectF& frame)
{
    editor.setDisplayScale(m_view.scaleFactor());
    editor.setFrame(frame);
    editor.setEditable(m_view.isEditable());
    // Text without a font shows in the default font, as on the board.
    editor.setFont(wholePixelFont(attributedStringDefaultFont()));
    setTextDocumentContent(*editor.document(), text);
    if (m_view.isRichText())
        colourNoteEditorRichText(editor, index, text);
    else
        colourNoteEditorPlainText(editor, index);
    const std::optional<Color> fill = m_view.delegate() ? m_view.delegate()->fillColorForNoteAtIndex(m_view, m_view.editedNoteIndex())
                                                 : std::nullopt;
    editor.setBackgroundColor(fill.value_or(m_view.backgroundColor()));
    editor.selectAll();
    m_noteEditorFontSizeDidChangeWhileEditing = false;
    // Loading the note is nothing to undo: the note's history starts here.
    editor.document()->clearUndoRedoStacks();
}

void TDRCanvasEditSession::watchTyping(TDRNoteEditor& editor)
{
    m_typingWatch = QObject::connect(editor.document(), &QTextDocument::contentsChanged, &m_view, [this] {
        if (m_view.editedNoteIndex() != -1 && !m_isEndingEdit)
            m_view.post(TDRThoughtGroupView::noteEditorTextDidChangeNotification);
    });
}

void TDRCanvasEditSession::stopWatchingTyping()
{
    QObject::disconnect(m_typingWatch);
    m_typingWatch = {};
}

void TDRCanvasEditSession::placeNoteEditorCaret(TDRNoteEditor& editor, const QInputEvent& event)
{
    // Where the event happened in the window, in the editor; Qt's nearest character edge is the
    // glyph whose far half was hit, or the one before.
    const auto* pointer = dynamic_cast<const QSinglePointEvent*>(&event);
    if (!pointer)
        return;
    const QPointF inEditor = editor.mapFrom(editor.window(), pointer->scenePosition());
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.characterIndexForPoint(inEditor));
    editor.setTextCursor(cursor);
}

void TDRCanvasEditSession::adjust(QRectF& textRect, const AttributedString& string, qint64 index,
                                 bool& changedWidth) const
{
    if (!holdsIndex(m_view.laidOutRects(), index))
        return;
    const QRectF noteFrame = m_view.laidOutRects()[size_t(index)];
    const double paddingWidth = m_view.textNotePadding().width();
    const double oneLine = heightForDrawing(firstParagraph(string), double(std::numeric_limits<float>::max()), false,
                                            m_view.uses10_2CompatibilityTypesetterBehavior())
        + 2 * m_view.textNotePadding().height();
    if (oneLine != noteFrame.height())
        return;
    textRect.setWidth(m_view.defaultNoteWidth() - 2 * paddingWidth);
    if (textRect.right() + paddingWidth > m_view.boardFrame().width())
        textRect.setWidth(m_view.boardFrame().width() - textRect.x() - paddingWidth);
    changedWidth = true;
    if (m_view.delegate() && m_view.delegate()->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(m_view, index)) {
        switch (m_view.textAlignment(index)) {
        case NSTextAlignment::right:
            textRect.moveLeft(noteFrame.right() - paddingWidth - textRect.width());
            break;
        case NSTextAlignment::center:
            textRect.moveLeft(noteFrame.x() + (noteFrame.width() - m_view.defaultNoteWidth()) / 2 + paddingWidth);
            break;
        default:
            break;
        }
    }
    // The note, not only its text, must stay right of the board's origin: a note edge at -pad
    // would show cut and be laid out again at 0 on the next reload, off its editor.
    if (textRect.x() - paddingWidth < 0) {
        textRect.setWidth(textRect.x() - paddingWidth + textRect.width());
        textRect.moveLeft(paddingWidth);
    }
}

TDRCanvasEditSession& TDRThoughtGroupView::editSession() const
{
    return *m_editSession;
}

void TDRThoughtGroupView::editNote(qint64 index, const QInputEvent* event, bool select, bool resize)
{
    m_editSession->editNote(index, event, select, resize);
}

} // namespace tdr
