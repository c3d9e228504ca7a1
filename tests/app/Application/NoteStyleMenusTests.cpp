// The note-style submenus of the main menu and the contextual apply menu, as a user reads them.
#include "Application/NoteStyleMenus.h"

#include "Application/ORLAppDelegate.h"
#include "app/AppTestSupport.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "MainWindow/ORLMainWindowController.h"
#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "MainWindow/ORLContextualMenu.h"
#include "Platform/MenuItem.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The dictionary comes from NoteStyle itself, so the tests hand the menus the same keys that
// asBridgedDict() writes. An empty name or shortcut is passed on as it is.
QVariantMap style(const QString& name, const QString& shortcut)
{
    NoteStyle made;
    made.setName(name);
    made.setKeyboardShortcut(shortcut);
    return made.asBridgedDict();
}

// One menu item copied out by value. The copy holds no pointer to the QAction, so a Row can still
// be read after the menu has been refilled and its old items are gone.
struct Row {
    QString title;
    QString action;
    QKeySequence shortcut;
    bool enabled;
    bool separator;
    QString styleName; // the represented object's name
};

// Separators get a row too, so an index here equals the item's position in the menu. In a filled
// apply menu, row 0 is the default style, row 1 the separator and row 2 the first style. Title and
// action name come from validatedItem(), the rest from the QAction.
std::vector<Row> rows(const QMenu& menu)
{
    std::vector<Row> result;
    for (const QAction* action : menu.actions()) {
        const ValidatedUserInterfaceItem item = validatedItem(*action);
        // An item without a dictionary gives an empty map and so an empty styleName. An unnamed
        // style gives the same, so the name alone does not tell the two apart; the title and the
        // action do.
        result.push_back(Row{item.title, item.action, action->shortcut(), action->isEnabled(), action->isSeparator(),
                             action->data().toMap().value(QStringLiteral("Name")).toString()});
    }
    return result;
}

// Google Test builds a new fixture for each test, so every test starts with three empty menus that
// belong to no window.
class NoteStyleMenusTest : public ::testing::Test {
protected:
    QMenu apply, remove, redefine;
};

} // namespace

TEST_F(NoteStyleMenusTest, WithoutADocumentOnlyTheDefaultStyleAndNoStylesDefined)
{
    // Two cases must look alike: no list at all, and a list with nothing in it. The second pass
    // fills menus that the first has already filled, so the sizes of 1 below also show that a
    // refill replaces the old items.
    for (const std::optional<QVariantList>& styles : {std::optional<QVariantList>(), std::optional(QVariantList())}) {
        fillNoteStyleMenus(apply, remove, redefine, styles);
        const std::vector<Row> applied = rows(apply);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0].title, QStringLiteral("Default Note Style"));
        EXPECT_EQ(applied[0].action, QStringLiteral("applyDefaultNoteStyle:"));
        EXPECT_EQ(applied[0].shortcut, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0));
        for (QMenu* menu : {&remove, &redefine}) {
            const std::vector<Row> other = rows(*menu);
            ASSERT_EQ(other.size(), 1u);
            EXPECT_EQ(other[0].title, QStringLiteral("No Note Styles Defined"));
            EXPECT_TRUE(other[0].action.isEmpty());
            // The placeholder has no action name and is disabled, so it can be read but not
            // chosen.
            EXPECT_FALSE(other[0].enabled);
        }
    }
}

