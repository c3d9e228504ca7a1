// The canvas answers its note editor's request for a contextual menu.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include <QMenu>

namespace tdr {

// The editor's menu, built afresh from its selection and text and the canvas's isEditable and
// isRichText (TDRNoteEditorMenu.h). The proposed menu, the event and the index are not used; none
// means no menu.
std::unique_ptr<QMenu> TDRThoughtGroupView::textView(TDRNoteEditor& textView, QMenu*, QContextMenuEvent*, qint64)
{
    return makeNoteEditorMenu(textView, noteEditorMenuItems(textView, m_isEditable, m_isRichText));
}

} // namespace tdr
