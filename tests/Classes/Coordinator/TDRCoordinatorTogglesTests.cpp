// The interface switches: each flips the document's setting, the canvas property and, for the
// text-checking ones, the default for new documents; none is an undoable edit.
#include "Classes/Coordinator/CoordinatorTestSupport.h"

#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <set>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

// One interface switch as data: the command that flips it and the three places where the flip must
// show. The settings are read through a getter and the fake canvas through a plain field, so the
// types of the two pointers differ. One test body runs over all the switches with these pointers,
// on a new board each time, and the fixture uses the same table to clear the preferences
// afterwards.
struct Switch {
    const char* name;
    void (TDRCoordinator::*action)(const void*);
    bool (InterfaceUISettings::*setting)() const;
    bool FakeCoordinatorCanvas::*onCanvas;
    // Empty for a switch that has no default for new documents. The key's text is then null and
    // must not be read, so the code asks this field first.
    std::optional<Key> preference;
    const char* preferenceText;
};

// The fixture clears just the keys listed here, so a switch whose preference a test writes needs
// its row in this table. The page guides have no key and stand for the case where nothing may be
// written.
const Switch switches[] = {
    {"spell checking", &TDRCoordinator::toggleSpellCheckEnabled,
     &InterfaceUISettings::isContinuousSpellCheckingEnabled, &FakeCoordinatorCanvas::spellChecking,
     Key::spellCheckingEnabled, "ORLSpellCheckingEnabled"},
    {"grammar checking", &TDRCoordinator::toggleGrammarCheckEnabled, &InterfaceUISettings::isGrammarCheckingEnabled,
     &FakeCoordinatorCanvas::grammarChecking, Key::grammarCheckingEnabled, "ORLGrammarCheckingEnabled"},
    {"spelling correction", &TDRCoordinator::toggleSpellingCorrectionEnabled,
     &InterfaceUISettings::isAutomaticSpellingCorrectionEnabled, &FakeCoordinatorCanvas::spellingCorrection,
     Key::spellingCorrectionEnabled, "ORLSpellingCorrectionEnabled"},
    {"smart copy and paste", &TDRCoordinator::toggleSmartCopyPasteEnabled,
     &InterfaceUISettings::isAutomaticInsertAndDeleteEnabled, &FakeCoordinatorCanvas::insertAndDelete,
     Key::smartCopyPasteEnabled, "ORLSmartCopyPasteEnabled"},
    {"smart quotes", &TDRCoordinator::toggleSmartQuotesEnabled,
     &InterfaceUISettings::isAutomaticQuoteSubstitutionEnabled, &FakeCoordinatorCanvas::quoteSubstitution,
     Key::smartQuotesEnabled, "ORLSmartQuotesEnabled"},
    {"smart dashes", &TDRCoordinator::toggleSmartDashesEnabled,
     &InterfaceUISettings::isAutomaticDashSubstitutionEnabled, &FakeCoordinatorCanvas::dashSubstitution,
     Key::smartDashesEnabled, "ORLSmartDashesEnabled"},
    {"text replacement", &TDRCoordinator::toggleTextReplacementEnabled,
     &InterfaceUISettings::isAutomaticTextReplacementEnabled, &FakeCoordinatorCanvas::textReplacement,
     Key::textReplacementEnabled, "ORLTextReplacementEnabled"},
    {"page guides", &TDRCoordinator::toggleShowsPageGuides, &InterfaceUISettings::showsPageGuides,
     &FakeCoordinatorCanvas::pageGuides, std::nullopt, nullptr},
};

// Leaves the user's preferences as the test found them.
class TDRCoordinatorToggles : public ::testing::Test {
protected:
    // Runs after each test, also after a failed one, and gives every key in the table no value.
    // The preferences are shared by all boards in the process, so a value left behind would reach
    // the next test. The check keeps the empty key of the page guides from being dereferenced.
    void TearDown() override
    {
        for (const Switch& s : switches) {
            if (s.preference)
                setValueForTDRKey(TDRPref::defaults(), std::nullopt, *s.preference);
        }
    }
};

} // namespace

