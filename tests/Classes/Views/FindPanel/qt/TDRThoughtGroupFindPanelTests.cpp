// The find panel controller: the panel built on first need, the will-set rule of the find string,
// the find pasteboard on activation and deactivation, a find string set before the panel loads,
// the target canvas, and the wrap-around notice.
#include "FindPanelTestSupport.h"

#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"
#include "Platform/ApplicationActivation.h"
#include "Platform/NotificationCenter.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Posts the activation or deactivation notification by hand, with the sender the application
// itself is known by, so a test can drive the panel's pasteboard exchange without a real switch
// between programs. The tests read the result straight after the call, so they rely on the
// observers having run by the time it returns.
void postActivation(bool active)
{
    NotificationCenter::defaultCenter().post(active ? ApplicationActivation::didBecomeActiveNotificationName
                                                    : ApplicationActivation::willResignActiveNotificationName,
                                             ApplicationActivation::notificationSender());
}

} // namespace

TEST(TDRThoughtGroupFindPanel, LoadsItsToolPanelOnceWithTheTaggedControls)
{
    TDRThoughtGroupFindPanel panel;
    EXPECT_EQ(panel.findTextField(), nullptr) << "nothing before the first need";
    QWidget* window = panel.findPanel();
    ASSERT_NE(window, nullptr);
    // A second call must hand back the same window; a rebuilt one would leave the control pointers
    // read below belonging to a different panel.
    EXPECT_EQ(panel.findPanel(), window);
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->objectName(), QStringLiteral("FindPanel"));
    EXPECT_EQ(panel.findTextField()->window(), window);
    std::vector<int> tags;
    // The item data are the tags that matchingStrategyFromRawValue accepts, and the row order
    // matters too: code that picks a strategy by row, such as row 2 for whole word, gets tag 8
    // only while this order holds.
    for (int k = 0; k < panel.searchTypePopUp()->count(); ++k)
        tags.push_back(panel.searchTypePopUp()->itemData(k).toInt());
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 8, 16}));
    // The scope buttons are looked up by id: 43 limits a replace all to the selected notes, 42
    // works with nothing selected.
    EXPECT_NE(panel.replaceAllScopeMatrix()->button(42), nullptr);
    EXPECT_NE(panel.replaceAllScopeMatrix()->button(43), nullptr);
    // A failed ASSERT returns from the test, so a missing replace field ends it here instead of
    // being dereferenced below.
    for (QWidget* control :
         std::initializer_list<QWidget*>{panel.replaceTextField(), panel.statusField(), panel.ignoreCaseButton(),
                                         panel.findNextButton(), panel.findPreviousButton(), panel.replaceButton(),
                                         panel.replaceAndFindButton(), panel.replaceAllButton()})
        ASSERT_NE(control, nullptr);
    EXPECT_FALSE(panel.replaceTextField()->actions().isEmpty()) << "the pencil";
}

TEST(TDRThoughtGroupFindPanel, TheWillSetRuleOfTheFindString)
{
    TDRThoughtGroupFindPanel panel;
    panel.findPanel();
    QLineEdit& field = *panel.findTextField();
    // Lowered first, so that the raised flag expected below can only come from setFindString.
    panel.setFindStringChangedSinceLastPasteboardUpdate(false);

    panel.setFindString(QStringLiteral("alpha"));
    EXPECT_EQ(field.text(), QStringLiteral("alpha"));
    EXPECT_EQ(field.selectedText(), QStringLiteral("alpha"));
    EXPECT_TRUE(panel.findStringChangedSinceLastPasteboardUpdate());

    // The same value again: the field keeps its selection state and the flag its value.
    field.deselect();
    // With the selection dropped and the flag lowered, any work done by setting an equal value
    // would show: a reselected field or a raised flag.
    panel.setFindStringChangedSinceLastPasteboardUpdate(false);
    panel.setFindString(QStringLiteral("alpha"));
    EXPECT_TRUE(field.selectedText().isEmpty());
    EXPECT_FALSE(panel.findStringChangedSinceLastPasteboardUpdate());

    // None and "" differ.
    panel.setFindString(QString());
    // Going from "alpha" to "" is itself a change, so the flag is lowered again before the step to
    // none is judged.
    panel.setFindStringChangedSinceLastPasteboardUpdate(false);
    panel.setFindString(std::nullopt);
    EXPECT_EQ(panel.findString(), std::nullopt);
    // The field shows none and "" alike, as empty text; just the stored optional and the flag tell
    // the two apart.
    EXPECT_EQ(field.text(), QString());
    EXPECT_TRUE(panel.findStringChangedSinceLastPasteboardUpdate());
}

