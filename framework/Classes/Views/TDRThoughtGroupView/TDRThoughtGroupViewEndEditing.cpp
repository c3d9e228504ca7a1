// Ending an edit in place: the editor's text written back through the data source, the note fitted
// to it, the editor taken away; and the editor's questions to its delegate canvas (its undo manager,
// whether Return ends the edit).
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

namespace {

// The focus went to a popup window of its own (the editor's menu, a panel's popup): the edit goes on.
bool focusWentToPopup(const QWidget* canvas, const QWidget* newFocus)
{
    if (!newFocus)
        return false;
    const QWidget* window = newFocus->window();
    return window && window != canvas->window() && (window->windowFlags() & Qt::Popup) == Qt::Popup;
}

// The editor's text, without the empty paragraph QTextDocument always keeps.
AttributedString editorText(const TDRNoteEditor& editor)
{
    return fromTextDocument(*editor.document());
}

} // namespace

bool TDRThoughtGroupView::endsAtResizeHandle(qint64 index) const
{
    if (!m_autoSizesNotes || !m_mousePressBeingHandled)
        return false;
    const QPointF point = *m_mousePressBeingHandled;
    return resizingHandleRectForNote(ResizeType::right, index).contains(point)
        || resizingHandleRectForNote(ResizeType::left, index).contains(point);
}

void TDRThoughtGroupView::textDidEndEditing(TDRNoteEditor* editor, QWidget* newFocus)
{
    if (!m_noteEditor || !editor || editor != m_noteEditor)
        return;
    const qint64 index = m_editedNoteIndex;
    if (!holdsIndex(laidOutRects(), index))
        return;
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;
    if (!source)
        return;
    if (focusWentToPopup(this, newFocus) || m_isEndingEdit)
        return;
    const QScopedValueRollback<bool> ending(m_isEndingEdit, true);

    const bool handleClick = endsAtResizeHandle(index);
    // Storing, removing and fitting are one step of the document's history.
    const std::shared_ptr<UndoManager> undo = m_undoManager;
    if (undo)
        undo->beginUndoGrouping();

    if (handleClick) {
        const QRectF rect = laidOutRects()[size_t(index)];
        if (source->widthOfNoteAtIndex(*this, index) != rect.width()
            || source->positionOfNoteAtIndex(*this, index) != rect.topLeft())
            source->setWidth(*this, rect.width(), index, rect.topLeft(), 0, false);
    }

    const double storedWidth = source->widthOfNoteAtIndex(*this, index);
    bool noteRemoved = false;
    if (m_isEditable)
        writeBackEditedText(*editor, index, handleClick, noteRemoved);

    // The stored text can lay out otherwise than the editor showed it (a font of another family
    // takes the board's, a narrow note is edited at the default width): the notes stacked below,
    // pushed by the editor, follow the note's own height as stored, which the edit's undo
    // measures. Asked while the editor still gives the note its frame, so the stack is the one it
    // pushed. A note whose width the edit changed (auto-fit) had its stack moved by the width's
    // own step.
    if (m_isEditable && !noteRemoved && m_delegate && holdsIndex(laidOutRects(), index)
        && source->widthOfNoteAtIndex(*this, index) == storedWidth) {
        const double shown = isNoteEditorPlaced() ? noteEditorFrame().height() + 2.0 * m_textNotePadding.height()
                                                  : laidOutRects()[size_t(index)].height();
        const double own = storedRectOfNoteAtIndex(index).height();
        if (own != shown)
            m_delegate->noteEditorDidChangeHeightAtIndex(*this, index, own - shown);
    }

    // Taken away first, so nothing below sees it as the focus or draws it.
    if (editor->parentWidget() == this) {
        editor->hide();
        editor->setParent(nullptr);
    }
    editor->setPlainText(QString());

    if (m_isEditable && !noteRemoved && m_autoSizesNotes && handleClick
        && index < qint64(laidOutRects().size())) {
        const QRectF rect = laidOutRects()[size_t(index)];
        if (source->widthOfNoteAtIndex(*this, index) != rect.width())
            source->setWidth(*this, rect.width(), index, rect.topLeft(), 0, false);
        if (m_delegate)
            m_delegate->didEndEditingNoteAtIndex(*this, index);
    }
    if (undo)
        undo->endUndoGrouping();

    setEditedNoteIndex(-1);
    agnosticMakeFirstResponder(this, this);
    if (m_noteUndoManager)
        m_noteUndoManager->removeAllActions();
    // The note laid out without the editor; a removed note changed the count, which lays out all.
    reloadNotes(IndexSet(index));
}

