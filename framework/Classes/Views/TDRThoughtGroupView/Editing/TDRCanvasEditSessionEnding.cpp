// Ending an edit in place: the editor's text written back through the data source, the note fitted
// to it, the editor taken away; and the editor's questions to its delegate canvas (its undo manager,
// whether Return ends the edit).
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"

#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasAutoFit.h"
#include "Classes/Views/TDRThoughtGroupView/Layout/TDRCanvasBoardLayout.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupViewIndexWalks.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/AttributedStringUtilities.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ViewHelpers.h"
#include "Extensions/qt/LinkOpening.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QScopedValueRollback>
#include <QTextDocument>
#include <QWindow>

namespace tdr {

using canvasindexes::holdsIndex;
using ResizeType = TDRThoughtGroupViewConstants::ResizeType;
using TextValue = TDRThoughtGroupView::TextValue;

namespace {

// The focus went to a popup window of its own (the editor's menu, a panel's popup): the edit goes on.
bool focusWentToPopup(const QWidget* canvas, const QWidget* newFocus)
{
    if (!newFocus)
        return false;
    const QWidget* window = newFocus->window();
    return window && window != canvas->window() && (window->windowFlags() & Qt::Popup) == Qt::Popup;
}

// Whether the edited note has a laid-out rectangle: its own, read exact, not the rest of a board
// still being measured.
bool holdsEditedNote(TDRThoughtGroupView& view, qint64 index)
{
    const TDRCanvasBoardLayout::ReadingExactArea reading(view.layout(), index);
    return holdsIndex(view.laidOutRects(), index);
}

// The editor's text, without the empty paragraph QTextDocument always keeps.
AttributedString editorText(const TDRNoteEditor& editor)
{
    return fromTextDocument(*editor.document());
}

// The editor's text with every font of another family than the note's brought into the note's
// family at its own size, weight and slant, as a note keeps no family of its own: bold or italic
// text given another family in the font panel stays bold or italic.
AttributedString inNoteFamily(const AttributedString& text, const QFont& noteFont)
{
    AttributedString result = text;
    std::vector<std::pair<NSRange, QFont>> moved;
    text.enumerateAttribute(AttributeName::font, text.wholeRange(), [&](const TextAttributes& value, NSRange range, bool&) {
        if (!value.font || value.font->family() == noteFont.family())
            return;
        QFont font = fontWithSize(noteFont, fontSize(*value.font));
        if (font.weight() != value.font->weight() || font.style() != value.font->style()) {
            // The note font's style name would pick its own face over this weight and slant.
            font.setStyleName(QString());
            font.setWeight(value.font->weight());
            font.setStyle(value.font->style());
        }
        moved.emplace_back(range, font);
    });
    for (const auto& [range, font] : moved)
        result.addAttributes(TextAttributes{.font = font}, range);
    // Every font is of the note's family now; what is left is the original-font attribute.
    return consolidatingFontsToFamily(result, noteFont);
}

} // namespace

bool TDRCanvasEditSession::endsAtResizeHandle(qint64 index) const
{
    if (!m_view.autoSizesNotes() || !m_mousePressBeingHandled)
        return false;
    const QPointF point = *m_mousePressBeingHandled;
    return m_view.resizingHandleRectForNote(ResizeType::right, index).contains(point)
        || m_view.resizingHandleRectForNote(ResizeType::left, index).contains(point);
}

void TDRCanvasEditSession::textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus)
{
    if (!m_view.noteEditor() || !editor || editor != m_view.noteEditor())
        return;
    const qint64 index = m_view.editedNoteIndex();
    if (!holdsEditedNote(m_view, index))
        return;
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
    if (!source)
        return;
    if (focusWentToPopup(&m_view, newFocus) || m_isEndingEdit)
        return;
    const QScopedValueRollback<bool> ending(m_isEndingEdit, true);
    stopWatchingTyping();

    const bool handleClick = endsAtResizeHandle(index);
    // Storing, removing and fitting are one step of the document's history.
    const std::shared_ptr<UndoManager> undo = m_view.undoManager();
    if (undo)
        undo->beginUndoGrouping();

    if (handleClick) {
        const QRectF rect = m_view.laidOutRects()[size_t(index)];
        if (source->widthOfNoteAtIndex(m_view, index) != rect.width()
            || source->positionOfNoteAtIndex(m_view, index) != rect.topLeft())
            source->setWidth(m_view, rect.width(), index, rect.topLeft(), 0, false);
    }

    const double storedWidth = source->widthOfNoteAtIndex(m_view, index);
    bool noteRemoved = false;
    if (m_view.isEditable())
        writeBackEditedText(*editor, index, handleClick, noteRemoved);

    // The stored text can lay out otherwise than the editor showed it (a font of another family
    // takes the board's, a narrow note is edited at the default width): the notes stacked below,
    // pushed by the editor, follow the note's own height as stored, which the edit's undo
    // measures. Asked while the editor still gives the note its frame, so the stack is the one it
    // pushed. A note whose width the edit changed (auto-fit) had its stack moved by the width's
    // own step.
    if (m_view.isEditable() && !noteRemoved && m_view.delegate() && holdsEditedNote(m_view, index)
        && source->widthOfNoteAtIndex(m_view, index) == storedWidth) {
        double shown = 0.0;
        if (isNoteEditorPlaced()) {
            shown = noteEditorFrame().height() + 2.0 * m_view.textNotePadding().height();
        } else {
            const TDRCanvasBoardLayout::ReadingExactArea reading(m_view.layout(), index);
            shown = m_view.laidOutRects()[size_t(index)].height();
        }
        const double own = m_view.storedRectOfNoteAtIndex(index).height();
        // Outside the reading: the stack moves as a command, reading what it needs.
        if (own != shown)
            m_view.delegate()->noteEditorDidChangeHeightAtIndex(m_view, index, own - shown);
    }

    // Taken away first, so nothing below sees it as the focus or draws it.
    if (editor->parentWidget() == &m_view) {
        editor->hide();
        editor->setParent(nullptr);
    }
    editor->setPlainText(QString());

    if (m_view.isEditable() && !noteRemoved && m_view.autoSizesNotes() && handleClick
        && index < qint64(m_view.laidOutRects().size())) {
        const QRectF rect = m_view.laidOutRects()[size_t(index)];
        if (source->widthOfNoteAtIndex(m_view, index) != rect.width())
            source->setWidth(m_view, rect.width(), index, rect.topLeft(), 0, false);
        if (m_view.delegate())
            m_view.delegate()->didEndEditingNoteAtIndex(m_view, index);
    }
    if (undo)
        undo->endUndoGrouping();

    m_view.setEditedNoteIndex(-1);
    agnosticMakeFirstResponder(&m_view, &m_view);
    if (m_view.noteUndoManager())
        m_view.noteUndoManager()->removeAllActions();
    // The note laid out without the editor; a removed note changed the count, which lays out all.
    m_view.reloadNotes(IndexSet(index));
}

