// A note's display string and its cache.
#include "Classes/Models/TDRNote.h"

#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tdr;
using AttributeRun = TDRNote::AttributeRun;
using Runs = std::vector<TDRNote::AttributeRun>;
using Style = TDRNote::Style;

namespace {

// A fixed family keeps the expected fonts independent of the machine's default font. The size here
// is just the one handed in; where a note sets its own font size, that size replaces it.
QFont pinnedFont(double size = 12)
{
    return fontWithSize(QFont(QString::fromLatin1(tdrtest::pinnedFontFamily)), size);
}

const Color red = Color::rgb(1, 0, 0);
const Color grey = Color::rgb(0.5, 0.5, 0.5);

// Fixes the font, leaves out the background and writes left to right, so that a test varies the
// note and the default text colour alone. Two calls on an unchanged note with equal colours get
// the cached string back.
AttributedString displayOf(TDRNote& note, const std::optional<Color>& defaultTextColor = std::nullopt)
{
    return note.attributedString(pinnedFont(), defaultTextColor, std::nullopt, false);
}

} // namespace

TEST(TDRNoteDisplayString, AnEmptyOrMissingTextGivesAnEmptyString)
{
    // An empty text and no text at all must behave alike. The bold run over {0, 1} ends past a
    // text of length zero, so applying it without a range check would reach outside the string.
    for (const std::optional<QString>& text : {std::optional<QString>(QStringLiteral("")), std::optional<QString>()}) {
        TDRNote note(text);
        note.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 1}}});
        const AttributedString first = displayOf(note);
        EXPECT_TRUE(first.isEmpty());
        EXPECT_TRUE(note.currentAttributedString().isEmpty());
    }
}

TEST(TDRNoteDisplayString, BaseFontParagraphAndDirection)
{
    TDRNote note(QStringLiteral("Hello"));
    note.setFontSize(14);
    note.setAlignment(NSTextAlignment::center);

    // With no font passed, the base is the default font at the note's own size of 14. The
    // paragraph style equals one with the alignment alone set, so without an indent level and
    // right-to-left the other fields keep their defaults.
    TextAttributes base = note.attributedString(std::nullopt, std::nullopt, std::nullopt, false).attributes(0);
    EXPECT_EQ(base.font, NSFont::defaultFont(14));
    EXPECT_EQ(base.paragraphStyle, (ParagraphStyle{.alignment = NSTextAlignment::center}));

    note.setIndentLevel(3);
    // The font passed in has size 30, yet the note's 14 wins and just the family is taken from it.
    // Indent level 3 gives 54 points, 18 for each level, on the first line and the following ones
    // alike.
    base = note.attributedString(pinnedFont(30), std::nullopt, std::nullopt, true).attributes(0);
    EXPECT_EQ(base.font, pinnedFont(14));
    EXPECT_EQ(base.paragraphStyle, (ParagraphStyle{.alignment = NSTextAlignment::center, .firstLineHeadIndent = 54,
                                                   .headIndent = 54, .baseWritingDirection = NSWritingDirection::rightToLeft}));
}

TEST(TDRNoteDisplayString, ForegroundColour)
{
    struct Case {
        const char* name;
        std::optional<Color> noteColor;
        std::optional<Color> defaultColor;
        std::optional<Color> foreground;
    };
    // A black default colour counts as no colour and leaves the foreground unset, whether it comes
    // as blackColor() or as RGB zeros. Black set on the note itself is kept, because it is the
    // note's own choice and overrides the grey default.
    const Case cases[] = {
        {"black default, no note colour", std::nullopt, Color::blackColor(), std::nullopt},
        {"black default in RGB", std::nullopt, Color::rgb(0, 0, 0), std::nullopt},
        {"grey default", std::nullopt, grey, grey},
        {"note colour black", Color::blackColor(), grey, Color::blackColor()},
        {"note colour wins", red, grey, red},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        TDRNote note(QStringLiteral("Hello"));
        note.setTextColor(c.noteColor);
        EXPECT_EQ(displayOf(note, c.defaultColor).attributes(2).foregroundColor, c.foreground) << c.name;
    }
}

