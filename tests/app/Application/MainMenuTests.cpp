// The main menu as a user meets it in a board's window: its items, their states as a menu opens,
// and the commands they send through the window's responder chain.
#include "Application/MainMenu.h"

#include "Application/ORLAppDelegate.h"
#include "Classes/Coordinator/TDRCoordinatorConstants.h"
#include "Platform/NotificationCenter.h"
#include <map>

#include "app/AppTestSupport.h"
#include "Application/ORLApplication.h"
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Platform/FontPanel.h"
#include "Platform/IndexSet.h"
#include "Platform/MenuItem.h"
#include "Platform/UndoManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Drives the menus without popping them up: tests emit a menu's aboutToShow to have its items
// validated, read titles and enabled states, emit aboutToHide, then trigger actions and check the
// document, the window or the controller. Boards are opened through the controller in `app`, which
// also collects the errors presented, while save and open panels are replaced by functions that
// answer at once. Since no event loop turns between steps, tests close undo groups and finish
// running saves themselves where the next check depends on it.
class MainMenuTest : public ::testing::Test {
protected:
    tdrtest::AppTestEnvironment app;

    // The save panel is set on the class, not on one document, so it would outlast the test that
    // set it, and one of them captures that test's locals by reference.
    ~MainMenuTest() override { Document::setSavePanel(nullptr); }

    // Null when the fixture does not open or is not an ORLMainDocument. The pointer owns nothing:
    // the document lives on after the local shared_ptr goes because the controller keeps it, until
    // it is closed.
    ORLMainDocument* openBoard()
    {
        const std::shared_ptr<Document> document =
            app.controller.openDocumentWithContentsOfFile(tdrtest::fixturePath(QStringLiteral("documents/board.tand")), false);
        // Opening is one event (its fitting and the reset of the undo stack); the user's edits
        // come in later ones.
        if (document)
            document->undoManager()->closeEventGroup();
        return dynamic_cast<ORLMainDocument*>(document.get());
    }

    // Looks along the menu bar alone, by exact title; submenus such as Open Recent have to be
    // found among their parent's actions.
    static QMenu* menuTitled(const DocumentWindow& window, const QString& title)
    {
        for (QAction* action : window.menuBar()->actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    }

    // Goes by action name, since titles change with state ("Hide Footer Bar" becomes "Show Footer
    // Bar"). It returns the first match and does not enter submenus, so items that share an action
    // need a loop of their own.
    static QAction* item(QMenu& menu, const QString& action)
    {
        for (QAction* candidate : menu.actions())
            if (validatedItem(*candidate).action == action)
                return candidate;
        return nullptr;
    }

    // The menu as it shows: its items validated against the window's chain now.
    static void open(QMenu& menu) { emit menu.aboutToShow(); }
    // Hiding matters as much as showing: it puts disabled items back to enabled, which a later
    // trigger() relies on, as QAction ignores a trigger while disabled.
    static void close(QMenu& menu) { emit menu.aboutToHide(); }
};

} // namespace

