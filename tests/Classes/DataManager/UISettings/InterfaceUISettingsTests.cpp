/*
 * Checks interface settings that have not been read from a file: the values a new object starts
 * with, which setters notify subscribers, and the debug text. The seven text-checking switches are
 * copied from the shared preferences store when the object is constructed, so a test that depends
 * on them arranges the preferences first and builds the settings afterwards. The helpers undo
 * their changes to that store in their destructors, so they are held in named locals or in a block
 * of their own.
 */
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "InterfaceUISettingsTestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::TextCheckingPreferences;

namespace {

// The seven switches are not checked here, because their starting values come from the preferences
// and not from constants.
TEST(InterfaceUISettings, NewObjectHasTheDefaults)
{
    // Needs a name: a temporary would be destroyed at the end of its own statement and remove the
    // values before the settings are built.
    const TextCheckingPreferences preferences({false, false, false, false, false, false, false});
    const InterfaceUISettings settings;
    EXPECT_FALSE(settings.windowFrame());
    EXPECT_FALSE(settings.hideFooter());
    EXPECT_FALSE(settings.isFullScreen());
    EXPECT_FALSE(settings.showInspector());
    EXPECT_EQ(settings.thoughtGroupViewBackgroundColor(), Color::gray(0.0, 0.0));
    EXPECT_FALSE(settings.collapseNoteFormatOptions());
    // The one flag in this test that starts on, which is why changeEveryStoredField turns it off
    // to move it away from its default.
    EXPECT_TRUE(settings.collapseNoteStyles());
    EXPECT_FALSE(settings.collapseDocumentSettings());
    EXPECT_FALSE(settings.showsPageGuides());
    EXPECT_EQ(settings.scaleFactor(), 1.0);
    EXPECT_EQ(settings.scrollPoint(), QPointF(0, 0));
    EXPECT_TRUE(settings.selection().isEmpty());
    EXPECT_FALSE(settings.moveMode());
}

// Each switch takes its own preference, as it stands when the object is made.
TEST(InterfaceUISettings, TextCheckingSwitchesStartFromTheirPreferences)
{
    // The second pattern is the opposite of the first, so each switch is seen both on and off, and
    // one stuck at either value fails.
    const std::array<std::array<bool, 7>, 3> patterns = {{
        {true, false, true, false, true, true, false},
        {false, true, false, true, false, false, true},
        {true, true, true, true, true, true, true},
    }};
    for (const auto& pattern : patterns) {
        TextCheckingPreferences preferences(pattern);
        const InterfaceUISettings settings;
        EXPECT_EQ(tdrtest::textCheckingSwitches(settings), pattern);
        // Each pattern has at least one switch on, so turning every preference off would show in
        // the settings if they still followed the store.
        preferences.set({false, false, false, false, false, false, false});
        EXPECT_EQ(tdrtest::textCheckingSwitches(settings), pattern) << "read once, at construction";
    }
}

// A preference can get its value from the user's setting or from a registered default, so both
// have to be gone before the settings are built.
TEST(InterfaceUISettings, TextCheckingSwitchWithoutAPreferenceValueIsOff)
{
    { const TextCheckingPreferences clear({}); } // removes every user value on the way out
    // Has to outlive the construction of the settings below, since its destructor registers the
    // saved defaults again.
    const tdrtest::WithoutRegisteredTextChecking unregistered;
    // Checks the precondition: a stored false would also leave the switch off, and the test would
    // then pass without covering the missing value. ASSERT ends the test at the first key that
    // still has one.
    for (TDRPref::DefaultKey key : tdrtest::textCheckingKeys)
        ASSERT_FALSE(objectForTDRKey(TDRPref::defaults(), key)) << rawValue(key).toStdString();
    const InterfaceUISettings settings;
    // The empty braces set all seven elements to false. The outer parentheses keep the comma in
    // the template arguments from splitting the macro's arguments.
    EXPECT_EQ(tdrtest::textCheckingSwitches(settings), (std::array<bool, 7>{}));
}

// The four published fields announce every assignment before it is stored, the same value too;
// the other fields are silent.
TEST(InterfaceUISettings, PublishedFieldsAnnounceBeforeStoring)
{
    // All the handlers append to the same list, so it records the order across publishers and not
    // just within one.
    InterfaceUISettings settings;
    QStringList heard;
    const Subscription willChange = settings.objectWillChange().subscribe([&] { heard << QStringLiteral("will change"); });
    // The handler reads the getter while the announcement is running, so "stored 0" next to a
    // value of 1 shows that the setter has not stored the value yet.
    const Subscription fullScreen = settings.isFullScreenPublisher().subscribe([&](bool value) {
        heard << QStringLiteral("fullScreen %1, stored %2").arg(value).arg(settings.isFullScreen());
    });
    const Subscription inspector = settings.showInspectorPublisher().subscribe([&](bool value) {
        heard << QStringLiteral("inspector %1, stored %2").arg(value).arg(settings.showInspector());
    });
    // The red component is enough to tell the colours apart: it is 0 in the starting colour and 1
    // in the one assigned below.
    const Subscription colour = settings.thoughtGroupViewBackgroundColorPublisher().subscribe([&](const Color& value) {
        heard << QStringLiteral("colour %1, stored %2").arg(value.red()).arg(settings.thoughtGroupViewBackgroundColor().red());
    });
    const Subscription moveMode = settings.moveModePublisher().subscribe([&](bool value) {
        heard << QStringLiteral("moveMode %1, stored %2").arg(value).arg(settings.moveMode());
    });

    settings.setIsFullScreen(true);
    settings.setShowInspector(true);
    settings.setThoughtGroupViewBackgroundColor(Color::deviceRGB(1, 0, 0));
    settings.setMoveMode(true);
    // The value is already true, yet a second pair of notices is expected, this time with "stored
    // 1". A setter that skipped equal values would fail here.
    settings.setMoveMode(true);
    // Five assignments give ten entries: the object's general notice comes first each time, then
    // the field's own publisher with the new value.
    EXPECT_EQ(heard, QStringList({
                         QStringLiteral("will change"), QStringLiteral("fullScreen 1, stored 0"),
                         QStringLiteral("will change"), QStringLiteral("inspector 1, stored 0"),
                         QStringLiteral("will change"), QStringLiteral("colour 1, stored 0"),
                         QStringLiteral("will change"), QStringLiteral("moveMode 1, stored 0"),
                         QStringLiteral("will change"), QStringLiteral("moveMode 1, stored 1"),
                     }));
    EXPECT_TRUE(settings.isFullScreen());
    EXPECT_TRUE(settings.showInspector());
    EXPECT_EQ(settings.thoughtGroupViewBackgroundColor(), Color::deviceRGB(1, 0, 0));
    EXPECT_TRUE(settings.moveMode());

    // Apart from the spell-checking switch, whose start depends on the preferences, each value set
    // below differs from its default, so the silence is not due to unchanged values.
    heard.clear();
    settings.setWindowFrame(QStringLiteral("0 0 10 10"));
    settings.setHideFooter(true);
    settings.setCollapseNoteStyles(false);
    settings.setIsContinuousSpellCheckingEnabled(true);
    settings.setShowsPageGuides(true);
    settings.setScaleFactor(2.0);
    settings.setScrollPoint(QPointF(3, 4));
    settings.setSelection(IndexSet{1, 2});
    EXPECT_TRUE(heard.isEmpty()) << heard.join(QLatin1Char('|')).toStdString();
}

TEST(InterfaceUISettings, DebugTextOfANewObject)
{
    // These follow the order of textCheckingKeys, but the text prints insert and delete before
    // quotes and dashes. The fifth value, true, is therefore the dashes line, and the sixth,
    // false, is the insert and delete line.
    const TextCheckingPreferences preferences({true, false, false, true, true, false, true});
    const InterfaceUISettings settings;
    // The whole text is compared, so labels, padding and blank lines all count. It starts with a
    // line break and ends without one.
    EXPECT_EQ(settings.tdrDebugDescription(), QStringLiteral("\n"
                                                             "interfaceUISettings:\n"
                                                             "-------------------\n"
                                                             "windowFrame:               nil\n"
                                                             "hideFooter:                false\n"
                                                             "fullScreen:                false\n"
                                                             "\n"
                                                             "showInspector:             false\n"
                                                             "collapseNoteFormatOptions: false\n"
                                                             "collapseNoteStyles:        true\n"
                                                             "collapseDocumentSettings:  false\n"
                                                             "\n"
                                                             "isContinuousSpellCheckingEnabled:     true\n"
                                                             "isGrammarCheckingEnabled:             false\n"
                                                             "isAutomaticSpellingCorrectionEnabled: false\n"
                                                             "isAutomaticInsertDeleteEnabled:           false\n"
                                                             "isAutomaticQuoteSubstitutionEnabled:  true\n"
                                                             "isAutomaticDashSubstitutionEnabled:   true\n"
                                                             "isAutomaticTextReplacementEnabled:    true\n"
                                                             "\n"
                                                             "showsPageGuides: false\n"
                                                             "scaleFactor:     1.0\n"
                                                             "scrollPoint:     (0.0, 0.0)\n"
                                                             "selection:       0 indexes\n"
                                                             "moveMode:        false"));
}

TEST(InterfaceUISettings, DebugTextShowsTheFrameTextTheNumbersAndTheSelectionCount)
{
    InterfaceUISettings settings;
    settings.setWindowFrame(QStringLiteral("120 80 1024 768"));
    settings.setIsAutomaticInsertAndDeleteEnabled(true);
    settings.setScaleFactor(1.25);
    settings.setScrollPoint(QPointF(10.5, -2));
    // Both ends belong to the range, so the count is 9999 - 3 + 1 = 9997.
    settings.setSelection(IndexSet::fromRange(3, 9999));
    settings.setMoveMode(true);
    // Searching the list matches whole lines, so the padding after each label is checked too.
    // Whole numbers keep one decimal, as -2 becomes "-2.0".
    const QStringList lines = settings.tdrDebugDescription().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("windowFrame:               120 80 1024 768")));
    EXPECT_TRUE(lines.contains(QStringLiteral("isAutomaticInsertDeleteEnabled:           true")));
    EXPECT_TRUE(lines.contains(QStringLiteral("scaleFactor:     1.25")));
    EXPECT_TRUE(lines.contains(QStringLiteral("scrollPoint:     (10.5, -2.0)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("selection:       9997 indexes")));
    EXPECT_EQ(lines.last(), QStringLiteral("moveMode:        true"));
}

} // namespace
