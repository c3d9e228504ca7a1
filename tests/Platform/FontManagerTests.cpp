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