TEST_F(MainMenuTest, EveryWindowHasItsMenus)
{
    ORLMainDocument* document = openBoard();
    ASSERT_NE(document, nullptr);
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    struct Row {
        const char* menu;
        const char* action;
        const char* title;
        QKeySequence::StandardKey key;
        // Where the desktop's key scheme has no key for the command.
        QKeySequence otherwise = {};
    };
    // The menus are not opened here, so these are the titles the items have before any validation.
    for (const Row& row : {Row{"File", "newDocument:", "New", QKeySequence::New},
                           Row{"File", "openDocument:", "Open…", QKeySequence::Open},
                           Row{"File", "performClose:", "Close", QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)},
                           Row{"File", "saveDocument:", "Save", QKeySequence::Save},
                           Row{"File", "saveDocumentAs:", "Save As…", QKeySequence::SaveAs,
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                           Row{"File", "revertDocumentToSaved:", "Revert to Saved", QKeySequence::UnknownKey},
                           Row{"File", "terminate:", "Quit", QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
                           Row{"Edit", "undo:", "Undo", QKeySequence::Undo},
                           Row{"Edit", "redo:", "Redo", QKeySequence::Redo},
                           Row{"View", "toggleFooterView:", "Hide Footer Bar", QKeySequence::UnknownKey},
                           Row{"View", "toggleInspector:", "Show Inspector", QKeySequence::UnknownKey},
                           Row{"Help", "showAboutPanel:", "About Tandrel", QKeySequence::UnknownKey}}) {
        QMenu* menu = menuTitled(window, QString::fromUtf8(row.menu));
        ASSERT_NE(menu, nullptr) << row.menu;
        QAction* found = item(*menu, QString::fromUtf8(row.action));
        ASSERT_NE(found, nullptr) << row.action;
        EXPECT_EQ(found->text(), QString::fromUtf8(row.title));
        // A standard key the platform does not bind gives an empty sequence, and then the row's
        // fallback is expected: Quit without a standard binding must have Ctrl+Q. Rows with
        // UnknownKey and no fallback expect no shortcut.
        const QKeySequence expected = QKeySequence(row.key).isEmpty() ? row.otherwise : QKeySequence(row.key);
        EXPECT_EQ(found->shortcut(), expected) << row.action;
        // Guards the rows with a fallback against passing with no key on either side.
        if (!row.otherwise.isEmpty())
            EXPECT_FALSE(found->shortcut().isEmpty()) << row.action;
    }
    // Preferences: the application menu.
    QMenu* application = menuTitled(window, QStringLiteral("Tandrel"));
    ASSERT_NE(application, nullptr);
    QAction* preferences = item(*application, QStringLiteral("showPreferencesPanel:"));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->text(), QStringLiteral("Preferences…"));
    // The same rule as in the table: the platform's key when it has one, else Ctrl+comma.
    const QKeySequence standardPreferences(QKeySequence::Preferences);
    EXPECT_EQ(preferences->shortcut(),
              standardPreferences.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma) : standardPreferences);
}

TEST_F(MainMenuTest, UndoAndRedoAreTitledWithTheStepTheyTakeBack)
{
    ORLMainDocument* document = openBoard();
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    QMenu& edit = *menuTitled(window, QStringLiteral("Edit"));
    QAction& undo = *item(edit, QStringLiteral("undo:"));
    QAction& redo = *item(edit, QStringLiteral("redo:"));

    // openBoard closed the undo group of the opening, and still nothing may be offered: opening a
    // board is not a step the user can take back.
    open(edit);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("Undo"));
    close(edit);
    // Shut, the items wait enabled, so their shortcuts reach the check made when they are chosen.
    EXPECT_TRUE(undo.isEnabled());
    // Being enabled is not permission: performMenuItem asks the responder chain again and reports
    // false when there is nothing to undo.
    EXPECT_FALSE(performMenuItem(undo, document->mainWindowController()->responderChain()));

    const std::shared_ptr<TDRCoordinator> coordinator = document->mainWindowController()->coordinator();
    const QPointF before = document->notes()[2]->position();
    // One position for one index: the third note moves to (400, 300).
    coordinator->setPositions({QPointF(400, 300)}, IndexSet{2}, true);
    // Ends the move's undo group by hand, so that the step is complete before the menu asks for
    // its title.
    document->undoManager()->closeEventGroup();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->mainWindowController()->windowIfLoaded()->isWindowModified());
    open(edit);
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("Undo Move Note"));
    EXPECT_FALSE(redo.isEnabled());
    close(edit);

    // Works because closing the menu left the item enabled; the check against the chain is made
    // when it is triggered.
    undo.trigger();
    EXPECT_EQ(document->notes()[2]->position(), before);
    // Undoing the single change brings the board back to its opened state, so the edited mark goes
    // as well.
    EXPECT_FALSE(document->isDocumentEdited());
    open(edit);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.text(), QStringLiteral("Undo"));
    EXPECT_TRUE(redo.isEnabled());
    // The step's name moves over to Redo, while Undo falls back to its bare title.
    EXPECT_EQ(redo.text(), QStringLiteral("Redo Move Note"));
    close(edit);
}