TEST(TDRNoteDisplayString, UnderlineAndStrikethroughColours)
{
    struct Case {
        const char* name;
        std::optional<Color> noteColor;
        std::optional<Color> defaultColor;
        std::optional<Color> lineColor;
    };
    // Lines take the note's colour and fall back to the default one. A black default is kept here
    // although the foreground drops it, so the two attributes can't share one computed colour.
    const Case cases[] = {
        {"note colour", red, grey, red},
        {"default colour", std::nullopt, grey, grey},
        {"black default still colours the line", std::nullopt, Color::blackColor(), Color::blackColor()},
        {"no colour at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        TDRNote note(QStringLiteral("Hello"));
        // The range {1, 2} covers positions 1 and 2, which makes 0 and 3 the nearest unstyled
        // neighbours. They are checked below to catch a run that is applied one place too wide.
        note.setAttributesInfo(Runs{AttributeRun{{Style::underline, Style::strikethrough}, {}, NSRange{1, 2}}});
        note.setTextColor(c.noteColor);
        const AttributedString display = displayOf(note, c.defaultColor);
        const TextAttributes lined = display.attributes(1);
        EXPECT_EQ(lined.underlineStyle, NSUnderlineStyle::single) << c.name;
        EXPECT_EQ(lined.strikethroughStyle, NSUnderlineStyle::single) << c.name;
        EXPECT_EQ(lined.underlineColor, c.lineColor) << c.name;
        EXPECT_EQ(lined.strikethroughColor, c.lineColor) << c.name;
        EXPECT_FALSE(display.attributes(0).underlineStyle) << c.name;
        EXPECT_FALSE(display.attributes(3).strikethroughStyle) << c.name;
    }
}

TEST(TDRNoteDisplayString, BoldAndItalicStateBothTraits)
{
    // The base font carries both traits, so a run that merely added its own trait would leave the
    // other one standing and fail the table below.
    const QFont boldItalic = NSFont::traitApply(NSFont::traitApply(pinnedFont(), NSFont::Trait::bold), NSFont::Trait::italic);
    TDRNote note(QStringLiteral("abcdef"));
    note.setAttributesInfo(Runs{
        AttributeRun{{Style::bold}, {}, NSRange{0, 2}},
        AttributeRun{{Style::italic}, {}, NSRange{2, 2}},
        AttributeRun{{Style::italic, Style::bold}, {}, NSRange{4, 1}},
    });
    // Given a bold italic font, a bold run is not italic and an italic run not bold.
    const AttributedString display = note.attributedString(boldItalic, std::nullopt, std::nullopt, false);
    // Pairs of bold and italic for positions 0 to 5. The runs cover 0-1, 2-3 and 4; position 5 has
    // no run and so keeps both traits of the font passed in.
    const std::pair<bool, bool> expected[] = {{true, false}, {true, false}, {false, true}, {false, true}, {true, true}, {true, true}};
    for (qsizetype i = 0; i < display.length(); ++i) {
        const QFont font = *display.attributes(i).font;
        EXPECT_EQ(std::make_pair(font.bold(), font.italic()), expected[i]) << i;
        EXPECT_EQ(fontSize(font), 12.0) << i;
    }
}

TEST(TDRNoteDisplayString, RunsOutsideTheTextAreSkippedWhole)
{
    // "Hello world!" has 12 code units.
    TDRNote note(QStringLiteral("Hello world!"));
    // A run that doesn't fit is dropped, not clipped: {5, 10} would end at 15, past 12, so
    // positions 5 to 11 stay plain too. A run without a range and runs with a negative location or
    // length are dropped as well. Adding 4 to the largest qsizetype would overflow, so the range
    // check must not rely on that sum. The last run ends exactly at 12 and still counts.
    note.setAttributesInfo(Runs{
        AttributeRun{{Style::bold}, {}, NSRange{5, 10}},
        AttributeRun{{Style::bold}, {}, std::nullopt},
        AttributeRun{{Style::bold}, {}, NSRange{-1, 3}},
        AttributeRun{{Style::bold}, {}, NSRange{3, -1}},
        AttributeRun{{Style::bold}, {}, NSRange{4, std::numeric_limits<qsizetype>::max()}},
        AttributeRun{{Style::underline}, {}, NSRange{10, 2}},
    });
    const AttributedString display = displayOf(note);
    for (qsizetype i = 0; i < display.length(); ++i) {
        EXPECT_FALSE(display.attributes(i).font->bold()) << i;
        EXPECT_EQ(display.attributes(i).underlineStyle.has_value(), i >= 10) << i;
    }
}

TEST(TDRNoteDisplayString, LinksAndOverlappingRuns)
{
    const QUrl url(QStringLiteral("https://example.com/"));
    TDRNote note(QStringLiteral("abcdef"));
    // The runs cover 0-3 and 2-5 and so overlap at 2 and 3. The second has no link and leaves the
    // first one's link in place there, while its font replaces the bold one, since a run states
    // both traits.
    note.setAttributesInfo(Runs{
        AttributeRun{{Style::bold}, url, NSRange{0, 4}},
        AttributeRun{{Style::italic}, {}, NSRange{2, 4}},
    });
    const AttributedString display = displayOf(note);
    EXPECT_EQ(display.attributes(0).link, TextLink(url));
    EXPECT_EQ(display.attributes(3).link, TextLink(url));
    EXPECT_FALSE(display.attributes(4).link);
    // The later run's font wins where they overlap.
    EXPECT_TRUE(display.attributes(1).font->bold());
    EXPECT_FALSE(display.attributes(2).font->bold());
    EXPECT_TRUE(display.attributes(2).font->italic());
}

TEST(TDRNoteDisplayString, EqualArgumentsGiveTheVeryStringBack)
{
    TDRNote note(QStringLiteral("Hello"));
    note.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 2}}});
    // The first call builds and caches the string. The checks use isSharedWith and not equality,
    // because a string rebuilt from the same arguments would be equal as well and would not prove
    // that the cache was used.
    const AttributedString first = note.attributedString(pinnedFont(), grey, red, true);
    EXPECT_TRUE(note.attributedString(pinnedFont(), grey, red, true).isSharedWith(first));
    EXPECT_TRUE(note.currentAttributedString().isSharedWith(first));

    struct Case {
        const char* name;
        std::optional<QFont> font;
        std::optional<Color> textColor;
        std::optional<Color> backgroundColor;
        bool rightToLeft;
    };
    // Each row differs from the base arguments in a single one, so a failing row names the
    // argument that the cache's comparison leaves out.
    const Case others[] = {
        {"another background", pinnedFont(), grey, Color::rgb(0, 0, 1), true},
        {"no background", pinnedFont(), grey, std::nullopt, true},
        {"another font", pinnedFont(13), grey, red, true},
        {"no font", std::nullopt, grey, red, true},
        {"no text colour", pinnedFont(), std::nullopt, red, true},
        {"left to right", pinnedFont(), grey, red, false},
    };
    for (const Case& c : others) {
        note.attributedString(pinnedFont(), grey, red, true);
        // The call before makes the base arguments the cached ones, and this one takes that string
        // from the cache, to be compared with what the row's arguments give.
        const AttributedString cached = note.attributedString(pinnedFont(), grey, red, true);
        const AttributedString rebuilt = note.attributedString(c.font, c.textColor, c.backgroundColor, c.rightToLeft);
        EXPECT_FALSE(rebuilt.isSharedWith(cached)) << c.name;
        // The new build replaced the cache.
        EXPECT_TRUE(note.attributedString(c.font, c.textColor, c.backgroundColor, c.rightToLeft).isSharedWith(rebuilt)) << c.name;
        // The cache holds one build. Going back to the base arguments therefore builds a new
        // string, which does not share with the earlier one even though the arguments are the
        // same.
        EXPECT_FALSE(note.attributedString(pinnedFont(), grey, red, true).isSharedWith(cached)) << c.name;
    }

    // The background colour takes no part in the string itself.
    EXPECT_EQ(note.attributedString(pinnedFont(), grey, red, true), note.attributedString(pinnedFont(), grey, std::nullopt, true));
}

