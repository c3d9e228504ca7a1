// Repeating in the editor a formatting change the coordinator made to the note being edited, so the
// text being typed shows it at once. The model is never written here.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Platform/AttributedStringConversion.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace tdr {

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

} // namespace tdr
