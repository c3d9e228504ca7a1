// The about panel as a user meets it: its version texts and credits, a click on the version that
// copies it and closes the panel, clicks in the credits that keep it, and its closing when another
// window becomes active.
#include "Panels/DFWAboutPanelController.h"

#include "app/AppTestSupport.h"
#include "Application/ORLAppDelegate.h"
#include "Panels/DFWAboutView.h"
#include "Panels/DFWDismissingAboutPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The texts the panels are built from. The tests share it, so a test that needs other values
// changes a copy.
const BundleInfo bundle{.shortVersionString = QStringLiteral("1.2.3"),
                        .version = QStringLiteral("456"),
                        .humanReadableCopyright = QStringLiteral("Copyright line")};

class DFWAboutPanelTest : public ::testing::Test {
protected:
    // The clipboard is shared by the whole process. A known text is put there before each test, so
    // that a click that copies can be told from one that does not.
    DFWAboutPanelTest() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

    // In the view's own coordinates, which is what QTest::mouseClick() expects.
    static QPoint centreOf(const QWidget& view) { return view.rect().center(); }
};

} // namespace

TEST_F(DFWAboutPanelTest, TheVersionNamesTheBuildWhenThereIsOne)
{
    EXPECT_EQ(DFWAboutPanelController::versionText(bundle), QStringLiteral("Version 1.2.3 (456)"));
    BundleInfo noBuild = bundle;
    // The build number is optional. Without it the brackets go too, not just the number between
    // them.
    noBuild.version.reset();
    EXPECT_EQ(DFWAboutPanelController::versionText(noBuild), QStringLiteral("Version 1.2.3"));
}

TEST_F(DFWAboutPanelTest, ThePanelShowsTheVersionTextsOnItsPicture)
{
    DFWAboutPanelController controller(bundle);
    controller.showWindow();
    // The window is taken after showWindow(), and the reference is used without a null check, so
    // the order matters here and in the tests below.
    DFWDismissingAboutPanel& panel = *controller.windowIfLoaded();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    // A frameless window is not a matter of course as the active one, yet the panel needs to be
    // active to notice that it stops being so.
    EXPECT_TRUE(panel.canBecomeKeyWindow());
    EXPECT_EQ(panel.size(), DFWAboutView::aboutBoxSize());
    EXPECT_EQ(controller.versionField()->text(), QStringLiteral("Version 1.2.3 (456)"));
    // Both text colours are compared exactly, without a tolerance: the expected value must be
    // built from the same floating-point channels.
    EXPECT_EQ(controller.versionField()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.91f, 0.31f, 0.36f));
    EXPECT_EQ(controller.copyrightField()->text(), QStringLiteral("Copyright line"));
    EXPECT_EQ(controller.copyrightField()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.18f, 0.06f, 0.02f));
    // Without a delegate the credits are the program's own, from the top.
    EXPECT_TRUE(controller.textView()->toPlainText().contains(QStringLiteral("Thanks")));
    // The marker stays visible as plain text here, since it is the controller's delegate that
    // replaces it.
    EXPECT_TRUE(controller.textView()->toPlainText().contains(QStringLiteral("<--NonMAS-Credits-->")));
    EXPECT_EQ(controller.textView()->verticalScrollBar()->value(), 0);

    // The picture fills the panel: opaque paper in its corners, the title's blue in the name.
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3).alpha(), 255);
    EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3).alpha(), 255);
    // At scale 1.0 a point is one pixel, so the picture is 520 by 340 and the pixel position below
    // can be given directly.
    const QImage picture = DFWAboutView::aboutBoxImage(1.0);
    EXPECT_EQ(picture.size(), QSize(520, 340));
    // The icon's dark frame, left of its paper.
    EXPECT_EQ(picture.pixelColor(36, 86), QColor(0x2f, 0x4f, 0x6f));
}

TEST_F(DFWAboutPanelTest, AClickOnTheVersionCopiesItAndCloses)
{
    DFWAboutPanelController controller(bundle);
    controller.showWindow();
    QLabel& version = *controller.versionField();
    QTest::mouseClick(&version, Qt::LeftButton, {}, QPoint(5, version.height() / 2));
    // The whole label is copied, the word "Version" and the build number included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Version 1.2.3 (456)"));
    EXPECT_FALSE(controller.windowIfLoaded()->isVisible());
}

