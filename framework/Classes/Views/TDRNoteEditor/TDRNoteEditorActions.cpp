// The note editor's catalogue of actions: what each menu action performs and when its item is
// enabled. Menus only place entries of it.
#include "Classes/Views/TDRNoteEditor/TDRNoteEditorMenu.h"

#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Extensions/qt/TextEditCommands.h"
#include "Platform/MenuItem.h"
#include "Platform/SpeechSynthesizer.h"

#include <QAction>
#include <QHash>
#include <functional>

namespace tdr {

namespace {

struct EditorAction {
    std::function<void(TDRNoteEditor&, QObject*)> perform;
    std::function<bool(TDRNoteEditor&, const QAction&)> isEnabled;
    // The item's check mark; none for an item that has none.
    std::function<bool(TDRNoteEditor&)> isOn = nullptr;
};

bool always(TDRNoteEditor&, const QAction&) { return true; }
bool whenEditable(TDRNoteEditor& editor, const QAction&) { return editor.isEditable(); }
bool whenRichEditableAndSelected(TDRNoteEditor& editor, const QAction&)
{
    return editor.isRichText() && editor.isEditable() && editor.textCursor().hasSelection();
}
bool whenSpeechIsAvailable(TDRNoteEditor&, const QAction&) { return SpeechSynthesizer::shared().isAvailable(); }

const QHash<QByteArray, EditorAction>& catalogue()
{
    static const QHash<QByteArray, EditorAction> actions{
        {"cut:", {[](TDRNoteEditor& editor, QObject*) { editor.cut(); },
                  [](TDRNoteEditor& editor, const QAction&) {
                      return editor.isEditable() && editor.textCursor().hasSelection();
                  }}},
        {"copy:", {[](TDRNoteEditor& editor, QObject*) { editor.copy(); },
                   [](TDRNoteEditor& editor, const QAction&) { return editor.textCursor().hasSelection(); }}},
        {"paste:", {[](TDRNoteEditor& editor, QObject*) { editor.paste(); },
                    [](TDRNoteEditor& editor, const QAction&) { return editor.isEditable() && editor.canPaste(); }}},
        {"openSelectedLinkFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject*) { openSelectedLinkFromContextualMenu(editor); }, always}},
        {"copyLinkFromContextualMenu:", {[](TDRNoteEditor& editor, QObject*) { copyLinkFromContextualMenu(editor); }, always}},
        {"unlink:", {[](TDRNoteEditor& editor, QObject*) { unlink(editor); }, always}},
        {"openSelectedTextAsLinkFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject*) { openSelectedTextAsLinkFromContextualMenu(editor); }, always}},
        {"makeSelectedTextLinkFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject*) { makeSelectedTextLinkFromContextualMenu(editor); }, always}},
        {"strikethrough:", {[](TDRNoteEditor& editor, QObject*) { strikethrough(editor); }, whenRichEditableAndSelected,
                            [](TDRNoteEditor& editor) { return selectionIsStruckthrough(editor); }}},
        {"ignoreSelectedSpellingFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.ignoreSelectedSpelling(sender); }, always}},
        {"learnSelectedSpellingFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.learnSelectedSpelling(sender); }, always}},
        {"unlearnSelectedSpellingFromContextualMenu:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.unlearnSelectedSpelling(sender); }, always}},
        {"showGuessPanel:", {[](TDRNoteEditor& editor, QObject* sender) { editor.showGuessPanel(sender); }, whenEditable}},
        {"checkSpelling:", {[](TDRNoteEditor& editor, QObject* sender) { editor.checkSpelling(sender); }, whenEditable}},
        {"startSpeaking:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.startSpeaking(sender); }, whenSpeechIsAvailable}},
        {"stopSpeaking:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.stopSpeaking(sender); }, whenSpeechIsAvailable}},
        {"lookUpSelectedRangeInGoogle:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.lookUpSelectedRangeInGoogle(sender); }, always}},
        {"lookUpSelectedRangeInWikipedia:",
         {[](TDRNoteEditor& editor, QObject* sender) { editor.lookUpSelectedRangeInWikipedia(sender); }, always}},
        {"shareSelectedText:", {[](TDRNoteEditor& editor, QObject* sender) { editor.shareSelectedText(sender); }, always}},
    };
    return actions;
}

} // namespace

bool noteEditorPerformsAction(const QByteArray& action) { return catalogue().contains(action); }

bool noteEditorActionIsEnabled(TDRNoteEditor& editor, const QAction& item)
{
    const auto entry = catalogue().constFind(menuItemAction(&item));
    return entry != catalogue().cend() && entry->isEnabled(editor, item);
}

std::optional<bool> noteEditorActionState(TDRNoteEditor& editor, const QAction& item)
{
    const auto entry = catalogue().constFind(menuItemAction(&item));
    if (entry == catalogue().cend() || !entry->isOn)
        return std::nullopt;
    return entry->isOn(editor);
}

bool performNoteEditorAction(TDRNoteEditor& editor, const QByteArray& action, QObject* sender)
{
    const auto entry = catalogue().constFind(action);
    if (entry == catalogue().cend())
        return false;
    entry->perform(editor, sender);
    return true;
}

} // namespace tdr