TEST(TDRThoughtGroupFindPanel, TheFindPasteboardOnActivationAndDeactivation)
{
    // The pasteboard is reached through static calls and can hold a string from an earlier test,
    // which would upset the empty start expected below.
    FindPasteboard::clear();
    TDRThoughtGroupFindPanel panel;
    panel.findPanel();
    QLineEdit& field = *panel.findTextField();
    // An empty optional never equals QString(), so this also pins that a fresh panel holds "" and
    // not none.
    EXPECT_EQ(panel.findString(), QString());

    // Another program put alpha there while this one was in the background.
    FindPasteboard::setString(QStringLiteral("alpha"));
    postActivation(true);
    EXPECT_EQ(field.text(), QStringLiteral("alpha"));
    EXPECT_EQ(field.selectedText(), QStringLiteral("alpha"));
    // A string taken from the pasteboard does not count as a change made here; otherwise the next
    // deactivation would write it back over whatever is there by then.
    EXPECT_FALSE(panel.findStringChangedSinceLastPasteboardUpdate());
    // "other" is a marker: a deactivation that wrote regardless of the flag would replace it with
    // "alpha".
    FindPasteboard::setString(QStringLiteral("other"));
    postActivation(false);
    EXPECT_EQ(FindPasteboard::string(), QStringLiteral("other")) << "nothing changed here: not written";

    // An empty pasteboard, or an empty string on it, changes nothing.
    for (const std::optional<QString>& held : {std::optional<QString>(), std::optional<QString>(QString())}) {
        if (held)
            FindPasteboard::setString(*held);
        else
            FindPasteboard::clear();
        postActivation(true);
        EXPECT_EQ(panel.findString(), QStringLiteral("alpha"));
        EXPECT_EQ(field.text(), QStringLiteral("alpha"));
    }

    // A change made here is written once, when the application stops being active.
    panel.setFindString(QStringLiteral("beta"));
    // Writing also lowers the flag, which is what makes the second deactivation below leave
    // "gamma" alone.
    postActivation(false);
    EXPECT_EQ(FindPasteboard::string(), QStringLiteral("beta"));
    EXPECT_FALSE(panel.findStringChangedSinceLastPasteboardUpdate());
    FindPasteboard::setString(QStringLiteral("gamma"));
    postActivation(false);
    EXPECT_EQ(FindPasteboard::string(), QStringLiteral("gamma"));
}

TEST(TDRThoughtGroupFindPanel, AFindStringSetBeforeThePanelLoadsShowsWhenItDoes)
{
    FindPasteboard::clear();
    TDRThoughtGroupFindPanel panel;
    panel.setFindString(QStringLiteral("early"));
    // Setting the string must not build the panel; the value waits in the controller and is copied
    // to the field on loading.
    EXPECT_EQ(panel.findTextField(), nullptr);
    EXPECT_FALSE(panel.isPanelLoaded());
    panel.findPanel();
    EXPECT_EQ(panel.findTextField()->text(), QStringLiteral("early"));
}

