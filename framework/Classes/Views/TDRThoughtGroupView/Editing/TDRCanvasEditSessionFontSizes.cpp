// One font step on the selected notes, with the notes fitted to one line kept fitted and the note
// being edited brought along.
#include "Classes/Views/TDRThoughtGroupView/Editing/TDRCanvasEditSession.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/UndoManager.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"
#include "Protocols/TDRThoughtGroupViewDelegate.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>

namespace tdr {

using NoteType = TDRThoughtGroupViewConstants::NoteType;
using TextValue = TDRThoughtGroupView::TextValue;

// Changes the font size of the selected notes by one step and keeps the canvas consistent with it.
// What depends on the old size is gathered first: the notes fitted to one line and the new picture
// widths. Then the data source changes the sizes, the open editor follows, and the widths are
// stored through the same data source. These steps share one undo group; the editor frame, the
// layout and the shown font are refreshed after it closes. For rich text,
// updateNoteEditorFontToHaveSize restyles the editor's document and typing attributes, and the
// view's own methods forward to the session.
void TDRCanvasEditSession::changeFontToSize(TZRelativeSize size)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_view.dataSource();
    if (!m_view.isEditable() || m_view.isStaticPreview() || !source)
        return;
    const bool bigger = size == TZRelativeSize::bigger;
    const std::shared_ptr<UndoManager> undo = m_view.undoManager();
    if (undo)
        undo->beginUndoGrouping();

    const IndexSet selection = m_view.selectedNoteIndexes();
    TDRNoteEditor* editor = m_view.noteEditor();
    // The note's text now: the editor's for the edited note, else the data source's.
    const auto textValueOf = [&](qint64 index) -> TextValue {
        // The edited index is asked for at each call, so the same lambda serves before and after
        // the font change, even when editing ends in between.
        if (index == m_view.editedNoteIndex() && editor) {
            if (m_view.isRichText())
                return fromTextDocument(*editor->document());
            return editor->toPlainText();
        }
        if (m_view.isRichText())
            return source->attributedStringValueForNoteAtIndex(m_view, index);
        return source->stringValueForNoteAtIndex(m_view, index);
    };

    // Both lists must be filled before the sizes change: the one-line test compares a note with
    // its present fit, which the new font would upset. Without automatic sizing both stay empty
    // and no width is touched.
    std::vector<qint64> oneLine;
    std::vector<std::pair<qint64, double>> pictureWidths;
    if (m_view.autoSizesNotes()) {
        for (qint64 index : selection) {
            const NoteType type = m_view.noteType(index);
            if (type == NoteType::image) {
                // A stored width of 0 means none was set, so the step starts from the default:
                // with a default of 150, bigger gives 160 and smaller 140, unless the minimum is
                // higher.
                double width = source->widthOfNoteAtIndex(m_view, index);
                if (width == 0)
                    width = m_view.defaultNoteWidth();
                // Smaller stops at the narrowest note the board makes.
                pictureWidths.emplace_back(index, bigger ? width + 10 : std::max(TDRThoughtGroupViewConstants::noteGeometryMinimumNoteWidth, width - 10));
            } else if (type == NoteType::text) {
                if (m_view.textValueIsAutoFittedToOneLineForNoteAtIndex(textValueOf(index), index))
                    oneLine.push_back(index);
            }
        }
    }

    if (bigger)
        source->increaseFontSizeOfNotesAtIndexes(m_view, selection);
    else
        source->decreaseFontSizeOfNotesAtIndexes(m_view, selection);

    // The editor holds its own copy of the text, so it needs the new size too. Plain text takes
    // the note's font as a whole; rich text is resized font by font, and a reported size of 0
    // leaves nothing to apply, so editing ends instead.
    if (m_view.editedNoteIndex() >= 0 && editor) {
        if (!m_view.isRichText()) {
            const TextAttributes attributes = m_view.attributesForNote(m_view.editedNoteIndex());
            if (attributes.font)
                editor->setFont(*attributes.font);
        } else {
            const double fontSize = source->fontSizeOfNoteAtIndex(m_view, m_view.editedNoteIndex());
            if (fontSize == 0)
                m_view.endEditingByTakingFocus();
            else
                updateNoteEditorFontToHaveSize(fontSize);
        }
    }

    // A picture takes its new width once the sizes have changed, carrying its stack by its own
    // change of height: a width stored before the sizes would leave its height to whether the
    // board was laid out again in between, so that redoing moved the stack otherwise.
    for (const auto& [index, width] : pictureWidths) {
        // A note without a laid-out rectangle counts as 0 high, so its whole new height is passed
        // as the change. With one 100 high and a new height of 120, the change is 20.
        const double laidOut = index < qint64(m_view.laidOutRects().size()) ? m_view.laidOutRects()[size_t(index)].height() : 0.0;
        source->setWidth(m_view, width, index, source->positionOfNoteAtIndex(m_view, index),
                         m_view.heightForNote(index, width) - laidOut, false);
    }

