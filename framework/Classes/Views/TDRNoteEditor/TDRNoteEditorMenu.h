#pragma once
// The note editor's contextual menu, as data first: the canvas asks for it when the editor's menu
// is requested (TDRThoughtGroupView::textView), and it is made afresh from the editor's selection
// and text, the canvas's isEditable and isRichText, and nothing else.
//
// From the top: the context section (one of: the link items when the selection is exactly one
// link; "Open URL" and "Make Link" when the selected text is an address; else the spelling items
// of a misspelt word, or "Unlearn Spelling" for a learned one, then any grammar item), the look-up
// item, the edit section, and the "Spelling and Grammar", "Font", "Speech", "Writing Tools" and
// "Share" submenus. Every title goes through TDRLocalize; every item sends its action to the
// editor and to nothing else. Items are enabled, and ticked, by the editor's validation
// (validateUserInterfaceItem) for the actions it answers for, and by the catalogue below for the
// others; an action the editor does not perform (the system search, the dictionary application and
// the look-up overlay have no counterpart here) keeps its place, disabled.
#include "Platform/ValidatedUserInterfaceItem.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QMenu;
class QObject;

namespace tdr {

class TDRNoteEditor;

struct NoteEditorMenuItem {
    enum class Kind { command, separator, submenu };

    Kind kind = Kind::command;
    QString title;         // localised; empty for a separator
    QString action;        // the action's text ("copy:"); empty for none (a disabled item)
    int tag = 0;
    QString iconName;      // a desktop theme icon: the sharing items'
    QList<NoteEditorMenuItem> items; // a submenu's

    friend bool operator==(const NoteEditorMenuItem&, const NoteEditorMenuItem&) = default;
};

// The menu's rows for the editor as it stands.
QList<NoteEditorMenuItem> noteEditorMenuItems(TDRNoteEditor& editor, bool canvasIsEditable, bool canvasIsRichText);

// The menu of those rows, its items validated against the editor.
std::unique_ptr<QMenu> makeNoteEditorMenu(TDRNoteEditor& editor, const QList<NoteEditorMenuItem>& items);

// "Look Up " and the first 24 user-perceived characters of the string, quoted, with "..." after
// them whatever the length.
QString lookUpMenuItemTitle(const QString& lookUpString);

// The editor's catalogue of actions: whether it performs the action (the font and colour panels'
// only while it uses the font panel), and performing it with the item as sender (false for an
// action it does not perform).
bool noteEditorPerformsAction(const TDRNoteEditor& editor, const QString& action);
bool performNoteEditorAction(TDRNoteEditor& editor, const ValidatedUserInterfaceItem& sender);

// Validates the item against the editor: false for an action the editor does not perform; the
// editor's own validation where it answers for the action (it sets the item's state); else the
// catalogue's rule. `hasCheckMark` tells whether the item shows its state.
bool validateNoteEditorItem(TDRNoteEditor& editor, ValidatedUserInterfaceItem& item, bool* hasCheckMark = nullptr);

} // namespace tdr