TEST(TDRThoughtGroupFindPanel, TheTargetIsTheMainWindowsCanvasOrItsNoteEditorsCanvas)
{
    FindBoard board({"cat", "dog"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    EXPECT_EQ(panel.mainWindow(), &board.window);
    EXPECT_EQ(panel.thoughtGroupView(), &board.canvas());

    // While a note is edited the focus is on the editor, not on the canvas, so the target has to
    // be found from the editor back to its canvas.
    board.edit(1, {0, 3});
    ASSERT_EQ(QApplication::focusWidget(), board.editor());
    EXPECT_EQ(panel.thoughtGroupView(), &board.canvas());
    board.canvas().endEditingByTakingFocus();

    // Showing the panel leaves the document window the main one.
    panel.orderFrontFindPanel();
    waitUntilActiveWindow(panel.findPanel());
    // Even when the panel is the active window, the main window must stay the board's, or the
    // panel's own buttons would have no canvas to act on.
    EXPECT_EQ(panel.mainWindow(), &board.window);
    EXPECT_EQ(panel.thoughtGroupView(), &board.canvas());
    panel.findPanel()->hide();
    board.window.activateWindow();
    // The checks below depend on keyboard focus, which Qt gives to a widget only while its window
    // is active.
    ASSERT_TRUE(waitUntilActiveWindow(&board.window));

    // Another control of the window, or a text view that is not a canvas's editor: no target.
    auto* inspectorField = new QLineEdit(&board.window);
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // widget does not take the focus. The window owns both added widgets and deletes them.
    inspectorField->show();
    inspectorField->setFocus();
    EXPECT_EQ(panel.thoughtGroupView(), nullptr);
    auto* otherText = new QTextEdit(&board.window);
    otherText->show();
    otherText->setFocus();
    EXPECT_EQ(panel.thoughtGroupView(), nullptr);
    board.canvas().setFocus();
    // The target comes back with the focus, so the two nulls above came from where the focus was
    // and not from a target lost for good.
    EXPECT_EQ(panel.thoughtGroupView(), &board.canvas());

    // No main window: no target.
    board.window.hide();
    // Lets the events caused by hiding arrive before the main window is asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.mainWindow(), nullptr);
    EXPECT_EQ(panel.thoughtGroupView(), nullptr);
}

TEST(TDRThoughtGroupFindPanel, TheWrapNoticeShowsTheDirectionsPictureCentredOverTheMainWindow)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    struct Case {
        FindDirection direction;
        const char* picture;
    };
    // Both directions run on the same panel without waiting for the first notice to fade, so the
    // second call must also swap the picture of a notice that may still be showing.
    for (const Case& c : {Case{FindDirection::forwards, "FindLoopForwards"},
                          Case{FindDirection::backwards, "FindLoopBackwards"}}) {
        panel.showLoopNotificationPanel(c.direction);
        MQNotificationPanel* notice = panel.loopNotificationPanel();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->size(), QSize(112, 112));
        EXPECT_EQ(notice->parentWidget(), &board.window);
        // The notice is a child of the main window, so its position is in that window's
        // coordinates, hence rect() rather than a screen rectangle.
        EXPECT_EQ(notice->pos(), MQNotificationPanel::centeredOrigin(board.window.rect(), QSize(112, 112),
                                                                     MQNotificationPanel::VerticalAlignment::centered));
        QLabel* image = panel.loopNotificationImageView();
        ASSERT_NE(image, nullptr);
        // A 20 pixel margin on each side of the 112 pixel notice leaves 112 - 2 * 20 = 72 for the
        // picture.
        EXPECT_EQ(image->geometry(), QRect(20, 20, 72, 72));
        // The property tells which picture was chosen, which the pixmap alone would not; the null
        // check after it shows that the picture really loaded.
        EXPECT_EQ(image->property("imageName").toString(), QString::fromLatin1(c.picture));
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_TRUE(notice->isFadePending());
    }
    // The notice fades after half a second.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.loopNotificationPanel()->isVisible(), 3000);
}
