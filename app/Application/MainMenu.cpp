/*
 * Turns a catalogue of plain menu entries into the menu bar of a window. The catalogue is built
 * once and shared, while the menus and their items are made anew for each window, with titles
 * translated at that point. Entries are walked recursively, a submenu being filled by the same
 * code as the menu above it, and each menu is then attached to the responder chain through the
 * window's provider. The recent boards are no part of the catalogue: their submenu is refilled
 * from the shared document controller whenever it is about to show.
 */
#include "Application/MainMenu.h"

#include "Application/MainMenuDefinitions.h"
#include "Application/NoteStyleMenus.h"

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

// The English title is itself the lookup key, so rewording one in the catalogue loses its
// translation, and a title with no translation shows in English.
QString localizedTitle(const QString& english)
{
    return QCoreApplication::translate("Tandrel/MainMenu", english.toUtf8().constData());
}

using mainmenu::separator;

void addEntries(QMenu& menu, const std::vector<MainMenuEntry>& entries, const ResponderChainProvider& provider);

// Handles the three kinds of submenu alike: one filled on showing and one known by object name
// have no entries, so addEntries adds nothing to them here.
QMenu* addSubmenu(QMenu& menu, const MainMenuEntry& entry, const ResponderChainProvider& provider)
{
    QMenu* submenu = menu.addMenu(localizedTitle(entry.title));
    if (entry.fillSubmenu) {
        // Filled before its items are validated: the connections run in this order.
        QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                         [submenu, fill = entry.fillSubmenu] { fill(*submenu); });
    }
    if (!entry.objectName.isEmpty())
        submenu->setObjectName(entry.objectName);
    addEntries(*submenu, entry.submenu, provider);
    attachMenuToResponderChain(*submenu, provider);
    return submenu;
}

void addEntries(QMenu& menu, const std::vector<MainMenuEntry>& entries, const ResponderChainProvider& provider)
{
    for (const MainMenuEntry& entry : entries) {
        // This test comes before the one for separators because submenu entries have an empty
        // action too: Open Recent, tested the other way round, would become a separator line. A
        // submenu given no entries, filler or object name does end up as one.
        if (entry.fillSubmenu || !entry.submenu.empty() || !entry.objectName.isEmpty()) {
            addSubmenu(menu, entry, provider);
            continue;
        }
        if (entry.action.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        const QString title = localizedTitle(entry.title);
        // The menu is the item's parent, so the item goes with it. Nothing is connected here:
        // sending the action is left to the attaching of the menu that holds the item.
        auto* item = new QAction(menuItemText(title), &menu);
        setMenuItemAction(*item, entry.action);
        setMenuItemTag(*item, entry.tag);
        setMenuItemTitle(*item, title);
        item->setShortcut(entry.shortcut);
        // This makes a check mark possible without setting it; the state comes from the item's
        // validation.
        item->setCheckable(entry.hasCheckMark);
        menu.addAction(item);
    }
}

MainMenuDefinition tandrelMenuDefinition()
{
    // Preferences: the application menu.
    return {QStringLiteral("Tandrel"),
            {
                {QStringLiteral("showPreferencesPanel:"), QStringLiteral("Preferences…"),
                 mainmenu::standardShortcut(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma))},
            }};
}

