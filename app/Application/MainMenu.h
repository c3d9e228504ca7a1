#pragma once
// The main menu: one catalogue of its entries (the action each sends, its title, its shortcut),
// from which every document window's menu bar is made. Items send their action through the
// window's responder chain and are validated against it as their menu opens (MenuCommands.h).
// No item takes a plain key (Delete, an arrow) as its shortcut: a menu's shortcut would take the
// key from the board even while the item is disabled.
#include "Platform/MenuCommands.h"

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QMainWindow;
class QMenu;

namespace tdr {

struct MainMenuEntry {
    QString action; // empty: a separator, unless it fills a submenu
    QString title;  // English; shown localised
    QKeySequence shortcut = QKeySequence();
    bool hasCheckMark = false;
    // A submenu titled `title`, filled afresh each time it is about to show.
    std::function<void(QMenu&)> fillSubmenu = nullptr;
    // Tells items of one action apart (a border thickness, a find command, a side).
    qint64 tag = 0;
    // A submenu titled `title` of these entries.
    std::vector<MainMenuEntry> submenu = {};
    // A submenu titled `title`, empty, with this object name: code fills it (the note styles).
    QString objectName = QString();
};

struct MainMenuDefinition {
    QString title; // English; shown localised
    std::vector<MainMenuEntry> entries;
};

// Tandrel (Preferences…), File (the documents, export, print, quit), Edit (undo, the clipboard,
// selection, find, spelling, substitutions, speech), Note (new notes and shapes, connections,
// split and merge, order, arrangement), Format (font, text, colours, border, look, note styles),
// View (zoom, slide show, movement mode, page guides, lock, footer and inspector) and Help (about,
// the guides, the web pages). Command keys are Ctrl.
const std::vector<MainMenuDefinition>& mainMenuDefinitions();

// Gives the window a menu bar of the catalogue's menus, their items sent through the chains the
// provider builds.
void installMainMenu(QMainWindow& window, ResponderChainProvider provider);

// ---- Open Recent (saving and recent boards) --------------------------------------------------------

// The shared document controller's recent boards that still exist, each "openRecentDocument:"
// with its path as the item's represented object (titled with its file name, its path as the tool
// tip), then "Clear Menu" ("clearRecentDocuments:").
void fillOpenRecentMenu(QMenu& menu);

} // namespace tdr
