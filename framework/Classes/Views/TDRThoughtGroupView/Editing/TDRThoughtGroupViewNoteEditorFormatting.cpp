// Repeating in the editor a formatting change the coordinator made to the note being edited, so the
// text being typed shows it at once. The model is never written here.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Platform/TDRLocalize.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/AttributedStringConversion.h"
#include "Platform/TextAttributes.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace tdr {

// Changes the alignment of the note being edited, over its whole text (the typing format when it
// is empty). Nothing without an alignment, an editor or an edit in progress.
void TDRThoughtGroupView::setNoteEditorAlignment(std::optional<NSTextAlignment> alignment)
{
    TDRNoteEditor* editor = m_noteEditor;
    if (!editor || !alignment || m_editedNoteIndex == -1 || !isNoteEditorPlaced())
        return;
    // Every paragraph of the text; an empty text's one paragraph is what typing starts with.
    QTextCursor cursor(editor->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(toQtAlignment(*alignment));
    cursor.mergeBlockFormat(format);
}

// Gives the whole text of the note being edited the colour (none takes the colour away) as one
// step of the editor's own history, and the typing format too, so the next characters typed carry
// it. Nothing without an editor or an edit in progress.
void TDRThoughtGroupView::setNoteEditorTextColor(const std::optional<Color>& color)
{
    TDRNoteEditor* editor = m_noteEditor;
    if (!editor || m_editedNoteIndex == -1 || !isNoteEditorPlaced())
        return;
    // One adapter: the text and the typing format change in one step of the editor's history.
    QTextEditTextView view(*editor);
    const NSRange whole{0, view.length()};
    if (whole.length > 0 && view.shouldChangeText(whole, std::nullopt)) {
        if (color)
            view.addAttributes(TextAttributes{.foregroundColor = color}, whole);
        else
            view.removeAttribute(AttributeName::foregroundColor, whole);
        view.setUndoActionName(TDRLocalize::string(QStringLiteral("Change Text Color")));
    }
    TextAttributes typing = view.typingAttributes();
    typing.foregroundColor = color;
    view.setTypingAttributes(typing);
    // Also after a refusal: the caret shows the colour the note now has.
    if (color)
        editor->setInsertionPointColor(*color);
}

} // namespace tdr
