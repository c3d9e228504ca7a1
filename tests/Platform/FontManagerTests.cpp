#include "Platform/FontManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tdr;

TEST(FontManager, StoresTheSelectedFontAndSignalsOnlyChanges)
{
    FontManager manager;
    QSignalSpy changes(&manager, &FontManager::selectedFontChanged);
    EXPECT_EQ(manager.selectedFont(), std::nullopt);
    EXPECT_FALSE(manager.isMultiple());

    const QFont serif(QStringLiteral("DejaVu Serif"), 13);
    const QFont sans(QStringLiteral("DejaVu Sans"), 13);
    struct Step {
        QFont font;
        bool multiple;
        bool announced;
    };
    const std::vector<Step> steps = {
        {serif, false, true},
        {serif, false, false},
        {serif, true, true}, // the flag alone is a change
        {sans, true, true},
        {QFont(QStringLiteral("DejaVu Sans"), 14), true, true},
    };
    int expected = 0;
    for (const Step& step : steps) {
        manager.setSelectedFont(step.font, step.multiple);
        expected += step.announced ? 1 : 0;
        EXPECT_EQ(manager.selectedFont(), step.font);
        EXPECT_EQ(manager.isMultiple(), step.multiple);
        ASSERT_EQ(changes.count(), expected);
        EXPECT_EQ(changes.last().at(0).value<QFont>(), step.font);
        EXPECT_EQ(changes.last().at(1).toBool(), step.multiple);
    }
}

TEST(FontManager, OneSharedManager)
{
    EXPECT_EQ(&FontManager::shared(), &FontManager::shared());
}

TEST(FontManager, ConvertsByItsCurrentAction)
{
    FontManager manager;
    const QFont sans = [] {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        return font;
    }();
    EXPECT_EQ(manager.currentFontAction(), FontManager::FontAction::noFontChange);
    EXPECT_EQ(manager.convertFont(sans), sans);

    QFont boldSerif(QStringLiteral("DejaVu Serif"), 30);
    boldSerif.setWeight(QFont::Bold);
    manager.setPanelFont(boldSerif);
    EXPECT_EQ(manager.currentFontAction(), FontManager::FontAction::viaPanel);
    const QFont converted = manager.convertFont(sans);
    EXPECT_EQ(converted.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(converted.bold());
    EXPECT_FALSE(converted.italic());
    EXPECT_EQ(converted.pixelSize(), 15) << "the run keeps its size";

    manager.setTraitToAdd(0x1); // italic
    EXPECT_EQ(manager.currentFontAction(), FontManager::FontAction::addTrait);
    const QFont italic = manager.convertFont(sans);
    EXPECT_TRUE(italic.italic());
    EXPECT_FALSE(italic.bold());
    EXPECT_EQ(italic.family(), sans.family());
    manager.setTraitToAdd(0x2); // bold
    EXPECT_TRUE(manager.convertFont(sans).bold());
}
