// The heads-up panel: an overlay of the window's top-level widget, placed by the three alignments,
// shown at full opacity and faded out after the given time; clicks pass through it; its look
// follows the light or dark palette; it outlives the window it was shown over.
#include "Classes/Views/NotificationPanel/qt/MQNotificationPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tdr;
using Alignment = MQNotificationPanel::VerticalAlignment;

namespace {

// A window that counts the presses it receives.
class PressCountingWindow : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

struct ShownWindow {
    ShownWindow(int width = 800, int height = 600)
    {
        window.setGeometry(100, 200, width, height);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    PressCountingWindow window;
    bool exposed = false;
};

// Sets the application palette's window colour for the scope.
struct PaletteScope {
    explicit PaletteScope(const QColor& windowColor) : saved(QApplication::palette())
    {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, windowColor);
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(saved); }
    QPalette saved;
};

} // namespace

TEST(MQNotificationPanel, PlacesItselfByTheThreeAlignmentsInTopDownCoordinates)
{
    // A 112 × 112 panel over an 800 × 600 window: in bottom-up screen coordinates with the window
    // at (100, 200) it sits at (444, 444), (444, 525.33) and (444, 362.67); top-down within the
    // window that is x 344 and tops 244, 162.67 and 325.33.
    const QRect window(0, 0, 800, 600);
    struct Case {
        Alignment alignment;
        QPoint origin;
    };
    for (const Case& c : {Case{Alignment::centered, {344, 244}}, Case{Alignment::topCenter, {344, 163}},
                          Case{Alignment::bottomCenter, {344, 325}}})
        EXPECT_EQ(MQNotificationPanel::centeredOrigin(window, QSize(112, 112), c.alignment), c.origin)
            << int(c.alignment);
    // A panel larger than its window overhangs it equally.
    EXPECT_EQ(MQNotificationPanel::centeredOrigin(QRect(0, 0, 100, 80), QSize(300, 200), Alignment::centered),
              QPoint(-100, -60));
    EXPECT_EQ(int(Alignment::centered), MQNotificationPanel::MQNotificationCentered);
    EXPECT_EQ(int(Alignment::topCenter), MQNotificationPanel::MQNotificationTopCenter);
    EXPECT_EQ(int(Alignment::bottomCenter), MQNotificationPanel::MQNotificationBottomCenter);
}

TEST(MQNotificationPanel, IsAHiddenMouseTransparentPanelWithAnEmptyContentView)
{
    MQNotificationPanel panel(QRectF(0, 0, 300, 80));
    EXPECT_EQ(panel.size(), QSize(300, 80));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.contentView()->geometry(), QRect(0, 0, 300, 80));
    EXPECT_TRUE(panel.contentView()->findChildren<QWidget*>().isEmpty());
}

TEST(MQNotificationPanel, ShowsAsAnOverlayOfTheTopLevelWidgetAndLetsClicksThrough)
{
    MQNotificationPanel panel(QRectF(0, 0, 112, 112));
    panel.showCenteredRelative(nullptr, Alignment::centered, 0.0);
    EXPECT_FALSE(panel.isVisible()) << "no window, nothing happens";
    EXPECT_FALSE(panel.isFadePending());

    ShownWindow shown;
    ASSERT_TRUE(shown.exposed);
    auto* inner = new QWidget(&shown.window);
    inner->setGeometry(10, 10, 50, 50);
    inner->show();
    shown.window.activateWindow();
    QWidget* focusBefore = QApplication::focusWidget();

    panel.showCenteredRelative(inner, Alignment::topCenter, 60.0);
    EXPECT_EQ(panel.parentWidget(), &shown.window) << "the top-level widget, not the widget given";
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos(), QPoint(344, 163));
    EXPECT_EQ(shown.window.children().last(), &panel) << "raised above the window's other children";
    EXPECT_EQ(panel.opacity(), 1.0);
    EXPECT_TRUE(panel.isFadePending());
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);

    // A click on the panel reaches the window beneath.
    QTest::mouseClick(&shown.window, Qt::LeftButton, {}, QPoint(400, 219));
    EXPECT_EQ(shown.window.presses, 1);
    EXPECT_EQ(shown.window.childAt(QPoint(400, 219)), nullptr);

    // The integer form: other integers do nothing.
    panel.hide();
    panel.showCenteredRelative(&shown.window, 7, 60.0);
    EXPECT_FALSE(panel.isVisible());
    panel.showCenteredRelative(&shown.window, MQNotificationPanel::MQNotificationBottomCenter, 60.0);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos(), QPoint(344, 325));
}