TEST(TDRNoteDisplayString, WhatDropsTheCache)
{
    struct Case {
        const char* name;
        std::function<void(TDRNote&)> change;
        bool dropped;
    };
    // Setting runs by themselves keeps the cached string, so the display goes on showing the old
    // runs until something else drops it. Setting the same text again does drop it: the setter
    // doesn't compare the new value with the old one.
    const Case cases[] = {
        {"runs alone", [](TDRNote& n) { n.setAttributesInfo(std::nullopt); }, false},
        {"position", [](TDRNote& n) { n.setPosition(QPointF(1, 1)); }, false},
        {"fill colour", [](TDRNote& n) { n.setFillColor(red); }, false},
        {"the same text", [](TDRNote& n) { n.setString(QStringLiteral("Hello")); }, true},
        {"font size", [](TDRNote& n) { n.setFontSize(12); }, true},
        {"text colour", [](TDRNote& n) { n.setTextColor(std::nullopt); }, true},
        {"alignment", [](TDRNote& n) { n.setAlignment(NSTextAlignment::natural); }, true},
        {"indent level", [](TDRNote& n) { n.setIndentLevel(0); }, true},
        {"new attributed text", [](TDRNote& n) { n.setStringAndAttributesInfo(AttributedString(QStringLiteral("Hello"))); }, true},
    };
    for (const Case& c : cases) {
        TDRNote note(QStringLiteral("Hello"));
        // The runs have to be set before the first build, because setting them afterwards would
        // leave a cache that was made without them.
        note.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 2}}});
        const AttributedString cached = note.attributedString(pinnedFont(), grey, red, true);
        c.change(note);
        // currentAttributedString() hands out the cached string while there is one and otherwise
        // builds its own, so sharing with the earlier string tells whether the change dropped it.
        EXPECT_EQ(note.currentAttributedString().isSharedWith(cached), !c.dropped) << c.name;
    }
}

