/*
 * Checks how update() reads interface settings from an XML state file. Most tests wrap a snippet
 * in a root element, apply it to a settings object and compare the result with expected values or
 * with a second object changed through its setters. An absent element or attribute leaves its
 * field alone, while a present one assigns it even when the text is unreadable. The fixture sets
 * the text-checking preferences before the test body runs, because every settings object copies
 * them when it is constructed.
 */
#include "Extensions/BoardGeometry.h"
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"
#include "Extensions/XMLElement.h"
#include "InterfaceUISettingsTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::fieldsOf;

namespace {

// Every test starts from known preferences, so the switches' defaults are known too.
class InterfaceUISettingsReading : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the values are stored before the
    // body builds any settings and removed after it ends. A test that needs other values calls
    // set() before constructing its settings.
    tdrtest::TextCheckingPreferences preferences{{false, false, false, false, false, false, false}};

    // Both arguments go into the markup unescaped, so they must already be well-formed XML, and
    // rootAttributes must begin with a space to stand apart from the tag name.
    static XMLElement root(const QString& children, const QString& rootAttributes = QString())
    {
        const QString xml = QStringLiteral("<TandrelUISettings%1>%2</TandrelUISettings>").arg(rootAttributes, children);
        std::optional<XMLElement> element = XMLElement::fromXMLString(xml);
        // ASSERT cannot be used in a function that returns a value, so a parse failure is recorded
        // here and the bare root below lets the test run to its end.
        EXPECT_TRUE(element) << xml.toStdString();
        return element.value_or(XMLElement("TandrelUISettings"));
    }

    // The fields after reading `children` into new settings, next to those of new settings
    // changed by `expect`.
    template <typename Expect>
    void expectOnly(const QString& children, Expect&& expect, const QString& rootAttributes = QString())
    {
        // Both objects are built under the same preferences, so their defaults agree. Comparing
        // every field also catches a value that the snippet should not have touched.
        InterfaceUISettings read;
        read.update(root(children, rootAttributes));
        InterfaceUISettings expected;
        expect(expected);
        EXPECT_EQ(fieldsOf(read), fieldsOf(expected)) << children.toStdString();
    }
};

TEST_F(InterfaceUISettingsReading, GuidesAloneTurnsOnlyPageGuidesOn)
{
    expectOnly(QStringLiteral("<Guides>Yes</Guides>"), [](InterfaceUISettings& s) { s.setShowsPageGuides(true); });
}

TEST_F(InterfaceUISettingsReading, AnEmptyRootChangesNothing)
{
    expectOnly(QString(), [](InterfaceUISettings&) {});
}

// A state file as the program writes it, every switch on.
TEST_F(InterfaceUISettingsReading, AFullStateFileSetsEveryStoredField)
{
    // These values must stay in step with changeEveryStoredField: "0-2,7" stands for the indexes
    // 0, 1, 2 and 7, for instance. SmartCopyPaste has no counterpart there, because reading it
    // changes no field.
    const QString children = QStringLiteral(
        "<WindowFrame FullScreen=\"Yes\">120 80 1024 768</WindowFrame>"
        "<Inspector Show=\"Yes\">"
        "<CollapseNoteFormatOptions>Yes</CollapseNoteFormatOptions>"
        "<CollapseNoteStyles>No</CollapseNoteStyles>"
        "<CollapseDocumentSettings>Yes</CollapseDocumentSettings>"
        "</Inspector>"
        "<ScrollPoint>10.0,20.1</ScrollPoint>"
        "<ScaleFactor>1.3</ScaleFactor>"
        "<Selection>0-2,7</Selection>"
        "<MoveMode>Yes</MoveMode>"
        "<Guides>Yes</Guides>"
        "<SpellCheckEnabled>Yes</SpellCheckEnabled>"
        "<GrammarCheckEnabled>Yes</GrammarCheckEnabled>"
        "<CorrectionEnabled>Yes</CorrectionEnabled>"
        "<SmartCopyPaste>Yes</SmartCopyPaste>"
        "<SmartQuotes>Yes</SmartQuotes>"
        "<SmartDashes>Yes</SmartDashes>"
        "<SmartInsertAndDelete>Yes</SmartInsertAndDelete>"
        "<Substitutions>Yes</Substitutions>"
        "<HideFooter>Yes</HideFooter>");
    expectOnly(children, tdrtest::changeEveryStoredField);
}

