#pragma once
// The menus of the main menu's catalogue, one function a menu (MainMenu*.cpp), and the small
// makers their entries are written with. Private to the main menu.
#include "Application/MainMenu.h"

namespace tdr::mainmenu {

inline MainMenuEntry separator() { return MainMenuEntry{}; }

// The desktop's key for a standard command, or `otherwise` where the desktop's key scheme has
// none (Save As, Close and Preferences on a bare X11 session, for example).
inline QKeySequence standardShortcut(QKeySequence::StandardKey key, QKeySequence otherwise)
{
    const QKeySequence standard(key);
    return standard.isEmpty() ? otherwise : standard;
}

inline MainMenuEntry item(const char* action, const char* title, QKeySequence shortcut = {})
{
    MainMenuEntry entry;
    entry.action = QString::fromLatin1(action);
    entry.title = QString::fromUtf8(title);
    entry.shortcut = shortcut;
    return entry;
}

inline MainMenuEntry taggedItem(const char* action, const char* title, qint64 tag, QKeySequence shortcut = {})
{
    MainMenuEntry entry = item(action, title, shortcut);
    entry.tag = tag;
    return entry;
}

// An item whose state its validation sets (a check mark).
inline MainMenuEntry checkItem(const char* action, const char* title, qint64 tag = 0, QKeySequence shortcut = {})
{
    MainMenuEntry entry = taggedItem(action, title, tag, shortcut);
    entry.hasCheckMark = true;
    return entry;
}

inline MainMenuEntry submenu(const char* title, std::vector<MainMenuEntry> entries)
{
    MainMenuEntry entry;
    entry.title = QString::fromUtf8(title);
    entry.submenu = std::move(entries);
    return entry;
}

// An empty submenu that code fills by its object name (the note-style submenus).
inline MainMenuEntry namedSubmenu(const char* title, const char* objectName)
{
    MainMenuEntry entry;
    entry.title = QString::fromUtf8(title);
    entry.objectName = QString::fromLatin1(objectName);
    return entry;
}

MainMenuDefinition editMenuDefinition();   // MainMenuEdit.cpp
MainMenuDefinition noteMenuDefinition();   // MainMenuNote.cpp
MainMenuDefinition formatMenuDefinition(); // MainMenuFormat.cpp
MainMenuDefinition viewMenuDefinition();   // MainMenuView.cpp
MainMenuDefinition helpMenuDefinition();   // MainMenuHelp.cpp

} // namespace tdr::mainmenu