TEST_F(NoteStyleMenusTest, StylesComeByNameWithTheirShortcutsAndTheUntitledFirst)
{
    // The input is out of order and mixes an empty shortcut with a null one; both must end up as
    // no key. A digit becomes Ctrl+Alt plus that digit, so "3" is expected as Ctrl+Alt+3.
    const QVariantList styles{style(QStringLiteral("Zebra"), QStringLiteral("3")),
                              style(QString(), QStringLiteral("")), style(QStringLiteral("Apple"), QString()),
                              style(QStringLiteral("Mango"), QStringLiteral("9"))};
    fillNoteStyleMenus(apply, remove, redefine, styles);

    const std::vector<Row> applied = rows(apply);
    const std::vector<Row> deletions = rows(remove);
    const std::vector<Row> redefinitions = rows(redefine);
    // Six is the default style, a separator and four styles. The delete and redefine menus have
    // neither of the first two, so they hold four. These checks also guard the indexing below.
    ASSERT_EQ(applied.size(), 6u);
    ASSERT_EQ(deletions.size(), 4u);
    ASSERT_EQ(redefinitions.size(), 4u);
    EXPECT_EQ(applied[0].action, QStringLiteral("applyDefaultNoteStyle:"));
    EXPECT_TRUE(applied[1].separator);
    struct Expected {
        const char* title;
        const char* name;
        QKeySequence shortcut;
    };
    // Sorting goes by the stored name, not by the title shown: the empty name comes first, whereas
    // "Untitled Note Style" sorted as a title would land between Mango and Zebra. The substitute
    // title must not leak into the dictionary, whose name stays empty.
    const Expected expected[] = {{"Untitled Note Style", "", QKeySequence()},
                                 {"Apple", "Apple", QKeySequence()},
                                 {"Mango", "Mango", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_9)},
                                 {"Zebra", "Zebra", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3)}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Skips the default style and the separator; the other two menus start directly with the
        // styles and use plain i.
        const Row& row = applied[i + 2];
        EXPECT_EQ(row.title, QString::fromUtf8(expected[i].title)) << i;
        EXPECT_EQ(row.action, QStringLiteral("applyNoteStyle:")) << i;
        EXPECT_EQ(row.styleName, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(row.shortcut, expected[i].shortcut) << i;

        const Row& deleted = deletions[i];
        EXPECT_EQ(deleted.title, QStringLiteral("Delete ") + QString::fromUtf8(expected[i].title));
        EXPECT_EQ(deleted.action, QStringLiteral("deleteNoteStyle:"));
        EXPECT_EQ(deleted.styleName, QString::fromUtf8(expected[i].name));
        // Only the apply item may carry the style's key. In Qt, two enabled actions with the same
        // shortcut in one window make it ambiguous, and neither is triggered normally.
        EXPECT_TRUE(deleted.shortcut.isEmpty());

        const Row& redefined = redefinitions[i];
        EXPECT_EQ(redefined.title, QStringLiteral("Redefine ") + QString::fromUtf8(expected[i].title));
        EXPECT_EQ(redefined.action, QStringLiteral("redefineNoteStyleFromSelection:"));
        EXPECT_EQ(redefined.styleName, QString::fromUtf8(expected[i].name));
    }

    // Filled again: the old items are gone, not added to.
    fillNoteStyleMenus(apply, remove, redefine, QVariantList{style(QStringLiteral("Only"), QString())});
    // Default style, separator and "Only" make 3. Had the old items stayed, the count would be 6 +
    // 3 = 9, and the delete menu would hold 5 instead of 1.
    EXPECT_EQ(apply.actions().size(), 3);
    EXPECT_EQ(remove.actions().size(), 1);
}

TEST_F(NoteStyleMenusTest, TheRepresentedObjectIsTheWholeStyleDictionary)
{
    const QVariantMap only = style(QStringLiteral("Plain"), QStringLiteral("1"));
    fillNoteStyleMenus(apply, remove, redefine, QVariantList{only});
    // Whole maps are compared, so an item that kept only the name, or dropped the shortcut, would
    // fail here although its title looked right.
    EXPECT_EQ(apply.actions().at(2)->data().toMap(), only);
    EXPECT_EQ(remove.actions().at(0)->data().toMap(), only);
    EXPECT_EQ(redefine.actions().at(0)->data().toMap(), only);
}

