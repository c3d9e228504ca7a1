// The footer and the inspector pane shown and hidden: the window's widths, the commands and their
// titles, and what a board restores and a new board starts with.
#include "MainWindow/ORLMainWindowController.h"

#include "app/AppTestSupport.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Document/ORLMainDocument.h"
#include "DocumentArchitecture/DocumentWindow.h"
#include "Inspector/ORLInspectorViewController.h"
#include "MainWindow/ORLFooterView.h"
#include "MainWindow/TZContentView.h"
#include "support/TestSupport.h"

#include <QMenuBar>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Checks how the footer and the inspector pane change a board window, with real windows opened
// through the document controller. A test opens an untitled board or a fixture file, drives the
// window controller directly or through its responder chain, then compares widget geometry, the
// board's saved interface settings and the titles that validation gives the commands. The numbers
// used throughout come from one sum: the pane is 236 points wide and its divider 1, so showing the
// inspector costs 237 points, taken from free screen space or from the board.
class ORLMainWindowLayoutTest : public ::testing::Test {
protected:
    // Built anew for each test, and destroyed only after the fixture's destructor body has run.
    tdrtest::AppTestEnvironment app;

    // The footer preference lives in the shared defaults, and some tests write it, directly or
    // through toggleFooterView:. Clearing it here, which happens even after a failed assertion,
    // keeps a later test's new boards from opening without a footer.
    ~ORLMainWindowLayoutTest() override
    {
        setValueForTDRKey(TDRPref::defaults(), std::nullopt, TDRPref::DefaultKey::hideFooterInNewDocs);
    }

    // Shown, so its views take their sizes as it is resized.
    ORLMainWindowController& untitledWindow()
    {
        // The returned shared pointer is dropped at the end of this statement, so the reference
        // handed back relies on the document controller keeping the document open.
        auto* document = dynamic_cast<ORLMainDocument*>(app.controller.openUntitledDocumentAndDisplay(true).get());
        return *document->mainWindowController();
    }

    // The part of the screen left for windows, without taskbars or docks. Its origin need not be
    // (0, 0), so the tests place windows relative to its x and y.
    static QRect available(const DocumentWindow& window) { return window.screen()->availableGeometry(); }

    // Places the window so that its frame, which the screen's edges are measured against, is `frame`.
    static void setFrame(QWidget& window, const QRect& frame)
    {
        // QWidget's setGeometry takes the area inside the frame, so the frame's current thickness
        // is measured on each side and removed from the wanted rectangle. With borders of 4 and a
        // title bar of 24, a frame of (10, 0, 600, 300) becomes a geometry of (14, 24, 592, 272).
        // Without window decorations the margins are zero and both rectangles agree.
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        window.setGeometry(frame.marginsRemoved(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                         outer.right() - inner.right(), outer.bottom() - inner.bottom())));
    }

    // Asks whether the footer would be seen if its window were, so the answer also holds for
    // documents opened without being displayed, where isVisible() would be false.
    static bool footerShown(ORLMainWindowController& controller)
    {
        return controller.footerView()->isVisibleTo(controller.windowIfLoaded());
    }

    // A pane whose view has not been loaded counts as hidden. As with the footer, visibility is
    // judged relative to the window, not the screen.
    static bool paneShown(ORLMainWindowController& controller)
    {
        const QWidget* pane = controller.inspectorViewController()->viewIfLoaded();
        return pane && pane->isVisibleTo(controller.windowIfLoaded());
    }

    // Validation writes the current title into the item it is given, and that title is returned. A
    // command nobody validates is reported without stopping the test, since a fatal assertion
    // cannot be used in a function that returns a value.
    static QString validatedTitle(ORLMainWindowController& controller, const char* action)
    {
        ValidatedUserInterfaceItem item{.action = QString::fromUtf8(action)};
        EXPECT_TRUE(controller.responderChain().validate(item)) << action;
        return item.title;
    }
};

} // namespace

// The starting state the other tests build on: footer on, inspector off, and commands titled for
// the opposite of what is shown.
TEST_F(ORLMainWindowLayoutTest, ANewBoardHasTheFooterAndNoInspector)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    EXPECT_TRUE(controller.showsFooterView());
    EXPECT_TRUE(footerShown(controller));
    EXPECT_FALSE(controller.isInspectorVisible());
    EXPECT_FALSE(paneShown(controller));
    EXPECT_FALSE(controller.contentView()->drawsInspectorDivider());
    ASSERT_NE(controller.inspectorViewController(), nullptr);
    EXPECT_TRUE(controller.inspectorViewController()->isNoteStylesCollapsed());
    EXPECT_FALSE(controller.inspectorViewController()->isNoteFormatOptionsCollapsed());
    // The narrowest window without the pane. With the pane it is 413 + 237 = 650, as the tests
    // that show the inspector expect.
    EXPECT_EQ(window.minimumWidth(), 413);
    EXPECT_EQ(validatedTitle(controller, "toggleInspector:"), QStringLiteral("Show Inspector"));
    EXPECT_EQ(validatedTitle(controller, "toggleFooterView:"), QStringLiteral("Hide Footer Bar"));
}

