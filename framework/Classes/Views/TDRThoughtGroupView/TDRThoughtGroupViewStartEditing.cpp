// Starting an edit in place: the editor is loaded with the note's text, put over the note's text
// rectangle (a one-line note widened first) and given the keyboard focus.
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

namespace tdr {

using canvasindexes::holdsIndex;

namespace {

QRectF grown(const QRectF& rect, const QSizeF& by)
{
    return rect.adjusted(-by.width(), -by.height(), by.width(), by.height());
}

} // namespace

void TDRThoughtGroupView::editNote(qint64 index, const QInputEvent* event, bool select, bool resize)
{
    // A note without a laid-out rectangle has nothing to put the editor on.
    auto canEdit = [this](qint64 note) {
        return !m_isStaticPreview && !m_isQuickZooming && note >= 0 && note < numberOfNotes()
            && quint64(note) < laidOutRects().size() && noteType(note) == NoteType::text;
    };
    if (!canEdit(index))
        return;
    // The editor serves one note at a time: a running edit ends (and commits its text) before it
    // is taken over. Ending it may remove its note, after which the index names another one.
    if (m_editedNoteIndex != -1 && isNoteEditorPlaced()) {
        const qint64 notes = numberOfNotes();
        endEditingByTakingFocus();
        if (numberOfNotes() != notes || !canEdit(index))
            return;
    }
    if (select)
        selectNoteIndexes(IndexSet(index), false);
    if (!m_delegate || !m_delegate->shouldEditNoteAtIndex(*this, index)) {
        setEditedNoteIndex(-1);
        return;
    }
    setEditedNoteIndex(index);
    scrollNoteAtIndexToVisibleIfNeeded(index);
    const AttributedString text = attributedStringForNoteBeingEdited(index);

    if (quint64(index) >= laidOutRects().size())
        return;
    const QRectF noteFrame = laidOutRects()[size_t(index)];
    QRectF textArea = textRect(noteFrame);
    bool changedWidth = false;
    if (resize && m_isEditable && m_autoSizesNotes && noteFrame.width() < m_defaultNoteWidth && !text.isEmpty())
        adjust(textArea, text, index, changedWidth);

    TDRNoteEditor* editor = m_noteEditor;
    if (!editor) {
        logger.error(QStringLiteral("noteEditor is nil"));
        return;
    }
    loadNoteEditor(*editor, index, text, textArea);

    // Into the canvas, where it follows its text's height.
    const QRectF frame = editor->frame();
    if (editor->parentWidget() != this)
        editor->setParent(this);
    editor->setFrame(frame);
    editor->show();
    editor->sizeToFit();
    reloadNotes(IndexSet(index)); // the edited note takes the editor's frame
    agnosticMakeFirstResponder(this, editor);

    if (m_autoSizesNotes && changedWidth && quint64(index) < laidOutRects().size()) {
        // The editor's own height, which its later growth is measured against.
        laidOutRects()[size_t(index)] = grown(editor->frame(), m_textNotePadding);
        updateConnectionIndex(IndexSet(index));
        m_noteRectIndexIsStale = true;
        agnosticNeedsDisplay(this);
        updateTrackingAreas();
    }
    if (event)
        placeNoteEditorCaret(*editor, *event);
}

void TDRThoughtGroupView::loadNoteEditor(TDRNoteEditor& editor, qint64 index, const AttributedString& text,
                                         const QRectF& frame)
{
    editor.setDisplayScale(m_scaleFactor);
    editor.setFrame(frame);
    editor.setEditable(m_isEditable);
    // Text without a font shows in the default font, as on the board.
    editor.setFont(wholePixelFont(attributedStringDefaultFont()));
    setTextDocumentContent(*editor.document(), text);
    if (m_isRichText)
        colourNoteEditorRichText(editor, index, text);
    else
        colourNoteEditorPlainText(editor, index);
    const std::optional<Color> fill = m_delegate ? m_delegate->fillColorForNoteAtIndex(*this, m_editedNoteIndex)
                                                 : std::nullopt;
    editor.setBackgroundColor(fill.value_or(m_backgroundColor));
    editor.selectAll();
    m_noteEditorFontSizeDidChangeWhileEditing = false;
    // Loading the note is nothing to undo: the note's history starts here.
    editor.document()->clearUndoRedoStacks();
}

void TDRThoughtGroupView::placeNoteEditorCaret(TDRNoteEditor& editor, const QInputEvent& event)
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

void TDRThoughtGroupView::adjust(QRectF& textRect, const AttributedString& string, qint64 index,
                                 bool& changedWidth) const
{
    if (!holdsIndex(laidOutRects(), index))
        return;
    const QRectF noteFrame = laidOutRects()[size_t(index)];
    const double paddingWidth = m_textNotePadding.width();
    const double oneLine = heightForDrawing(firstParagraph(string), double(std::numeric_limits<float>::max()), false,
                                            m_uses10_2CompatibilityTypesetterBehavior)
        + 2 * m_textNotePadding.height();
    if (oneLine != noteFrame.height())
        return;
    textRect.setWidth(m_defaultNoteWidth - 2 * paddingWidth);
    if (textRect.right() + paddingWidth > m_boardFrame.width())
        textRect.setWidth(m_boardFrame.width() - textRect.x() - paddingWidth);
    changedWidth = true;
    if (m_delegate && m_delegate->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(asked(), index)) {
        switch (textAlignment(index)) {
        case NSTextAlignment::right:
            textRect.moveLeft(noteFrame.right() - paddingWidth - textRect.width());
            break;
        case NSTextAlignment::center:
            textRect.moveLeft(noteFrame.x() + (noteFrame.width() - m_defaultNoteWidth) / 2 + paddingWidth);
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

} // namespace tdr