TEST(ContextualMenuTest, CarriesTheNoteCommandsAndAnApplyMenuWithoutKeyEquivalents)
{
    // The callback supplies an empty responder chain; the test only reads the items and triggers
    // none.
    const std::unique_ptr<QMenu> menu = makeContextualMenu([] { return ResponderChain(); });
    std::vector<QString> actions;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && !action->menu())
            actions.push_back(validatedItem(*action).action);
    // The vectors are compared element by element, so the order of the commands matters as well as
    // their presence.
    EXPECT_EQ(actions, (std::vector<QString>{QStringLiteral("addNewNoteFromContextualMenu:"),
                                             QStringLiteral("addNewConnectedNoteFromContextualMenu:"),
                                             QStringLiteral("addNewBackgroundShapeFromContextualMenu:"),
                                             QStringLiteral("copyFromContextualMenu:"),
                                             QStringLiteral("pasteFromContextualMenu:")}));
    QMenu* apply = contextualApplyNoteStyleMenu(*menu);
    ASSERT_NE(apply, nullptr);
    // Before any update the submenu already holds the default style's item, and nothing else.
    ASSERT_EQ(apply->actions().size(), 1);
    EXPECT_EQ(validatedItem(*apply->actions().at(0)).action, QStringLiteral("applyDefaultNoteStyle:"));

    // `apply` was fetched before this call and is read after it, so the update has to refill the
    // same QMenu rather than put a new one in its place.
    updateContextualApplyNoteStyleMenu(*menu, QVariantList{style(QStringLiteral("Beta"), QStringLiteral("2")),
                                                           style(QString(), QStringLiteral("5")),
                                                           style(QStringLiteral("Alpha"), QString())});
    const std::vector<Row> applied = rows(*apply);
    ASSERT_EQ(applied.size(), 5u);
    EXPECT_EQ(applied[0].title, QStringLiteral("Default Note Style"));
    EXPECT_TRUE(applied[1].separator);
    EXPECT_EQ(applied[2].title, QStringLiteral("Untitled Note Style"));
    EXPECT_EQ(applied[3].title, QStringLiteral("Alpha"));
    EXPECT_EQ(applied[4].title, QStringLiteral("Beta"));
    // Beta and the untitled style do have shortcuts, "2" and "5", and the default style has
    // Ctrl+Alt+0 in the main menu. None of them may appear here.
    for (const Row& row : applied)
        EXPECT_TRUE(row.shortcut.isEmpty()) << row.title.toStdString();
    for (std::size_t i = 2; i < applied.size(); ++i)
        EXPECT_EQ(applied[i].action, QStringLiteral("applyNoteStyle:"));

    // A board without styles: no separator.
    updateContextualApplyNoteStyleMenu(*menu, QVariantList());
    EXPECT_EQ(apply->actions().size(), 1);
}

