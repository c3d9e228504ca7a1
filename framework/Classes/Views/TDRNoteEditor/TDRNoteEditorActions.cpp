// The note editor's catalogue of actions: what each menu action performs, and when its item is
// enabled where the editor's validation leaves it to the text view. Menus only place entries.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/TextViewCommands.h"
#include "Extensions/qt/QTextEditTextView.h"
#include "Extensions/qt/TextEditCommands.h"
#include "Platform/SpeechSynthesizer.h"

#include <QHash>
#include <functional>

namespace tdr {

namespace {

using Sender = const ValidatedUserInterfaceItem*;

// One entry of the catalogue, filled by position: changeFont: spells out nullptr, false, true just
// to reach needsFontPanel, so inserting or reordering a field changes what the existing entries
// mean. Fields an entry leaves out keep the defaults given here.
struct EditorAction {
    // Must be set in each entry, because performNoteEditorAction calls it unchecked and an empty
    // std::function throws. The sender is a borrowed pointer to the caller's item, so a handler
    // must not keep it beyond the call.
    std::function<void(TDRNoteEditor&, Sender)> perform;
    // Asked only where the editor's validation does not answer for the action; none: enabled.
    std::function<bool(TDRNoteEditor&)> isEnabled = nullptr;
    // Says only that the item can carry a check mark; validateNoteEditorItem passes it on through
    // its out parameter.
    bool hasCheckMark = false;
    // Answered only while the editor uses the font panel (rich text); otherwise the action goes
    // on to the board.
    bool needsFontPanel = false;
};

// Asked anew at each validation, so the answer follows the synthesizer and is not fixed when the
// catalogue is built.
bool whenSpeechIsAvailable(TDRNoteEditor&) { return SpeechSynthesizer::shared().isAvailable(); }

// The text view's underline toggle: each range by the state of the selection, the insertion point
// through the typing attributes. "Underline".
void underline(TDRNoteEditor& editor)
{
    QTextEditTextView view(editor);
    // Performing does not validate first, so the command has to turn away plain text and read-only
    // editors itself.
    if (!view.isRichText() || !view.isEditable())
        return;
    const std::optional<std::vector<NSRange>> ranges = view.rangesForUserCharacterAttributeChange();
    if (!ranges)
        return;
    // Read once, before the first change, so that the ranges all go the same way. Read inside the
    // loop, underlining the first range could change the answer for the second and leave a mixed
    // selection.
    const bool underlined = selectionIsUnderlined(editor);
    for (const NSRange& range : *ranges) {
        // An empty range has no characters to hold the attribute, so the toggle goes into the
        // typing attributes and shows in the text typed next.
        if (range.length == 0) {
            TextAttributes typing = view.typingAttributes();
            if (underlined)
                typing.remove(AttributeName::underlineStyle);
            else
                typing.underlineStyle = NSUnderlineStyle::single;
            // The lines above changed a local copy, which has no effect until it is set back here.
            view.setTypingAttributes(typing);
            continue;
        }
        // Each range that is not empty gets its own call, with the same step name. The lambda
        // holds view by reference, so it must not outlive this function.
        undoableTextChange(
            view, range, std::nullopt,
            [&view, range, underlined] {
                if (underlined)
                    view.removeAttribute(AttributeName::underlineStyle, range);
                else
                    view.addAttributes(TextAttributes{.underlineStyle = NSUnderlineStyle::single}, range);
            },
            QStringLiteral("Underline"));
    }
}

// Without a selection this does nothing, since removeSelectedText leaves the text alone then.
void deleteSelection(TDRNoteEditor& editor)
{
    // A QTextCursor edits the document even when the widget is read-only, so this check alone
    // protects the text. The cursor is a copy, but its edits reach the shared document.
    if (editor.isEditable())
        editor.textCursor().removeSelectedText();
}

// The one table behind all three functions below, so that what is offered, validated and performed
// cannot drift apart. Keys are matched exactly, colon included: insertDateAndTime has none and
// would not be found with one.
const QHash<QString, EditorAction>& catalogue()
{
    // Built on the first call and constant from then on. The lambdas capture nothing and get their
    // editor as an argument, so one table serves every editor. Of two entries with the same key,
    // the later would replace the earlier.
    static const QHash<QString, EditorAction> actions{
        {QStringLiteral("openSelectedLinkFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender) { openSelectedLinkFromContextualMenu(editor); }}},
        {QStringLiteral("copyLinkFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender) { copyLinkFromContextualMenu(editor); }}},
        {QStringLiteral("unlink:"), {[](TDRNoteEditor& editor, Sender) { unlink(editor); }}},
        {QStringLiteral("orderFrontLinkPanel:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.orderFrontLinkPanel(sender); }}},
        {QStringLiteral("openSelectedTextAsLinkFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender) { openSelectedTextAsLinkFromContextualMenu(editor); }}},
        {QStringLiteral("makeSelectedTextLinkFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender) { makeSelectedTextLinkFromContextualMenu(editor); }}},
        {QStringLiteral("changeSelectedSpellingFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.changeSelectedSpelling(sender); }}},
        {QStringLiteral("ignoreSelectedSpellingFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.ignoreSelectedSpelling(sender); }}},
        {QStringLiteral("learnSelectedSpellingFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.learnSelectedSpelling(sender); }}},
        {QStringLiteral("unlearnSelectedSpellingFromContextualMenu:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.unlearnSelectedSpelling(sender); }}},
        // The text view's own editing: the edited text, never the notes of the board.
        {QStringLiteral("selectAll:"), {[](TDRNoteEditor& editor, Sender) { editor.selectAll(); }}},
        {QStringLiteral("delete:"), {[](TDRNoteEditor& editor, Sender) { deleteSelection(editor); }}},
        {QStringLiteral("changeFont:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.changeFont(sender); }, nullptr, false, true}},
        {QStringLiteral("changeColor:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.changeColor(sender); }, nullptr, false, true}},
        // The keys' commands, also when they come another way than by key.
        {QStringLiteral("insertTab:"), {[](TDRNoteEditor& editor, Sender sender) { editor.insertTab(sender); }}},
        {QStringLiteral("insertBacktab:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.insertBacktab(sender); }}},
        {QStringLiteral("insertTabIgnoringFieldEditor:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.insertTabIgnoringFieldEditor(sender); }}},
        {QStringLiteral("insertNewlineIgnoringFieldEditor:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.insertNewlineIgnoringFieldEditor(sender); }}},
        {QStringLiteral("cut:"), {[](TDRNoteEditor& editor, Sender) { editor.cut(); }}},
        {QStringLiteral("copy:"), {[](TDRNoteEditor& editor, Sender) { editor.copy(); }}},
        {QStringLiteral("paste:"), {[](TDRNoteEditor& editor, Sender) { editor.paste(); }}},
        {QStringLiteral("insertDateAndTime"), {[](TDRNoteEditor& editor, Sender) { editor.insertDateAndTime(); }}},
        {QStringLiteral("showGuessPanel:"), {[](TDRNoteEditor& editor, Sender sender) { editor.showGuessPanel(sender); }}},
        {QStringLiteral("checkSpelling:"), {[](TDRNoteEditor& editor, Sender sender) { editor.checkSpelling(sender); }}},
        {QStringLiteral("changeFontTrait:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.changeFontTrait(sender); }, nullptr, true}},
        {QStringLiteral("underline:"), {[](TDRNoteEditor& editor, Sender) { underline(editor); }}},
        {QStringLiteral("strikethrough:"), {[](TDRNoteEditor& editor, Sender) { strikethrough(editor); }, nullptr, true}},
        // The edited text's alignment, a step of the editor's own history; without these the
        // command would pass the editor and change the note under it.
        {QStringLiteral("alignNotesTextLeft:"),
         {[](TDRNoteEditor& editor, Sender) { alignNotesTextLeft(editor); }, nullptr, true}},
        {QStringLiteral("alignNotesTextCenter:"),
         {[](TDRNoteEditor& editor, Sender) { alignNotesTextCenter(editor); }, nullptr, true}},
        {QStringLiteral("alignNotesTextJustified:"),
         {[](TDRNoteEditor& editor, Sender) { alignNotesTextJustified(editor); }, nullptr, true}},
        {QStringLiteral("alignNotesTextRight:"),
         {[](TDRNoteEditor& editor, Sender) { alignNotesTextRight(editor); }, nullptr, true}},
        {QStringLiteral("startSpeaking:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.startSpeaking(sender); }, whenSpeechIsAvailable}},
        {QStringLiteral("stopSpeaking:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.stopSpeaking(sender); }, whenSpeechIsAvailable}},
        {QStringLiteral("lookUpSelectedRangeInGoogle:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.lookUpSelectedRangeInGoogle(sender); }}},
        {QStringLiteral("lookUpSelectedRangeInWikipedia:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.lookUpSelectedRangeInWikipedia(sender); }}},
        {QStringLiteral("shareSelectedText:"),
         {[](TDRNoteEditor& editor, Sender sender) { editor.shareSelectedText(sender); }}},
    };
    return actions;
}

} // namespace

// Tells whether the editor takes the action, not whether it is enabled: stopSpeaking: gives true
// even when speech is unavailable.
bool noteEditorPerformsAction(const TDRNoteEditor& editor, const QString& action)
{
    const auto entry = catalogue().constFind(action);
    // The end check must come first, as entry may be read only when something was found. With
    // usesFontPanel() false, changeColor: gives false while copy: still gives true.
    return entry != catalogue().cend() && (!entry->needsFontPanel || editor.usesFontPanel());
}

// False can mean disabled or not the editor's action at all; noteEditorPerformsAction tells the
// two apart.
bool validateNoteEditorItem(TDRNoteEditor& editor, ValidatedUserInterfaceItem& item, bool* hasCheckMark)
{
    const auto entry = catalogue().constFind(item.action);
    // Written before the early return, so a caller that passes a pointer gets a value on every
    // path, false for an unknown action.
    if (hasCheckMark)
        *hasCheckMark = entry != catalogue().cend() && entry->hasCheckMark;
    // The same test as in performNoteEditorAction, so an action that would be turned down there is
    // not shown as enabled here.
    if (entry == catalogue().cend() || (entry->needsFontPanel && !editor.usesFontPanel()))
        return false;
    // The editor's own answer wins, and an entry's isEnabled is then not asked.
    if (TDRNoteEditor::respondsToAction(item.action))
        return editor.validateUserInterfaceItem(item);
    // An entry without the function must be caught first, since calling an empty std::function
    // throws.
    return !entry->isEnabled || entry->isEnabled(editor);
}

// The result says whether the action was taken up, not whether anything changed: underline: on a
// read-only editor does nothing and still gives true.
bool performNoteEditorAction(TDRNoteEditor& editor, const ValidatedUserInterfaceItem& sender)
{
    const auto entry = catalogue().constFind(sender.action);
    // Returns before anything is performed, so on false the caller can offer the action elsewhere
    // with the text untouched.
    if (entry == catalogue().cend() || (entry->needsFontPanel && !editor.usesFontPanel()))
        return false;
    // No isEnabled or editor validation is asked here, so a handler must itself cope with a state
    // in which its item would be disabled.
    entry->perform(editor, &sender);
    return true;
}

} // namespace tdr
