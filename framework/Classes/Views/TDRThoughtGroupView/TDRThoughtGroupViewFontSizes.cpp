// One font step on the selected notes, with the notes fitted to one line kept fitted and the note
// being edited brought along.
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

// Passes on only the direction of the step; whether the board may be changed at all is checked in
// changeFontToSize.
void TDRThoughtGroupView::makeFontBigger(const ValidatedUserInterfaceItem*)
{
    changeFontToSize(TZRelativeSize::bigger);
}

void TDRThoughtGroupView::makeFontSmaller(const ValidatedUserInterfaceItem*)
{
    changeFontToSize(TZRelativeSize::smaller);
}

// Works in a fixed order: note which texts fit one line and the pictures' new widths, let the data
// source change the fonts, bring the open editor along, then store the new widths. Measuring after
// the font change would compare new text with old widths and miss the fitted notes.
void TDRThoughtGroupView::changeFontToSize(TZRelativeSize size)
{
    const std::shared_ptr<TDRThoughtGroupViewDataSource> source = m_dataSource;
    if (!m_isEditable || m_isStaticPreview || !source)
        return;
    const bool bigger = size == TZRelativeSize::bigger;
    const std::shared_ptr<UndoManager> undo = m_undoManager;
    // Fonts, widths and positions become one undo step. There is no return between here and
    // endUndoGrouping, and the group must stay balanced if one is added.
    if (undo)
        undo->beginUndoGrouping();

    // A copy, because the selection can change underway: writeBackEditedText clears it when an
    // emptied note is removed.
    const IndexSet selection = m_selectedNoteIndexes;
    TDRNoteEditor* editor = m_noteEditor;
    // The note's text now: the editor's for the edited note, else the data source's.
    const auto textValueOf = [&](qint64 index) -> TextValue {
        // While a note is edited its latest text is in the editor and may not have reached the
        // data source yet.
        if (index == m_editedNoteIndex && editor) {
            if (m_isRichText)
                return fromTextDocument(*editor->document());
            return editor->toPlainText();
        }
        if (m_isRichText)
            return source->attributedStringValueForNoteAtIndex(*this, index);
        return source->stringValueForNoteAtIndex(*this, index);
    };

    std::vector<qint64> oneLine;
    std::vector<std::pair<qint64, double>> pictureWidths;
    // Without auto-sizing both lists stay empty, so the loops further down change no widths.
    if (m_autoSizesNotes) {
        for (qint64 index : selection) {
            const NoteType type = noteType(index);
            if (type == NoteType::image) {
                // A stored width of 0 counts as the default width. A picture of 200 then goes to
                // 210 or 190.
                double width = source->widthOfNoteAtIndex(*this, index);
                if (width == 0)
                    width = m_defaultNoteWidth;
                // Smaller stops at the narrowest note the board makes.
                pictureWidths.emplace_back(index, bigger ? width + 10 : std::max(noteGeometryMinimumNoteWidth, width - 10));
            } else if (type == NoteType::text) {
                if (textValueIsAutoFittedToOneLineForNoteAtIndex(textValueOf(index), index))
                    oneLine.push_back(index);
            }
        }
    }

    if (bigger)
        source->increaseFontSizeOfNotesAtIndexes(*this, selection);
    else
        source->decreaseFontSizeOfNotesAtIndexes(*this, selection);

    if (m_editedNoteIndex >= 0 && editor) {
        if (!m_isRichText) {
            const TextAttributes attributes = attributesForNote(m_editedNoteIndex);
            if (attributes.font)
                editor->setFont(*attributes.font);
        } else {
            // A size of 0 is not applied to the editor; the edit is ended instead. That can reset
            // m_editedNoteIndex, which is why it is tested afresh further down.
            const double fontSize = source->fontSizeOfNoteAtIndex(*this, m_editedNoteIndex);
            if (fontSize == 0)
                endEditingByTakingFocus();
            else
                updateNoteEditorFontToHaveSize(fontSize);
        }
    }

    // A picture takes its new width once the sizes have changed, carrying its stack by its own
    // change of height: a width stored before the sizes would leave its height to whether the
    // board was laid out again in between, so that redoing moved the stack otherwise.
    for (const auto& [index, width] : pictureWidths) {
        // The height before the change; setWidth receives the difference to the new one. A note
        // not yet laid out counts as 0 high.
        const double laidOut = index < qint64(laidOutRects().size()) ? laidOutRects()[size_t(index)].height() : 0.0;
        source->setWidth(*this, width, index, source->positionOfNoteAtIndex(*this, index),
                         heightForNote(index, width) - laidOut, false);
    }

    for (qint64 index : oneLine) {
        AttributedString text;
        // Asked again after the font step, so the text is measured at its new size.
        const TextValue value = textValueOf(index);
        if (const QString* plain = std::get_if<QString>(&value))
            text = AttributedString(*plain, attributesForNote(index));
        else
            text = std::get<AttributedString>(value);
        double width = widthForNote(text, 0);
        // A note being edited is not fitted below the default width.
        if (index == m_editedNoteIndex)
            width = std::max(width, m_defaultNoteWidth);
        const double current = source->widthOfNoteAtIndex(*this, index);
        // A step only moves widths its own way: on bigger, a fitted width of 120 against a current
        // 150 is left alone.
        if (!(bigger ? width > current : width < current))
            continue;
        QPointF position = source->positionOfNoteAtIndex(*this, index);
        // Negative when the note narrows, so the subtractions below then move it to the right.
        const double change = width - current;
        bool moved = false;
        // The aligned edge or centre stays put: growing from 100 to 120 moves a right-aligned note
        // 20 to the left and a centred one 10.
        if (m_delegate && m_delegate->autoSizingCanChangeHorizontalPositionOfNoteAtIndex(*this, index)) {
            const NSTextAlignment alignment = textAlignment(index);
            if (alignment == NSTextAlignment::right) {
                position.rx() -= change;
                moved = true;
            } else if (alignment == NSTextAlignment::center) {
                position.rx() -= change / 2;
                moved = true;
            }
        }
        // Right-to-left boards keep the right edge in place, unless the alignment has already
        // moved the note; otherwise it would shift twice.
        if (m_usesRightToLeftTextDirection && !moved)
            position.rx() -= change;
        const double laidOut =
            index < qint64(laidOutRects().size()) ? laidOutRects()[size_t(index)].height() : 0.0;
        source->setWidth(*this, width, index, position, heightForNote(text, width) - laidOut, false);
    }

    if (undo)
        undo->endUndoGrouping();
    if (m_editedNoteIndex >= 0)
        refreshNoteEditorFrameFromDataSourceValues();
    reloadData();
    updateSelectedFont();
}

