// The find panel's window, as the other shared panels': Escape closes it, and it stays in front of
// the board it works for while the user works in that board.
#include "FindPanelTestSupport.h"

#include <QDialog>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

TEST(TDRThoughtGroupFindPanelWindow, EscapeClosesThePanel)
{
    FindBoard board({"cat"});
    ASSERT_TRUE(board.ready);
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    QWidget* window = panel.findPanel();
    for (QWidget* focus : {static_cast<QWidget*>(panel.findTextField()), static_cast<QWidget*>(panel.replaceTextField()),
                           static_cast<QWidget*>(panel.ignoreCaseButton())}) {
        SCOPED_TRACE(focus->metaObject()->className());
        // Opened from the board, as Find… opens it.
        board.window.activateWindow();
        ASSERT_TRUE(waitUntilActiveWindow(&board.window));
        panel.orderFrontFindPanel();
        ASSERT_TRUE(waitUntilActiveWindow(panel.findPanel()));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

// A board clicked while the panel shows does not hide it: the panel is the transient of the board
// window active last, following the user from board to board, but not of an alert.
TEST(TDRThoughtGroupFindPanelWindow, ThePanelStaysInFrontOfTheBoardItWorksFor)
{
    FindBoard first({"cat"});
    FindBoard second({"dog"});
    ASSERT_TRUE(first.ready && second.ready);
    QDialog alert(&first.window);
    const auto activate = [](QWidget& window) {
        window.show();
        window.activateWindow();
        return waitUntilActiveWindow(&window);
    };
    TDRThoughtGroupFindPanel& panel = resetFindPanel();
    ASSERT_TRUE(activate(first.window));
    panel.orderFrontFindPanel();
    QWidget* window = panel.findPanel();
    ASSERT_TRUE(waitUntilActiveWindow(panel.findPanel()));
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->transientParent(), first.window.windowHandle());

    ASSERT_TRUE(activate(first.window));
    EXPECT_TRUE(window->isVisible()) << "clicking the board";
    EXPECT_EQ(handle->transientParent(), first.window.windowHandle());
    EXPECT_EQ(panel.thoughtGroupView(), &first.canvas());

    ASSERT_TRUE(activate(second.window));
    EXPECT_TRUE(window->isVisible()) << "clicking another board";
    EXPECT_EQ(handle->transientParent(), second.window.windowHandle());

    ASSERT_TRUE(activate(alert));
    EXPECT_EQ(handle->transientParent(), second.window.windowHandle()) << "an alert stays in front of it";
    alert.hide();
}