TEST_F(ORLMainWindowLayoutTest, ANewBoardHidesTheFooterWhenThePreferenceSaysSo)
{
    // Set before the board is opened, because the preference decides how a new board starts.
    setValueForTDRKey(TDRPref::defaults(), QVariant(true), TDRPref::DefaultKey::hideFooterInNewDocs);
    ORLMainWindowController& controller = untitledWindow();
    EXPECT_FALSE(controller.showsFooterView());
    EXPECT_FALSE(footerShown(controller));
    // The choice is also held in the board's own settings, not just in what its window shows.
    EXPECT_TRUE(controller.dataManager()->interfaceUISettings()->hideFooter());
    EXPECT_EQ(validatedTitle(controller, "toggleFooterView:"), QStringLiteral("Show Footer Bar"));
}

TEST_F(ORLMainWindowLayoutTest, ShowingTheInspectorWidensTheWindowBesideTheBoard)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    const QRect screen = available(window);
    // This sets the area inside the frame, so the board starts exactly 500 wide, with room on the
    // right for the pane on a wide enough screen.
    window.setGeometry(screen.x() + 40, screen.y() + 40, 500, 400);
    const int boardWidth = controller.mainContentView()->width();
    ASSERT_EQ(boardWidth, 500);

    controller.setInspectorVisible(true);
    EXPECT_TRUE(controller.isInspectorVisible());
    EXPECT_TRUE(controller.dataManager()->interfaceUISettings()->showInspector());
    // The window grows to the right only: 500 + 1 + 236 = 737, with its position and height
    // unchanged.
    EXPECT_EQ(window.geometry(), QRect(screen.x() + 40, screen.y() + 40, 737, 400));
    EXPECT_EQ(window.minimumWidth(), 650);
    EXPECT_EQ(window.minimumHeight(), 200);
    // The board keeps its width; the pane lies one point right of it.
    EXPECT_EQ(controller.mainContentView()->geometry(), QRect(0, 0, 500, 400 - window.menuBar()->height()));
    const QWidget* pane = controller.inspectorViewController()->viewIfLoaded();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(paneShown(controller));
    // The board covers x 0 to 499, the divider is drawn at x 500, and the pane starts at 501. The
    // pane is as tall as the board, which is the window's height less the menu bar.
    EXPECT_EQ(pane->geometry(), QRect(501, 0, 236, controller.mainContentView()->height()));
    EXPECT_TRUE(controller.contentView()->drawsInspectorDivider());
    EXPECT_EQ(controller.contentView()->inspectorDividerRect().x(), 500);
    EXPECT_EQ(validatedTitle(controller, "toggleInspector:"), QStringLiteral("Hide Inspector"));

    // A second request changes nothing.
    controller.setInspectorVisible(true);
    // If the request were not recognised as already met, the window would widen again, to 974.
    EXPECT_EQ(window.width(), 737);

    controller.setInspectorVisible(false);
    EXPECT_FALSE(controller.isInspectorVisible());
    EXPECT_FALSE(controller.dataManager()->interfaceUISettings()->showInspector());
    // Hiding gives back exactly the 237 points that showing added, and the minimum width falls
    // with it.
    EXPECT_EQ(window.geometry(), QRect(screen.x() + 40, screen.y() + 40, 500, 400));
    EXPECT_EQ(window.minimumWidth(), 413);
    EXPECT_FALSE(paneShown(controller));
    EXPECT_FALSE(controller.contentView()->drawsInspectorDivider());
    EXPECT_EQ(controller.mainContentView()->width(), 500);
    // The same check the other way: a repeated hide must not take another 237 points off the
    // window.
    controller.setInspectorVisible(false);
    EXPECT_EQ(window.width(), 500);
}

