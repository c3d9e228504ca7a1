// The second step of reading: the document's display settings, the canvas they are applied to,
// and right to left on the data store.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/UISettings/DocumentUISettings.h"
#include "DocumentReadingSupport.h"
#include "Extensions/BoardGeometry.h"
#include "Platform/Color.h"

#include <QSizeF>
#include <QVariant>
#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::documentFixture;
using tdrtest::documentWith;
using tdrtest::readDocument;

// One read has to reach three places: the settings keep the values, the canvas gets background and
// padding, and the store gets right to left. Each is checked separately because each holds its own
// copy.
TEST(TDRDataManagerUISettings, DisplaySettingsReachTheSettingsTheCanvasAndTheStore)
{
    const auto manager = readDocument(documentFixture(QStringLiteral("board.tand")));
    const DocumentUISettings& settings = *manager->documentUISettings();
    EXPECT_EQ(settings.backgroundColor(), Color::deviceRGB(0.5, 0.75, 1.0));
    EXPECT_EQ(settings.noteXPadding(), 10.0);
    EXPECT_FALSE(settings.useLegacyDrawing());
    EXPECT_TRUE(settings.rightToLeft());
    EXPECT_TRUE(manager->dataStore()->rightToLeft());
    EXPECT_EQ(manager->thoughtGroupView().backgroundColor(), Color::deviceRGB(0.5, 0.75, 1.0));
    EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(10, 4)); // the height is left alone
}

// For this fixture the padding is 4 instead of the usual 8, and the canvas receives the same
// narrower width.
TEST(TDRDataManagerUISettings, OlderVersionsAreDrawnTheOldWay)
{
    const auto manager = readDocument(documentFixture(QStringLiteral("legacy-version.tand")));
    EXPECT_TRUE(manager->documentUISettings()->useLegacyDrawing());
    EXPECT_EQ(manager->documentUISettings()->noteXPadding(), 4.0);
    EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(4, 4));
    EXPECT_EQ(manager->thoughtGroupView().backgroundColor(), Color::deviceRGB(1, 1, 1));
}

// The old version number alone has no effect: without the display settings element legacy drawing
// stays off and the padding stays at 8.
TEST(TDRDataManagerUISettings, WithoutTheElementNothingIsApplied)
{
    const auto manager = TDRDataManager::create();
    // The background is remembered before reading, so the test holds whatever colour the
    // placeholder canvas starts with.
    const Color background = manager->thoughtGroupView().backgroundColor();
    manager->update(documentWith(QString(), QStringLiteral(R"(Version="1.0")")));
    EXPECT_FALSE(manager->documentUISettings()->useLegacyDrawing());
    EXPECT_EQ(manager->documentUISettings()->noteXPadding(), 8.0);
    EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(8, 4));
    EXPECT_EQ(manager->thoughtGroupView().backgroundColor(), background);
}

// The application applies the padding of the settings dictionary to the window's canvas: it must
// be the one reading gave the canvas.
TEST(TDRDataManagerUISettings, TheCanvasPaddingStaysOnTheBoard)
{
    struct Case {
        const char* padding;
        double canvasWidth;
    };
    // The width is kept between 0 and the largest board coordinate: 1e300 is cut down to that
    // maximum, -5 is raised to 0, and 12.5 passes through unchanged.
    const Case cases[] = {{"1e300", maximumBoardCoordinate}, {"-5", 0.0}, {"12.5", 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        const auto manager = readDocument(
            documentWith(QStringLiteral("<UISettings><NoteXPadding>%1</NoteXPadding></UISettings>").arg(QLatin1String(c.padding))));
        EXPECT_EQ(manager->thoughtGroupView().textNotePadding(), QSizeF(c.canvasWidth, 4));
        // The dictionary must hold the limited number, not the one from the document. With 1e300
        // left in it, applying the dictionary would undo the limit on the canvas.
        EXPECT_EQ(manager->uiSettingsAsBridgedDict().value(QStringLiteral("NoteXPadding")), QVariant(c.canvasWidth));
    }
}

TEST(TDRDataManagerUISettings, RightToLeftIsNeverTurnedOffByReading)
{
    const auto manager = TDRDataManager::create();
    // Store and settings start out different so that the two can be told apart afterwards. The
    // settings agree with the document's No, while the store keeps its true: reading can turn the
    // direction on there, but not off.
    manager->dataStore()->setRightToLeft(true);
    manager->documentUISettings()->setRightToLeft(false);
    manager->update(documentWith(QStringLiteral("<UISettings><RightToLeft>No</RightToLeft></UISettings>")));
    EXPECT_FALSE(manager->documentUISettings()->rightToLeft());
    EXPECT_TRUE(manager->dataStore()->rightToLeft());
}