// Switches on in the preferences stay on when the file says nothing of them, and a present
// element turns them off with anything that does not say yes.
TEST_F(InterfaceUISettingsReading, AbsentSwitchesKeepTheirValuesPresentOnesAlwaysSet)
{
    // Has to come before the settings are constructed, since they do not follow later changes to
    // the preferences.
    preferences.set({true, true, true, true, true, true, true});
    InterfaceUISettings settings;
    // Only positions 1 (grammar) and 4 (dashes) go off: one element says No, and the other is
    // present but empty.
    settings.update(root(QStringLiteral("<GrammarCheckEnabled>No</GrammarCheckEnabled><SmartDashes/>")));
    EXPECT_EQ(tdrtest::textCheckingSwitches(settings), (std::array<bool, 7>{true, false, true, true, false, true, true}));
}

TEST_F(InterfaceUISettingsReading, BooleanTextIsTrueExactlyWhenItContainsYes)
{
    // Case does not matter and the letters may sit inside a longer word, so "noyes" is true.
    // "true" and "1" are false because they lack the three letters in a row.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"Yes", true}, {"YES", true}, {"yes", true}, {"Oh yEs, indeed", true}, {"noyes", true},
        {"No", false}, {"true", false}, {"1", false}, {"", false}, {"y e s", false},
    };
    for (const auto& [text, expected] : cases) {
        const QString value = QString::fromUtf8(text);
        InterfaceUISettings settings;
        // Each field starts at the opposite of the expected value, so a pass proves that reading
        // assigned it. For "No", hideFooter goes from true to false.
        settings.setHideFooter(!expected);
        settings.setIsFullScreen(!expected);
        settings.setShowInspector(!expected);
        settings.setCollapseNoteStyles(!expected);
        settings.setMoveMode(!expected);
        // A single arg() call replaces every %1, so the two attributes and three elements all get
        // the same text and must follow the same rule.
        settings.update(root(QStringLiteral("<WindowFrame FullScreen=\"%1\"/><HideFooter>%1</HideFooter>"
                                            "<Inspector Show=\"%1\"><CollapseNoteStyles>%1</CollapseNoteStyles></Inspector>"
                                            "<MoveMode>%1</MoveMode>")
                                 .arg(value)));
        EXPECT_EQ(settings.hideFooter(), expected) << text;
        EXPECT_EQ(settings.isFullScreen(), expected) << text;
        EXPECT_EQ(settings.showInspector(), expected) << text;
        EXPECT_EQ(settings.collapseNoteStyles(), expected) << text;
        EXPECT_EQ(settings.moveMode(), expected) << text;
    }
}

// Each value is looked for in one place only: the first child of that name of its own parent.
TEST_F(InterfaceUISettingsReading, ValuesElsewhereInTheFileAreIgnored)
{
    // In order: an element without a field, inspector values outside Inspector, values inside an
    // unknown element, values one level too deep, repeated elements, and names in the wrong case.
    const QStringList misplaced = {
        QStringLiteral("<SmartCopyPaste>Yes</SmartCopyPaste>"),
        QStringLiteral("<CollapseNoteFormatOptions>Yes</CollapseNoteFormatOptions><CollapseNoteStyles>No</CollapseNoteStyles>"),
        QStringLiteral("<Other><Guides>Yes</Guides><WindowFrame>1 2 3 4</WindowFrame></Other>"),
        QStringLiteral("<Inspector><MoveMode>Yes</MoveMode><Inspector Show=\"Yes\"/></Inspector>"),
        QStringLiteral("<WindowFrame>1 2 3 4</WindowFrame><WindowFrame FullScreen=\"Yes\">5 6 7 8</WindowFrame>")
            + QStringLiteral("<Guides>No</Guides><Guides>Yes</Guides>"),
        QStringLiteral("<guides>Yes</guides><GUIDES>Yes</GUIDES>"),
    };
    expectOnly(misplaced[0], [](InterfaceUISettings&) {});
    expectOnly(misplaced[1], [](InterfaceUISettings&) {});
    expectOnly(misplaced[2], [](InterfaceUISettings&) {});
    expectOnly(misplaced[3], [](InterfaceUISettings&) {});
    // Only the first of each repeated element counts: the frame text is "1 2 3 4", the FullScreen
    // attribute on the second frame is ignored, and Guides stays off.
    expectOnly(misplaced[4], [](InterfaceUISettings& s) { s.setWindowFrame(QStringLiteral("1 2 3 4")); });
    expectOnly(misplaced[5], [](InterfaceUISettings&) {});
    expectOnly(QString(), [](InterfaceUISettings&) {},
               QStringLiteral(" FullScreen=\"Yes\" Show=\"Yes\" HideFooter=\"Yes\""));
}