TEST_F(TDRCoordinatorToggles, EachSwitchFlipsSettingCanvasAndPreference)
{
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        CoordinatedBoard board;
        // A reference and not a copy, so the same object shows the new value after the command.
        const InterfaceUISettings& settings = *board.manager->interfaceUISettings();
        const bool before = (settings.*s.setting)();

        std::set<QString> written;
        // The watch starts once the board is built, so it hears what the command writes and not
        // what the setup did. It is declared after the set it fills and is therefore destroyed
        // before it.
        const UserDefaults::Subscription watch =
            TDRPref::defaults().subscribeAll([&written](const QString& key) { written.insert(key); });
        (board.coordinator.get()->*s.action)(nullptr);

        EXPECT_EQ((settings.*s.setting)(), !before);
        // Compared with the setting and not with the canvas's own earlier value: the canvas is
        // given the new state, whatever it held before.
        EXPECT_EQ((*board.canvas).*s.onCanvas, !before);
        if (s.preference) {
            // The whole set is compared, so a switch that wrote another switch's key as well would
            // fail.
            EXPECT_EQ(written, std::set<QString>{QString::fromLatin1(s.preferenceText)});
            EXPECT_EQ(boolForTDRKey(TDRPref::defaults(), *s.preference), !before);
        } else {
            EXPECT_TRUE(written.empty());
        }
        EXPECT_FALSE(board.undo->canUndo());
    }
}

TEST_F(TDRCoordinatorToggles, FlippingTwiceLeavesEverythingAsItWas)
{
    CoordinatedBoard board;
    const InterfaceUISettings& settings = *board.manager->interfaceUISettings();
    const bool before = settings.isContinuousSpellCheckingEnabled();
    // The canvas and the preference are first brought in line with the setting. Without that,
    // their values after two flips could differ from the start though both flips worked.
    board.canvas->spellChecking = before;
    setValueForTDRKey(TDRPref::defaults(), QVariant(before), Key::spellCheckingEnabled);

    board.coordinator->toggleSpellCheckEnabled();
    board.coordinator->toggleSpellCheckEnabled();
    EXPECT_EQ(settings.isContinuousSpellCheckingEnabled(), before);
    EXPECT_EQ(board.canvas->spellChecking, before);
    EXPECT_EQ(boolForTDRKey(TDRPref::defaults(), Key::spellCheckingEnabled), before);
    EXPECT_FALSE(board.undo->canUndo());
    EXPECT_FALSE(board.undo->canRedo());
}

TEST_F(TDRCoordinatorToggles, SmartCopyAndPasteDoesNotWriteTheInsertAndDeletePreference)
{
    CoordinatedBoard board;
    // Kept as an optional, so the comparison also holds when the preference has no value at all.
    const std::optional<QVariant> insertAndDelete =
        objectForTDRKey(TDRPref::defaults(), Key::smartInsertAndDeleteEnabled);
    board.coordinator->toggleSmartCopyPasteEnabled();
    EXPECT_EQ(objectForTDRKey(TDRPref::defaults(), Key::smartInsertAndDeleteEnabled), insertAndDelete);
    // One flip gives true, so a new document starts with this setting off.
    EXPECT_TRUE(board.manager->interfaceUISettings()->isAutomaticInsertAndDeleteEnabled());
    EXPECT_TRUE(board.canvas->insertAndDelete);
}

TEST_F(TDRCoordinatorToggles, AnotherWindowKeepsItsOwnSetting)
{
    // Two boards have two managers and two canvases but share the same preferences.
    CoordinatedBoard first;
    CoordinatedBoard second;
    // Read before the first board's command, which changes the shared default; the second document
    // must go on with the value it already had.
    const bool before = second.manager->interfaceUISettings()->isGrammarCheckingEnabled();
    first.coordinator->toggleGrammarCheckEnabled();
    EXPECT_EQ(first.manager->interfaceUISettings()->isGrammarCheckingEnabled(), !before);
    EXPECT_EQ(boolForTDRKey(TDRPref::defaults(), Key::grammarCheckingEnabled), !before);
    EXPECT_EQ(second.manager->interfaceUISettings()->isGrammarCheckingEnabled(), before);
    EXPECT_EQ(second.canvas->grammarChecking, false);
}