TEST_F(ORLMainWindowLayoutTest, AWindowSpanningTheScreenKeepsItsWidthAndTheBoardNarrows)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    const QRect screen = available(window);
    // Within ten points of both edges.
    setFrame(window, QRect(screen.x() + 9, screen.y(), screen.width() - 18, 400));
    // Read back after placing, since the frame was set and the area inside it depends on the
    // decorations.
    const QRect spanning = window.geometry();
    controller.setInspectorVisible(true);
    EXPECT_EQ(window.geometry(), spanning);
    // With the window's width fixed, the divider and pane take their 237 points from the board,
    // which gets them back when the inspector is hidden.
    EXPECT_EQ(controller.mainContentView()->width(), spanning.width() - 237);
    controller.setInspectorVisible(false);
    EXPECT_EQ(window.geometry(), spanning);
    EXPECT_EQ(controller.mainContentView()->width(), spanning.width());

    // Ten points in on the left is no longer spanning, but the right edge leaves no room to widen.
    setFrame(window, QRect(screen.x() + 10, screen.y(), screen.width() - 10, 400));
    // The frame now starts 10 points in and ends at the screen's right edge, so the room to widen
    // is zero and the board pays the full 237 again.
    const QRect atTheRightEdge = window.geometry();
    controller.setInspectorVisible(true);
    EXPECT_EQ(window.geometry(), atTheRightEdge);
    EXPECT_EQ(controller.mainContentView()->width(), atTheRightEdge.width() - 237);
}

TEST_F(ORLMainWindowLayoutTest, TheWindowWidensNoFurtherThanTheScreensRightEdge)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    const QRect screen = available(window);
    // On a narrower screen the computed left edge would lie outside the available area and the
    // sums below would not hold.
    ASSERT_GE(screen.width(), 700);
    const int left = screen.x() + screen.width() - 700;
    // The frame starts 700 points from the right edge and is 600 wide, leaving 100 points free.
    // The inspector wants 237, so the window takes the 100 and its frame ends at 700.
    setFrame(window, QRect(left, screen.y() + 20, 600, 300));
    controller.setInspectorVisible(true);
    EXPECT_EQ(window.frameGeometry(), QRect(left, screen.y() + 20, 700, 300));

    // Hiding it without resizing leaves the window alone.
    const int width = window.width();
    // The second argument turns resizing off, so the window stays as it is and the board spreads
    // over the space the pane held.
    controller.setInspectorVisible(false, false);
    EXPECT_EQ(window.width(), width);
    EXPECT_EQ(controller.mainContentView()->width(), width);
}

TEST_F(ORLMainWindowLayoutTest, HidingAndShowingTheFooterKeepsTheFocus)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    TDRNoteEditor& editor = *controller.thoughtGroupView()->noteEditor();
    editor.setParent(controller.thoughtGroupView()); // an edit puts the editor on the canvas
    editor.show();
    editor.setFocus();
    ASSERT_EQ(window.focusWidget(), &editor);
    // Taken while the footer is shown, as the height the canvas's holder must come back to.
    const int holderHeight = controller.scrollViewHolder()->height();

    controller.setShowsFooterView(false);
    EXPECT_FALSE(footerShown(controller));
    EXPECT_TRUE(controller.dataManager()->interfaceUISettings()->hideFooter());
    // With the footer gone the holder fills the whole height of the board's content view.
    EXPECT_EQ(controller.scrollViewHolder()->height(), controller.mainContentView()->height());
    EXPECT_GT(controller.scrollViewHolder()->height(), holderHeight);
    EXPECT_EQ(window.focusWidget(), &editor);
    // Hiding a hidden footer must leave it hidden, not toggle it.
    controller.setShowsFooterView(false);
    EXPECT_FALSE(footerShown(controller));

    controller.setShowsFooterView(true);
    EXPECT_TRUE(footerShown(controller));
    EXPECT_FALSE(controller.dataManager()->interfaceUISettings()->hideFooter());
    EXPECT_EQ(controller.scrollViewHolder()->height(), holderHeight);
    // The holder starts at the top and the footer begins where it ends, with no gap or overlap.
    EXPECT_EQ(controller.footerView()->geometry().top(), holderHeight);
    EXPECT_EQ(window.focusWidget(), &editor);
}

