// The shared font panel: it shows the font manager's selected font without sending it, and a
// pick becomes the font manager's panel font, sent as "changeFont:" along the chain of the window
// active before the panel.
#include "Platform/FontPanel.h"

#include "Platform/FontManager.h"

#include "support/FontPanelClicks.h"

#include <QFontDialog>
#include <QTest>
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

    // The family first, then the face: each pick sends what it changed.
    panel.dialog()->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    ASSERT_GE(responder.received.size(), 1u);
    EXPECT_EQ(responder.received.back().kind, CommandSender::Kind::fontManager);
    EXPECT_EQ(responder.received.back().payload.value<QFont>().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontManager::shared().currentFontAction(), FontManager::FontAction::viaPanel);
    EXPECT_EQ(FontManager::shared().convertFont(QFont(QStringLiteral("DejaVu Serif"))).family(), QStringLiteral("DejaVu Sans"));
    QFont bold(QStringLiteral("DejaVu Sans"), 14);
    bold.setBold(true);
    const size_t sent = responder.received.size();
    panel.dialog()->setCurrentFont(bold);
    EXPECT_EQ(responder.received.size(), sent + 1);
    EXPECT_TRUE(FontManager::shared().convertFont(QFont(QStringLiteral("DejaVu Serif"))).bold());
}

namespace {

QFont pixelFont(const QString& family, int pixels, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

} // namespace

// The panel shows the face the selection's font draws with, by the family's own name for it, at the
// selection's size in our points, when the selection changes and each time it comes to the front.
TEST_F(FontPanelTest, ShowsTheSelectedFontAsItIsDrawn)
{
    FontPanel& panel = FontPanel::shared();
    const struct Row {
        QFont selected;
        QString family;
        QString style;
        int size;
    } rows[] = {
        {pixelFont(QStringLiteral("DejaVu Sans"), 12), QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 12},
        {pixelFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold), QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 12},
        {pixelFont(QStringLiteral("DejaVu Serif"), 15, QFont::Normal, true), QStringLiteral("DejaVu Serif"), QStringLiteral("Italic"), 15},
        {QFont(QStringLiteral("DejaVu Sans"), 18), QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), 18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selected.toString().toStdString());
        FontManager::shared().setSelectedFont(row.selected, false);
        panel.orderFront();
        const QFont shown = panel.panelFont();
        EXPECT_EQ(shown.family(), row.family);
        EXPECT_EQ(shown.styleName(), row.style);
        EXPECT_EQ(shown.bold(), row.selected.bold());
        EXPECT_EQ(shown.italic(), row.selected.italic());
        EXPECT_EQ(shown.pointSize(), row.size);
    }
    // Shown again after another font was picked in it: the selection's font once more.
    panel.dialog()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30));
    panel.close();
    panel.orderFront();
    EXPECT_EQ(panel.panelFont().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(panel.panelFont().pointSize(), 18);
}

// A family clicked in the panel changes the family of every run and leaves each run's weight and
// slant; a face clicked changes those alone; a size clicked sends nothing, as runs keep their size.
TEST_F(FontPanelTest, APickChangesOnlyWhatTheUserChanged)
{
    Recorder responder;
    ResponderChain chain({&responder});
    FontPanel::setResponderChainProvider([&](QWidget*) { return chain; });
    FontPanel& panel = FontPanel::shared();
    FontManager::shared().setSelectedFont(pixelFont(QStringLiteral("DejaVu Sans"), 12), false);
    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.dialog()));

    const QFont plain = pixelFont(QStringLiteral("DejaVu Sans"), 13);
    const QFont bold = pixelFont(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
    const QFont italic = pixelFont(QStringLiteral("DejaVu Sans"), 13, QFont::Normal, true);
    ASSERT_TRUE(tdrtest::clickFontPanelItem(*panel.dialog(), QStringLiteral("DejaVu Serif")));
    ASSERT_EQ(responder.received.size(), 1u);
    const FontManager& manager = FontManager::shared();
    for (const QFont& run : {plain, bold, italic}) {
        SCOPED_TRACE(run.toString().toStdString());
        const QFont converted = manager.convertFont(run);
        EXPECT_EQ(converted.family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(converted.bold(), run.bold());
        EXPECT_EQ(converted.italic(), run.italic());
        EXPECT_EQ(converted.pixelSize(), 13);
    }

    ASSERT_TRUE(tdrtest::clickFontPanelItem(*panel.dialog(), QStringLiteral("Bold")));
    ASSERT_EQ(responder.received.size(), 2u);
    const QFont face = manager.convertFont(italic);
    EXPECT_EQ(face.family(), QStringLiteral("DejaVu Sans")) << "a face leaves the family";
    EXPECT_TRUE(face.bold());
    EXPECT_FALSE(face.italic());

    ASSERT_TRUE(tdrtest::clickFontPanelItem(*panel.dialog(), QStringLiteral("24")));
    EXPECT_EQ(responder.received.size(), 2u) << "a size alone sends nothing";
}