void TDRCanvasEditSession::discardEditing()
{
    if (m_view.editedNoteIndex() == -1 && !isNoteEditorPlaced())
        return;
    // Held while the editor goes, so the focus it loses ends nothing.
    const QScopedValueRollback<bool> ending(m_isEndingEdit, true);
    stopWatchingTyping();
    m_view.setEditedNoteIndex(-1);
    if (TDRNoteEditor* editor = m_view.noteEditor()) {
        if (editor->parentWidget() == &m_view) {
            editor->hide();
            editor->setParent(nullptr);
        }
        editor->setPlainText(QString());
    }
    m_noteEditorFontSizeDidChangeWhileEditing = false;
    if (m_view.noteUndoManager())
        m_view.noteUndoManager()->removeAllActions();
    agnosticMakeFirstResponder(&m_view, &m_view);
}

void TDRCanvasEditSession::writeBackEditedText(TDRNoteEditor& editor, qint64 index, bool handleClick,
                                              bool& noteRemoved)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
    // Only no characters at all is empty: a space or a line break keeps the note.
    if (editor.document()->isEmpty() || editor.toPlainText().isEmpty()) {
        if (m_view.delegate())
            m_view.delegate()->didEndEditingNoteAtIndex(m_view, index);
        source->removeNotesAtIndexes(m_view, IndexSet{index});
        m_view.selectNoteIndexes(std::nullopt, false);
        m_view.setEditedNoteIndex(-1);
        noteRemoved = true;
        return;
    }

    // A growing text is fitted before it is stored, a shrinking one after.
    const auto store = [&](const TextValue& value, const auto& write) {
        const bool willShrink = m_view.autoFit().autosizingWillShrinkNoteToFit(index, value);
        const bool fits = m_view.autoSizesNotes() && !handleClick;
        if (fits && !willShrink)
            m_view.autoFit().autoFitNote(index, value);
        write();
        if (fits && willShrink)
            m_view.autoFit().autoFitNote(index, value);
    };
    const auto fitAfterFontSizeChange = [&](const TextValue& value) {
        if (!m_noteEditorFontSizeDidChangeWhileEditing)
            return;
        if (m_view.autoSizesNotes())
            m_view.autoFit().autoFitNote(index, value);
        m_noteEditorFontSizeDidChangeWhileEditing = false;
    };

    if (m_view.isRichText()) {
        const AttributedString stored = source->attributedStringValueForNoteAtIndex(m_view, index);
        const AttributedString text = noteEditorTextForStoring(editor, stored);
        if (!(text == stored))
            store(text, [&] { source->setAttributedStringValue(m_view, text, index); });
        else
            fitAfterFontSizeChange(text);
        m_view.updateSelectedFont();
    } else {
        const QString stored = source->stringValueForNoteAtIndex(m_view, index);
        const QString text = editor.toPlainText();
        if (text != stored)
            store(text, [&] { source->setStringValue(m_view, text, index); });
        else
            fitAfterFontSizeChange(text);
    }
}