TEST(HelpMenuTest, TheGuidesAndTheWebPagesOpenInstalledFiles)
{
    std::vector<QUrl> opened;
    // Replaces the real opening of a URL with a recorder; returning true reports success to the
    // caller.
    ORLAppDelegate::setUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ORLAppDelegate delegate;
    const char* const webPages[] = {"goToSupportPage:", "goToUserForums:", "goToHomePage:", "goToTandrelWebPage:"};
    for (const char* action : webPages) {
        const QUrl address = ORLAppDelegate::webPageAddress(QString::fromLatin1(action));
        EXPECT_TRUE(address.isLocalFile()) << action;
        EXPECT_EQ(address.fileName(), QStringLiteral("README.md")) << action;
    }
    // An action name that is not one of the web pages gives an empty URL, not some default page.
    EXPECT_TRUE(ORLAppDelegate::webPageAddress(QStringLiteral("goElsewhere:")).isEmpty());

    // The build puts the guides and the README beside the programs.
    const QDir share(ORLAppDelegate::resourcesFolder());
    ASSERT_TRUE(share.exists(QStringLiteral("README.md"))) << share.path().toStdString();
    // The order of this list fixes the indexes below: the guides become opened[0] and opened[1],
    // the four web pages opened[2] to opened[5].
    for (const char* action : {"showUserGuide:", "showQuickStartGuide:", "goToSupportPage:", "goToUserForums:",
                               "goToHomePage:", "goToTandrelWebPage:"}) {
        ASSERT_TRUE(delegate.respondsToAction(QString::fromLatin1(action))) << action;
        delegate.performAction(QString::fromLatin1(action), CommandSender{});
    }
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[0].toLocalFile(), share.filePath(QStringLiteral("Tandrel User Manual.pdf")));
    EXPECT_EQ(opened[1].toLocalFile(), share.filePath(QStringLiteral("Tandrel Quick Start Guide.pdf")));
    for (std::size_t i = 0; i < 2; ++i) {
        QFile guide(opened[i].toLocalFile());
        ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
        // The first five bytes show that the file holds a PDF, which a matching path alone would
        // not prove.
        EXPECT_TRUE(guide.read(5).startsWith("%PDF-"));
    }
    for (std::size_t i = 2; i < opened.size(); ++i)
        EXPECT_EQ(opened[i].toLocalFile(), share.filePath(QStringLiteral("README.md")));

    // A guide that is not there opens nothing and says nothing.
    EXPECT_FALSE(ORLAppDelegate::openBundledPDFGuideWithFilename(QStringLiteral("No Such Guide.pdf")));
    // Still six: the missing guide was turned down before the opener was reached.
    EXPECT_EQ(opened.size(), 6u);
    // The opener is set through a static function and refers to the local `opened`, so it must not
    // stay in place once this test ends.
    ORLAppDelegate::setUrlOpener(nullptr);
}

// ---- Filling the menus as windows come and go ---------------------------------------------------

namespace {

// Counts the fillings of every note-style apply menu of a menu bar: each begins with the default
// style's item. Counts while it exists.
class MenuFillCounter : public QObject {
public:
    // A filter on the application object sees events on their way to other objects, so the menus
    // of windows opened later are covered without registering each one.
    MenuFillCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~MenuFillCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActionAdded) {
            const auto* menu = qobject_cast<QMenu*>(watched);
            const QAction* added = static_cast<QActionEvent*>(event)->action();
            // The default style's item is added once per filling, so a filling with four styles
            // counts as 1, not 6. The item is examined during the event, so it must already carry
            // its action name when it is added to the menu.
            if (menu && menu->objectName() == QLatin1String(applyNoteStyleMenuName)
                && validatedItem(*added).action == QStringLiteral("applyDefaultNoteStyle:"))
                ++fills;
        }
        // Returning false lets the event travel on to the menu, so counting does not change what
        // is counted.
        return false;
    }
    int fills = 0;
};

// Handling one event can post another, so a single pass may leave work queued. The tests call this
// before reading a count, or a late filling would be missed.
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A copy of the test board numbered `index`, opened in `folder` and its window shown; null when it
// could not be opened.
ORLMainDocument* openShownBoard(tdrtest::AppTestEnvironment& app, const QTemporaryDir& folder, int index)
{
    // Each index gets its own file, such as board3.tand, so boards in one folder are separate
    // documents and no copy lands on another.
    const QString name = QStringLiteral("board%1.tand").arg(index);
    ORLMainDocument* board = tdrtest::openBoardFile(
        app.controller, tdrtest::copyOfFixture(folder.path(), QStringLiteral("documents/board.tand"), name));
    if (board)
        board->mainWindowController()->windowIfLoaded()->show();
    return board;
}

} // namespace

