// The note editor's contextual menu comes from the canvas it serves.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/LinkUtilities.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace tdr {

void TDRNoteEditor::contextMenuEvent(QContextMenuEvent* event)
{
    TDRThoughtGroupView* canvas = this->canvas();
    if (!canvas) {
        TK1TextView::contextMenuEvent(event);
        return;
    }
    const qsizetype index = characterIndexForPoint(QPointF(event->pos()));
    if (event->reason() == QContextMenuEvent::Mouse)
        selectForContextMenu(index);
    if (std::unique_ptr<QMenu> menu = canvas->textView(*this, nullptr, event, index)) {
        // A popup belongs to the window it opens over (Wayland places it by its parent).
        menu->setParent(this, menu->windowFlags());
        menu->exec(event->globalPos());
    }
}

void TDRNoteEditor::selectForContextMenu(qsizetype index)
{
    // As a secondary click does in a text view: a click outside the selection selects the word
    // under the pointer (so its spelling items show), or puts the insertion point there.
    const NSRange selection = noteEditorSelectedRange(*this);
    if (selection.length > 0 && index >= selection.location && index < selection.max())
        return;
    const QString text = noteEditorString(*this);
    const NSRange word = doubleClickRange(text, index);
    if (word.length > 0 && !drawingString(text.mid(word.location, word.length)).isEmpty())
        setNoteEditorSelectedRange(*this, word);
    else
        setNoteEditorSelectedRange(*this, NSRange{index, 0});
}

} // namespace tdr
