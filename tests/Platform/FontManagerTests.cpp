/*
 * Checks the two things a font manager holds: the selected font with its "multiple" flag, whose
 * changes are signalled, and the current font action, which convertFont applies to a run's font.
 * setPanelFont and setTraitToAdd each replace that action, so the one wanted must be called last
 * before converting. A panel pick also carries a mask of what changed, which decides whether a run
 * takes the panel's family, its weight and slant, or both. Apart from the identity check on the
 * shared manager, each case uses a manager of its own, so no selection or action carries over.
 */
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
    // Each row is compared with the state the row before it left, so their order matters: the
    // signal count goes 1, 1, 2, 3, 4.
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
        // Stops the test on a mismatch; as expected is at least 1 from the first step on, last()
        // below never reads an empty list. After the silent step it reads the earlier signal,
        // which still matches.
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

    // Sized in points, so its pixelSize() is -1: a conversion that copied the panel's size would
    // miss the 15 pixels expected below.
    QFont boldSerif(QStringLiteral("DejaVu Serif"), 30);
    boldSerif.setWeight(QFont::Bold);
    // Without a mask the pick applies both family and face.
    manager.setPanelFont(boldSerif);
    EXPECT_EQ(manager.currentFontAction(), FontManager::FontAction::viaPanel);
    const QFont converted = manager.convertFont(sans);
    EXPECT_EQ(converted.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(converted.bold());
    EXPECT_FALSE(converted.italic());
    EXPECT_EQ(converted.pixelSize(), 15) << "the run keeps its size";

    // The trait takes the place of the panel pick instead of adding to it: the result is neither
    // bold nor serif, as it would be if boldSerif still counted.
    manager.setTraitToAdd(0x1); // italic
    EXPECT_EQ(manager.currentFontAction(), FontManager::FontAction::addTrait);
    const QFont italic = manager.convertFont(sans);
    EXPECT_TRUE(italic.italic());
    EXPECT_FALSE(italic.bold());
    EXPECT_EQ(italic.family(), sans.family());
    manager.setTraitToAdd(0x2); // bold
    EXPECT_TRUE(manager.convertFont(sans).bold());
}

// A pick in the font panel changes what it changed in the panel and nothing else: a family picked
// for bold or italic runs leaves them bold or italic, a face picked leaves each run's family.
TEST(FontManager, APanelPickConvertsOnlyWhatItChanged)
{
    const auto sans = [](QFont::Weight weight, bool italic) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        font.setWeight(weight);
        font.setItalic(italic);
        return font;
    };
    QFont boldSerif(QStringLiteral("DejaVu Serif"), 30);
    boldSerif.setWeight(QFont::Bold);
    QFont italicSerif(QStringLiteral("DejaVu Serif"), 30);
    italicSerif.setItalic(true);
    // The dialog's fonts carry the face's style name, which would pick that face in any family.
    italicSerif.setStyleName(QStringLiteral("Italic"));
    // A face is taken whole, not merged: the italic face turns a bold run italic and no longer
    // bold. With familyChange alone the panel's own bold is ignored, so an italic run becomes
    // serif, still italic and not bold.
    const struct Row {
        const char* what;
        QFont panel;
        unsigned changes;
        QFont run;
        QString family;
        bool bold;
        bool italic;
    } rows[] = {
        {"a family for bold text", boldSerif, FontManager::familyChange, sans(QFont::Bold, false), "DejaVu Serif", true, false},
        {"a family for italic text", boldSerif, FontManager::familyChange, sans(QFont::Normal, true), "DejaVu Serif", false, true},
        {"a family for plain text", boldSerif, FontManager::familyChange, sans(QFont::Normal, false), "DejaVu Serif", false, false},
        {"a face keeps the family", italicSerif, FontManager::faceChange, sans(QFont::Bold, false), "DejaVu Sans", false, true},
        {"both", boldSerif, FontManager::familyChange | FontManager::faceChange, sans(QFont::Normal, true), "DejaVu Serif", true, false},
        {"a size alone changes nothing", boldSerif, FontManager::sizeChange, sans(QFont::Normal, true), "DejaVu Sans", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FontManager manager;
        manager.setPanelFont(row.panel, row.changes);
        EXPECT_EQ(manager.panelChanges(), row.changes);
        const QFont converted = manager.convertFont(row.run);
        EXPECT_EQ(converted.family(), row.family);
        EXPECT_EQ(converted.bold(), row.bold);
        EXPECT_EQ(converted.italic(), row.italic);
        EXPECT_EQ(converted.pixelSize(), 15) << "the run keeps its size";
        // True for the face row and the size row, where the run keeps DejaVu Sans. The face row is
        // the telling one, since its panel font names the style "Italic".
        if (row.family != row.panel.family())
            EXPECT_TRUE(converted.styleName().isEmpty()) << "no face of the panel's family named on another";
    }
}
