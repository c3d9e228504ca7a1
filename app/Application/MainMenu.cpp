#include "Application/MainMenu.h"

#include "Platform/MenuItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tdr {

namespace {

QString localizedTitle(const QString& english)
{
    return QCoreApplication::translate("Tandrel/MainMenu", english.toUtf8().constData());
}

MainMenuEntry separator() { return MainMenuEntry{}; }

} // namespace

const std::vector<MainMenuDefinition>& mainMenuDefinitions()
{
    static const std::vector<MainMenuDefinition> definitions = {
        {QStringLiteral("File"),
         {
             {QStringLiteral("newDocument:"), QStringLiteral("New"), QKeySequence::New},
             {QStringLiteral("openDocument:"), QStringLiteral("Open…"), QKeySequence::Open},
             separator(),
             {QStringLiteral("performClose:"), QStringLiteral("Close"), QKeySequence::Close},
             {QStringLiteral("saveDocument:"), QStringLiteral("Save"), QKeySequence::Save},
             {QStringLiteral("saveDocumentAs:"), QStringLiteral("Save As…"), QKeySequence::SaveAs},
             separator(),
             {QStringLiteral("terminate:"), QStringLiteral("Quit"), QKeySequence::Quit},
         }},
        {QStringLiteral("Edit"),
         {
             {QStringLiteral("undo:"), QStringLiteral("Undo"), QKeySequence::Undo},
             {QStringLiteral("redo:"), QStringLiteral("Redo"), QKeySequence::Redo},
         }},
        // Window layout: the footer and the inspector beside the board (titled as they validate).
        {QStringLiteral("View"),
         {
             {QStringLiteral("toggleFooterView:"), QStringLiteral("Hide Footer Bar")},
             {QStringLiteral("toggleInspector:"), QStringLiteral("Show Inspector")},
         }},
        // The about panel.
        {QStringLiteral("Help"),
         {
             {QStringLiteral("showAboutPanel:"), QStringLiteral("About Tandrel")},
         }},
    };
    return definitions;
}

void installMainMenu(QMainWindow& window, ResponderChainProvider provider)
{
    QMenuBar* bar = window.menuBar();
    for (const MainMenuDefinition& definition : mainMenuDefinitions()) {
        QMenu* menu = bar->addMenu(localizedTitle(definition.title));
        for (const MainMenuEntry& entry : definition.entries) {
            if (entry.action.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            const QString title = localizedTitle(entry.title);
            auto* item = new QAction(menuItemText(title), menu);
            setMenuItemAction(*item, entry.action);
            setMenuItemTitle(*item, title);
            item->setShortcut(entry.shortcut);
            item->setCheckable(entry.hasCheckMark);
            menu->addAction(item);
        }
        attachMenuToResponderChain(*menu, provider);
    }
}

} // namespace tdr