// Resizes the open editor's text run by run, so each keeps its own font apart from the size.
void TDRThoughtGroupView::updateNoteEditorFontToHaveSize(double size)
{
    if (m_editedNoteIndex < 0)
        return;
    // writeBackEditedText reads this flag to fit the note even when the text itself compares equal
    // to the stored one.
    m_noteEditorFontSizeDidChangeWhileEditing = true;
    TDRNoteEditor* editor = m_noteEditor;
    if (!editor)
        return;
    QTextEditTextView view(*editor);
    const bool fallBack = !m_defaultNoteAttributes.font;
    // A missing font becomes the default font at the new size. A font that did not take the size
    // exactly is replaced only if the board has no default font of its own.
    const auto resized = [&](const std::optional<QFont>& font) {
        if (!font)
            return NSFont::defaultFont(size);
        const QFont converted = fontWithSize(*font, size);
        return fontSize(converted) != size && fallBack ? NSFont::defaultFont(size) : converted;
    };
    // With no characters to change, the size goes into the typing attributes, for what is typed
    // next.
    if (view.length() == 0) {
        TextAttributes typing = view.typingAttributes();
        typing.font = resized(typing.font);
        view.setTypingAttributes(typing);
        if (m_noteUndoManager)
            m_noteUndoManager->removeAllActions();
        return;
    }
    const NSRange selection = view.selectedRange();
    // The edit block makes the changes to all runs a single undo step in the editor's document.
    QTextCursor block(editor->document());
    block.beginEditBlock();
    view.changeCharacterAttributes(NSRange{0, view.length()},
                                   [&](TextAttributes& attributes) { attributes.font = resized(attributes.font); });
    block.endEditBlock();
    // Typing goes on with the attributes at the selection's start. A caret at the end has no
    // character after it, so the last one is used: in a text of length 5, position 5 becomes 4.
    // The return above rules out length 0.
    const qsizetype at = selection.location < view.length() ? selection.location : view.length() - 1;
    view.setTypingAttributes(view.attributes(at));
}

} // namespace tdr
