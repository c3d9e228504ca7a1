// The shared colour panel: picks go to its target and action, else as "changeColor:" along the
// chain of the window active before it; colours set by code go nowhere; it stays in front of the
// window it works for.
#include "Platform/ColorPanel.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

struct Recorder : ActionTable {
    explicit Recorder(const QString& action)
    {
        addAction(action, [this](const CommandSender& sender) { received.push_back(sender); });
    }
    std::vector<CommandSender> received;
};

class ColorPanelTest : public ::testing::Test {
protected:
    ~ColorPanelTest() override
    {
        ColorPanel& panel = ColorPanel::shared();
        panel.setTarget(nullptr);
        panel.setAction(QString());
        panel.close();
        ColorPanel::setResponderChainProvider(nullptr);
    }
};

} // namespace

TEST_F(ColorPanelTest, PicksGoToTheTargetAndActionAsTheColorPanel)
{
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_EQ(&panel, &ColorPanel::shared());
    Recorder target(QStringLiteral("takeColor:"));
    panel.setTarget(&target);
    panel.setAction(QStringLiteral("takeColor:"));
    panel.setColor(Color::rgb(0, 0, 1));
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(panel.dialog()->currentColor(), QColor(0, 0, 255));

    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.dialog()->isModal());
    panel.dialog()->setCurrentColor(QColor(255, 0, 0));
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].kind, CommandSender::Kind::colorPanel);
    EXPECT_EQ(target.received[0].payload.value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(panel.color().toQColor(), QColor(255, 0, 0));
}

TEST_F(ColorPanelTest, WithoutATargetPicksGoAlongTheChainAsChangeColor)
{
    Recorder responder(QStringLiteral("changeColor:"));
    int asked = 0;
    ColorPanel::setResponderChainProvider([&](QWidget*) {
        ++asked;
        return ResponderChain({&responder});
    });
    ColorPanel::shared().userDidPickColor(QColor(0, 128, 0));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(responder.received.size(), 1u);
    EXPECT_EQ(responder.received[0].kind, CommandSender::Kind::colorPanel);
    EXPECT_EQ(responder.received[0].payload.value<QColor>(), QColor(0, 128, 0));

    // A target without an action does not take the pick either.
    Recorder target(QStringLiteral("takeColor:"));
    ColorPanel::shared().setTarget(&target);
    ColorPanel::shared().userDidPickColor(QColor(1, 2, 3));
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(responder.received.size(), 2u);
}

// A board clicked while the panel shows does not hide it: the panel is the transient of the
// board window active last, following the user from board to board, but not of an alert.
TEST_F(ColorPanelTest, ThePanelStaysInFrontOfTheBoardItWorksFor)
{
    QMainWindow first;
    QMainWindow second;
    QDialog alert(&first);
    for (QWidget* window : {static_cast<QWidget*>(&first), static_cast<QWidget*>(&second)})
        window->show();
    const auto activate = [](QWidget& window) {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    ASSERT_TRUE(activate(first));
    ColorPanel& panel = ColorPanel::shared();
    panel.orderFront();
    QWindow* handle = panel.dialog()->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->transientParent(), first.windowHandle());

    ASSERT_TRUE(activate(second));
    EXPECT_EQ(handle->transientParent(), second.windowHandle()) << "clicking another board";
    EXPECT_EQ(panel.lastActiveWindow(), &second);

    ASSERT_TRUE(activate(alert));
    EXPECT_EQ(handle->transientParent(), second.windowHandle()) << "an alert stays in front of it";
    alert.hide();
}
