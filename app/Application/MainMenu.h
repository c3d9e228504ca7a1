#pragma once
// The main menu: one catalogue of its entries (the action each sends, its title, its shortcut),
// from which every document window's menu bar is made. Items send their action through the
// window's responder chain and are validated against it as their menu opens (MenuCommands.h).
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
};

struct MainMenuDefinition {
    QString title; // English; shown localised
    std::vector<MainMenuEntry> entries;
};

// File (New, Open…, Open Recent, Close, Save, Save As…, Revert to Saved, Quit), Edit (Undo, Redo),
// View (the footer and inspector toggles) and Help (About Tandrel).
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