// While a note is edited, Undo takes back the editor's own steps.
TEST_F(MainMenuTest, TheFocusedNoteEditorAnswersFirst)
{
    ORLMainDocument* document = openBoard();
    ORLMainWindowController& controller = *document->mainWindowController();
    TDRNoteEditor& editor = *controller.thoughtGroupView()->noteEditor();
    editor.setParent(controller.thoughtGroupView()); // an edit puts the editor on the canvas
    editor.show();
    editor.setFocus();
    // focusWidget() names the window's focus child even when the window is not active, so this
    // holds without a desktop giving it the keyboard.
    ASSERT_EQ(controller.windowIfLoaded()->focusWidget(), &editor);
    // A chain is a snapshot of the focus at this moment. This one keeps the editor in front even
    // after the focus moves, which the last check uses.
    const ResponderChain chain = controller.responderChain();
    ASSERT_GE(chain.responders().size(), 4u);
    EXPECT_EQ(chain.targetForAction(QStringLiteral("copy:")), chain.responders().front());
    EXPECT_EQ(chain.targetForAction(QStringLiteral("undo:")), chain.responders().front());
    // The editor does not take saveDocument:, so the search goes on along the chain to the
    // document. The cast makes both sides Responder pointers.
    EXPECT_EQ(chain.targetForAction(QStringLiteral("saveDocument:")), static_cast<Responder*>(document));

    ValidatedUserInterfaceItem undo{.action = QStringLiteral("undo:"), .title = QStringLiteral("Undo")};
    // Nothing has been typed yet, so the editor refuses.
    EXPECT_FALSE(chain.validate(undo));
    editor.insertPlainText(QStringLiteral("typed"));
    EXPECT_TRUE(chain.validate(undo));
    // The title stays bare, unlike the "Undo Move Note" of a board step: the editor's own steps
    // are not named.
    EXPECT_EQ(undo.title, QStringLiteral("Undo"));
    chain.sendAction(QStringLiteral("undo:"));
    // The whole insertion is one step for the editor, so a single undo empties it.
    EXPECT_EQ(editor.toPlainText(), QString());

    // Without the focus, the editor is out of the chain.
    controller.thoughtGroupView()->setFocus();
    // A chain taken now is compared with the editor still held at the front of the old one.
    EXPECT_NE(controller.responderChain().targetForAction(QStringLiteral("undo:")), chain.responders().front());
}

TEST_F(MainMenuTest, AnItemNobodyPerformsIsDisabled)
{
    ORLMainDocument* document = openBoard();
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    QMenu& file = *menuTitled(window, QStringLiteral("File"));
    // The tests' chain ends with the document controller: no application object answers Quit.
    open(file);
    EXPECT_FALSE(item(file, QStringLiteral("terminate:"))->isEnabled());
    // These have a responder in the chain, which shows that Quit is disabled for want of one and
    // not because the whole menu is.
    for (const char* action : {"newDocument:", "openDocument:", "performClose:", "saveDocument:", "saveDocumentAs:"})
        EXPECT_TRUE(item(file, QString::fromUtf8(action))->isEnabled()) << action;
    close(file);
}