TEST(TDRNoteDisplayString, WithoutACacheTheCurrentStringUsesTheNoteAlone)
{
    TDRNote note(QStringLiteral("Hello"));
    note.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 2}}});
    note.attributedString(pinnedFont(), grey, red, true);
    // Drops the string built with grey text and right-to-left writing. Those arguments are not
    // remembered, so the next string has the default font at size 20, no foreground colour and
    // natural direction, while the bold run, which belongs to the note, stays.
    note.setFontSize(20);

    const AttributedString current = note.currentAttributedString();
    const TextAttributes plain = current.attributes(3);
    EXPECT_EQ(plain.font, NSFont::defaultFont(20));
    EXPECT_FALSE(plain.foregroundColor);
    EXPECT_EQ(plain.paragraphStyle->baseWritingDirection, NSWritingDirection::natural);
    EXPECT_TRUE(current.attributes(0).font->bold());
    // The string built from the note alone is cached in its turn, so asking again gives the same
    // one.
    EXPECT_TRUE(note.currentAttributedString().isSharedWith(current));
}

TEST(TDRNoteDisplayString, NotesOfOneStyleShareOneStoredAttributeSet)
{
    TDRNote first(QStringLiteral("First"));
    TDRNote second(QStringLiteral("Second, longer"));
    // The run covers positions 0 to 5. Position 8, checked below, lies past it and stands for the
    // unstyled part.
    second.setAttributesInfo(Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 6}}});
    TDRNote larger(QStringLiteral("Larger"));
    larger.setFontSize(20);

    const AttributedString firstText = displayOf(first, grey);
    const AttributedString secondText = displayOf(second, grey);
    // Asserted first because two null pointers would compare equal and the sharing checks below
    // would then pass without proving anything.
    ASSERT_NE(firstText.storedAttributes(0), nullptr);
    // The unstyled part of a text with runs shares the set too; the styled part has its own.
    EXPECT_EQ(secondText.storedAttributes(8), firstText.storedAttributes(0));
    EXPECT_NE(secondText.storedAttributes(0), firstText.storedAttributes(0));
    EXPECT_TRUE(secondText.attributes(0).font->bold());
    // Font size and text colour both take part in the shared set, so a difference in either must
    // lead to another set. Sharing across them would show one note in another's style.
    EXPECT_NE(displayOf(larger, grey).storedAttributes(0), firstText.storedAttributes(0));
    EXPECT_NE(displayOf(larger, red).storedAttributes(0), displayOf(larger, grey).storedAttributes(0));

    // A string built apart from any note shares it as well, and shows the same.
    const AttributedString apart = TDRNote::displayString(QStringLiteral("Apart"), std::nullopt, TDRNote::DisplayStyle{},
                                                          pinnedFont(), grey, false);
    EXPECT_EQ(apart.storedAttributes(0), firstText.storedAttributes(0));
    EXPECT_EQ(apart.attributes(0), firstText.attributes(0));
}