TEST(MQNotificationPanel, AShowWithdrawsTheEarlierFadeAndTheEndOfAFadeOnlyHides)
{
    ShownWindow shown;
    ASSERT_TRUE(shown.exposed);
    MQNotificationPanel panel(QRectF(0, 0, 112, 112));

    // The first show asks for an early fade; a second show before it asks for a late one, and the
    // early fade never comes.
    panel.showCenteredRelative(&shown.window, Alignment::centered, 0.05);
    panel.showCenteredRelative(&shown.window, Alignment::centered, 60.0);
    QTest::qWait(200);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isFading());
    EXPECT_EQ(panel.opacity(), 1.0);

    // A show during the fade stops it and brings back full opacity.
    panel.fadeOut();
    EXPECT_TRUE(panel.isFading());
    QTest::qWait(MQNotificationPanel::fadeDurationMilliseconds / 2);
    EXPECT_LT(panel.opacity(), 1.0);
    panel.showCenteredRelative(&shown.window, Alignment::centered, 60.0);
    EXPECT_FALSE(panel.isFading());
    EXPECT_EQ(panel.opacity(), 1.0);
    EXPECT_TRUE(panel.isVisible());

    // The fade's end hides without destroying; a later show brings the panel back.
    panel.showCenteredRelative(&shown.window, Alignment::centered, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isVisible(), 3000);
    EXPECT_FALSE(panel.isFadePending());
    EXPECT_EQ(panel.opacity(), 1.0) << "ready to show at full opacity again";
    panel.showCenteredRelative(&shown.window, Alignment::centered, 60.0);
    EXPECT_TRUE(panel.isVisible());
}

TEST(MQNotificationPanel, OutlivesTheWindowItWasShownOver)
{
    auto panel = std::make_shared<MQNotificationPanel>(QRectF(0, 0, 112, 112));
    {
        auto window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        panel->showCenteredRelative(window.get(), Alignment::centered, 60.0);
        ASSERT_EQ(panel->parentWidget(), window.get());
    }
    EXPECT_EQ(panel->parentWidget(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->isFadePending());
    ShownWindow shown;
    panel->showCenteredRelative(&shown.window, Alignment::centered, 60.0);
    EXPECT_EQ(panel->parentWidget(), &shown.window);
}

TEST(MQNotificationPanel, TheLookFollowsLightAndDarkAtEveryShow)
{
    ShownWindow shown;
    ASSERT_TRUE(shown.exposed);
    MQNotificationPanel panel(QRectF(0, 0, 112, 112));
    {
        PaletteScope dark(QColor(30, 30, 30));
        panel.showCenteredRelative(&shown.window, Alignment::centered, 60.0);
        EXPECT_TRUE(panel.isDarkAppearance());
        const QImage image = panel.grab().toImage();
        EXPECT_LT(qGray(image.pixel(56, 56)), 128);
    }
    {
        PaletteScope light(QColor(240, 240, 240));
        panel.showCenteredRelative(&shown.window, Alignment::centered, 60.0);
        EXPECT_FALSE(panel.isDarkAppearance());
        const QImage image = panel.grab().toImage();
        EXPECT_GT(qGray(image.pixel(56, 56)), 128);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner lies outside the rounded square";
    }
}
