// The canvas answers its note editor's request for a contextual menu.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include <QMenu>

namespace tdr {

std::unique_ptr<QMenu> TDRThoughtGroupView::textView(TDRNoteEditor& textView, QMenu*, QContextMenuEvent*, qint64)
{
    return makeNoteEditorMenu(textView, noteEditorMenuItems(textView, m_isEditable, m_isRichText));
}

} // namespace tdr
