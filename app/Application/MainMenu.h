#pragma once
// The main menu: one catalogue of its entries (the action each sends, its title, its shortcut),
// from which every document window's menu bar is made. Items send their action through the
// window's responder chain and are validated against it as their menu opens (MenuCommands.h).
#include "Platform/MenuCommands.h"

#include <QKeySequence>
#include <QString>
#include <vector>

class QMainWindow;

namespace tdr {

struct MainMenuEntry {
    QString action; // empty: a separator
    QString title;  // English; shown localised
    QKeySequence shortcut = QKeySequence();
    bool hasCheckMark = false;
};

struct MainMenuDefinition {
    QString title; // English; shown localised
    std::vector<MainMenuEntry> entries;
};

// File (New, Open…, Close, Save, Save As…, Quit), Edit (Undo, Redo), View (the footer and
// inspector toggles) and Help (About Tandrel).
const std::vector<MainMenuDefinition>& mainMenuDefinitions();

// Gives the window a menu bar of the catalogue's menus, their items sent through the chains the
// provider builds.
void installMainMenu(QMainWindow& window, ResponderChainProvider provider);

} // namespace tdr
