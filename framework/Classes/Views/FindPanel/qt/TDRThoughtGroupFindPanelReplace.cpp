// Replace: the replace field's text in place of the edited note's selection, written back to the
// document at once; replace and find: the same, then find next.
#include "Classes/Views/FindPanel/qt/TDRThoughtGroupFindPanel.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Platform/Agnostic.h"
#include "Platform/AttributedStringConversion.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

#include <QLineEdit>

namespace tdr {

QString TDRThoughtGroupFindPanel::replaceText() const
{
    return m_replaceTextField ? m_replaceTextField->text() : QString();
}

void TDRThoughtGroupFindPanel::replace(const ValidatedUserInterfaceItem*)
{
    TDRThoughtGroupView* canvas = thoughtGroupView();
    if (!canvas) {
        Agnostic::refuseToComply();
        return;
    }
    const qint64 index = canvas->editedNoteIndex();
    if (replaceText().isEmpty() || index == -1 || !canvas->isEditable()) {
        Agnostic::refuseToComply();
        setStatus(QString());
        return;
    }
    TDRNoteEditor* editor = canvas->noteEditor();
    if (!editor) {
        setStatus(QString());
        return;
    }
    bool replaced = false;
    {
        // One step of the editor's history; the new characters take the attributes of the first
        // replaced one (the typing attributes at an insertion point).
        QTextEditTextView view(*editor);
        const NSRange range = view.selectedRange();
        const QString replacement = replaceText();
        replaced = undoableTextChange(
            view, range, replacement,
            [&view, &replacement, range] {
                const TextAttributes attributes =
                    range.length > 0 ? view.attributes(range.location) : view.typingAttributes();
                view.replaceCharacters(range, AttributedString(replacement, attributes));
            },
            QStringLiteral("Replace"));
    }
    // The whole text goes back at once, as one step of the document.
    if (const std::shared_ptr<TDRThoughtGroupViewDataSource> source = canvas->dataSource(); replaced && source) {
        if (canvas->isRichText()) {
            const AttributedString stored = source->attributedStringValueForNoteAtIndex(*canvas, index);
            source->setAttributedStringValue(*canvas, canvas->noteEditorTextForStoring(*editor, stored), index);
        } else {
            source->setStringValue(*canvas, editor->toPlainText(), index);
        }
    }
    setStatus(QString());
}

void TDRThoughtGroupFindPanel::replaceAndFind(const ValidatedUserInterfaceItem* sender)
{
    replace(sender);
    findNext(sender);
}

} // namespace tdr