// The frame text is kept as it stands, blanks and all; it is only read when the window restores.
TEST_F(InterfaceUISettingsReading, WindowFrameTextIsKeptAsItStands)
{
    // An empty element still gives a present, empty text, which is not the same as the missing
    // value of a new object.
    for (const QString& text : {QStringLiteral("  120 80   1024 768 "), QStringLiteral("not a frame"), QString()}) {
        InterfaceUISettings settings;
        settings.update(root(QStringLiteral("<WindowFrame>%1</WindowFrame>").arg(text)));
        EXPECT_EQ(settings.windowFrame(), std::optional<QString>(text));
        EXPECT_FALSE(settings.isFullScreen()) << "no attribute, no change";
    }
}

TEST_F(InterfaceUISettingsReading, ScaleFactorFallsBackToZeroWhenUnreadable)
{
    // A number must take up the whole text, so "1.5x" gives 0 and not 1.5. Infinities, and 1e400,
    // which is too large for a double, also give 0, while -1 is kept as it is. A new object has
    // 1.0, so a 0 here was really assigned.
    const std::vector<std::pair<const char*, double>> cases = {
        {"2.5", 2.5}, {"0.2", 0.2}, {"-1", -1.0}, {"", 0.0}, {"abc", 0.0}, {"1.5x", 0.0},
        {"nan", 0.0}, {"inf", 0.0}, {"-inf", 0.0}, {"1e400", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        InterfaceUISettings settings;
        settings.update(root(QStringLiteral("<ScaleFactor>%1</ScaleFactor>").arg(QString::fromUtf8(text))));
        EXPECT_EQ(settings.scaleFactor(), expected) << text;
    }
}

// Two numbers joined by a comma; anything else is (0, 0). No astronomical offset gets through.
TEST_F(InterfaceUISettingsReading, ScrollPointIsReadAndBounded)
{
    const double limit = tdr::maximumBoardCoordinate;
    // The wrong number of parts resets both coordinates, but with two parts each is read on its
    // own, so "abc,5" gives (0, 5). Values that are not finite become 0, while finite ones beyond
    // the limit are brought back to it with their sign kept, as 1e300 and -1e300 show.
    const std::vector<std::pair<const char*, QPointF>> cases = {
        {"12,30", QPointF(12, 30)},
        {"10.0,20.1", QPointF(10.0, 20.1)},
        {"12", QPointF(0, 0)},
        {"1,2,3", QPointF(0, 0)},
        {"", QPointF(0, 0)},
        {"abc,5", QPointF(0, 5)},
        {"nan,inf", QPointF(0, 0)},
        {"1e300,-1e300", QPointF(limit, -limit)},
        {"16777215,-16777216", QPointF(limit, -limit)},
    };
    for (const auto& [text, expected] : cases) {
        InterfaceUISettings settings;
        // Starts away from (0, 0), so the cases that expect the origin cannot pass just because
        // nothing was assigned.
        settings.setScrollPoint(QPointF(99, 99));
        settings.update(root(QStringLiteral("<ScrollPoint>%1</ScrollPoint>").arg(QString::fromUtf8(text))));
        EXPECT_EQ(settings.scrollPoint(), expected) << text;
    }
}

// The selection takes the readable parts; a bad part (a reversed range too) stops nothing.
TEST_F(InterfaceUISettingsReading, SelectionTakesTheReadableParts)
{
    InterfaceUISettings settings;
    settings.setSelection(IndexSet{42});
    // Blanks around the dash are accepted, so "1 - 3" gives 1, 2 and 3; "9-5" and "x" are dropped
    // and 12 is still read. The old index 42 goes, because reading replaces the selection and does
    // not add to it.
    settings.update(root(QStringLiteral("<Selection>1 - 3, 9-5, x, 12</Selection><MoveMode>Yes</MoveMode>")));
    EXPECT_EQ(settings.selection(), (IndexSet{1, 2, 3, 12}));
    EXPECT_TRUE(settings.moveMode());

    // An empty element clears the selection, whereas leaving the element out would keep it.
    settings.update(root(QStringLiteral("<Selection/>")));
    EXPECT_TRUE(settings.selection().isEmpty());

    // From 0 up to 9223372036854775806 there are 9223372036854775807 indexes, the largest count a
    // signed 64-bit integer can hold.
    settings.update(root(QStringLiteral("<Selection>0-9223372036854775806</Selection>")));
    EXPECT_EQ(settings.selection().count(), 9223372036854775807LL);
}

TEST_F(InterfaceUISettingsReading, ReadingNeverLogs)
{
    // Each known element here holds text that cannot be read as its kind of value, and one element
    // is unknown. The settings are built inside the callback, so their construction has to be
    // silent as well.
    const QStringList lines = tdrtest::captureLogLines([&] {
        InterfaceUISettings settings;
        settings.update(root(QStringLiteral("<ScaleFactor>x</ScaleFactor><ScrollPoint>1;2</ScrollPoint>"
                                            "<Selection>5-1</Selection><Guides>maybe</Guides><Unknown/>")));
    });
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
}

// Reading announces the published fields it sets, in file order, through their publishers.
TEST_F(InterfaceUISettingsReading, ReadingAnnouncesThePublishedFieldsItSets)
{
    InterfaceUISettings settings;
    QStringList heard;
    const Subscription willChange = settings.objectWillChange().subscribe([&] { heard << QStringLiteral("will change"); });
    const Subscription fullScreen = settings.isFullScreenPublisher().subscribe([&](bool v) { heard << QStringLiteral("fullScreen %1").arg(v); });
    const Subscription inspector = settings.showInspectorPublisher().subscribe([&](bool v) { heard << QStringLiteral("inspector %1").arg(v); });
    const Subscription moveMode = settings.moveModePublisher().subscribe([&](bool v) { heard << QStringLiteral("moveMode %1").arg(v); });

    // The snippet puts MoveMode first and WindowFrame last, yet the notices expected below start
    // with full screen and end with move mode: update() looks the elements up in its own order,
    // not in that of the markup.
    settings.update(root(QStringLiteral("<MoveMode>No</MoveMode><Inspector Show=\"Yes\"/><Guides>Yes</Guides>"
                                        "<WindowFrame FullScreen=\"Yes\">0 0 1 1</WindowFrame>")));
    // The last entry is announced although move mode was already false, since a present element
    // assigns its field even when the value is the same. Guides changes too but has no notice.
    EXPECT_EQ(heard, QStringList({QStringLiteral("will change"), QStringLiteral("fullScreen 1"),
                                  QStringLiteral("will change"), QStringLiteral("inspector 1"),
                                  QStringLiteral("will change"), QStringLiteral("moveMode 0")}));

    heard.clear();
    // Inspector and WindowFrame are present but lack the Show and FullScreen attributes, so
    // neither published field is assigned. The frame text and the guides do not announce their
    // changes.
    settings.update(root(QStringLiteral("<Guides>No</Guides><Inspector/><WindowFrame/>")));
    EXPECT_TRUE(heard.isEmpty()) << "nothing published was present";
}

} // namespace
