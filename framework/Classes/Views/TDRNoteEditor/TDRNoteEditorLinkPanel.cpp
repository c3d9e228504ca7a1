// "Edit Link": the link panel over the editor, and its change of the edited text.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditorText.h"
#include "Classes/Views/TDRNoteEditor/qt/NoteEditorLinkPanel.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/Agnostic.h"

namespace tdr {

NoteEditorLinkPanel* TDRNoteEditor::orderFrontLinkPanel(const ValidatedUserInterfaceItem*)
{
    if (!isRichText() || !isEditable()) {
        Agnostic::refuseToComply();
        return nullptr;
    }
    const LinkAtSelection edited = [this] {
        QTextEditTextView view(*this);
        return linkAtSelection(view);
    }();
    auto* panel = new NoteEditorLinkPanel(edited.text, edited.link, window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QDialog::accepted, this, [this, panel, edited] {
        bool applied = false;
        {
            QTextEditTextView view(*this);
            // Another window (the spelling panel) may have changed the text under the panel.
            if (view.substring(edited.range) == edited.text)
                applied = editLink(view, edited.range, panel->linkText(), panel->address());
        }
        if (!applied) {
            Agnostic::refuseToComply();
            return;
        }
        setNoteEditorSelectedRange(*this, NSRange{edited.range.location, panel->linkText().size()});
    });
    panel->open();
    return panel;
}

} // namespace tdr