// The stretches runs style alike share one stored set across notes too, whatever their texts and
// ranges, and show what the runs ask for.
TEST(TDRNoteDisplayString, StretchesStyledAlikeShareOneStoredSetAcrossNotes)
{
    struct Case {
        const char* name;
        Runs runs;
        qsizetype styled; // a position the runs style in both notes
        std::function<bool(const TextAttributes&)> shows;
    };
    const std::vector<Case> cases = {
        {"bold", Runs{AttributeRun{{Style::bold}, {}, NSRange{0, 4}}}, 1,
         [](const TextAttributes& a) { return a.font->bold() && !a.font->italic(); }},
        {"italic", Runs{AttributeRun{{Style::italic}, {}, NSRange{2, 3}}}, 3,
         [](const TextAttributes& a) { return a.font->italic() && !a.font->bold(); }},
        {"underlined", Runs{AttributeRun{{Style::underline}, {}, NSRange{1, 2}}}, 2,
         [](const TextAttributes& a) { return a.underlineStyle == NSUnderlineStyle::single && !a.font->bold(); }},
        {"bold over italic", Runs{AttributeRun{{Style::italic}, {}, NSRange{0, 5}}, AttributeRun{{Style::bold}, {}, NSRange{2, 2}}},
         2, [](const TextAttributes& a) { return a.font->bold() && !a.font->italic(); }}, // a run states both traits
    };
    for (const Case& c : cases) {
        TDRNote first(QStringLiteral("First note"));
        first.setAttributesInfo(c.runs);
        TDRNote second(QStringLiteral("Another, longer note"));
        // A copy, so that the case's own runs stay as they are for the first note. Moved by 3, a
        // run over {0, 4} becomes {3, 4} and the styled position 1 becomes 4, which shows that the
        // sharing doesn't hang on the place in the text.
        Runs shifted = c.runs;
        for (AttributeRun& run : shifted)
            run.range->location += 3;
        second.setAttributesInfo(shifted);
        const AttributedString firstText = displayOf(first, grey);
        const AttributedString secondText = displayOf(second, grey);
        ASSERT_NE(firstText.storedAttributes(c.styled), nullptr) << c.name;
        EXPECT_EQ(secondText.storedAttributes(c.styled + 3), firstText.storedAttributes(c.styled)) << c.name;
        EXPECT_TRUE(c.shows(firstText.attributes(c.styled))) << c.name;
        EXPECT_TRUE(c.shows(secondText.attributes(c.styled + 3))) << c.name;
        EXPECT_EQ(firstText.attributes(c.styled).foregroundColor, grey) << c.name;
        // The unstyled end keeps the note-wide set.
        EXPECT_EQ(secondText.storedAttributes(secondText.length() - 1), firstText.storedAttributes(firstText.length() - 1))
            << c.name;
        // The runs end at 5 at the latest, or at 8 once shifted, and the texts have 10 and 20 code
        // units, so the last position is unstyled in both. The styled stretch must not have been
        // merged into that set.
        EXPECT_NE(firstText.storedAttributes(c.styled), firstText.storedAttributes(firstText.length() - 1)) << c.name;
    }
}
