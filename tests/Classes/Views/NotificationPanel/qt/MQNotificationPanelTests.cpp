// The heads-up panel: placed centred over a window at the three alignments, shown at full opacity
// and faded out after the given time; nothing without a window.
#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tdr;

TEST(MQNotificationPanel, PlacesItselfCentredOverTheWindowFrame)
{
    using Alignment = MQNotificationPanel::VerticalAlignment;
    const QRect window(100, 50, 900, 620); // 600 taller than a 300 × 20 panel
    EXPECT_EQ(MQNotificationPanel::centeredOrigin(window, QSize(300, 20), Alignment::centered), QPoint(400, 350));
    EXPECT_EQ(MQNotificationPanel::centeredOrigin(window, QSize(300, 20), Alignment::topCenter), QPoint(400, 250));
    EXPECT_EQ(MQNotificationPanel::centeredOrigin(window, QSize(300, 20), Alignment::bottomCenter), QPoint(400, 450));
    EXPECT_EQ(int(Alignment::centered), 0);
    EXPECT_EQ(int(Alignment::topCenter), 1);
    EXPECT_EQ(int(Alignment::bottomCenter), 2);
}

TEST(MQNotificationPanel, IsAFramelessMouseTransparentToolWindowWithAnEmptyContentView)
{
    MQNotificationPanel panel(QRectF(0, 0, 300, 80));
    EXPECT_EQ(panel.size(), QSize(300, 80));
    EXPECT_TRUE(panel.isWindow());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    EXPECT_EQ(panel.contentView()->geometry(), QRect(0, 0, 300, 80));
    EXPECT_TRUE(panel.contentView()->findChildren<QWidget*>().isEmpty());
}

TEST(MQNotificationPanel, ShowsOverAWindowThenFadesOutAndHides)
{
    MQNotificationPanel panel(QRectF(0, 0, 300, 80));
    panel.showCenteredRelative(nullptr, MQNotificationPanel::VerticalAlignment::centered, 0.0);
    EXPECT_FALSE(panel.isVisible()) << "no window, nothing happens";
    EXPECT_FALSE(panel.isFadePending());

    QWidget window;
    window.setGeometry(200, 100, 800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    panel.showCenteredRelative(&window, MQNotificationPanel::VerticalAlignment::topCenter, 60.0);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.windowOpacity(), 1.0);
    EXPECT_EQ(panel.pos(), MQNotificationPanel::centeredOrigin(window.frameGeometry(), panel.size(),
                                                               MQNotificationPanel::VerticalAlignment::topCenter));
    EXPECT_TRUE(panel.isFadePending());

    // Showing again replaces the long wait by a short one; the panel then fades and hides.
    panel.showCenteredRelative(&window, MQNotificationPanel::VerticalAlignment::centered, 0.01);
    EXPECT_TRUE(panel.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isVisible(), 3000);
    EXPECT_FALSE(panel.isFadePending());
    EXPECT_EQ(panel.windowOpacity(), 1.0) << "ready to show at full opacity again";
}