// Bringing a board forward fills its own menus, once the activation settles; a stack of windows
// closing, each handing the focus to the next, fills nothing on the way.
TEST(NoteStyleMenusFillingTest, TheBoardInFrontIsFilledOnceAndClosingWindowsFillNothing)
{
    tdrtest::AppTestEnvironment app;
    ORLAppDelegate delegate;
    QTemporaryDir folder;
    std::vector<ORLMainDocument*> boards;
    for (int index = 0; index < 8; ++index) {
        boards.push_back(openShownBoard(app, folder, index));
        ASSERT_NE(boards.back(), nullptr);
        DocumentWindow& window = *boards.back()->mainWindowController()->windowIfLoaded();
        // Each board is activated and settled before the next one opens, so fillings caused by the
        // setup are over before the counter exists.
        window.activateWindow();
        settle();
    }
    MenuFillCounter counter;

    // The last board opened, boards[7], is in front at this point, so activating boards[2] is a
    // real change of board.
    DocumentWindow& third = *boards[2]->mainWindowController()->windowIfLoaded();
    third.activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), &third);
    EXPECT_EQ(counter.fills, 1);
    QMenu* apply = third.menuBar()->findChild<QMenu*>(QLatin1String(applyNoteStyleMenuName));
    ASSERT_NE(apply, nullptr);
    const qsizetype styles = boards[2]->noteStyles().size();
    // Without styles there is only the default item. Otherwise the default and the separator come
    // on top: four styles give 6 items.
    EXPECT_EQ(apply->actions().size(), styles == 0 ? 1 : 2 + styles);

    counter.fills = 0;
    app.controller.closeAllDocuments();
    settle();
    EXPECT_EQ(counter.fills, 0);
}

// The focus moving inside the board in front, or to a window that is no board (a panel), fills
// nothing; another board coming to the front fills its menus once, however many windows pass
// through the front before the activation settles.
TEST(NoteStyleMenusFillingTest, OnlyABoardComingToTheFrontFillsTheMenus)
{
    tdrtest::AppTestEnvironment app;
    ORLAppDelegate delegate;
    QTemporaryDir folder;
    std::vector<DocumentWindow*> windows;
    for (int index = 0; index < 2; ++index) {
        ORLMainDocument* board = openShownBoard(app, folder, index);
        ASSERT_NE(board, nullptr);
        windows.push_back(board->mainWindowController()->windowIfLoaded());
    }
    DocumentWindow& first = *windows[0];
    DocumentWindow& second = *windows[1];
    // ASSERT macros need a function returning void, which this lambda is. Activation may arrive
    // later than the request, so it waits for the window to become active and only then settles.
    const auto bringForward = [](QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    };
    bringForward(first);
    // Created after the first board has settled in front, so that board's own filling is not
    // counted.
    MenuFillCounter counter;

    // From widget to widget, and away and back, inside the board in front.
    QWidget* focused = first.focusWidget();
    ASSERT_NE(focused, nullptr);
    // The focus chain is a ring, so the walk ends when it comes back to `focused`. It moves the
    // focus to the first other widget of this window that is visible, enabled and reachable by
    // Tab, then stops.
    for (QWidget* next = focused->nextInFocusChain(); next != focused; next = next->nextInFocusChain())
        if (next->window() == &first && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    settle();
    // Leaves the window with no focused widget for a while, although it stays the active window;
    // neither losing the focus nor regaining it may count as a board coming forward.
    focused->clearFocus();
    settle();
    focused->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(counter.fills, 0) << "the focus moving inside one board";

    // A plain top-level widget that takes the front away from the board without being a
    // DocumentWindow.
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("panel"));
    panel.show();
    bringForward(panel);
    EXPECT_EQ(counter.fills, 0) << "a window that is no board";

    bringForward(second);
    EXPECT_EQ(counter.fills, 1) << "another board";
    bringForward(first);
    // The count adds up from the step before: one filling for the second board, one for the first.
    EXPECT_EQ(counter.fills, 2) << "the first board again";

    counter.fills = 0;
    // No events are processed by the test between these four calls. Boards are asked forward three
    // times, yet only the last, `second`, stays in front, so one filling is expected rather than
    // three.
    second.activateWindow();
    panel.activateWindow();
    first.activateWindow();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    settle();
    EXPECT_EQ(counter.fills, 1) << "windows passing through the front";
}