TEST_F(MainMenuTest, NewOpensAnotherUntitledBoard)
{
    ORLMainDocument* document = openBoard();
    QAction& newItem = *item(*menuTitled(*document->mainWindowController()->windowIfLoaded(), QStringLiteral("File")),
                             QStringLiteral("newDocument:"));
    // Two triggers on top of the fixture make three documents, in the order they were opened.
    newItem.trigger();
    newItem.trigger();
    ASSERT_EQ(app.controller.documents().size(), 3u);
    EXPECT_EQ(app.controller.documents()[1]->displayName(), QStringLiteral("Untitled"));
    // The first untitled board has no number and the second is "Untitled 2", so names stay
    // distinct while both are open.
    EXPECT_EQ(app.controller.documents()[2]->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_TRUE(app.controller.documents()[2]->windowControllers().front()->windowIfLoaded()->isVisible());
}

TEST_F(MainMenuTest, OpenTakesTheChosenFilesAndAFileOpenOnlyOnce)
{
    // The panel's answer includes the board that openBoard opens below.
    app.controller.setOpenPanel([] {
        return QStringList{tdrtest::fixturePath(QStringLiteral("documents/board.tand")),
                           tdrtest::fixturePath(QStringLiteral("app/spread-board.tand"))};
    });
    ORLMainDocument* document = openBoard();
    document->mainWindowController()->responderChain().sendAction(QStringLiteral("openDocument:"));
    // Two and not three: the file already open is recognised instead of being opened a second
    // time, and the last check shows that this counts as no error.
    ASSERT_EQ(app.controller.documents().size(), 2u);
    EXPECT_EQ(app.controller.documents()[1]->displayName(), QStringLiteral("spread-board.tand"));
    EXPECT_TRUE(app.errors.empty());
}

TEST_F(MainMenuTest, SaveAsWritesTheBoardWhereTheUserChoseAndSaveWritesItThere)
{
    QTemporaryDir folder;
    // Chosen without a suffix on purpose: the save is expected to add ".tand" to it.
    const QString chosen = folder.filePath(QStringLiteral("copy"));
    int panels = 0;
    // Counts its calls, so the test can tell a save that asks from one that does not.
    Document::setSavePanel([&](const Document&) {
        ++panels;
        return std::optional<QString>(chosen);
    });
    ORLMainDocument* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
    ORLMainWindowController& controller = *document->mainWindowController();
    document->mainWindowController()->coordinator()->addNote(tdrtest::textNote(QStringLiteral("kept"), QPointF(10, 10), 120, 1), true);
    document->undoManager()->closeEventGroup();
    ASSERT_TRUE(document->isDocumentEdited());

    // Save on an untitled board asks where; the board is written off the main thread, and the
    // document takes the result when the write ends (here at once, as quitting would wait).
    tdrtest::captureStdout([&] { controller.responderChain().sendAction(QStringLiteral("saveDocument:")); });
    EXPECT_EQ(panels, 1);
    // The write's outcome has not been taken yet. Until finishRunningSave the document's path and
    // edited mark cannot be relied on, so they are checked after it.
    EXPECT_TRUE(document->hasUnfinishedSave());
    document->finishRunningSave();
    const QString path = chosen + QStringLiteral(".tand");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(document->filePath(), path);
    EXPECT_FALSE(document->isDocumentEdited());
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as set, whether or
    // not the mark is showing.
    EXPECT_EQ(controller.windowIfLoaded()->windowTitle(), QStringLiteral("copy.tand[*]"));
    EXPECT_TRUE(app.errors.empty());

    // A second document reads the file back, so the check covers what reached the disk and not
    // what the first document holds in memory.
    ORLMainDocument again;
    ASSERT_TRUE(again.readFromFile(path, nullptr));
    ASSERT_EQ(again.notes().size(), 1u);
    EXPECT_EQ(again.notes().front()->string(), QStringLiteral("kept"));

    // Now it has a file: Save asks nothing.
    tdrtest::captureStdout([&] { controller.responderChain().sendAction(QStringLiteral("saveDocument:")); });
    // Still one: the count has not moved since the first save.
    EXPECT_EQ(panels, 1);
}

TEST_F(MainMenuTest, ASaveThatFailsSaysSoAndLeavesTheDocumentChanged)
{
    // The folder does not exist, so the write cannot succeed whoever runs the test.
    Document::setSavePanel([](const Document&) { return std::optional<QString>(QStringLiteral("/nonexistent/folder/board.tand")); });
    ORLMainDocument* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
    document->mainWindowController()->coordinator()->addNote(tdrtest::textNote(QStringLiteral("x"), QPointF(10, 10), 120, 1), true);
    document->undoManager()->closeEventGroup();
    // Starts true so that the false expected below can only come from saveDocumentAs.
    bool saved = true;
    tdrtest::captureStdout([&] { saved = document->saveDocumentAs(); });
    EXPECT_FALSE(saved);
    ASSERT_EQ(app.errors.size(), 1u);
    // Names the file that was chosen, not the untitled document.
    EXPECT_EQ(app.errors.front().localizedDescription, QStringLiteral("The document “board.tand” could not be saved."));
    // A failed save must not adopt the path: the board stays untitled and edited, so the user's
    // changes still count as unsaved.
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(MainMenuTest, CloseTakesTheDocumentAndItsWindowAway)
{
    ORLMainDocument* document = openBoard();
    int stateWrites = 0;
    // Replaces the saver with a counter, so closing is seen to write the window's state without
    // storing anything.
    document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    QAction& closeItem = *item(*menuTitled(*document->mainWindowController()->windowIfLoaded(), QStringLiteral("File")),
                               QStringLiteral("performClose:"));
    // `document` may dangle from here on, so the checks below use only the controller and the
    // counter.
    tdrtest::captureStdout([&] { closeItem.trigger(); });
    EXPECT_TRUE(app.controller.documents().empty());
    EXPECT_EQ(stateWrites, 1);
}

// Quitting cleans every document up first: each writes its window's state.
TEST_F(MainMenuTest, QuittingCleansEveryDocumentUp)
{
    int stateWrites = 0;
    for (int i = 0; i < 2; ++i) {
        auto* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(false).get());
        // Both documents share one counter, so 2 means a write for each as long as neither writes
        // twice.
        document->dataManager()->setInterfaceUISettingsSaver([&](TDRDataManager&) { ++stateWrites; });
    }
    ORLApplication::cleanUpDocumentsBeforeQuitting(app.controller);
    EXPECT_EQ(stateWrites, 2);
    // Cleaning up closes nothing: the documents are still listed afterwards.
    EXPECT_EQ(app.controller.documents().size(), 2u);
}

// The find items follow the board: with a board in front, Find… opens the panel.
TEST_F(MainMenuTest, TheFindItemsReachTheFindPanel)
{
    ORLMainDocument* document = openBoard();
    ORLMainWindowController& controller = *document->mainWindowController();
    // Centering needs a selection; without it the last item checked here could be disabled for a
    // good reason.
    controller.thoughtGroupView()->selectNoteIndexes(IndexSet{0});
    QMenu* edit = menuTitled(*controller.windowIfLoaded(), QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    QMenu* find = nullptr;
    for (QAction* action : edit->actions())
        if (action->menu() && action->text() == QStringLiteral("Find"))
            find = action->menu();
    ASSERT_NE(find, nullptr);
    // A submenu has its own aboutToShow, so it is opened itself and not through Edit.
    open(*find);
    int findItems = 0;
    for (QAction* action : find->actions())
        if (validatedItem(*action).action == QStringLiteral("performThoughtGroupFindPanelAction:"))
            ++findItems;
    // Seven entries send the same action, which is why they are counted in a loop: item() would
    // stop at the first.
    EXPECT_EQ(findItems, 7);
    EXPECT_TRUE(find->actions().front()->isEnabled());
    EXPECT_TRUE(item(*find, QStringLiteral("centerSelectionInVisibleArea:"))->isEnabled());
    close(*find);
}

TEST_F(MainMenuTest, TheViewMenuNamesWhatItsTogglesWillDo)
{
    ORLMainDocument* document = openBoard();
    ORLMainWindowController& controller = *document->mainWindowController();
    QMenu* view = menuTitled(*controller.windowIfLoaded(), QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    QAction& footer = *item(*view, QStringLiteral("toggleFooterView:"));
    QAction& inspector = *item(*view, QStringLiteral("toggleInspector:"));
    // Titles name what choosing the item will do, so a visible footer reads "Hide" and a hidden
    // inspector reads "Show".
    open(*view);
    EXPECT_EQ(footer.text(), QStringLiteral("Hide Footer Bar"));
    EXPECT_EQ(inspector.text(), QStringLiteral("Show Inspector"));
    EXPECT_TRUE(footer.isEnabled());
    EXPECT_TRUE(inspector.isEnabled());
    close(*view);

    // Triggered with the menu closed, as a shortcut would do it.
    inspector.trigger();
    footer.trigger();
    EXPECT_TRUE(controller.isInspectorVisible());
    EXPECT_FALSE(controller.showsFooterView());
    // Opened again so the titles are worked out from the new state.
    open(*view);
    EXPECT_EQ(footer.text(), QStringLiteral("Show Footer Bar"));
    EXPECT_EQ(inspector.text(), QStringLiteral("Hide Inspector"));
    close(*view);
    footer.trigger();
    EXPECT_TRUE(controller.showsFooterView());
}

// Open Recent lists the boards opened last that are still there, opens the one chosen, and can
// be cleared.
TEST_F(MainMenuTest, OpenRecentListsTheLastBoardsAndOpensTheOneChosen)
{
    QTemporaryDir folder;
    const QString first = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("first.tand"));
    const QString second = tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), QStringLiteral("second.tand"));
    // Noted oldest first. The path in the middle has no file behind it, to show that the list
    // passes over boards that are gone.
    app.controller.noteNewRecentDocumentPath(first);
    app.controller.noteNewRecentDocumentPath(folder.filePath(QStringLiteral("gone.tand")));
    app.controller.noteNewRecentDocumentPath(second);
    ORLMainDocument* document = openBoard();
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    QMenu& file = *menuTitled(window, QStringLiteral("File"));
    QMenu* recent = nullptr;
    for (QAction* action : file.actions())
        if (action->menu() && action->text() == QStringLiteral("Open Recent"))
            recent = action->menu();
    ASSERT_NE(recent, nullptr);

    open(*recent);
    // The fixture the window came from is the latest.
    QStringList titles;
    for (QAction* action : recent->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Newest first: first, gone, second and then the fixture were noted, so the menu shows the
    // fixture, second and first, with gone left out.
    EXPECT_EQ(titles, (QStringList{"board.tand", "second.tand", "first.tand", "-", "Clear Menu"}));
    // Position 2 is first.tand. The reference is used only before the menu opens again, since
    // opening it fills the list anew.
    QAction& choice = *recent->actions()[2];
    // The item carries the full path, as its title is just the file name and could not tell apart
    // equal names in different folders.
    EXPECT_EQ(choice.data().toString(), first);
    EXPECT_TRUE(item(*recent, QStringLiteral("clearRecentDocuments:"))->isEnabled());
    close(*recent);
    tdrtest::captureStdout([&] { choice.trigger(); });
    ASSERT_EQ(app.controller.documents().size(), 2u);
    EXPECT_EQ(app.controller.documents()[1]->filePath(), first);

    open(*recent);
    item(*recent, QStringLiteral("clearRecentDocuments:"))->trigger();
    close(*recent);
    EXPECT_TRUE(app.controller.recentDocumentPaths().isEmpty());
    open(*recent);
    // With nothing to list, one disabled item remains, without a separator.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_FALSE(recent->actions().front()->isEnabled());
    close(*recent);
}

// ---- The full menu and the note-style submenus ------------------------------------------------------

namespace {

// Walks a menu and its submenus, noting the first owner of each key in `owners`. A later item with
// the same key adds a line to `clashes` and leaves the first owner in place, so three items on one
// key give two clashes, both naming the first. Both containers are passed through the recursion,
// so clashes between different menus are found too.
void collectShortcuts(const QMenu& menu, std::map<QString, QString>& owners, std::vector<std::string>& clashes)
{
    for (const QAction* action : menu.actions()) {
        // An action that holds a submenu is entered, and is not itself counted as an owner.
        if (action->menu()) {
            collectShortcuts(*action->menu(), owners, clashes);
            continue;
        }
        if (action->shortcut().isEmpty())
            continue;
        // Without arguments toString gives the portable form, such as "Ctrl+Alt+0", the same in
        // every language; the lookup in the test depends on that.
        const QString key = action->shortcut().toString();
        const QString who = validatedItem(*action).action + QLatin1Char('/') + action->text();
        // emplace leaves an existing entry alone and returns false in `second`, so owners[key] in
        // the message is still the earlier item.
        if (!owners.emplace(key, who).second)
            clashes.push_back((key + QStringLiteral(": ") + owners[key] + QStringLiteral(" and ") + who).toStdString());
    }
}

} // namespace

TEST_F(MainMenuTest, NoTwoItemsShareAKeyAndTheNoteStyleMenusFollowTheBoard)
{
    ORLMainDocument* document = openBoard();
    ASSERT_NE(document, nullptr);
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    std::map<QString, QString> owners;
    std::vector<std::string> clashes;
    for (QAction* action : window.menuBar()->actions())
        if (action->menu())
            collectShortcuts(*action->menu(), owners, clashes);
    // The message is put together only when the expectation fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(clashes.empty()) << clashes.front();
    // Also shows that the walk collected shortcuts at all; with none collected, the check above
    // would pass for nothing.
    EXPECT_EQ(owners.count(QStringLiteral("Ctrl+Alt+0")), 1u);

    QMenu* format = menuTitled(window, QStringLiteral("Format"));
    ASSERT_NE(format, nullptr);
    // Found by object name, at any depth below Format, so its title and position may change
    // freely.
    QMenu* apply = format->findChild<QMenu*>(QStringLiteral("applyNoteStyleMenu"));
    ASSERT_NE(apply, nullptr);
    // The board's styles, once the delegate rebuilds the menus.
    ORLAppDelegate delegate;
    delegate.updateNoteStylesMenu();
    const std::optional<QVariantList> styles = ORLAppDelegate::frontmostDocumentNoteStyles();
    ASSERT_TRUE(styles.has_value());
    // One entry when the board has no styles, otherwise two more than the styles: three styles
    // make five entries.
    const qsizetype expectedItems = styles->isEmpty() ? 1 : 2 + styles->size();
    EXPECT_EQ(apply->actions().size(), expectedItems);
    // A change of styles posted by a coordinator rebuilds them too.
    apply->clear();
    // The menu was emptied first, so the right count can only come from a rebuild set off by this
    // notification.
    NotificationCenter::defaultCenter().post(QString(TDRCoordinatorConstants::noteStylesDidChangeNotificationName));
    EXPECT_EQ(apply->actions().size(), expectedItems);
}

TEST_F(MainMenuTest, AlignAndDistributeOfferEachEdgeAndAxisByTag)
{
    ORLMainDocument* document = openBoard();
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    QMenu& note = *menuTitled(window, QStringLiteral("Note"));
    // Returns the tags in menu order. A missing submenu gives an empty list, so the comparison
    // fails with a readable message instead of a crash.
    const auto tagsOf = [&note](const QString& submenuTitle, const QString& action) {
        std::vector<qint64> tags;
        for (QAction* entry : note.actions())
            if (entry->menu() && entry->text() == submenuTitle)
                for (QAction* candidate : entry->menu()->actions())
                    if (validatedItem(*candidate).action == action)
                        tags.push_back(validatedItem(*candidate).tag);
        return tags;
    };
    // Order and completeness both count: the items share one action, and the tag is what tells
    // them apart.
    EXPECT_EQ(tagsOf(QStringLiteral("Align Notes"), QStringLiteral("alignSelectedNotes:")),
              (std::vector<qint64>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(tagsOf(QStringLiteral("Distribute Notes"), QStringLiteral("distributeSelectedNotes:")),
              (std::vector<qint64>{0, 1}));
}

TEST_F(MainMenuTest, TheExportItemsChooseTheTextKindByTagAndReachTheDocument)
{
    ORLMainDocument* document = openBoard();
    const DocumentWindow& window = *document->mainWindowController()->windowIfLoaded();
    QMenu& file = *menuTitled(window, QStringLiteral("File"));
    QMenu* exportMenu = nullptr;
    for (QAction* entry : file.actions())
        if (entry->menu() && entry->text() == QStringLiteral("Export"))
            exportMenu = entry->menu();
    ASSERT_NE(exportMenu, nullptr);
    open(file);
    // The submenu is validated by its own signal; opening File does not do it.
    open(*exportMenu);
    std::vector<qint64> tags;
    QAction* opml = nullptr;
    for (QAction* candidate : exportMenu->actions()) {
        // Leaves out the other entries, such as exportToPDF:, which is checked on its own below.
        if (validatedItem(*candidate).action != QStringLiteral("exportToTextFile:"))
            continue;
        tags.push_back(validatedItem(*candidate).tag);
        EXPECT_TRUE(candidate->isEnabled());
        if (validatedItem(*candidate).tag == 4)
            opml = candidate;
    }
    EXPECT_EQ(tags, (std::vector<qint64>{0, 1, 2, 3, 4}));
    ASSERT_NE(item(*exportMenu, QStringLiteral("exportToPDF:")), nullptr);
    EXPECT_TRUE(item(*exportMenu, QStringLiteral("exportToPDF:"))->isEnabled());
    EXPECT_TRUE(item(file, QStringLiteral("printContent:"))->isEnabled());
    close(*exportMenu);
    close(file);
    ASSERT_NE(opml, nullptr);
    // One action serves the five text kinds, so the "opml" suffix on the panel shows that tag 4
    // travelled with the item to the document.
    opml->trigger();
    QFileDialog* panel = document->exportPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("opml"));
    // trigger() came back with the panel still up, so it is dismissed here and nothing is
    // exported.
    panel->reject();
}

TEST_F(MainMenuTest, ShowFontsOpensTheSharedFontPanel)
{
    ORLMainDocument* document = openBoard();
    ORLAppDelegate delegate;
    // Built by hand because the fixture's chain has no application object. The window controller
    // is asked first, then the delegate; both outlive the chain, which is given bare pointers to
    // them.
    const ResponderChain chain({document->mainWindowController().get(), &delegate});
    ValidatedUserInterfaceItem item{.action = QStringLiteral("orderFrontFontPanel:")};
    EXPECT_TRUE(chain.validate(item));
    EXPECT_TRUE(chain.sendAction(QStringLiteral("orderFrontFontPanel:")));
    EXPECT_TRUE(FontPanel::shared().isVisible());
    // The panel is shared by the whole process, so it is closed to keep it from staying visible
    // into other tests.
    FontPanel::shared().close();
}
