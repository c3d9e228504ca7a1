// The shared font panel: it shows the font manager's selected font without sending it, and a
// pick becomes the font manager's panel font, sent as "changeFont:" along the chain of the window
// active before the panel.
#include "Platform/FontPanel.h"

#include "Platform/FontManager.h"

#include <QFontDialog>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

struct Recorder : ActionTable {
    Recorder()
    {
        addAction(QStringLiteral("changeFont:"), [this](const CommandSender& sender) { received.push_back(sender); });
    }
    std::vector<CommandSender> received;
};

class FontPanelTest : public ::testing::Test {
protected:
    ~FontPanelTest() override
    {
        FontPanel::shared().close();
        FontPanel::setResponderChainProvider(nullptr);
        FontManager::shared().setTraitToAdd(0);
    }
};

} // namespace

TEST_F(FontPanelTest, FollowsTheSelectedFontAndSendsPicksAlongTheChain)
{
    Recorder responder;
    ResponderChain chain({&responder});
    int asked = 0;
    FontPanel::setResponderChainProvider([&](QWidget*) {
        ++asked;
        return chain;
    });
    FontPanel& panel = FontPanel::shared();
    EXPECT_EQ(&panel, &FontPanel::shared());
    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.dialog()->isModal());

    const QFont serif(QStringLiteral("DejaVu Serif"), 14);
    FontManager::shared().setSelectedFont(serif, false);
    EXPECT_EQ(panel.panelFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(responder.received.empty()) << "following the selection sends nothing";
    EXPECT_EQ(asked, 0);

    QFont bold(QStringLiteral("DejaVu Sans"), 14);
    bold.setBold(true);
    panel.dialog()->setCurrentFont(bold);
    ASSERT_GE(responder.received.size(), 1u);
    EXPECT_EQ(responder.received.back().kind, CommandSender::Kind::fontManager);
    EXPECT_EQ(responder.received.back().payload.value<QFont>().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontManager::shared().currentFontAction(), FontManager::FontAction::viaPanel);
    EXPECT_TRUE(FontManager::shared().convertFont(QFont(QStringLiteral("DejaVu Serif"))).bold());
}