    // The text is read again here because its attributes now carry the new font, which the
    // measured width has to reflect.
    for (qint64 index : oneLine) {
        AttributedString text;
        const TextValue value = textValueOf(index);
        if (const QString* plain = std::get_if<QString>(&value))
            text = AttributedString(*plain, m_view.attributesForNote(index));
        else
            text = std::get<AttributedString>(value);
        double width = m_view.widthForNote(text, 0);
        // The edited note is not fitted below the default width, which leaves room to type.
        if (index == m_view.editedNoteIndex())
            width = std::max(width, m_view.defaultNoteWidth());
        const double current = source->widthOfNoteAtIndex(m_view, index);
        // Bigger may only widen and smaller may only narrow. An edited note 120 wide with a
        // default of 150 measures at least 150, so smaller skips it rather than widening it.
        if (!(bigger ? width > current : width < current))
            continue;
        QPointF position = source->positionOfNoteAtIndex(m_view, index);
        const double change = width - current;
        bool moved = false;
        // The x position moves so that the aligned edge or the centre stays in place. Growing from
        // 100 to 120 shifts a right-aligned note by -20 and a centred one by -10; shrinking gives
        // a negative change and shifts it the other way.
        if (m_view.delegate() && m_view.delegate()->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(m_view, index)) {
            const NSTextAlignment alignment = m_view.textAlignment(index);
            if (alignment == NSTextAlignment::right) {
                position.rx() -= change;
                moved = true;
            } else if (alignment == NSTextAlignment::center) {
                position.rx() -= change / 2;
                moved = true;
            }
        }
        // Right-to-left boards keep the right edge still, with or without a delegate. The moved
        // flag prevents a second shift on top of the alignment's.
        if (m_view.usesRightToLeftTextDirection() && !moved)
            position.rx() -= change;
        const double laidOut =
            index < qint64(m_view.laidOutRects().size()) ? m_view.laidOutRects()[size_t(index)].height() : 0.0;
        source->setWidth(m_view, width, index, position, m_view.heightForNote(text, width) - laidOut, false);
    }

    if (undo)
        undo->endUndoGrouping();
    // Asked again because the rich text branch may have ended the edit. The frame comes from the
    // data source, so this has to follow the width changes.
    if (m_view.editedNoteIndex() >= 0)
        m_view.refreshNoteEditorFrameFromDataSourceValues();
    m_view.reloadData();
    m_view.updateSelectedFont();
}

// Gives the whole text of the edited note one size, working from each font already in it, and sets
// what the next typed character will use. Does nothing when no note is being edited.
void TDRCanvasEditSession::updateNoteEditorFontToHaveSize(double size)
{
    if (m_view.editedNoteIndex() < 0)
        return;
    m_noteEditorFontSizeDidChangeWhileEditing = true;
    TDRNoteEditor* editor = m_view.noteEditor();
    if (!editor)
        return;
    QTextEditTextView view(*editor);
    // A missing font becomes the default font at the new size. A font that does not take the size
    // exactly is replaced in the same way only when the canvas has no default note font; otherwise
    // the converted font stays.
    const bool fallBack = !m_view.defaultNoteAttributes().font;
    const auto resized = [&](const std::optional<QFont>& font) {
        if (!font)
            return NSFont::defaultFont(size);
        const QFont converted = fontWithSize(*font, size);
        return fontSize(converted) != size && fallBack ? NSFont::defaultFont(size) : converted;
    };
    // Empty text has no characters to hold a font, so only the typing attributes change, and the
    // note's undo history is emptied.
    if (view.length() == 0) {
        TextAttributes typing = view.typingAttributes();
        typing.font = resized(typing.font);
        view.setTypingAttributes(typing);
        if (m_view.noteUndoManager())
            m_view.noteUndoManager()->removeAllActions();
        return;
    }
    const NSRange selection = view.selectedRange();
    // The edit block makes the font changes a single undo step of the document, however many runs
    // they touch.
    QTextCursor block(editor->document());
    block.beginEditBlock();
    view.changeCharacterAttributes(NSRange{0, view.length()},
                                   [&](TextAttributes& attributes) { attributes.font = resized(attributes.font); });
    block.endEditBlock();
    // Typing continues in the style at the start of the selection. At the end of the text there is
    // no character there, so the last one is used: length 5 with the caret at 5 reads index 4. The
    // return above guarantees at least one character.
    const qsizetype at = selection.location < view.length() ? selection.location : view.length() - 1;
    view.setTypingAttributes(view.attributes(at));
}

void TDRThoughtGroupView::makeFontBigger(const ValidatedUserInterfaceItem*)
{
    m_editSession->changeFontToSize(TDRCanvasEditSession::TZRelativeSize::bigger);
}

void TDRThoughtGroupView::makeFontSmaller(const ValidatedUserInterfaceItem*)
{
    m_editSession->changeFontToSize(TDRCanvasEditSession::TZRelativeSize::smaller);
}

bool TDRThoughtGroupView::noteEditorFontSizeDidChangeWhileEditing() const
{
    return m_editSession->noteEditorFontSizeDidChangeWhileEditing();
}

void TDRThoughtGroupView::setNoteEditorFontSizeDidChangeWhileEditing(bool changed)
{
    m_editSession->setNoteEditorFontSizeDidChangeWhileEditing(changed);
}

} // namespace tdr