MainMenuDefinition fileMenuDefinition()
{
    using mainmenu::item;
    using mainmenu::submenu;
    // Entries written in braces fill MainMenuEntry by position (action, title, shortcut, check
    // mark, filler), so reordering its fields would break them. The five text exports share one
    // action and differ by tag: Plain Text… sends 0, OPML… sends 4.
    return {QStringLiteral("File"),
            {
                {QStringLiteral("newDocument:"), QStringLiteral("New"), QKeySequence::New},
                {QStringLiteral("openDocument:"), QStringLiteral("Open…"), QKeySequence::Open},
                {QString(), QStringLiteral("Open Recent"), QKeySequence(), false, fillOpenRecentMenu},
                separator(),
                {QStringLiteral("performClose:"), QStringLiteral("Close"),
                 mainmenu::standardShortcut(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W))},
                {QStringLiteral("saveDocument:"), QStringLiteral("Save"), QKeySequence::Save},
                {QStringLiteral("saveDocumentAs:"), QStringLiteral("Save As…"),
                 mainmenu::standardShortcut(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))},
                {QStringLiteral("revertDocumentToSaved:"), QStringLiteral("Revert to Saved")},
                // Export and print (the document's commands).
                separator(),
                submenu("Export",
                        {
                            item("exportToPDF:", "PDF…"),
                            item("exportToPNG:", "PNG Image…"),
                            // The text kinds by tag (ORLExportAccessoryViews::TextKind).
                            mainmenu::taggedItem("exportToTextFile:", "Plain Text…", 0),
                            mainmenu::taggedItem("exportToTextFile:", "Rich Text (RTF)…", 1),
                            mainmenu::taggedItem("exportToTextFile:", "Rich Text with Pictures (RTFD)…", 2),
                            mainmenu::taggedItem("exportToTextFile:", "Text List…", 3),
                            mainmenu::taggedItem("exportToTextFile:", "OPML…", 4),
                            separator(),
                            item("exportImages:", "Images…"),
                        }),
                item("printContent:", "Print…", QKeySequence::Print),
                separator(),
                {QStringLiteral("terminate:"), QStringLiteral("Quit"),
                 mainmenu::standardShortcut(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q))},
            }};
}

} // namespace

const std::vector<MainMenuDefinition>& mainMenuDefinitions()
{
    // Built on the first call and kept for the whole run, so the desktop's standard keys are those
    // in force at that moment. The order here is the order of the menus in the bar.
    static const std::vector<MainMenuDefinition> definitions = {
        tandrelMenuDefinition(),           fileMenuDefinition(),           mainmenu::editMenuDefinition(),
        mainmenu::noteMenuDefinition(),    mainmenu::formatMenuDefinition(), mainmenu::viewMenuDefinition(),
        mainmenu::helpMenuDefinition(),
    };
    return definitions;
}

// Meant to run once for a window: the menus are added to whatever the bar already holds, so a
// second call would show each of them twice.
void installMainMenu(QMainWindow& window, ResponderChainProvider provider)
{
    QMenuBar* bar = window.menuBar();
    for (const MainMenuDefinition& definition : mainMenuDefinitions()) {
        QMenu* menu = bar->addMenu(localizedTitle(definition.title));
        addEntries(*menu, definition.entries, provider);
        attachMenuToResponderChain(*menu, provider);
    }
    // The note styles of no document until the application's delegate fills them.
    updateNoteStyleMenus(*bar, std::nullopt);
}

// ---- Open Recent (saving and recent boards) --------------------------------------------------------

void fillOpenRecentMenu(QMenu& menu)
{
    // Runs at each showing, so the items of the last one must go first or the list would grow
    // every time. Clearing deletes them, as the menu owns them.
    menu.clear();
    const DocumentController* controller = DocumentController::shared();
    // With no shared controller the list is empty and the menu holds Clear Menu alone.
    const QStringList paths = controller ? controller->recentDocumentPaths() : QStringList();
    for (const QString& path : paths) {
        // A path that is missing or names a folder is skipped but not removed from the
        // controller's list, so a board on a drive that comes back is shown again.
        if (!QFileInfo(path).isFile())
            continue;
        const QString title = QFileInfo(path).fileName();
        auto* item = new QAction(menuItemText(title), &menu);
        setMenuItemAction(*item, QStringLiteral("openRecentDocument:"));
        setMenuItemTitle(*item, title);
        // Boards of the same name in two folders have equal titles; the path kept here tells them
        // apart.
        item->setData(path);
        item->setToolTip(path);
        menu.addAction(item);
    }
    // Without this test a menu with no boards would begin with a separator.
    if (!menu.actions().isEmpty())
        menu.addSeparator();
    const QString clearTitle = localizedTitle(QStringLiteral("Clear Menu"));
    auto* clear = new QAction(menuItemText(clearTitle), &menu);
    setMenuItemAction(*clear, QStringLiteral("clearRecentDocuments:"));
    setMenuItemTitle(*clear, clearTitle);
    menu.addAction(clear);
}

} // namespace tdr
