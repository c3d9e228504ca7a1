// The font and colour panels' picks while a note is edited: they change the selected text, as in
// any rich text view, and never reach the notes under the editor. The font panel is told the
// selected text's font meanwhile.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/FontManager.h"

#include <QColor>
#include <QTextDocument>

#include <functional>

namespace tdr {

namespace {

// Each range of the selection changed as one step; an insertion point changes the typing
// attributes only, so nothing is recorded for undo.
void changeSelectedTextAttributes(TDRNoteEditor& editor, const std::function<void(TextAttributes&)>& change)
{
    QTextEditTextView view(editor);
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!ranges)
        return;
    for (const NSRange& range : *ranges) {
        if (range.length == 0) {
            TextAttributes typing = view.typingAttributes();
            change(typing);
            view.setTypingAttributes(typing);
            continue;
        }
        undoableTextChange(
            view, range, std::nullopt, [&view, &change, range] { view.changeCharacterAttributes(range, change); },
            QString());
    }
}

} // namespace

void TDRNoteEditor::changeFont(const ValidatedUserInterfaceItem*)
{
    if (!usesFontPanel())
        return;
    const FontManager& manager = FontManager::shared();
    const QFont defaultFont = document()->defaultFont();
    changeSelectedTextAttributes(*this, [&manager, &defaultFont](TextAttributes& attributes) {
        attributes.font = manager.convertFont(attributes.font.value_or(defaultFont));
    });
}

void TDRNoteEditor::updateFontPanel()
{
    // Between edits the editor is out of its canvas, and its loading and clearing are no selection
    // of the user's.
    const TDRThoughtGroupView* board = canvas();
    if (!usesFontPanel() || !board || parentWidget() != board || board->editedNoteIndex() < 0)
        return;
    const QTextEditTextView view(*this);
    const NSRange selected = view.selectedRange();
    const TextAttributes attributes = selected.length > 0 ? view.attributes(selected.location) : view.typingAttributes();
    FontManager::shared().setSelectedFont(attributes.font.value_or(document()->defaultFont()), false);
}

void TDRNoteEditor::changeColor(const ValidatedUserInterfaceItem* sender)
{
    if (!usesFontPanel() || !sender)
        return;
    const QColor picked = sender->representedObject.value<QColor>();
    if (!picked.isValid())
        return;
    const Color color = Color::fromQColor(picked);
    changeSelectedTextAttributes(*this, [&color](TextAttributes& attributes) { attributes.foregroundColor = color; });
}

} // namespace tdr
