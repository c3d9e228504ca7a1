// Which of the editor's commands may be chosen, and the ticks of their menu items.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include "Extensions/qt/QTextEditTextView.h"
#include "Extensions/qt/TextEditCommands.h"

#include <QTextDocument>

#include <algorithm>
#include <array>

namespace tdr {

namespace {

using State = ValidatedUserInterfaceItem::State;

State stateOf(bool on)
{
    return on ? State::on : State::off;
}

// Ties an alignment command to the alignment whose presence ticks its menu item.
struct AlignmentAction {
    const char* action;
    NSTextAlignment alignment;
};
constexpr std::array<AlignmentAction, 4> alignmentActions{{
    {"alignNotesTextLeft:", NSTextAlignment::left},
    {"alignNotesTextCenter:", NSTextAlignment::center},
    {"alignNotesTextJustified:", NSTextAlignment::justified},
    {"alignNotesTextRight:", NSTextAlignment::right},
}};

// The actions the editor answers for while it has the focus: its own commands, the text
// commands, and the text view's editing.
constexpr std::array<const char*, 34> editorActions{{
    "insertTab:", "insertBacktab:", "insertTabIgnoringFieldEditor:",
    "insertNewlineIgnoringFieldEditor:", "changeSelectedSpellingFromContextualMenu:", "insertDateAndTime",
    "changeFontTrait:", "alignNotesTextLeft:", "alignNotesTextCenter:", "alignNotesTextJustified:",
    "alignNotesTextRight:", "strikethrough:", "unlink:", "openSelectedLinkFromContextualMenu:",
    "openSelectedTextAsLinkFromContextualMenu:", "makeSelectedTextLinkFromContextualMenu:",
    "copyLinkFromContextualMenu:", "orderFrontLinkPanel:", "ignoreSelectedSpellingFromContextualMenu:",
    "learnSelectedSpellingFromContextualMenu:", "unlearnSelectedSpellingFromContextualMenu:", "shareSelectedText:",
    "showGuessPanel:", "checkSpelling:", "cut:", "copy:", "paste:", "delete:", "selectAll:", "undo:", "redo:",
    "underline:", "changeFont:", "changeColor:",
}};

} // namespace

bool TDRNoteEditor::respondsToAction(const QString& action)
{
    // The whole name is compared, colon included: "insertDateAndTime" matches,
    // "insertDateAndTime:" does not.
    return std::any_of(editorActions.begin(), editorActions.end(),
                       [&action](const char* known) { return action == QLatin1String(known); });
}

std::optional<bool> TDRNoteEditor::validateIfFocused(QWidget* focusWidget, ValidatedUserInterfaceItem& item)
{
    auto* editor = qobject_cast<TDRNoteEditor*>(focusWidget);
    // No value means the question is not this editor's to answer, which differs from false, a
    // known command that is disabled. A null focusWidget also ends here, since the cast gives
    // null.
    if (!editor || !respondsToAction(item.action))
        return std::nullopt;
    return editor->validateUserInterfaceItem(item);
}

// Sets the tick of a menu item and returns whether the command is enabled. Actions with rules
// about rich text or editing are settled first; the rest fall through to validateTextViewItem.
bool TDRNoteEditor::validateUserInterfaceItem(ValidatedUserInterfaceItem& item)
{
    const bool rich = isRichText();
    const bool editable = isEditable();
    const bool hasText = !document()->isEmpty();
    const QString& action = item.action;

    if (action == QLatin1String("strikethrough:")) {
        // The tick is set before the enabled test, so a disabled item still shows the state of the
        // selection.
        if (item.isMenuItem)
            item.state = stateOf(selectionIsStruckthrough(*this));
        return rich && editable && textCursor().hasSelection();
    }
    for (const AlignmentAction& alignment : alignmentActions) {
        if (action != QLatin1String(alignment.action))
            continue;
        // Each of the four items compares its own alignment with the selection's, so at most one
        // of them is ticked.
        if (item.isMenuItem)
            item.state = stateOf(alignmentForSelection(*this) == alignment.alignment);
        return rich && editable && hasText;
    }
    if (action == QLatin1String("insertTab:") || action == QLatin1String("insertBacktab:"))
        return rich;
    if (action == QLatin1String("changeFontTrait:")) {
        if (!editable)
            return false;
        // An item outside a menu skips this block and goes on to validateTextViewItem, which
        // accepts the action because it has no rule for it.
        if (item.isMenuItem) {
            // This is the font changeFontTrait toggles from, so a ticked Bold means choosing it
            // removes bold. The default font stands in when the typing attributes carry none.
            const QFont font = QTextEditTextView(*this).typingAttributes().font.value_or(document()->defaultFont());
            if (item.tag == boldFontMask)
                item.state = stateOf(font.bold());
            else if (item.tag == italicFontMask)
                item.state = stateOf(font.italic());
            return rich;
        }
    } else if (action == QLatin1String("showGuessPanel:") || action == QLatin1String("checkSpelling:")) {
        return editable;
    } else if (action == QLatin1String("orderFrontLinkPanel:")) {
        return rich && editable;
    }
    return validateTextViewItem(item);
}

bool TDRNoteEditor::validateTextViewItem(const ValidatedUserInterfaceItem& item) const
{
    const QString& action = item.action;
    const bool editable = isEditable();
    const bool selected = textCursor().hasSelection();
    if (action == QLatin1String("cut:") || action == QLatin1String("delete:"))
        return editable && selected;
    if (action == QLatin1String("copy:"))
        return selected;
    if (action == QLatin1String("paste:"))
        return editable && canPaste();
    if (action == QLatin1String("selectAll:"))
        return !document()->isEmpty();
    // Undo and redo alter the text, so a read-only editor refuses them even when the document has
    // steps to offer.
    if (action == QLatin1String("undo:"))
        return editable && document()->isUndoAvailable();
    if (action == QLatin1String("redo:"))
        return editable && document()->isRedoAvailable();
    // Actions without a rule, such as "underline:" and "changeColor:", are enabled; one that needs
    // a condition must be given it above.
    return true;
}

} // namespace tdr
