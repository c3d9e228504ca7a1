// The note editor's commands on the selected text: spelling guesses, the date and time, Bold
// and Italic.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Extensions/DateTimeFormatting.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/Agnostic.h"

#include <QDateTime>
#include <QTextDocument>

namespace tdr {

namespace {

QFont withTrait(QFont font, qint64 trait)
{
    // The two traits are independent: the bold pair leaves italic alone, and every other value
    // sets italic, on for italicFontMask only.
    if (trait == TDRNoteEditor::boldFontMask || trait == TDRNoteEditor::unboldFontMask)
        font.setBold(trait == TDRNoteEditor::boldFontMask);
    else
        font.setItalic(trait == TDRNoteEditor::italicFontMask);
    return font;
}

} // namespace

// ---- Spelling guesses and the date ----

void TDRNoteEditor::changeSelectedSpelling(const ValidatedUserInterfaceItem* sender)
{
    if (!textCursor().hasSelection()) {
        Agnostic::refuseToComply();
        return;
    }
    // The replacement is the chosen item's title, so a null sender or one that is not a menu item
    // changes nothing.
    if (sender && sender->isMenuItem)
        correctSelectedSpelling(sender->title);
}

void TDRNoteEditor::correctSelectedSpelling(const QString& correction)
{
    QTextEditTextView view(*this);
    if (view.selectedRange().length == 0) {
        Agnostic::refuseToComply();
        return;
    }
    const std::optional<NSRange> range = view.rangeForUserTextChange();
    if (!range)
        return;
    // The lambda holds view and correction by reference, so it must run before this method
    // returns.
    undoableTextChange(
        view, *range, correction,
        [&view, &correction, range = *range] {
            // The correction takes the attributes at the start of the range, so a word whose first
            // letter alone is bold becomes bold throughout.
            view.replaceCharacters(range, AttributedString(correction, view.attributes(range.location)));
        },
        QStringLiteral("Spelling Correction"));
}

void TDRNoteEditor::insertDateAndTime()
{
    QTextEditTextView view(*this);
    const QString text = mediumDateShortTimeString(QDateTime::currentDateTime(), QLocale());
    // Typing attributes make the date look like text typed at the insertion point.
    const AttributedString date(text, view.typingAttributes());
    const std::optional<NSRange> range = view.rangeForUserTextChange();
    if (!range)
        return;
    undoableTextChange(
        view, *range, text, [&view, &date, range = *range] { view.replaceCharacters(range, date); },
        QStringLiteral("Insert Date"));
}

// ---- Bold and Italic ----

void TDRNoteEditor::changeFontTrait(const ValidatedUserInterfaceItem* sender)
{
    // The typing font alone decides the direction: when it is bold, a selection mixing bold and
    // plain text loses bold throughout.
    const std::optional<QFont> font = QTextEditTextView(*this).typingAttributes().font;
    if (!font || !sender || !sender->isMenuItem)
        return;
    if (sender->tag == boldFontMask)
        addFontTrait(font->bold() ? unboldFontMask : boldFontMask);
    else if (sender->tag == italicFontMask)
        addFontTrait(font->italic() ? unitalicFontMask : italicFontMask);
}

void TDRNoteEditor::addFontTrait(qint64 trait)
{
    QTextEditTextView view(*this);
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!ranges)
        return;
    // Runs without a font of their own are converted from this one.
    const QFont defaultFont = document()->defaultFont();
    bool changedText = false;
    for (const NSRange& range : *ranges) {
        if (range.length == 0)
            continue;
        changedText = true;
        // No replacement string is passed, since the characters stay the same; each non-empty
        // range gets its own call.
        undoableTextChange(
            view, range, std::nullopt,
            [&view, &defaultFont, range, trait] {
                // Each run keeps its own font, converted.
                view.changeCharacterAttributes(range, [&defaultFont, trait](TextAttributes& attributes) {
                    attributes.font = withTrait(attributes.font.value_or(defaultFont), trait);
                });
            },
            QString());
    }
    // With only an insertion point there is no text to convert, so the trait goes to what is typed
    // next.
    if (!changedText) {
        TextAttributes typing = view.typingAttributes();
        typing.font = withTrait(typing.font.value_or(defaultFont), trait);
        view.setTypingAttributes(typing);
    }
}

} // namespace tdr