void TDRThoughtGroupView::discardEditing()
{
    if (m_editedNoteIndex == -1 && !isNoteEditorPlaced())
        return;
    // Held while the editor goes, so the focus it loses ends nothing.
    const QScopedValueRollback<bool> ending(m_isEndingEdit, true);
    setEditedNoteIndex(-1);
    if (TDRNoteEditor* editor = m_noteEditor) {
        if (editor->parentWidget() == this) {
            editor->hide();
            editor->setParent(nullptr);
        }
        editor->setPlainText(QString());
    }
    m_noteEditorFontSizeDidChangeWhileEditing = false;
    if (m_noteUndoManager)
        m_noteUndoManager->removeAllActions();
    agnosticMakeFirstResponder(this, this);
}

void TDRThoughtGroupView::writeBackEditedText(TDRNoteEditor& editor, qint64 index, bool handleClick,
                                              bool& noteRemoved)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;
    // Only no characters at all is empty: a space or a line break keeps the note.
    if (editor.document()->isEmpty() || editor.toPlainText().isEmpty()) {
        if (m_delegate)
            m_delegate->didEndEditingNoteAtIndex(*this, index);
        source->removeNotesAtIndexes(*this, IndexSet{index});
        selectNoteIndexes(std::nullopt, false);
        setEditedNoteIndex(-1);
        noteRemoved = true;
        return;
    }

    // A growing text is fitted before it is stored, a shrinking one after.
    const auto store = [&](const TextValue& value, const auto& write) {
        const bool willShrink = autosizingWillShrinkNoteToFit(index, value);
        const bool fits = m_autoSizesNotes && !handleClick;
        if (fits && !willShrink)
            autoFitNote(index, value);
        write();
        if (fits && willShrink)
            autoFitNote(index, value);
    };
    const auto fitAfterFontSizeChange = [&](const TextValue& value) {
        if (!m_noteEditorFontSizeDidChangeWhileEditing)
            return;
        if (m_autoSizesNotes)
            autoFitNote(index, value);
        m_noteEditorFontSizeDidChangeWhileEditing = false;
    };

    if (m_isRichText) {
        const AttributedString stored = source->attributedStringValueForNoteAtIndex(*this, index);
        const AttributedString text = noteEditorTextForStoring(editor, stored);
        if (!(text == stored))
            store(text, [&] { source->setAttributedStringValue(*this, text, index); });
        else
            fitAfterFontSizeChange(text);
        updateSelectedFont();
    } else {
        const QString stored = source->stringValueForNoteAtIndex(*this, index);
        const QString text = editor.toPlainText();
        if (text != stored)
            store(text, [&] { source->setStringValue(*this, text, index); });
        else
            fitAfterFontSizeChange(text);
    }
}

AttributedString TDRThoughtGroupView::noteEditorTextForStoring(const TDRNoteEditor& editor,
                                                              const AttributedString& stored) const
{
    const QFont font = m_defaultNoteAttributes.font ? *m_defaultNoteAttributes.font : NSFont::defaultFont(0);
    AttributedString text = consolidatingFontsToFamily(editorText(editor), font);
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

UndoManager* TDRThoughtGroupView::undoManagerFor(const QWidget* textView) const
{
    return textView && textView == m_noteEditor ? m_noteUndoManager.get() : nullptr;
}

bool TDRThoughtGroupView::clickedOnLink(const QWidget*, const TextLink& link)
{
    const QUrl* url = std::get_if<QUrl>(&link);
    return url && LinkOpening::open(*url);
}

bool TDRThoughtGroupView::noteEditorInsertNewlineEndsEditing(const QWidget* textView, bool keypad)
{
    if (!textView || textView != m_noteEditor || m_editedNoteIndex == -1)
        return false;
    if (!m_returnEndsEditing && !keypad)
        return false;
    endEditingByTakingFocus();
    return true;
}

} // namespace tdr