TEST_F(DFWAboutPanelTest, ClicksInTheCreditsKeepItAndClicksElsewhereCloseIt)
{
    DFWAboutPanelController controller(bundle);
    controller.showWindow();
    DFWDismissingAboutPanel& panel = *controller.windowIfLoaded();
    // In a Qt scroll area the viewport receives the mouse events, so the click goes there and not
    // to the text view around it.
    QWidget& credits = *controller.textView()->viewport();
    QTest::mouseClick(&credits, Qt::LeftButton, {}, centreOf(credits));
    EXPECT_TRUE(panel.isVisible());
    // Other buttons never close it.
    QTest::mouseClick(&panel, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel.isVisible());

    QTest::mouseClick(controller.copyrightField(), Qt::LeftButton, {}, centreOf(*controller.copyrightField()));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Shown again, a click on the picture closes it too.
    controller.showWindow();
    EXPECT_TRUE(panel.isVisible());
    // The reference taken at the start still serves: closing only hid the panel, and showing it
    // again used the same object.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DFWAboutPanelTest, ItClosesWhenAnotherWindowBecomesActive)
{
    DFWAboutPanelController controller(bundle);
    controller.showWindow();
    DFWDismissingAboutPanel& panel = *controller.windowIfLoaded();
    // The panel has to be active first, or there would be no loss of activation for it to react
    // to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QWidget other;
    other.show();
    other.activateWindow();
    // Waiting also runs the event loop, which delivers the change of active window to the panel
    // before it is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DFWAboutPanelTest, TheApplicationsPanelThanksTheToolkitInPlaceOfTheMarker)
{
    tdrtest::AppTestEnvironment app;
    ORLAppDelegate delegate;
    ASSERT_TRUE(delegate.respondsToAction(QStringLiteral("showAboutPanel:")));
    // Sent by the action's name, as a menu item would send it, and not by calling showAboutPanel()
    // directly as further down.
    delegate.performAction(QStringLiteral("showAboutPanel:"), {});
    DFWAboutPanelController* controller = delegate.aboutPanelController();
    ASSERT_NE(controller, nullptr);
    // This link is what lets the application delegate change the credits before they are shown.
    EXPECT_EQ(controller->delegate(), &delegate);
    EXPECT_TRUE(controller->windowIfLoaded()->isVisible());

    const QString text = controller->textView()->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("<--NonMAS-Credits-->")));
    const qsizetype at = text.indexOf(QStringLiteral("built with the Qt toolkit"));
    ASSERT_GE(at, 0);
    // Searched from the start of the phrase, so that an earlier "Qt" in the credits is not taken.
    // In the phrase it begins 15 characters in.
    const qsizetype qt = text.indexOf(QStringLiteral("Qt"), at);
    QTextCursor cursor(controller->textView()->document());
    // A cursor's charFormat() describes the character before it, so one past the start of the word
    // reads the format of its "Q".
    cursor.setPosition(int(qt) + 1);
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("https://www.qt.io/"));
    EXPECT_TRUE(cursor.charFormat().fontUnderline());
    // By the same rule this reads the "u" of "built", which must carry no link: only the name is
    // linked, not the sentence.
    cursor.setPosition(int(at) + 2);
    EXPECT_TRUE(cursor.charFormat().anchorHref().isEmpty());

    // The same panel the next time.
    controller->windowIfLoaded()->close();
    delegate.showAboutPanel();
    EXPECT_EQ(delegate.aboutPanelController(), controller);
    EXPECT_TRUE(controller->windowIfLoaded()->isVisible());
}

TEST_F(DFWAboutPanelTest, TheCreditsHookLeavesOtherPanelsAndTextsAlone)
{
    ORLAppDelegate delegate;
    // A controller that the application delegate did not make. Its text holds the marker and must
    // still come back unchanged.
    DFWAboutPanelController stranger(bundle);
    const AttributedString marked(QStringLiteral("a\n<--NonMAS-Credits-->\nb"));
    EXPECT_EQ(delegate.attributedStringForCredits(stranger, marked).string(), marked.string());

    delegate.showAboutPanel();
    // The delegate's own controller is fetched only after the panel has been shown, as it is used
    // here without a null check.
    DFWAboutPanelController& own = *delegate.aboutPanelController();
    const AttributedString plain(QStringLiteral("no marker here"));
    EXPECT_EQ(delegate.attributedStringForCredits(own, plain).string(), plain.string());
    // Only the marker is replaced: the "a" line before it and the "b" line after it both keep
    // their line breaks.
    const QString replaced = delegate.attributedStringForCredits(own, marked).string();
    EXPECT_TRUE(replaced.startsWith(QStringLiteral("a\nTandrel is built with the Qt toolkit")));
    EXPECT_TRUE(replaced.endsWith(QStringLiteral(".\nb")));
}