std::optional<TDRThoughtGroupViewInterface::TextBeingEdited> TDRCanvasEditSession::textBeingEdited() const
{
    const qint64 index = m_view.editedNoteIndex();
    const TDRNoteEditor* editor = m_view.noteEditor();
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
    if (index < 0 || index >= m_view.numberOfNotes() || !editor || !isNoteEditorPlaced() || !source || m_isEndingEdit
        || !m_view.isEditable() || !m_view.isRichText())
        return std::nullopt;
    // As writeBackEditedText finds it.
    if (editor->document()->isEmpty() || editor->toPlainText().isEmpty())
        return std::nullopt;
    const AttributedString stored = source->attributedStringValueForNoteAtIndex(m_view, index);
    AttributedString text = noteEditorTextForStoring(*editor, stored);
    if (text == stored)
        return std::nullopt;
    return TDRThoughtGroupViewInterface::TextBeingEdited{.index = index, .text = std::move(text)};
}

AttributedString TDRCanvasEditSession::noteEditorTextForStoring(const TDRNoteEditor& editor,
                                                              const AttributedString& stored) const
{
    const QFont font = m_view.defaultNoteAttributes().font ? *m_view.defaultNoteAttributes().font : NSFont::defaultFont(0);
    AttributedString text = inNoteFamily(editorText(editor), font);
    // The contrasting colour the edit started with is the editor's, not the note's: a note
    // without a colour of its own stays without one.
    if (stored.isEmpty() || !stored.attributes(0).foregroundColor) {
        const Color added = adjustedForegroundColorForNoteBeingEdited();
        std::vector<NSRange> ranges;
        text.enumerateAttribute(AttributeName::foregroundColor, text.wholeRange(),
                                [&](const TextAttributes& value, NSRange range, bool&) {
                                    if (value.foregroundColor == added)
                                        ranges.push_back(range);
                                });
        for (const NSRange& range : ranges)
            text.removeAttribute(AttributeName::foregroundColor, range);
    }
    return text;
}

UndoManager* TDRCanvasEditSession::undoManagerFor(const QWidget* textView) const
{
    return textView && textView == m_view.noteEditor() ? m_view.noteUndoManager() : nullptr;
}

bool TDRCanvasEditSession::clickedOnLink(const TextLink& link)
{
    const QUrl* url = std::get_if<QUrl>(&link);
    return url && LinkOpening::open(*url);
}

bool TDRCanvasEditSession::noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad)
{
    if (!textView || textView != m_view.noteEditor() || m_view.editedNoteIndex() == -1)
        return false;
    if (!m_view.returnEndsEditing() && !keypad)
        return false;
    m_view.endEditingByTakingFocus();
    return true;
}

void TDRThoughtGroupView::textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus)
{
    m_editSession->textDidEndEditing(editor, newFocus);
}

void TDRThoughtGroupView::discardEditing()
{
    m_editSession->discardEditing();
}

std::optional<TDRThoughtGroupViewInterface::TextBeingEdited> TDRThoughtGroupView::textBeingEdited() const
{
    return m_editSession->textBeingEdited();
}

AttributedString TDRThoughtGroupView::noteEditorTextForStoring(const TDRNoteEditor& editor,
                                                              const AttributedString& stored) const
{
    return m_editSession->noteEditorTextForStoring(editor, stored);
}

bool TDRThoughtGroupView::clickedOnLink(const QWidget*, const TextLink& link)
{
    return TDRCanvasEditSession::clickedOnLink(link);
}

bool TDRThoughtGroupView::noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad)
{
    return m_editSession->noteEditorInsertNewlineEndsEditing(textView, keypad);
}

} // namespace tdr
