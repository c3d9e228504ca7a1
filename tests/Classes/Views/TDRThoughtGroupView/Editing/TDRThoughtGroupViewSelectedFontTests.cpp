/*
 * Checks how the font of a canvas's selection travels from the delegate to the shared font
 * manager. A selection request or a direct update asks the delegate for a font and a flag for
 * several fonts, puts the answer in the manager and posts a notification. With nothing selected
 * the delegate is still asked, but the manager stays as it is and nothing is posted; a static
 * preview does not even ask. The manager is shared between tests, so each one has to start it from
 * a known font.
 */
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "Platform/FontManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// A canvas over three notes whose delegate answers the selection's font; the shared font manager
// starts each test from a font no test answers.
class SelectedFontTest : public testing::Test {
protected:
    SelectedFontTest()
    {
        FontManager::shared().setSelectedFont(untouched, false);
        source->font = QFont(QStringLiteral("DejaVu Sans"), 15);
        canvas.setDataSource(source);
        canvas.setDelegate(source);
    }

    const QFont untouched{QStringLiteral("DejaVu Serif"), 9};
    std::shared_ptr<SelectedFontSource> source = std::make_shared<SelectedFontSource>(storeWithNotes(3));
    View canvas;
    // Built from the canvas, so it is declared after it; members go in reverse order, which takes
    // the recorder away first.
    NotificationRecorder updates{View::didUpdateSelectedFontNotification, canvas};
};

TEST_F(SelectedFontTest, TheDelegatesFontGoesToTheFontManagerAndIsAnnounced)
{
    // The spy starts after the fixture's own reset of the font, so the single change counted below
    // comes from the selection.
    QSignalSpy changes(&FontManager::shared(), &FontManager::selectedFontChanged);
    canvas.selectNoteIndexes(IndexSet{1});
    EXPECT_EQ(source->fontRequests, 1);
    EXPECT_EQ(source->flagsAsked, std::vector<bool>{false}) << "the flag starts false";
    EXPECT_EQ(FontManager::shared().selectedFont(), source->font);
    EXPECT_FALSE(FontManager::shared().isMultiple());
    EXPECT_EQ(changes.count(), 1);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_TRUE(updates.userInfos[0].isEmpty());

    // The flag goes in as false again on the second request, and the manager still ends with true,
    // so the value is the delegate's answer.
    source->multiple = true;
    canvas.updateSelectedFont();
    EXPECT_TRUE(FontManager::shared().isMultiple());
    EXPECT_EQ(source->flagsAsked, (std::vector<bool>{false, false}));
    EXPECT_EQ(updates.count(), 2);
}

TEST_F(SelectedFontTest, EveryRequestRefreshesTheFont)
{
    // A change, the same set again, an extension by a member already there, a replacement.
    const std::vector<std::pair<IndexSet, bool>> requests = {
        {IndexSet{0}, false}, {IndexSet{0}, false}, {IndexSet{0}, true}, {IndexSet{0, 2}, false}};
    int asked = 0;
    for (const auto& [request, extend] : requests) {
        // The sizes run 10, 11, 12, 13, so the manager can match only if this very request fetched
        // the font.
        source->font = QFont(QStringLiteral("DejaVu Sans"), 10 + asked);
        canvas.selectNoteIndexes(request, extend);
        ++asked;
        EXPECT_EQ(source->fontRequests, asked);
        EXPECT_EQ(updates.count(), asked);
        EXPECT_EQ(FontManager::shared().selectedFont(), source->font);
    }
}

TEST_F(SelectedFontTest, NothingSelectedLeavesTheFontManagerAlone)
{
    canvas.selectNoteIndexes(IndexSet{1});
    canvas.selectNoteIndexes(std::nullopt);
    // Selecting note 1 left the delegate's font in the manager, so the untouched one is put back
    // before the calls under test.
    FontManager::shared().setSelectedFont(untouched, false);
    const int posted = updates.count();

    canvas.selectNoteIndexes(std::nullopt);
    canvas.updateSelectedFont();
    // One request for note 1, two for the empty selections and one for the direct update.
    EXPECT_EQ(source->fontRequests, 4) << "asked each time";
    EXPECT_EQ(FontManager::shared().selectedFont(), untouched);
    EXPECT_EQ(updates.count(), posted);
}

TEST_F(SelectedFontTest, AStaticPreviewAsksSetsAndPostsNothing)
{
    // There is a selection before the preview starts, so an empty one cannot explain the silence.
    // The zero requests below also show that this setter asks for no font.
    canvas.setSelectedNoteIndexes(IndexSet{1});
    canvas.setIsStaticPreview(true);
    canvas.updateSelectedFont();
    canvas.selectNoteIndexes(IndexSet{2});
    EXPECT_EQ(source->fontRequests, 0);
    EXPECT_EQ(FontManager::shared().selectedFont(), untouched);
    EXPECT_EQ(updates.count(), 0);
}

// Runs without the fixture, which sets a delegate, and so gives the manager its known font by
// hand.
TEST(ThoughtGroupViewSelectedFont, NothingWithoutADelegate)
{
    FontManager::shared().setSelectedFont(QFont(QStringLiteral("DejaVu Serif"), 8), false);
    View canvas;
    canvas.setDataSource(std::make_shared<ReadOnlyBoardSource>(storeWithNotes(2)));
    NotificationRecorder updates(View::didUpdateSelectedFontNotification, canvas);
    canvas.selectNoteIndexes(IndexSet{0});
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(FontManager::shared().selectedFont(), QFont(QStringLiteral("DejaVu Serif"), 8));
}

} // namespace