TEST_F(ORLMainWindowLayoutTest, TheCommandsToggleAndNewBoardsFollowTheFooter)
{
    ORLMainWindowController& controller = untitledWindow();
    DocumentWindow& window = *controller.windowIfLoaded();
    const QRect screen = available(window);
    window.setGeometry(screen.x() + 40, screen.y() + 40, 500, 400);
    // The editor is given the focus so that the inspector command has something to take it from.
    TDRNoteEditor& editor = *controller.thoughtGroupView()->noteEditor();
    editor.show();
    editor.setFocus();

    // The inspector's command takes the focus from the note editor to the board.
    EXPECT_TRUE(controller.responderChain().sendAction(QStringLiteral("toggleInspector:")));
    EXPECT_TRUE(controller.isInspectorVisible());
    EXPECT_EQ(window.width(), 737);
    EXPECT_EQ(window.focusWidget(), controller.thoughtGroupView());
    controller.responderChain().sendAction(QStringLiteral("toggleInspector:"));
    EXPECT_FALSE(controller.isInspectorVisible());
    EXPECT_EQ(window.width(), 500);

    UserDefaults& defaults = TDRPref::defaults();
    // Unlike a direct call to setShowsFooterView, the command is checked here for two effects: it
    // changes this board, and it stores the choice as the preference for new boards.
    controller.responderChain().sendAction(QStringLiteral("toggleFooterView:"));
    EXPECT_FALSE(controller.showsFooterView());
    EXPECT_TRUE(boolForTDRKey(defaults, TDRPref::DefaultKey::hideFooterInNewDocs));
    EXPECT_EQ(validatedTitle(controller, "toggleFooterView:"), QStringLiteral("Show Footer Bar"));
    // A second board is opened to prove that the stored preference is followed. The first one
    // stays open, and its controller is used again below.
    EXPECT_FALSE(untitledWindow().showsFooterView());

    controller.responderChain().sendAction(QStringLiteral("toggleFooterView:"));
    EXPECT_TRUE(controller.showsFooterView());
    EXPECT_FALSE(boolForTDRKey(defaults, TDRPref::DefaultKey::hideFooterInNewDocs));
    EXPECT_TRUE(untitledWindow().showsFooterView());
}

TEST_F(ORLMainWindowLayoutTest, ABoardComesBackWithItsInspectorAndWithoutItsFooter)
{
    // The saved window state must be in place under the board's ID before the file is opened,
    // because it is applied while opening.
    tdrtest::installStateFile(QStringLiteral("app/spread-board-inspector.state"), tdrtest::spreadBoardID);
    const std::shared_ptr<Document> opened =
        app.controller.openDocumentWithContentsOfFile(tdrtest::fixturePath(QStringLiteral("app/spread-board.tand")), false);
    auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
    ASSERT_NE(document, nullptr);
    ORLMainWindowController& controller = *document->mainWindowController();
    DocumentWindow& window = *controller.windowIfLoaded();

    EXPECT_TRUE(controller.isInspectorVisible());
    EXPECT_TRUE(paneShown(controller));
    // Restored without resizing: the saved frame already holds the pane.
    EXPECT_EQ(window.geometry().size(), QSize(900, 600));
    // The saved 900 points include the divider and pane, so the board gets 663. Widening on
    // restore would have made the window 1137.
    EXPECT_EQ(controller.mainContentView()->width(), 900 - 237);
    EXPECT_EQ(window.minimumWidth(), 650);
    const ORLInspectorViewController& inspector = *controller.inspectorViewController();
    // Note styles open and format options collapsed is the reverse of a new board, so these values
    // must come from the saved state.
    EXPECT_TRUE(inspector.isNoteFormatOptionsCollapsed());
    EXPECT_FALSE(inspector.isNoteStylesCollapsed());
    EXPECT_TRUE(inspector.isDocumentSettingsCollapsed());
    EXPECT_FALSE(controller.showsFooterView());
    EXPECT_FALSE(footerShown(controller));
    // A file's board follows its own settings, not the preference for new boards.
    EXPECT_FALSE(boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::hideFooterInNewDocs));
}

TEST_F(ORLMainWindowLayoutTest, ABoardSavedWithoutTheInspectorOpensWithTheFooterAndNoPane)
{
    tdrtest::installStateFile(QStringLiteral("app/spread-board.state"), tdrtest::spreadBoardID);
    // Set against the expected result on purpose: were the preference applied to boards from
    // files, the footer would be missing below.
    setValueForTDRKey(TDRPref::defaults(), QVariant(true), TDRPref::DefaultKey::hideFooterInNewDocs);
    const std::shared_ptr<Document> opened =
        app.controller.openDocumentWithContentsOfFile(tdrtest::fixturePath(QStringLiteral("app/spread-board.tand")), false);
    auto* document = dynamic_cast<ORLMainDocument*>(opened.get());
    ASSERT_NE(document, nullptr);
    ORLMainWindowController& controller = *document->mainWindowController();
    EXPECT_FALSE(controller.isInspectorVisible());
    EXPECT_FALSE(paneShown(controller));
    EXPECT_TRUE(controller.showsFooterView());
    EXPECT_TRUE(footerShown(controller));
    EXPECT_TRUE(controller.inspectorViewController()->isNoteStylesCollapsed());
    // The saved width, with nothing added for a pane.
    EXPECT_EQ(controller.windowIfLoaded()->width(), 800);
}
