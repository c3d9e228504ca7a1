#include "Application/MainMenu.h"

#include "DocumentArchitecture/DocumentController.h"
#include "Platform/MenuItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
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
        // Preferences: the application menu.
        {QStringLiteral("Tandrel"),
         {
             {QStringLiteral("showPreferencesPanel:"), QStringLiteral("Preferences…"),
              QKeySequence(Qt::CTRL | Qt::Key_Comma)},
         }},
        {QStringLiteral("File"),
         {
             {QStringLiteral("newDocument:"), QStringLiteral("New"), QKeySequence::New},
             {QStringLiteral("openDocument:"), QStringLiteral("Open…"), QKeySequence::Open},
             {QString(), QStringLiteral("Open Recent"), QKeySequence(), false, fillOpenRecentMenu},
             separator(),
             {QStringLiteral("performClose:"), QStringLiteral("Close"), QKeySequence::Close},
             {QStringLiteral("saveDocument:"), QStringLiteral("Save"), QKeySequence::Save},
             {QStringLiteral("saveDocumentAs:"), QStringLiteral("Save As…"), QKeySequence::SaveAs},
             {QStringLiteral("revertDocumentToSaved:"), QStringLiteral("Revert to Saved")},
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
            if (entry.fillSubmenu) {
                QMenu* submenu = menu->addMenu(localizedTitle(entry.title));
                // Filled before its items are validated: the connections run in this order.
                QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                                 [submenu, fill = entry.fillSubmenu] { fill(*submenu); });
                attachMenuToResponderChain(*submenu, provider);
                continue;
            }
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

// ---- Open Recent (saving and recent boards) --------------------------------------------------------

void fillOpenRecentMenu(QMenu& menu)
{
    menu.clear();
    const DocumentController* controller = DocumentController::shared();
    const QStringList paths = controller ? controller->recentDocumentPaths() : QStringList();
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile())
            continue;
        const QString title = QFileInfo(path).fileName();
        auto* item = new QAction(menuItemText(title), &menu);
        setMenuItemAction(*item, QStringLiteral("openRecentDocument:"));
        setMenuItemTitle(*item, title);
        item->setData(path);
        item->setToolTip(path);
        menu.addAction(item);
    }
    if (!menu.actions().isEmpty())
        menu.addSeparator();
    const QString clearTitle = localizedTitle(QStringLiteral("Clear Menu"));
    auto* clear = new QAction(menuItemText(clearTitle), &menu);
    setMenuItemAction(*clear, QStringLiteral("clearRecentDocuments:"));
    setMenuItemTitle(*clear, clearTitle);
    menu.addAction(clear);
}

} // namespace tdr
